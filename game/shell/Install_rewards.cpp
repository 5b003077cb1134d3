// The home counters, the two chests with their notes and prize panels, the
// new-booster panels, the surprise gift popup and the reward effects.
#include "game/economy/LifeManager.h"
#include "game/levels/BoardingSystem.h"
#include "game/shell/Install.h"
#include "game/shell/Install_flyins.h"
#include "game/shell/MainScreenManager.h"
#include "game/shell/UiManager.h"
#include "game/shell/effects/VFXManager.h"
#include "game/shell/effects/VFX_ChestOpeningEvent.h"
#include "game/shell/effects/VFX_OpenRewardButton.h"
#include "game/common/SceneKit.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

namespace {

using scenekit::button;
using scenekit::node;
using scenekit::popup;
using scenekit::textLabel;

// Wraps a handler so that MainScreenManager is looked up at each click, not when the button is
// built. The closure holds no pointer to the manager, and a click while Instance is null does
// nothing.
template <class F>
std::function<void()> onHome(F f) {
    return [f] {
        if (auto* m = MainScreenManager::Instance) f(*m);
    };
}

// The same late lookup for handlers that belong to UiManager.
template <class F>
std::function<void()> onUi(F f) {
    return [f] {
        if (auto* u = UiManager::Instance) f(*u);
    };
}

// A chest button at the top of a side column of the home screen: child 0
// its caption, child 1 the waiting look, child 2 the ready look.
engine::GameObject* chest(engine::Scene& s, engine::GameObject* column, const std::string& name, engine::Vector2 at,
                          std::function<void()> onClick) {
    // A height of 170 centred on the callers' y 1555 puts the chest's top edge at 1640, which is
    // where the side columns begin (centre 1140, height 1000).
    const engine::Vector2 size{scenekit::kHomeCell.x, 170};
    engine::GameObject* g = button(s, column, name, at, std::move(onClick), size)->gameObject();
    // The chest's art; the home screen tints it when the chest is ready.
    auto* art = g->GetComponent<engine::Image>();
    art->sprite = scenekit::solidSprite(name + "Art", {0.55f, 0.33f, 0.12f, 1}, 4);
    // A white tint leaves the sprite's own colour unchanged, so a later tint starts from the plain
    // art.
    art->color = {1, 1, 1, 1};
    // The columns already hold the hub's wheel and win-streak buttons by now; moving the chest to
    // the front of the siblings puts it above them.
    g->SetAsFirstSibling();
    // Keep these three in this order: idleLook takes child 2 as the ready look. Anything else
    // added to the button, such as the RechLevel label, has to come after them.
    textLabel(s, g, name + "Caption", "", at + engine::Vector2{0, 50}, {220, 50});
    node(s, g, name + "Waiting", true, at, size);
    node(s, g, name + "Ready", false, at, size);
    return g;
}

// The chest on a prize panel that opens when the panel shows, with its two
// reward reveals side by side.
void chestOpening(engine::Scene& s, engine::GameObject* panel, const std::string& name, engine::Color colour) {
    engine::GameObject* chestObj = node(s, panel, name + "Anim", true, {540, 1350}, {260, 200});
    chestObj->AddComponent<engine::Animator>();
    auto* opening = chestObj->AddComponent<VFX_ChestOpeningEvent>();
    engine::GameObject* holder = node(s, chestObj, name + "Rewards", true, {540, 1350}, {600, 200});
    for (int i = 0; i < 2; ++i) {
        // The slot itself is active and carries the reveal, while the picture inside it starts
        // hidden. The opening event receives the reveals in slot order, 0 then 1.
        engine::GameObject* slot = node(s, holder, name + "Reward" + std::to_string(i), true, {540, 1350}, {200, 200});
        auto* reveal = slot->AddComponent<VFX_CollectionFound>();
        engine::GameObject* picture = node(s, slot, name + "RewardPicture" + std::to_string(i), false, {540, 1350}, {60, 60});
        picture->AddComponent<engine::Image>()->sprite = scenekit::solidSprite(name + "RewardPicture", colour, 4);
        reveal->CollectibleImage = picture;
        opening->chestRewards.push_back(reveal);
    }
}

// Works on buttons made by chest(), since it relies on their child order. A null button is
// ignored, and an Animator that is already there is reused, as on the level chest.
void idleLook(engine::GameObject* chestButton) {
    if (!chestButton) return;
    if (!chestButton->GetComponent<engine::Animator>()) chestButton->AddComponent<engine::Animator>();
    chestButton->AddComponent<VFX_OpenRewardButton>()->_openPackDetails = chestButton->GetChild(2);  // the ready look
}

}  // namespace

