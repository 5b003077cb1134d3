/*
 * Builds the back-end objects of the scene: first the online-screens controller with its panels,
 * then the object holding the credential record and the session, then the data handler, the
 * connection tester and the developer panel. Widgets are created here and handed over through the
 * fields of the controller. Button handlers look the controller up by its Instance at the click,
 * and do nothing when there is none. Positions are screen coordinates with (540, 960) in the
 * middle and y growing upwards.
 */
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
#include "game/common/SceneKit.h"
#include "platform/engine/UI.h"

namespace {
engine::GameObject* panel(engine::Scene& scene, engine::GameObject* parent, const char* name, bool active) {
    auto* g = scene.CreateObject(name, parent);
    g->SetActive(active);
    return g;
}

// A hidden popup: a card `height` tall in the middle of the screen with its title at the top.
engine::GameObject* popup(engine::Scene& scene, engine::GameObject* parent, const char* name, const char* title,
                          float height) {
    engine::GameObject* g = scenekit::popup(scene, parent, name);
    scenekit::card(scene, g, std::string(name) + "Card", {540, 960}, {860, height});
    // The title's centre lies 80 below the top edge of the card: for a height of 900 the edge is
    // at 1410 and the title at 1330.
    scenekit::textLabel(scene, g, std::string(name) + "Title", title, {540, 960 + height / 2 - 80}, {760, 80});
    return g;
}

engine::InputField* field(engine::Scene& scene, engine::GameObject* parent, const char* name, engine::Vector2 at,
                          const char* placeholder) {
    auto* f = scenekit::node(scene, parent, name, true, at, {700, 110})->AddComponent<engine::InputField>();
    f->placeholder = placeholder;
    return f;
}

engine::Button* button(engine::Scene& scene, engine::GameObject* parent, const char* name, engine::Vector2 at) {
    // Passes no handler, because each caller adds its own to onClick of the returned button.
    return scenekit::button(scene, parent, name, at, nullptr);
}
}  // namespace

