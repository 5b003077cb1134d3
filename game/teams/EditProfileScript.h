#pragma once
// The profile editor: the stock avatar pictures, the chosen one and the one
// loaded from the social network, and the edit-profile popup of the settings
// screen (a grid of the pictures and the user-name field). The first instance
// wins.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class EditProfileScript : public engine::Behaviour {
public:
    static EditProfileScript* Instance;

    std::vector<engine::SpritePtr> profileSpList;  // scene data; the social picture is appended last
    engine::SpritePtr selectedProfileSp;
    engine::SpritePtr fbPicSp;
    bool isFbLogfinWithSetting = false;  // the social picture becomes the avatar as soon as it arrives

    engine::Handle<engine::GameObject> editProfilePopup;
    engine::Handle<engine::InputField> changeUserNameInputField;
    engine::Handle<engine::GameObject> containerOfProfileItem;
    // One grid cell: child 0 holds the picture (its child 0) and the selection
    // frame (its child 1); child 1 is the selection mark; child 2 the social mark.
    engine::Handle<engine::GameObject> profileItemTemplate;
    std::vector<engine::Handle<engine::GameObject>> profileItemObjList;
    int lastSelectedIndex = 0;

    // "ProfileIndex": the player's avatar in profileSpList.
    static int ProfileIndex();
    static void ProfileIndex(int value);

    void EditProfileOnSettingButtonClick();
    void ProfileItemClick(int index);
    void EditProfileContinueBtnClick();
    void AddFbPicOnSpriteList();
    void ResetData();
    // The user-name field's per-character test: ASCII letters only, anything else is dropped (0).
    static char32_t nameValidation(char32_t c, int index);

    struct Neighbours {
        std::function<void(const std::string&)> ShowNotification;  // the toast banner
        std::function<void()> SaveUserData;                        // GameManager.SaveUserData
    } neighbours;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void toast(const std::string& text);
    void showSelection(engine::GameObject* cell, bool on);
};
