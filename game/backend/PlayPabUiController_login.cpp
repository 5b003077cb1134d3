/*
 * Connects the buttons and panels of the login screen to PlayFabManager. Awake registers the
 * controller as the shared Instance, and Start then picks what to show and runs the startSteps
 * callbacks. The button handlers keep no session state here: they pass the request to
 * PlayFabManager::Instance when there is one and switch popups with setActiveIf.
 */
#include "game/backend/PlayPabUiController.h"

#include "game/backend/PlayFabManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

PlayPabUiController* PlayPabUiController::Instance = nullptr;

int PlayPabUiController::DeviceLoginFirstTime() { return engine::PlayerPrefs::GetInt("DeviceLoginFirstTime", 0); }
void PlayPabUiController::DeviceLoginFirstTime(int value) { engine::PlayerPrefs::SetInt("DeviceLoginFirstTime", value); }

void PlayPabUiController::applySettings(const engine::Settings& section) {
    // The current value goes in as the default, so a section that lacks the key leaves the flag as
    // it is.
    IsEditorOrNot = section.getBool("IsEditorOrNot", IsEditorOrNot);
}

void PlayPabUiController::Awake() { Instance = this; }

void PlayPabUiController::OnDestroy() {
    // Clears the pointer only if it is still this controller's, so one that woke later and took
    // over Instance stays registered when this one goes.
    if (Instance == this) Instance = nullptr;
}

void PlayPabUiController::Start() {
    if (IsEditorOrNot) {
        setActiveIf(loginPanel, true);
    } else if (DeviceLoginFirstTime() == 0) {
        engine::Log::info("call first time Login");
    }
    // These run whichever branch was taken above, in list order, and empty callbacks are skipped.
    for (auto& step : startSteps)
        if (step) step();
}

void PlayPabUiController::LoginWithPlayfab() {
    if (!PlayFabManager::Instance) return;
    // A missing input field is sent as an empty string.
    std::string user = username ? username->text() : std::string();
    std::string pass = password ? password->text() : std::string();
    PlayFabManager::Instance->LoginWithPlayFab(user, pass);
}

void PlayPabUiController::LoginWithDevice() {
    if (PlayFabManager::Instance) PlayFabManager::Instance->LoginGuest();
}

void PlayPabUiController::FacebookLoginSuccessContinueBttunClick() {
    isFacebookLoginRequestFromSetting = false;
    setActiveIf(facebookLoginSuccessPopup, false);
}

void PlayPabUiController::FacebookLoginFailedTryAgainButtonClick() {
    if (auto* session = PlayFabManager::Instance) {
        // The player asked again: the automatic retries start counting afresh.
        session->socialRetryCount = 0;
        if (session->neighbours.FBLogin) session->neighbours.FBLogin();
    }
    setActiveIf(loadingScreenForAllOther, true);
    setActiveIf(facebookLoginFailedPopup, false);
}

void PlayPabUiController::FacebbokLogoutYesBuutonClick() {
    if (auto* session = PlayFabManager::Instance) {
        session->signOut();
        if (session->neighbours.ChatUnsubscribe) session->neighbours.ChatUnsubscribe();
    }
    setActiveIf(facebookLogOutPopup, false);
}

void PlayPabUiController::FacebookDisconnectedContinueButtonClick() { engine().loadScene("HiddenObj"); }
