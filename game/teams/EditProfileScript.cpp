#include "game/teams/EditProfileScript.h"

#include <algorithm>

#include "platform/engine/Preferences.h"

EditProfileScript* EditProfileScript::Instance = nullptr;

int EditProfileScript::ProfileIndex() { return engine::PlayerPrefs::GetInt("ProfileIndex", 0); }
void EditProfileScript::ProfileIndex(int value) { engine::PlayerPrefs::SetInt("ProfileIndex", value); }

void EditProfileScript::Awake() {
    if (!Instance) Instance = this;
}

void EditProfileScript::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void EditProfileScript::AddFbPicOnSpriteList() {
    if (!fbPicSp) return;
    if (std::find(profileSpList.begin(), profileSpList.end(), fbPicSp) == profileSpList.end())
        profileSpList.push_back(fbPicSp);
    if (socialLoginFromSettings) {
        ProfileIndex(static_cast<int>(profileSpList.size()) - 1);
        selectedProfileSp = profileSpList.back();
    }
}
