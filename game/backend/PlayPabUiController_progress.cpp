#include <string>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "platform/engine/Log.h"

using engine::Log;

// The level display, the profile picture, the set-name panel and the short
// message strip of the online screens.

void PlayPabUiController::UpdateLevelSystemUI(const std::string& level, int exp, int requiredExp) {
    if (auto* t = LevelText.get()) t->text = "Level: " + level;
    if (auto* t = ExpText.get()) t->text = "Exp: " + std::to_string(exp);
    if (auto* t = requiredExpText.get()) t->text = std::to_string(exp) + "/" + std::to_string(requiredExp);
    // A record that needs no experience for its next level shows an empty bar
    // rather than dividing by zero.
    if (auto* bar = ExpBar.get()) bar->fillAmount(requiredExp > 0 ? float(exp) / float(requiredExp) : 0.0f);
}

void PlayPabUiController::DisplayMyFbProfilePic(engine::SpritePtr picture) {
    if (auto* img = FacebookProfile.get()) img->sprite = picture;
    if (!profile.HasSocialPicture) return;  // no profile screen in this scene
    if (!profile.HasSocialPicture()) {
        if (profile.AddSocialPicture) profile.AddSocialPicture(picture);
    } else if (profile.SelectSocialPicture) {
        profile.SelectSocialPicture();
    }
}

void PlayPabUiController::setUsernameFromButton() {
    std::string name = newUserName ? newUserName->text() : std::string();
    // The check shows its own popup when it finds a bad word.
    if (profile.GetBadWords && profile.GetBadWords(name)) return;
    auto* session = PlayFabManager::Instance;
    if (!session) return;
    session->setUsername(name);
    session->SetUserNameOnPlayFab();
}

void PlayPabUiController::showError(const std::string& message) {
    Log::info("error message SetUserNameErrorMessage:" + message);
}

void PlayPabUiController::showSetUserNamePanelForAndroidUser() { setActiveIf(setUserNamePanel, true); }

void PlayPabUiController::TurnOffSetUserNamePanelForAndroidUser() { setActiveIf(setUserNamePanel, false); }

void PlayPabUiController::ShowAnyMsgWithText(const std::string& message) {
    if (auto* t = showAnyMsgText.get()) t->text = message;
    setActiveIf(showAnyMsgObj, true);
    // Not cancelled by a later message: the strip goes 2 s after the first one.
    Invoke("WaitToFalseShowAnyMsgObj", 2, [this] { WaitToFalseShowAnyMsgObj(); });
}

void PlayPabUiController::WaitToFalseShowAnyMsgObj() { setActiveIf(showAnyMsgObj, false); }
