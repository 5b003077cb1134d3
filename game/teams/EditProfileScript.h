#pragma once
// The profile editor: the stock avatar pictures, the chosen one and the one
// loaded from the social network. The first instance wins.
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class EditProfileScript : public engine::Behaviour {
public:
    static EditProfileScript* Instance;

    std::vector<engine::SpritePtr> profileSpList;  // scene data
    engine::SpritePtr selectedProfileSp;
    engine::SpritePtr fbPicSp;
    bool socialLoginFromSettings = false;  // the social login began on the settings screen

    // "ProfileIndex": the player's avatar in profileSpList.
    static int ProfileIndex();
    static void ProfileIndex(int value);

    void AddFbPicOnSpriteList();

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
