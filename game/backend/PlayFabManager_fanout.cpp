#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "platform/engine/Log.h"

// The loads after a login. The managers of the other subsystems start their
// own first loads from `neighbours.afterLogin`; this side closes the login
// panel and marks the device as having completed a login.

void PlayFabManager::DeviceLoginCalls() {
    engine::Log::info("i show result here " + PlayFabUserId);
    auto* ui = controller();
    if (ui && !ui->IsEditorOrNot) {
        setActiveIf(ui->loginPanel, false);
        PlayPabUiController::DeviceLoginFirstTime(1);
    }
    if (neighbours.afterLogin) neighbours.afterLogin();
}

void PlayFabManager::OnLoginCalls() {
    engine::Log::info("faceBookLogin Success call thay che");
    auto* ui = controller();
    if (ui && !ui->IsEditorOrNot) {
        setActiveIf(ui->loginPanel, false);
        PlayPabUiController::DeviceLoginFirstTime(1);
    }
    if (neighbours.afterLogin) neighbours.afterLogin();
    if (ui && !ui->IsEditorOrNot) {
        if (ui->isFacebookLoginRequestFromSetting) setActiveIf(ui->facebookLoginSuccessPopup, true);
        setActiveIf(ui->loadingScreenForAllOther, false);
    }
}