// Needs the hub's work first: InstallShellHub calls this near its end, once UiManager, HomeCanvas
// and the main screen exist. If one of them is missing it returns before creating anything, so no
// half-wired manager is left behind. The clickable pieces are split between two owners: chests,
// boosters and settings go to MainScreenManager, the surprise gift to UiManager.
void InstallShellRewards(engine::Scene& scene, const engine::Settings&) {
    auto* ui = scene.FindObjectOfType<UiManager>(true);
    engine::GameObject* root = scene.FindIncludingInactive("HomeCanvas");
    engine::GameObject* home = ui ? ui->mainscreen.get() : nullptr;
    if (!ui || !root || !home) return;

    auto* msm = scene.CreateObject("MainScreenManager")->AddComponent<MainScreenManager>();
    // The range is set here because the hub creates the slider without one; with this maximum the
    // slider's value can be a plain star count.
    if (auto* slider = ui->StarChestSlider.get()) slider->maxValue = MainScreenManager::kStarChestStars;

    // ---- the chests on the home screen ----
    engine::GameObject* left = home->Find(scenekit::kHomeLeftColumn);
    engine::GameObject* right = home->Find(scenekit::kHomeRightColumn);
    // If a side column was not found, the chest is placed directly on the home screen instead.
    ui->StarChest = chest(scene, left ? left : home, "StarChest", {140, 1555},
                          onHome([](MainScreenManager& m) { m.OnStarChestOPen(); }));
    ui->LvlChest = chest(scene, right ? right : home, "LvlChest", {940, 1555},
                         onHome([](MainScreenManager& m) { m.OnLvlChestOPen(); }));
    // Added before idleLook runs, which then finds this Animator and does not add a second one.
    ui->LvlChest->AddComponent<engine::Animator>()->SetBool("Idle", true);
    idleLook(ui->StarChest.get());
    idleLook(ui->LvlChest.get());
    // The level the chest opens at, on the chest below its caption.
    ui->RechLevel = textLabel(scene, ui->LvlChest.get(), "RechLevel", "", {940, 1505}, {220, 50});
    // The settings at the right of the player's badge.
    button(scene, home, "SettingBtn", {980, 1720}, onHome([](MainScreenManager& m) { m.OnSettingScreen(); }), {160, 110});

    engine::GameObject* starNote = popup(scene, root, "StarChestOpen");
    ui->StarChestOpen = starNote;
    // The number in this text is a literal, separate from kStarChestStars, so a change to that
    // constant does not reach it.
    textLabel(scene, starNote, "StarChestOpenText", "Collect 20 stars to open!", {540, 1100});
    // The closure keeps a Handle and tests it at click time instead of trusting a raw pointer.
    // Closing a note just hides it, with no call to a manager.
    button(scene, starNote, "StarChestOpenClose", {540, 700}, [starNote = engine::Handle<engine::GameObject>(starNote)] {
        if (auto* g = starNote.get()) g->SetActive(false);
    });
    engine::GameObject* levelNote = popup(scene, root, "LevelChestOpen");
    ui->LevelChestOpen = levelNote;
    ui->RechLevelText = textLabel(scene, levelNote, "RechLevelText", "", {540, 1100});
    button(scene, levelNote, "LevelChestOpenClose", {540, 700}, [levelNote = engine::Handle<engine::GameObject>(levelNote)] {
        if (auto* g = levelNote.get()) g->SetActive(false);
    });

    // ---- the prize panels ----
    msm->BomusImg = {scenekit::solidSprite("HintIcon", {0.3f, 0.8f, 0.3f, 1}, 4), scenekit::solidSprite("DartIcon", {0.8f, 0.3f, 0.3f, 1}, 4),
                     scenekit::solidSprite("UnlimitedLivesIcon", {0.9f, 0.2f, 0.5f, 1}, 4), scenekit::solidSprite("TimerIcon", {0.3f, 0.5f, 0.9f, 1}, 4)};
    engine::GameObject* starPanel = popup(scene, root, "StarChestPanel");
    ui->StarChestPanel = starPanel;
    chestOpening(scene, starPanel, "StarChest", {1.0f, 0.85f, 0.3f, 1});
    // The star chest shows one bonus picture and one coin amount, so these are single fields; the
    // level chest below uses lists.
    msm->StarChestBonus = node(scene, starPanel, "StarChestBonus", true, {540, 1100}, {200, 200})->AddComponent<engine::Image>();
    msm->StarChestCoinAmount = textLabel(scene, starPanel, "StarChestCoinAmount", "", {540, 950});
    ui->StarChestClaim = button(scene, starPanel, "StarChestClaim", {540, 600},
                                onHome([](MainScreenManager& m) { m.OnStarChestClaim(); }), {400, 120}, false)->gameObject();

    engine::GameObject* levelPanel = popup(scene, root, "LvlChestPanel");
    ui->LvlChestPanel = levelPanel;
    chestOpening(scene, levelPanel, "LvlChest", {0.9f, 0.6f, 0.2f, 1});
    for (int i = 0; i < 2; ++i) {
        // Gives centres at x 400 and 680, evenly placed around the screen's middle at 540, with 80
        // pixels between the two 200-wide pictures.
        const float x = 400.0f + 280.0f * static_cast<float>(i);
        // Picture and text are pushed in the same pass, so index i in LevelChestBonus and in
        // LevelChestBonustext means the same prize.
        msm->LevelChestBonus.push_back(
            node(scene, levelPanel, "LevelChestBonus" + std::to_string(i), true, {x, 1100}, {200, 200})->AddComponent<engine::Image>());
        msm->LevelChestBonustext.push_back(textLabel(scene, levelPanel, "LevelChestBonustext" + std::to_string(i), "", {x, 950}, {200, 60}));
    }
    ui->LvlChestClaim = button(scene, levelPanel, "LvlChestClaim", {540, 600},
                               onHome([](MainScreenManager& m) { m.OnLevelChestClaim(); }), {400, 120}, false)->gameObject();

    // ---- the new-booster panels ----
    engine::GameObject* timer = popup(scene, root, "BoosetTimer");
    msm->BoosetTimer = timer;
    textLabel(scene, timer, "BoosetTimerText", "New booster: Timer", {540, 1100});
    button(scene, timer, "BoosetTimerClaim", {540, 700}, onHome([](MainScreenManager& m) { m.ClaimNewBoosterTimer(); }));
    engine::GameObject* dart = popup(scene, root, "BoosetDart");
    msm->BoosetDart = dart;
    textLabel(scene, dart, "BoosetDartText", "New booster: Dart", {540, 1100});
    // The dart panel is claimed through ClaimNewBoosterLevel, the timer panel through
    // ClaimNewBoosterTimer.
    button(scene, dart, "BoosetDartClaim", {540, 700}, onHome([](MainScreenManager& m) { m.ClaimNewBoosterLevel(); }));

    // ---- the settings panel's frame (its contents come with the settings) ----
    engine::GameObject* settingScreen = scenekit::page(scene, root, "SettingScreen");
    ui->SettingScreen = settingScreen;
    button(scene, settingScreen, "CloseSettingScreen", {540, 500}, onHome([](MainScreenManager& m) { m.CloseSettingScreen(); }));

    // ---- the surprise gift ----
    engine::GameObject* gift = popup(scene, root, "surpriseGiftPopup");
    ui->surpriseGiftPopup = gift;
    textLabel(scene, gift, "SurpriseGiftText", "Surprise! Watch a video for 20 coins", {540, 1100});
    button(scene, gift, "SurpriseWatchVideoButton", {540, 800}, onUi([](UiManager& u) { u.SurpriseWatchVideoButtonClick(); }));
    button(scene, gift, "SurpriseCloseButton", {540, 500}, onUi([](UiManager& u) { u.SurpriseCloseButtonClick(); }));

    // ---- the reward effects ----
    engine::GameObject* fx = scene.CreateObject("VFXManager", root);
    auto* vfx = fx->AddComponent<VFXManager>();
    // The manager is given this hidden holder, not the text component, so showing the holder
    // brings up the label inside it.
    engine::GameObject* coinLabel = node(scene, fx, "coinText", false, {540, 960}, {300, 80});
    textLabel(scene, coinLabel, "coinTextLabel", "", {540, 960}, {300, 80});
    vfx->coinText = coinLabel;
    // The five effect objects start hidden and empty. InstallRewardFlyIns below fills the two coin
    // bursts and the star one, and InstallFlyInSpawners later fills collectionParticle; neither
    // touches coinParticle.
    vfx->coinParticle = node(scene, fx, "coinParticle", false, {540, 960}, {100, 100});
    vfx->coinParticleGameWin = node(scene, fx, "coinParticleGameWin", false, {540, 960}, {100, 100});
    vfx->coinParticleGameplAy = node(scene, fx, "coinParticleGameplAy", false, {540, 960}, {100, 100});
    vfx->collectionParticle = node(scene, fx, "collectionParticle", false, {540, 960}, {100, 100});
    vfx->starParticle = node(scene, fx, "starParticle", false, {540, 960}, {100, 100});
    if (auto* coins = ui->CoinTxt.get()) vfx->coinEndPoint = coins->gameObject();
    // Has to follow the assignments above: it reads the effect objects from the manager and skips
    // each one that is null, so an effect assigned later would get no emitter or fly-in.
    InstallRewardFlyIns(scene, *vfx, *ui);
}
