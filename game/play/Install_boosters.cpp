/*
 * Adds the booster buttons, the matching screen and the pause screens to a scene that already
 * holds a GameManager and its modes, then connects them to the play round. InstallBoosters
 * collects the modes from ModeList, gives each its own three buttons, and builds one matching
 * screen and one pause screen that all modes share. The connections are functions stored in
 * PlayHooks and in each mode's neighbours. Most of these look up their target when called and do
 * nothing, or return an empty value, if it is absent. That lets the parts call each other without
 * holding fixed pointers.
 */
#include "game/play/Install_boosters.h"

#include <string>
#include <vector>

#include "game/backend/PlayPabUiController.h"
#include "game/common/SceneKit.h"
#include "game/play/AiModeManager.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/MatchingScreenManager.h"
#include "game/play/PausScreenManager.h"
#include "game/play/PlayHooks.h"
#include "game/play/SelectModeManager.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

namespace {

engine::GameObject* node(engine::Scene& scene, engine::GameObject* parent, const std::string& name, bool active) {
    engine::GameObject* g = scene.CreateObject(name, parent);
    g->SetActive(active);
    return g;
}

// A stock or price label: its number is the text of its first child.
engine::GameObject* numberLabel(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                                bool active) {
    engine::GameObject* g = node(scene, parent, name, active);
    g->transform.setAnchoredPosition({60, 0});  // on the right of its button
    g->transform.sizeDelta = {70, 60};
    // The number object must be the first child created, because the text is added through
    // GetChild(0) and the label is read the same way.
    scene.CreateObject("Number", g)->transform.sizeDelta = {70, 60};
    g->GetChild(0)->AddComponent<engine::Text>();
    return g;
}

// The booster buttons stand in a row under the board, each with its stock
// label inside it (positions from the screen's centre).
engine::GameObject* boosterButton(engine::Scene& scene, engine::GameObject* screen, const std::string& name, float x) {
    engine::GameObject* g = scene.CreateObject(name, screen);
    // The three buttons use x values of -300, 0 and 300 with a width of 200, which leaves gaps of
    // 100 between them.
    g->transform.setAnchoredPosition({x, -830});
    g->transform.sizeDelta = {200, 90};
    g->AddComponent<engine::Image>()->color = {0.25f, 0.45f, 0.8f, 1};
    return g;
}

// Adds the hint, dart and timer buttons of one mode and points each click at that mode's own
// manager. If the mode has no play screen, the buttons go directly under the manager's object.
void installButtons(engine::Scene& scene, GamePlayManager& gpm) {
    engine::GameObject* screen = gpm.GameplayScreen ? gpm.GameplayScreen.get() : gpm.gameObject();
    // The click functions keep this handle rather than a plain pointer and test it first, so a
    // click that arrives after the manager is gone does nothing.
    const engine::Handle<GamePlayManager> self(&gpm);

    engine::GameObject* hint = boosterButton(scene, screen, "HintBtn", -300);
    gpm.HintBtn = hint->AddComponent<engine::Button>();
    gpm.FreeHintLable = node(scene, hint, "FreeHintLable", false);
    // The hint button starts usable: its stock label is shown and it has no lock. The dart and
    // timer buttons start with the lock shown and both number labels hidden.
    gpm.HintobjYouHave = numberLabel(scene, hint, "HintobjYouHave", true);
    gpm.HintobjPurchess = numberLabel(scene, hint, "HintobjPurchess", false);
    gpm.HintBtn->onClick.AddListener([self] {
        if (self) self->OnHint();
    });

    engine::GameObject* dart = boosterButton(scene, screen, "DirtBtn", 0);
    gpm.DirtBtn = dart->AddComponent<engine::Button>();
    gpm.DirtLock = node(scene, dart, "DirtLock", true);
    gpm.FreeDartLable = node(scene, dart, "FreeDartLable", false);
    gpm.DirtobjYouHave = numberLabel(scene, dart, "DirtobjYouHave", false);
    gpm.DirtobjPurchess = numberLabel(scene, dart, "DirtobjPurchess", false);
    gpm.DirtBtn->onClick.AddListener([self] {
        if (self) self->OnDirt();
    });

    engine::GameObject* timer = boosterButton(scene, screen, "TimerBtn", 300);
    gpm.TimerBtn = timer->AddComponent<engine::Button>();
    gpm.FreeTimerLable = node(scene, timer, "FreeTimerLable", false);
    gpm.TimerLock = node(scene, timer, "TimerLock", true);
    gpm.TimeObjYouHave = numberLabel(scene, timer, "TimeObjYouHave", false);
    gpm.TimeObjYouPurchess = numberLabel(scene, timer, "TimeObjYouPurchess", false);
    gpm.TimerBtn->onClick.AddListener([self] {
        if (self) self->onTimer();
    });

    // The manager is given its own method through neighbours, so code that calls the hook reaches
    // the buttons made here.
    gpm.neighbours.SetBoosterButtons = [self] {
        if (self) self->SetBoosterButtons();
    };
}

// Reads an optional colour. An empty or missing entry quietly gives the default, while text that
// cannot be parsed gives the default and a warning.
engine::Color colorSetting(const engine::Settings& s, const std::string& field, engine::Color def) {
    engine::Color c = def;
    const std::string text = s.getString(field, "");
    if (!text.empty() && !engine::parseHexColor(text, c)) {
        engine::Log::warning("MatchingScreenManager." + field + " is not a colour: " + text);
        // The parser writes into c, so the default is put back in case a failed parse has already
        // changed it.
        c = def;
    }
    return c;
}

// Builds the opponent search page, hidden at first, and returns its manager. The duel pointer may
// be null and is stored as it is.
MatchingScreenManager* installMatching(engine::Scene& scene, const engine::Settings& all, GamePlayManager* duel) {
    const engine::Settings s = all.section("MatchingScreenManager");
    engine::GameObject* root = scene.CreateObject("MatchingScreenManager");
    auto* m = root->AddComponent<MatchingScreenManager>();
    // A page over the screen: the player's picture on the left, the reels that
    // turn to the found opponent on the right with the name under them, the
    // level's hardness above, cancel below.
    using scenekit::place;
    engine::GameObject* screen = node(scene, root, "MatchinScreen", false);
    // This page and its parts are placed by points on the screen, while the booster buttons are
    // placed by offsets from the centre.
    place(screen, scenekit::kScreenCentre, scenekit::kScreenSize);
    scenekit::fill(screen, scenekit::kPageColour);
    screen->AddComponent<engine::CanvasGroup>();
    m->MatchinScreen = screen;
    auto picture = [&](const char* name, engine::Vector2 at) {
        engine::GameObject* g = scene.CreateObject(name, screen);
        place(g, at, {280, 280});
        return g->AddComponent<engine::Image>();
    };
    m->PlayerMainImg.push_back(picture("PlayerMainImg", {280, 1150}));
    m->OtherPlayerMainImg.push_back(picture("OtherPlayerMainImg", {800, 1150}));
    // The found opponent's picture, the other player's picture and both reels share the point 800,
    // 1150 and the size 280 by 280, so one can take the place of another without a jump. Moving
    // one means moving all four.
    m->mainOpponentImage = picture("mainOpponentImage", {800, 1150});
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* reel = scene.CreateObject("Reel" + std::to_string(i), screen);
        place(reel, {800, 1150}, {280, 280});
        m->imagesforMatching.push_back(reel);
    }
    engine::GameObject* name = scene.CreateObject("opponentText", screen);
    place(name, {800, 940}, {440, 80});
    m->opponentText = name->AddComponent<engine::Text>();
    // With markup off, a name such as "<b>Ann</b>" shows its tags as plain characters instead of
    // turning bold.
    m->opponentText->richText = false;
    m->handHintImg = node(scene, screen, "handHintImg", false);
    place(m->handHintImg.get(), {540, 700}, {120, 120});
    engine::GameObject* cancel = scene.CreateObject("cancelButton", screen);
    place(cancel, {540, 520}, {400, 120});
    scenekit::fill(cancel, scenekit::kButtonColour);
    m->cancelButton = cancel->AddComponent<engine::Button>();
    m->popupOutline = screen->AddComponent<engine::Outline>();
    // The badge starts hidden and its text is a child of it, so both appear together when the
    // badge is switched on.
    engine::GameObject* badge = node(scene, screen, "hardSuperLevelObj", false);
    place(badge, {540, 1500}, {600, 100});
    badge->AddComponent<engine::Image>();
    m->hardSuperLevelObj = badge;
    engine::GameObject* badgeText = scene.CreateObject("hardSuperLevelText", badge);
    place(badgeText, {540, 1500}, {580, 80});
    m->hardSuperLevelText = badgeText->AddComponent<engine::Text>();
    // The colour already held by the manager is passed as the default, so a missing setting leaves
    // it unchanged.
    m->hardLevelColor = colorSetting(s, "hardLevelColor", m->hardLevelColor);
    m->superHardLevelColor = colorSetting(s, "superHardLevelColor", m->superHardLevelColor);
    // Each configured name becomes a placeholder opponent with a sprite that carries only the
    // name; no picture is loaded here. The order of the setting is kept, which matters because the
    // first level picks its placeholder by index.
    for (const auto& name : s.get<std::vector<std::string>>("doData", {})) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = name;
        m->doData.push_back({name, sprite});
    }
    // The constant is an index, so the list must hold at least one entry more than its value. A
    // list that is too short is reported, but the installation goes on.
    if (static_cast<int>(m->doData.size()) <= MatchingScreenManager::kFirstLevelPlaceholder)
        engine::Log::warning("MatchingScreenManager.doData holds " + std::to_string(m->doData.size()) +
                             " placeholders; the first level needs 17");
    m->gamePlayManager = duel;
    return m;
}

