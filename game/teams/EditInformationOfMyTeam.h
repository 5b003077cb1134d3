#pragma once
// The edit screen of the own team (badge, description, open or closed,
// required level; the name shows only), and the stand-alone badge picker
// (TeamClass with its IconItem cells) that the create and edit screens open.
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class EditInformationOfMyTeam : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(EditInformationOfMyTeam)
    static EditInformationOfMyTeam* instance;  // the first one kept

    engine::Handle<engine::GameObject> editInformationOfMyTeamScreen;
    engine::Handle<engine::InputField> groupName;  // shown only
    engine::Handle<engine::Image> iconImage;
    engine::Handle<engine::InputField> groupDescription;
    engine::Handle<engine::Text> OpenCloseTeamTypeText;
    engine::Handle<engine::Text> requiredLevelText;
    int currentRequiredLevelCount = 0;
    std::string groupImageId;  // index into PlayPabUiController::AllIcon, decimal
    bool isUpdateData = false; // a save went through and the information is read again

    // A level text that is not a number starts the picker at 0.
    void SetOldData(const std::string& groupnameStr, const std::string& descriptionStr, engine::SpritePtr iconsp,
                    const std::string& groupTypeStr, const std::string& requireStr, const std::string& groupImgId);
    void SetGroupTypeNextPrevButtonClick(int index);     // 0 "Open", else "Closed"
    void SetRequiredLevelNextPrevButtonClick(int index);  // 0 down by 1 (not below 0), else up by 1
    // The description goes through the bad-word check first; a refused one sends nothing.
    void UpdateOnButtonPress();
    // While the screen shows it takes a picked badge; answers whether it did.
    bool TakeBadge(const std::string& id, const engine::SpritePtr& sprite);

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};

class IconItem;

class TeamClass : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(TeamClass)
    static TeamClass* Instance;  // the first one kept

    std::vector<engine::SpritePtr> AllIcon;
    engine::Handle<IconItem> iconTemplate;
    engine::Handle<engine::GameObject> iconParent;
    std::vector<engine::SpritePtr> itemSelectionSprites;  // 0 an unselected cell's background, 1 the selected one's
    int selectedIconIndex = 0;
    std::vector<engine::Handle<IconItem>> AllIconItems;
    engine::Handle<engine::GameObject> IconSelectionPopUp;
    engine::Handle<engine::Image> AddTaskIconImg;
    engine::Handle<engine::GameObject> TeamItemParent;
    engine::Handle<engine::GameObject> TeamItemPrefeb;

    // Makes one cell per badge anew and selects cell 0.
    void SetUpIconScreen();
    void refreshSelection(int index);

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};

class IconItem : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(IconItem)

    int IconIndex = 0;
    engine::Handle<engine::Image> Bgimg;
    engine::Handle<engine::Image> Iconimg;

    void OnIconSelected();
    void SetIcon();
    void TurnOffSelection();
    void TurnOnSelection();

protected:
    bool wantsUpdate() const override { return false; }
};
