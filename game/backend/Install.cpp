#include "game/backend/Install.h"

#include "game/backend/DataHandler.h"
#include "game/backend/SessionWiring.h"

#include "game/backend/Install_testpanel.h"
#include "game/backend/InternetCheckingManager.h"
#include "game/backend/PlayerDataAPI.h"
#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/backend/PlayfabBootstrapper.h"
#include "game/backend/SaveData.h"
#include "platform/engine/UI.h"

namespace {
engine::GameObject* panel(engine::Scene& scene, engine::GameObject* parent, const char* name, bool active) {
    auto* g = scene.CreateObject(name, parent);
    g->SetActive(active);
    return g;
}

// A button in the middle of the screen, `y` high, where a finger reaches it
// over what its popup covers.
engine::Button* button(engine::Scene& scene, engine::GameObject* parent, const char* name, float y = 900) {
    engine::GameObject* g = scene.CreateObject(name, parent);
    g->setPosition({540, y, 0});
    g->transform.sizeDelta = {400, 120};
    return g->AddComponent<engine::Button>();
}
}  // namespace

void InstallBackend(engine::Scene& scene, const engine::Settings& settings) {
    // The controller goes first so that the session finds it when it wakes;
    // the credential record before the session, which reads the file on waking.
    auto* uiObj = scene.CreateObject("PlayPabUiController");
    auto* ui = uiObj->AddComponent<PlayPabUiController>();
    ui->applySettings(settings.section("PlayPabUiController"));

    auto* login = panel(scene, uiObj, "LoginPanel", false);
    ui->loginPanel = login;
    auto* userField = scene.CreateObject("Username", login)->AddComponent<engine::InputField>();
    auto* passField = scene.CreateObject("Password", login)->AddComponent<engine::InputField>();
    ui->username = userField;
    ui->password = passField;
    button(scene, login, "LoginButton")->onClick.add([] {
        if (PlayPabUiController::Instance) PlayPabUiController::Instance->LoginWithPlayfab();
    });
    button(scene, login, "GuestButton", 750)->onClick.add([] {
        if (PlayPabUiController::Instance) PlayPabUiController::Instance->LoginWithDevice();
    });

    ui->loadingScreenForAllOther = panel(scene, uiObj, "LoadingScreenForAllOther", false);
    auto* success = panel(scene, uiObj, "FacebookLoginSuccessPopup", false);
    ui->facebookLoginSuccessPopup = success;
    button(scene, success, "ContinueButton")->onClick.add([] {
        if (PlayPabUiController::Instance) PlayPabUiController::Instance->FacebookLoginSuccessContinueBttunClick();
    });
    auto* failed = panel(scene, uiObj, "FacebookLoginFailedPopup", false);
    ui->facebookLoginFailedPopup = failed;
    button(scene, failed, "TryAgainButton")->onClick.add([] {
        if (PlayPabUiController::Instance) PlayPabUiController::Instance->FacebookLoginFailedTryAgainButtonClick();
    });
    auto* logout = panel(scene, uiObj, "FacebookLogOutPopup", false);
    ui->facebookLogOutPopup = logout;
    button(scene, logout, "YesButton")->onClick.add([] {
        if (PlayPabUiController::Instance) PlayPabUiController::Instance->FacebbokLogoutYesBuutonClick();
    });
    auto* disconnected = panel(scene, uiObj, "FacebookDisconnectedPopup", false);
    ui->facebookDisconnectedPopup = disconnected;
    button(scene, disconnected, "ContinueButton")->onClick.add([] {
        if (PlayPabUiController::Instance) PlayPabUiController::Instance->FacebookDisconnectedContinueButtonClick();
    });

    // Profile picture, set-name panel, message strip and level display.
    ui->FacebookProfile = scene.CreateObject("FacebookProfile", uiObj)->AddComponent<engine::Image>();
    ui->FacebookProfile->raycastTarget = false;  // the picture only shows
    auto* namePanel = panel(scene, uiObj, "SetUserNamePanel", false);
    ui->setUserNamePanel = namePanel;
    ui->newUserName = scene.CreateObject("NewUserName", namePanel)->AddComponent<engine::InputField>();
    button(scene, namePanel, "SetUserNameButton")->onClick.add([] {
        if (PlayPabUiController::Instance) PlayPabUiController::Instance->setUsernameFromButton();
    });
    auto* strip = panel(scene, uiObj, "ShowAnyMsgObj", false);
    ui->showAnyMsgObj = strip;
    ui->showAnyMsgText = scene.CreateObject("ShowAnyMsgText", strip)->AddComponent<engine::Text>();
    auto* levelDisplay = scene.CreateObject("LevelSystem", uiObj);
    ui->LevelText = scene.CreateObject("LevelText", levelDisplay)->AddComponent<engine::Text>();
    ui->ExpText = scene.CreateObject("ExpText", levelDisplay)->AddComponent<engine::Text>();
    ui->requiredExpText = scene.CreateObject("RequiredExpText", levelDisplay)->AddComponent<engine::Text>();
    auto* bar = scene.CreateObject("ExpBar", levelDisplay)->AddComponent<engine::Image>();
    bar->type = engine::ImageType::Filled;
    ui->ExpBar = bar;
    WireProfileNeighbours(*ui);

    auto* sessionObj = scene.CreateObject("PlayFabManager");
    sessionObj->AddComponent<SaveData>();
    auto* session = sessionObj->AddComponent<PlayFabManager>();
    session->applySettings(settings.section("PlayFabManager"));
    session->applyProfileSettings(settings.section("PlayFabManager"));
    session->uiController = ui;
    session->EnterUserNamePanel = panel(scene, uiObj, "EnterUserNamePanel", false);
    WireSessionNeighbours(*session);

    scene.CreateObject("DataHandler")->AddComponent<DataHandler>();

    auto* netObj = scene.CreateObject("InternetCheckingManager");
    netObj->AddComponent<InternetCheckingManager>()->applySettings(settings.section("InternetCheckingManager"));

    // The data caches read the account named by this setting; empty: the logged-in player.
    Velorin::Social::PlayerDataAPI::dataAccountId(settings.section("PlayerDataAPI").getString("dataAccountId", ""));
    InstallBackendTestPanel(scene, settings);

    auto boot = settings.section("PlayfabBootstrapper");
    if (boot.getBool("placeBootstrapper", false)) {
        auto* b = scene.CreateObject("PlayfabBootstrapper")->AddComponent<PlayfabBootstrapper>();
        b->titleId = boot.getString("titleId", "");
    }
}