// Builds a hidden panel with three screens: the pause menu, the leave confirmation and the life
// screen. Each screen is also inactive, so showing one takes both the panel and the screen itself.
PausScreenManager* installPause(engine::Scene& scene) {
    engine::GameObject* root = scene.CreateObject("PausScreenManager");
    auto* p = root->AddComponent<PausScreenManager>();
    // The sizes are read once, at installation, and every position below is worked out from them.
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    engine::GameObject* panel = node(scene, root, "PauseScreenPanel", false);
    p->PauseScreenPanel = panel;
    // The backdrop takes every touch: nothing of the round is pressed through it.
    engine::GameObject* shade = scene.CreateObject("Shade", panel);
    // The shade covers the full screen area, so no edge of the round is left open to touches.
    shade->transform.sizeDelta = {w, h};
    shade->setPosition(engine::Vector3{w / 2, h / 2, 0});
    shade->AddComponent<engine::CanvasGroup>();
    shade->AddComponent<engine::Image>()->color = {0, 0, 0, 0.6f};
    const engine::Handle<PausScreenManager> self(p);
    // Makes one hidden screen in the middle, above the shade's level in creation order, since the
    // shade is already a child of the panel.
    auto screen = [&](const char* name) {
        engine::GameObject* g = node(scene, panel, name, false);
        g->transform.sizeDelta = {800, 900};
        g->setPosition(engine::Vector3{w / 2, h / 2, 0});
        g->AddComponent<engine::Image>()->color = {0.15f, 0.2f, 0.45f, 1};
        return g;
    };
    // Makes a captioned button that calls one method of the pause manager. The value y is the
    // distance from the screen's centre: on a screen 1920 high, 80 gives 960 + 80 = 1040.
    auto button = [&](engine::GameObject* parent, const char* name, const char* caption, float y,
                      void (PausScreenManager::*fn)()) {
        engine::GameObject* g = scene.CreateObject(name, parent);
        g->transform.sizeDelta = {500, 120};
        g->setPosition(engine::Vector3{w / 2, h / 2 + y, 0});
        g->AddComponent<engine::Image>()->color = scenekit::kButtonColour;
        // The listener outlives this function, so it copies self and fn. The surrounding lambda
        // may borrow w, h and panel by reference because it is used only while the function runs.
        g->AddComponent<engine::Button>()->onClick.AddListener([self, fn] {
            if (self) (self.get()->*fn)();
        });
        engine::GameObject* label = scene.CreateObject(std::string(name) + "Text", g);
        label->transform.sizeDelta = {500, 120};
        // The caption is given the button's full coordinates again, since setPosition is used here
        // with screen positions and not with offsets from the parent.
        label->setPosition(engine::Vector3{w / 2, h / 2 + y, 0});
        label->AddComponent<engine::Text>()->text = caption;
    };
    engine::GameObject* menu = screen("PauseScreen");
    p->PauseScreen = menu;
    p->CurrentLvl = scene.CreateObject("CurrentLvl", menu)->AddComponent<engine::Text>();
    p->CurrentLvl->gameObject()->setPosition(engine::Vector3{w / 2, h / 2 + 330, 0});
    p->CurrentLvl->gameObject()->transform.sizeDelta = {700, 90};
    p->CurrentLvl->fontSize = 44;
    // Buttons on one screen are 200 apart and 120 high, which leaves 80 between them.
    button(menu, "PauseResumeBtn", "Resume", 80, &PausScreenManager::Continue);
    button(menu, "PauseLeaveBtn", "Leave level", -120, &PausScreenManager::ExitGame);
    engine::GameObject* confirm = screen("PauseConfirmScreen");
    p->PauseConfirmScreen = confirm;
    scene.CreateObject("PauseConfirmText", confirm)->AddComponent<engine::Text>()->text =
        "Leave the level? You lose your win streak and a life.";
    // The text is found again by the name it was created with. Both names must stay the same,
    // because the result is used without a null test.
    confirm->Find("PauseConfirmText")->setPosition(engine::Vector3{w / 2, h / 2 + 300, 0});
    confirm->Find("PauseConfirmText")->transform.sizeDelta = {720, 160};
    // The confirmation has its own pair of methods, so leaving takes two steps: ExitGame from the
    // menu, then ConfirmScreenContinue here.
    button(confirm, "ConfirmLeaveBtn", "Leave", 80, &PausScreenManager::ConfirmScreenContinue);
    button(confirm, "ConfirmStayBtn", "Stay", -120, &PausScreenManager::ConfirmScreenClose);
    engine::GameObject* life = screen("PauseLifeScreen");
    p->PauseLifeScreen = life;
    p->PlayOnAmount = scene.CreateObject("PlayOnAmount", life)->AddComponent<engine::Text>();
    p->PlayOnAmount->gameObject()->setPosition(engine::Vector3{w / 2, h / 2 + 340, 0});
    p->PlayOnAmount->gameObject()->transform.sizeDelta = {720, 90};
    button(life, "PauseLifeHomeBtn", "Home", 160, &PausScreenManager::PauseLifeScreenHome);
    button(life, "PauseLifePlayBtn", "Play again", -40, &PausScreenManager::OnLifePurches);
    button(life, "PauseLifeCloseBtn", "Close", -240, &PausScreenManager::PauseLifeScreenClose);
    return p;
}