// Each call creates a new set of objects, so it belongs once in the setup of a scene.
void InstallBackend(engine::Scene& scene, const engine::Settings& settings) {
    // The controller goes first so that the session finds it when it wakes;
    // the credential record before the session, which reads the file on waking.
    auto* uiObj = scene.CreateObject("PlayPabUiController");
    auto* ui = uiObj->AddComponent<PlayPabUiController>();
    ui->applySettings(settings.section("PlayPabUiController"));

    // The login panel of the developer login mode, and the social sign-in's
    // popups: each a card over a shade.
    auto* login = popup(scene, uiObj, "LoginPanel", "Sign in", 900);
    ui->loginPanel = login;
    // The card is 900 tall and spans y 510 to 1410; the fields and buttons at 1180, 1040, 860 and
    // 700 must stay inside that range.
    ui->username = field(scene, login, "Username", {540, 1180}, "User name");
    ui->password = field(scene, login, "Password", {540, 1040}, "Password");
    button(scene, login, "LoginButton", {540, 860})->onClick.add([] {
        if (PlayPabUiController::Instance) PlayPabUiController::Instance->LoginWithPlayfab();
    });
    button(scene, login, "GuestButton", {540, 700})->onClick.add([] {
        if (PlayPabUiController::Instance) PlayPabUiController::Instance->LoginWithDevice();
    });

    // The loading note while the social network answers: a plate, not a
    // cover, so no way through the sign-in can leave the game unusable.
    auto* loading = panel(scene, uiObj, "LoadingScreenForAllOther", false);
    scenekit::fill(scenekit::node(scene, loading, "LoadingPlate", true, {540, 960}, {460, 110}), {0.05f, 0.06f, 0.15f, 1});
    scenekit::textLabel(scene, loading, "LoadingScreenForAllOtherText", "Loading...", {540, 960}, {420, 80});
    ui->loadingScreenForAllOther = loading;
    auto* success = popup(scene, uiObj, "FacebookLoginSuccessPopup", "Signed in with Facebook", 500);
    ui->facebookLoginSuccessPopup = success;
    // This card is 500 tall, from y 710 to 1210, so the title at 1130 leaves room for the button
    // at 860.
    button(scene, success, "ContinueButton", {540, 860})->onClick.add([] {
        if (PlayPabUiController::Instance) PlayPabUiController::Instance->FacebookLoginSuccessContinueBttunClick();
    });
    auto* failed = popup(scene, uiObj, "FacebookLoginFailedPopup", "Facebook sign-in failed", 500);
    ui->facebookLoginFailedPopup = failed;
    button(scene, failed, "TryAgainButton", {540, 860})->onClick.add([] {
        if (PlayPabUiController::Instance) PlayPabUiController::Instance->FacebookLoginFailedTryAgainButtonClick();
    });
    auto* logout = popup(scene, uiObj, "FacebookLogOutPopup", "Sign out from Facebook?", 500);
    ui->facebookLogOutPopup = logout;
    button(scene, logout, "YesButton", {320, 860})->onClick.add([] {
        if (PlayPabUiController::Instance) PlayPabUiController::Instance->FacebbokLogoutYesBuutonClick();
    });
    // The handler outlives this function, so it keeps a handle instead of a raw pointer and checks
    // it at the click. "No" just hides the popup and needs nothing from the controller.
    engine::Handle<engine::GameObject> logoutHandle(logout);
    button(scene, logout, "NoButton", {760, 860})->onClick.add([logoutHandle] {
        if (auto* g = logoutHandle.get()) g->SetActive(false);
    });
    auto* disconnected = popup(scene, uiObj, "FacebookDisconnectedPopup", "Facebook is disconnected", 500);
    ui->facebookDisconnectedPopup = disconnected;
    button(scene, disconnected, "ContinueButton", {540, 860})->onClick.add([] {
        if (PlayPabUiController::Instance) PlayPabUiController::Instance->FacebookDisconnectedContinueButtonClick();
    });

    // Profile picture, set-name panel, message strip and level display. The
    // picture and the level display make the player's badge on the home screen.
    engine::GameObject* badge = scenekit::homePlace(scene, scenekit::kHomePlayerBadge);
    // homePlace may give null or a place with another name. The picture and the level display then
    // go under the controller's object, so the fields below are filled in either case.
    engine::GameObject* badgeParent = badge && badge->name == scenekit::kHomePlayerBadge ? badge : uiObj;
    ui->FacebookProfile = scenekit::node(scene, badgeParent, "FacebookProfile", true, {75, 1720}, {90, 90})
                              ->AddComponent<engine::Image>();
    ui->FacebookProfile->raycastTarget = false;  // the picture only shows
    auto* namePanel = popup(scene, uiObj, "SetUserNamePanel", "Choose a user name", 600);
    ui->setUserNamePanel = namePanel;
    ui->newUserName = field(scene, namePanel, "NewUserName", {540, 1000}, "User name");
    button(scene, namePanel, "SetUserNameButton", {540, 820})->onClick.add([] {
        if (PlayPabUiController::Instance) PlayPabUiController::Instance->setUsernameFromButton();
    });
    // The message strip across the middle of the screen.
    auto* strip = panel(scene, uiObj, "ShowAnyMsgObj", false);
    scenekit::fill(scenekit::node(scene, strip, "ShowAnyMsgPlate", true, {540, 1200}, {1000, 120}), {0.05f, 0.06f, 0.15f, 1});
    ui->showAnyMsgObj = strip;
    ui->showAnyMsgText = scenekit::label(scene, strip, "ShowAnyMsgText", {540, 1200}, {960, 100});
    auto* levelDisplay = scenekit::node(scene, badgeParent, "LevelSystem", true, {300, 1720}, {380, 110});
    // The display spans y 1665 to 1775 and holds three rows: the level at 1721 to 1769, the
    // experience at 1677 to 1717 and the bar at 1666 to 1676. A taller row would run into its
    // neighbour.
    ui->LevelText = scenekit::label(scene, levelDisplay, "LevelText", {300, 1745}, {360, 48});
    ui->ExpText = scenekit::label(scene, levelDisplay, "ExpText", {220, 1697}, {200, 40});
    ui->requiredExpText = scenekit::label(scene, levelDisplay, "RequiredExpText", {400, 1697}, {150, 40});
    ui->LevelText->fontSize = 34;
    ui->ExpText->fontSize = ui->requiredExpText->fontSize = 30;
    auto* bar = scenekit::node(scene, levelDisplay, "ExpBar", true, {300, 1671}, {360, 10})->AddComponent<engine::Image>();
    bar->color = {1.0f, 0.8f, 0.2f, 1};
    // Filled lets progress show as the filled part of the image, so its size can stay fixed.
    bar->type = engine::ImageType::Filled;
    ui->ExpBar = bar;
    // Called when the widget fields set above are filled, so the wiring can rely on them.
    WireProfileNeighbours(*ui);

    auto* sessionObj = scene.CreateObject("PlayFabManager");
    sessionObj->AddComponent<SaveData>();
    auto* session = sessionObj->AddComponent<PlayFabManager>();
    session->applySettings(settings.section("PlayFabManager"));
    // Both calls read the same settings section; there is no separate one for the profile values.
    session->applyProfileSettings(settings.section("PlayFabManager"));
    session->uiController = ui;
    // A bare hidden container. It hangs under the controller's object although the session refers
    // to it, so it lives as long as the controller's object.
    session->EnterUserNamePanel = panel(scene, uiObj, "EnterUserNamePanel", false);
    // Comes after the session has its controller and its panel, both of which the wiring may need.
    WireSessionNeighbours(*session);

    scene.CreateObject("DataHandler")->AddComponent<DataHandler>();

    auto* netObj = scene.CreateObject("InternetCheckingManager");
    netObj->AddComponent<InternetCheckingManager>()->applySettings(settings.section("InternetCheckingManager"));

    // The data caches read the account named by this setting; empty: the logged-in player.
    Velorin::Social::PlayerDataAPI::dataAccountId(settings.section("PlayerDataAPI").getString("dataAccountId", ""));
    // The developer panel is built in every case; its setting decides only whether it starts
    // visible.
    InstallBackendTestPanel(scene, settings);

    auto boot = settings.section("PlayfabBootstrapper");
    if (boot.getBool("placeBootstrapper", false)) {
        auto* b = scene.CreateObject("PlayfabBootstrapper")->AddComponent<PlayfabBootstrapper>();
        // The component exists before it gets its title id, so its constructor cannot use the id.
        // Without the setting the id is empty.
        b->titleId = boot.getString("titleId", "");
    }
}
