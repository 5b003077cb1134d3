// The home screen hub and the splash: the screens UiManager and SplashManager
// show and hide, their buttons, and the level buttons of the home screen.
#include "game/economy/SpinManagerU.h"
#include "game/levels/LvlCreatorManager.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/PausScreenManager.h"
#include "game/play/PlayHooks.h"
#include "game/play/WinGameManager.h"
#include "game/shell/Install.h"
#include "game/shell/SplashManager.h"
#include "game/shell/UiManager.h"
#include "game/shell/effects/VFX_CrownStreakManager.h"
#include "game/common/SceneKit.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

namespace {

using scenekit::button;
using scenekit::node;
using scenekit::solidSprite;
using scenekit::textLabel;

template <class F>
std::function<void()> onUi(F f) {
    return [f] {
        if (auto* ui = UiManager::Instance) f(*ui);
    };
}

}  // namespace

void InstallShellHub(engine::Scene& scene, const engine::Settings& settings) {
    const engine::Settings uiSettings = settings.section("UiManager");

    engine::GameObject* root = node(scene, nullptr, "HomeCanvas");
    auto* ui = scene.CreateObject("UiManager")->AddComponent<UiManager>();
    ui->termsOfServicesUrl = uiSettings.getString("termsOfServicesUrl", "");
    ui->privacyPolicyUrl = uiSettings.getString("privacyPolicyUrl", "");
    ui->helpAndSupportUrl = uiSettings.getString("helpAndSupportUrl", "");
    ui->greyMat = std::make_shared<engine::Material>("Grey");

    // ---- the home screen, laid out as one plan (1080 x 1920, y up) ----
    //   top bar, y 1795-1905: coins | lives (the life manager's button) | stars
    //   badge row, y 1665-1775: the player's picture and level | settings
    //   side columns, from y 1640 down: the chests, then the buttons of each
    //     subsystem, 240 x 120 and 14 apart, in the order they are installed
    //   offer grid between the columns, from y 1640 down, two across
    //   the tap tutorial's caption in the middle; the level buttons at the
    //   bottom, above the tab bar (y 0-230)
    engine::GameObject* home = node(scene, root, "mainscreen");
    scenekit::fill(home, scenekit::kHomeColour);
    ui->mainscreen = home;
    ui->HomeSplaceBGImge = node(scene, home, "HomeSplaceBGImge", false)->AddComponent<engine::Image>();
    // Splash backgrounds for tall (height / width at least 1.5) and for wide screens.
    ui->androidSplaceSP = solidSprite("androidSplaceSP", {0.10f, 0.12f, 0.30f, 1});
    ui->ipadSplaceSP = solidSprite("ipadSplaceSP", {0.12f, 0.10f, 0.28f, 1});
    auto column = [&](const char* name, float x) {
        engine::GameObject* g = node(scene, home, name, true, {x, 1140}, {scenekit::kHomeCell.x, 1000});
        g->AddComponent<engine::VerticalLayoutGroup>()->spacing = 14;
    };
    column(scenekit::kHomeLeftColumn, 140);
    column(scenekit::kHomeRightColumn, 940);
    engine::GameObject* offers = node(scene, home, scenekit::kHomeOfferGrid, true, {540, 1440}, {500, 400});
    auto* grid = offers->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = scenekit::kHomeCell;
    grid->spacing = {20, 14};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    // The counters stand on dark plates of their own.
    auto counter = [&](const char* plate, const char* name, float x) {
        engine::GameObject* g = node(scene, home, plate, true, {x, 1850}, {300, 100});
        scenekit::fill(g, {0.05f, 0.06f, 0.15f, 1});
        engine::Text* t = textLabel(scene, g, name, "", {x, 1850}, {280, 80});
        t->fontSize = 40;
        return t;
    };
    ui->CoinTxt = counter("CoinCounter", "CoinTxt", 170);
    ui->TotalStar = counter("StarCounter", "TotalStar", 910);
    ui->StarChestSlider = node(scene, home, "StarChestSlider", true, {910, 1810}, {280, 16})->AddComponent<engine::Slider>();
    engine::GameObject* badge = node(scene, home, scenekit::kHomePlayerBadge, true, {260, 1720}, {480, 110});
    scenekit::fill(badge, {0.05f, 0.06f, 0.15f, 1});
    auto levelButton = [&](const char* name, const char* caption, engine::Vector2 at, void (LvlCreatorManager::*fn)()) {
        engine::Button* b = button(scene, home, name, at, [fn] {
            if (auto* l = LvlCreatorManager::Instance) (l->*fn)();
        });
        return textLabel(scene, b->gameObject(), caption, "", at, {380, 100});
    };
    ui->levelBtnText = levelButton("PlayLevelBtn", "levelBtnText", {540, 500}, &LvlCreatorManager::OnPlayLevelClick);
    ui->PrevBtnText = levelButton("PrevLevelBtn", "PrevBtnText", {240, 300}, &LvlCreatorManager::OnpevLevelClick);
    ui->NextBtnText = levelButton("NextLevelBtn", "NextBtnText", {840, 300}, &LvlCreatorManager::OnNextLevelClick);
    engine::GameObject* left = home->Find(scenekit::kHomeLeftColumn);
    engine::GameObject* right = home->Find(scenekit::kHomeRightColumn);
    ui->routleBtn = node(scene, left, "routleBtn", false, {140, 1000}, scenekit::kHomeCell);
    // The wheel button opens the daily spin popup.
    ui->routleBtn->AddComponent<engine::Image>()->color = {0.70f, 0.36f, 0.05f, 1};
    ui->routleBtn->AddComponent<engine::Button>()->onClick.add([] {
        if (auto* s = SpinManagerU::Instance) s->SpinButtonClick();
    });
    ui->winStreckBtn = node(scene, right, "winStreckBtn", false, {940, 1000}, scenekit::kHomeCell);
    scenekit::fill(ui->winStreckBtn.get(), {0.62f, 0.42f, 0.05f, 1});
    engine::GameObject* tap = node(scene, home, "TapPanel", true, {540, 700}, {800, 200});
    ui->TapPanelLevelText = textLabel(scene, tap, "TapPanelLevelText", "", {540, 700});

    // ---- the splash cover, which is the splash itself, with its loading bar ----
    // One object: the returning player's hand-over deactivates the splash's
    // own object, and that must take the cover away (the push reward popup
    // waits for the cover to go). It covers the home screen; the screens
    // made after it (welcome, name, tutorials, popups) show above it.
    engine::GameObject* cover = node(scene, root, "splaceLoadingScreen");
    scenekit::fill(cover, scenekit::kPageColour);
    cover->AddComponent<engine::CanvasGroup>();
    ui->splaceLoadingScreen = cover;
    engine::GameObject* splashObj = cover;
    auto* splash = splashObj->AddComponent<SplashManager>();
    auto* sound = splashObj->AddComponent<engine::AudioSource>();
    splash->Sound = sound;
    splash->SplashStuff = engine::makeClip("splashSound", 1.5f);
    engine::GameObject* loading = node(scene, splashObj, "loadingObj", false, {540, 300}, {800, 60});
    splash->loadingObj = loading;
    auto* fill = node(scene, loading, "loadingFillImage", true, {540, 300}, {800, 60})->AddComponent<engine::Image>();
    fill->type = engine::ImageType::Filled;
    fill->fillAmount(0);
    splash->loadingFillImage = fill;
    engine::Button* restart = button(scene, splashObj, "restartBtn", {540, -200}, [] {
        if (auto* s = SplashManager::Instance) s->ReloadScene();
    });
    splash->restartBtn = restart->gameObject();

    // ---- first-run and tutorial screens ----
    engine::GameObject* welcome = scenekit::page(scene, root, "welcomScreen");
    ui->welcomScreen = welcome;
    textLabel(scene, welcome, "WelcomeTitle", uiSettings.getString("welcomeText", "Welcome!"), {540, 1300});
    button(scene, welcome, "WelcomeConfirm", {540, 700}, onUi([](UiManager& u) { u.OnWelcomeConfirm(); }));
    button(scene, welcome, "TermsOfService", {300, 400}, onUi([](UiManager& u) { u.OnWelcomeTermsAndCondition(); }));
    button(scene, welcome, "PrivacyPolicy", {780, 400}, onUi([](UiManager& u) { u.OnWelcomePrivacyPolicy(); }));

    engine::GameObject* life = scenekit::popup(scene, root, "lifeTutorialPanel");
    ui->lifeTutorialPanel = life;
    scenekit::card(scene, life, "LifeTutorialCard", {540, 800}, {800, 700});
    textLabel(scene, life, "LifeTutorialText", "Out of lives? Your team mates can send you some.", {540, 950}, {700, 200});
    button(scene, life, "LifeTutorialClose", {540, 500}, onUi([](UiManager& u) { u.LifeTutorialDisable(); }));

    engine::GameObject* nameScreen = scenekit::popup(scene, root, "GetUserNameScreen");
    ui->GetUserNameScreen = nameScreen;
    scenekit::card(scene, nameScreen, "UserNameCard", {540, 1000}, {860, 800});
    textLabel(scene, nameScreen, "UserNameTitle", "Choose your name", {540, 1300});
    auto* field = node(scene, nameScreen, "UserNameInputField", true, {540, 1000}, {700, 120})->AddComponent<engine::InputField>();
    field->characterLimit = uiSettings.getInt("userNameCharacterLimit", 12);
    ui->UserNameInputField = field;
    button(scene, nameScreen, "UserNameContinue", {540, 700}, onUi([](UiManager& u) { u.UserNameGetContinueBtn(); }));

    ui->HintArrowForUserNotClick20Sec = node(scene, root, "HintArrowForUserNotClick20Sec", false, {900, 200}, {100, 100});
    // The wheel's note shows with the wheel itself, which closes it; it takes no touches.
    ui->routleInfoPanel = node(scene, root, "routleInfoPanel", false);
    scenekit::card(scene, ui->routleInfoPanel.get(), "RoutleInfoCard", {540, 960}, {800, 240});
    textLabel(scene, ui->routleInfoPanel.get(), "RoutleInfoText", "The daily wheel is open: spin it from the home screen.",
              {540, 960}, {700, 200});

    // ---- the win-streak crown on the level button ----
    if (engine::GameObject* playButton = home->Find("PlayLevelBtn")) {
        engine::GameObject* crownRoot = node(scene, home, "crownScript", true, {540, 500}, {400, 120});
        engine::GameObject* crownPicture = node(scene, crownRoot, "crown", false, {540, 600}, {140, 100});
        crownPicture->AddComponent<engine::Image>();
        engine::GameObject* shine = node(scene, crownRoot, "shingFX", false, {540, 600}, {160, 120});
        auto* burst = node(scene, crownRoot, "buttonFX", false, {540, 500}, {400, 120})->AddComponent<engine::ParticleSystem>();
        std::vector<engine::Handle<engine::ParticleSystem>> sparkles;
        for (int i = 0; i < 3; ++i) {
            auto* p = node(scene, crownRoot, "streakVFX" + std::to_string(i + 1), true, {480.0f + 60.0f * i, 640}, {40, 40})
                          ->AddComponent<engine::ParticleSystem>();
            p->main.playOnAwake = false;
            sparkles.push_back(p);
        }
        // The crown manager reads its references when it wakes: set them first.
        auto* crown = crownRoot->AddComponent<VFX_CrownStreakManager>();
        crown->crown = crownPicture;
        crown->button = playButton;
        crown->shingFX = shine;
        crown->buttonFX = burst;
        crown->streakVFX = sparkles;
        crown->crownAnimation = crownPicture->AddComponent<engine::Animator>();
        crown->crownStreak = {solidSprite("crownStreak1", {0.8f, 0.6f, 0.2f, 1}), solidSprite("crownStreak2", {0.85f, 0.85f, 0.9f, 1}),
                              solidSprite("crownStreak3", {1, 0.85f, 0.1f, 1})};
        ui->crownUpdateStreak = [] {
            if (auto* c = VFX_CrownStreakManager::Instance) c->UpdateStreak();
        };
    }

    // ---- the level end: the win-streak chest popup and the crown that opens it ----
    if (engine::GameObject* crown = ui->winStreckBtn.get())
        crown->AddComponent<engine::Button>()->onClick.add(onUi([](UiManager& u) { u.CrownHomeClick(); }));
    engine::GameObject* chest = scenekit::popup(scene, root, "winningChestObj");
    ui->winningChestObj = chest;
    scenekit::card(scene, chest, "WinningChestCard", {540, 750}, {860, 700});
    auto* chestSlider = node(scene, chest, "sliderWinningChest", true, {540, 900}, {700, 50})->AddComponent<engine::Slider>();
    chestSlider->minValue = 0;
    chestSlider->maxValue = 1;
    ui->sliderWinningChest = chestSlider;
    button(scene, chest, "CloseWinningChest", {540, 500}, onUi([](UiManager& u) { u.CloseWinningChestScreen(); }));
    // The daily challenge hears of cleared levels through the play round's hook.
    ui->checkWhichTaskToday = [](const std::string& task) { PlayHooks::call(PlayHooks::get().CheckWhichTaskToday, task); };

    // The play round (installed before the hub) hands its win over to the hub.
    if (auto* win = scene.FindObjectOfType<WinGameManager>(true)) {
        win->neighbours.OnNextLvlImg = onUi([](UiManager& u) { u.OnNextLvlImg(); });
        win->neighbours.OnContinueAfterStarDisplay = [] {
            return UiManager::Instance ? UiManager::Instance->OnContinueAfterStarDisplay() : engine::Routine{};
        };
    }
    for (GamePlayManager* mode : scene.FindObjectsOfType<GamePlayManager>(true))
        if (engine::Button* cont = mode->WinContinue.get())
            cont->onClick.add(onUi([](UiManager& u) { u.OnContinue(); }));
    if (auto* gm = scene.FindObjectOfType<GameManager>(true))
        gm->neighbours.GoHomeEvent = onUi([](UiManager& u) { u.GoHomeEvent(); });
    if (auto* pause = scene.FindObjectOfType<PausScreenManager>(true)) {
        if (!pause->neighbours.GoHomeEvent) pause->neighbours.GoHomeEvent = onUi([](UiManager& u) { u.GoHomeEvent(); });
        if (!pause->neighbours.CrownUpdate)
            pause->neighbours.CrownUpdate = [](bool withSound) {
                if (auto* u = UiManager::Instance) u->CrownUpdate(withSound);
            };
    }

    // ---- the push hint reward ----
    engine::GameObject* reward = scenekit::popup(scene, root, "OneSignalNotificationRewardScreen");
    ui->OneSignalNotificationRewardScreen = reward;
    engine::GameObject* popup = node(scene, reward, "oneSignalNotificationRewardPopup", false);
    ui->oneSignalNotificationRewardPopup = popup;
    scenekit::card(scene, popup, "HintRewardCard", {540, 960}, {860, 700});
    ui->oneSignalNoOfHintGet = textLabel(scene, popup, "oneSignalNoOfHintGet", "", {540, 1100});
    // The claim is found by a physics query at the pointer's world point; the
    // main camera shows the pixel canvas, so world units are screen pixels.
    engine::GameObject* claim = node(scene, popup, "GetHintRewardClaim", true, {540, 800}, {400, 150});
    claim->AddComponent<engine::Image>()->color = {0.2f, 0.7f, 0.3f, 1};
    claim->AddComponent<engine::BoxCollider2D>()->size = claim->transform.sizeDelta;

    InstallShellRewards(scene, settings);
    InstallShellServices(scene, settings);
}