// Asks for the active mode at each call, because the hooks are set once while the active mode can
// change afterwards. The result is null without a GameManager, so callers test it.
GamePlayManager* active() {
    return GameManager::Instance ? GameManager::Instance->activeGamePlayManager() : nullptr;
}

}  // namespace

// Must run after InstallPlay: without a GameManager it logs an error and installs nothing. The
// mode objects are inactive by then, but they are reached through ModeList and need no search.
void InstallBoosters(engine::Scene& scene, const engine::Settings& settings) {
    GameManager* gm = scene.FindObjectOfType<GameManager>(true);
    if (!gm) {
        engine::Log::error("InstallBoosters: no GameManager in the scene (run InstallPlay first)");
        return;
    }
    // Empty entries and objects without a GamePlayManager are left out, so an index in this list
    // may differ from the one in ModeList.
    std::vector<GamePlayManager*> modes;
    for (auto& mode : gm->ModeList)
        if (auto* gpm = mode ? mode->GetComponent<GamePlayManager>() : nullptr) modes.push_back(gpm);
    GamePlayManager* duel = nullptr;
    // The duel mode is looked up in ModeList itself, where the index still fits. With too few
    // modes duel stays null.
    const int duelIndex = SelectModeManager::DuelModeIndex;
    if (duelIndex < static_cast<int>(gm->ModeList.size()) && gm->ModeList[duelIndex])
        duel = gm->ModeList[duelIndex]->GetComponent<GamePlayManager>();

    for (auto* gpm : modes) installButtons(scene, *gpm);
    MatchingScreenManager* matching = installMatching(scene, settings, duel);
    PausScreenManager* pause = installPause(scene);
    (void)matching;
    // UiManager is looked up when the call is made, so it does not have to exist yet at
    // installation.
    pause->neighbours.CrownUpdate = [](bool withSound) {
        if (auto* ui = UiManager::Instance) ui->CrownUpdate(withSound);
    };
    pause->neighbours.GoHomeEvent = [] {
        if (auto* ui = UiManager::Instance) ui->GoHomeEvent();
    };

    // The play round's calls into the boosters.
    auto& h = PlayHooks::get();
    h.OnHint = [] {
        if (auto* gpm = active()) gpm->OnHint();
    };
    h.ShowDart = [] {
        if (auto* gpm = active()) gpm->ShowDart();
    };
    h.BoosterUnlockPanels = [] {
        if (auto* gpm = active()) gpm->BoosterUnlockPanels();
    };
    h.DartUnlockPanel = [] {
        if (auto* gpm = active()) gpm->DartUnlockPanel();
    };
    // This hook only switches the button on; it has no way to switch it off.
    h.HintButtonInteractable = [] {
        if (auto* gpm = active())
            if (gpm->HintBtn) gpm->HintBtn->interactable = true;
    };
    // Without a matching screen the caller gets an empty name, so it need not test for the screen
    // itself.
    h.PlaceholderOpponentName = [] {
        return MatchingScreenManager::instance ? MatchingScreenManager::instance->CurrentPlaceholderName()
                                               : std::string();
    };

    // Every mode gets the same set of functions. They capture nothing and go through the static
    // instance, so they hold no pointer that could outlive the screens.
    for (auto* gpm : modes) {
        auto& n = gpm->neighbours;
        n.DefualtMatchingForFirstLevel = [] {
            if (auto* m = MatchingScreenManager::instance) m->DefualtMatchingForFirstLevel();
        };
        n.OnMatchingStart = [] {
            if (auto* m = MatchingScreenManager::instance) m->OnMatchingStart();
        };
        n.MatchingDisable = [] {
            if (auto* m = MatchingScreenManager::instance) m->Disable();
        };
        n.SetIsLevelInfo = [](bool v) {
            if (auto* m = MatchingScreenManager::instance) m->isLevelInfo = v;
        };
        // Answers false when there is no matching screen, the same as when the flag is not set.
        n.IsLevelInfo = [] { return MatchingScreenManager::instance && MatchingScreenManager::instance->isLevelInfo; };
        n.AfterCloseTheInfoPopup3SecondFalseMatchingScreen = [] {
            if (auto* m = MatchingScreenManager::instance) m->AfterCloseTheInfoPopup3SecondFalseMatchingScreen();
        };
        n.SetRandomOpponentImage = [] {
            if (auto* m = MatchingScreenManager::instance) m->SetRandomOpponentImage();
        };
        n.PlaceholderNames = [] {
            return MatchingScreenManager::instance ? MatchingScreenManager::instance->PlaceholderNames()
                                                   : std::vector<std::string>{};
        };
        n.RetryGame = [] {
            if (auto* p = PausScreenManager::Instace) p->RetryGame();
        };
        // The life screen is switched off by itself as well as the panel, so it does not reappear
        // when the panel is next opened. The other two screens keep their own state and are hidden
        // only through the panel.
        n.HidePauseScreens = [] {
            auto* p = PausScreenManager::Instace;
            if (!p) return;
            if (p->PauseLifeScreen) p->PauseLifeScreen->SetActive(false);
            if (p->PauseScreenPanel) p->PauseScreenPanel->SetActive(false);
        };
        n.CountFirstTimeWinRetry = [] {
            if (auto* p = PausScreenManager::Instace) p->CountFirstTimeWinRetry();
        };
    }

    // The opponent search answers into the matching screen.
    if (auto* ui = scene.FindObjectOfType<PlayPabUiController>(true))
        ui->rankings.Matched = [](engine::SpritePtr img, const std::string& name) {
            // An answer that arrives when no matching screen exists is dropped. The sprite pointer
            // is moved on because this function has no further use for it.
            if (auto* m = MatchingScreenManager::instance) m->Matched(std::move(img), name);
        };
    else
        engine::Log::warning("InstallBoosters: no PlayPabUiController yet; the search's answer is not wired");

    // Player names in the name slots show as typed, never as markup.
    if (auto* ai = scene.FindObjectOfType<AiModeManager>(true)) {
        // Only the slots present now are changed, so a slot added later needs the same setting.
        // Each name field may be empty and is tested on its own.
        for (auto& slot : ai->AiComponentData) {
            if (slot.PlayerName) slot.PlayerName->richText = false;
            if (slot.ClientName) slot.ClientName->richText = false;
        }
        if (ai->opponentNameText) ai->opponentNameText->richText = false;
    }
}
