/*
 * Keeps one in-memory scene per test and drives it through direct calls and simulated time. SetUp
 * clears the process-wide state, stores the onboarding record, builds the objects and then puts
 * recorders on the play hooks, so what a round reports ends up in plain vectors. StartRound must
 * follow before the item helpers are used, because the hit areas they read belong to a loaded
 * board. The helpers look at picture 0 and act on its areas directly, without going through screen
 * taps.
 */
#pragma once
// A duel scene for the boosters, the first-level tutorial, the matching
// screen and the pause screen: the game state, the duel board with two
// picture sets, the countdown and wrong taps, the hub's flags, the store, the
// sound service and the lives service, with the onboarding and the booster,
// matching and pause objects added by their own installers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/economy/LifeManager.h"
#include "game/economy/StoreManagerU.h"
#include "game/levels/BoardingSystem.h"
#include "game/levels/Install_boarding.h"
#include "game/play/AiModeManager.h"
#include "tests/play/BoardFixture.h"
#include "game/play/Brisolde.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/Install_boosters.h"
#include "game/play/IsHiddenObject.h"
#include "game/play/MatchingScreenManager.h"
#include "game/play/PausScreenManager.h"
#include "game/play/PlayHooks.h"
#include "game/play/SelectModeManager.h"
#include "game/play/Wrongtouch.h"
#include "game/rankings/MatchmakingSystem.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Random.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

namespace booster_test {

using engine::GameObject;
using engine::Vector2;

// A hit area of 130 by 130. DiffLevel places its areas 300 apart, which leaves a gap of 170
// between neighbours, so no two overlap.
inline ObjectPosition Rect(float x, float y) {
    ObjectPosition p;
    p.Position = {x, y};
    p.Width = 130;
    p.Height = 130;
    return p;
}

// A differences level of one set with `items` areas side by side; `type` the picture effect.
inline LvlCreator DiffLevel(int items, int type = 0, int variantId = 0) {
    LvlCreator l;
    l.ModeID = 2;
    l.folderName = "Level/1";
    l.ModeAI.variantId = variantId;
    AIModeData s;
    s.ImgUpModeTyp = type;
    s.ImgDownModeTyp = 0;
    s.MainImg = {"a", "b"};
    // Three items land at x = -300, 0 and 300; a fourth and fifth continue to 600 and 900.
    for (int i = 0; i < items; ++i) s.ObjectPosition.push_back(Rect(-300.0f + 300 * i, 0));
    l.ModeAI.subAi = {s};
    return l;
}

// Reuses the differences level, then swaps the picture pair for a single picture and gives each
// area a name. Name i belongs to area i, so both lists must keep the same length.
inline LvlCreator HiddenLevel(int items) {
    LvlCreator l = DiffLevel(items);
    l.IsHidden = true;
    l.ModeAI.subAi[0].MainImg = {"main"};
    for (int i = 0; i < items; ++i) l.ModeAI.subAi[0].ImgName.push_back("Item" + std::to_string(i));
    return l;
}

// The raw pointers refer to components that live in the engine's scene; the fixture never deletes
// them, and they are null until Build has run. Derived fixtures change the scene through Levels,
// Record and Extra, which SetUp calls at fixed points, so an override must not count on objects
// that are created later.
class BoosterScene : public ::testing::Test {
protected:
    engine::Engine e;
    GameManager* gm = nullptr;
    GamePlayManager* gpm = nullptr;
    AiModeManager* ai = nullptr;
    CountDown* cd = nullptr;
    UiManager* ui = nullptr;
    StoreManagerU* store = nullptr;
    SoundManager* sound = nullptr;
    LifeManager* life = nullptr;
    BoardingSystem* boarding = nullptr;
    MatchingScreenManager* matching = nullptr;
    PausScreenManager* pauseScreen = nullptr;
    // Task names and clip names in the order the hooks received them. They keep growing until a
    // test clears them, so counts are meaningful only from the last clear.
    std::vector<std::string> tasks, sounds;
    std::vector<std::string> infoPanels;  // "name:show:seconds" as asked

    // Every level of the scene's catalogue; a test may replace it before the round.
    virtual std::vector<LvlCreator> Levels() const {
        std::vector<LvlCreator> levels;
        // The index is the level number the tests pass to StartRound. Seventy entries cover the
        // highest level they set, 63, and index 2 is the one hidden-object level.
        for (int i = 0; i < 70; ++i) levels.push_back(DiffLevel(3));
        levels[2] = HiddenLevel(3);
        return levels;
    }
    // The onboarding record the scene starts with (the tutorial done unless a test says otherwise).
    virtual void Record(BoardingData& d) const {
        d.isObject = d.isfingertap = d.isZoom = d.isHint = d.isFindbyown = d.isStarbox = d.IfInfoComplete = true;
    }

    // Further objects a test's scene needs, created before the installers run.
    virtual void Extra(engine::Scene&) {}

    void SetUp() override {
        // Hooks, tap count, zoom flags and mode index are static and outlive a test, so they are
        // put back before anything is built; otherwise the outcome would depend on which test ran
        // before.
        PlayHooks::reset();
        engine::Log::setEnabled(false);
        analytics::GameAnalytics::Reset();
        Wrongtouch::tapCount = 0;
        Brisolde::IsMove = false;
        Brisolde::ZoomPromptHold = false;
        // A fixed seed makes random picks, such as which item is hinted, repeat from run to run.
        engine::Random::seed(7);
        engine::Screen::setSize(1080, 1920);
        SelectModeManager::ModeIndex = SelectModeManager::DuelModeIndex;
        BoardingData d;
        Record(d);
        // The record goes into the preferences before the build, so it is already there when the
        // onboarding objects are installed. Writing it afterwards could leave them with the record
        // of an earlier test.
        engine::PlayerPrefs::SetString(BoardingSystem::kKey, engine::toJsonText(d));
        e.build([this](engine::Scene& s) { Build(s); });
        auto& h = PlayHooks::get();
        h.CheckWhichTaskToday = [this](const std::string& t) { tasks.push_back(t); };
        h.PlaySound = [this](const std::string& c) { sounds.push_back(c); };
        // The handler in place is copied before it is replaced, and the recorder passes each
        // request on to it. Without the copy the new handler would call itself; without the
        // forwarding no panel would really open. The task and sound hooks are simply replaced, so
        // those calls are recorded and go no further.
        auto panel = h.InfoPanel;
        h.InfoPanel = [this, panel](const std::string& name, bool show, float seconds) {
            char buf[16];
            // One decimal keeps the text stable for comparison: showing InfoDirt after half a
            // second is recorded as "InfoDirt:on:0.5".
            std::snprintf(buf, sizeof buf, "%.1f", seconds);
            infoPanels.push_back(name + ":" + (show ? "on" : "off") + ":" + buf);
            if (panel) panel(name, show, seconds);
        };
        e.step(1.0f / 60);
    }
    void TearDown() override {
        // The recorders capture this fixture, so they must be gone before it is destroyed.
        PlayHooks::reset();
        engine::Log::setEnabled(true);
    }

    static GameObject* Child(GameObject* parent, const std::string& name) { return board_fixture::Child(parent, name); }

    // Order matters here: the game root and its managers come first, then the board that needs the
    // play manager, then a test's extras, and last the installers, whose components are looked up
    // once they exist.
    void Build(engine::Scene& s) {
        board_fixture::AddCamera(s);

        GameObject* root = s.CreateObject("Game");
        gm = root->AddComponent<GameManager>();
        gm->levels = Levels();
        root->AddComponent<SelectModeManager>();
        ui = Child(root, "Ui")->AddComponent<UiManager>();
        ui->CountDownScreen = Child(root, "CountDownScreen");
        ui->CountDownTimerTxt = ui->CountDownScreen->AddComponent<engine::Text>();
        ui->CountDownScreen->SetActive(false);
        ui->HintArrowForUserNotClick20Sec = Child(root, "Arrow");
        ui->HintArrowForUserNotClick20Sec->SetActive(false);
        cd = Child(root, "CountDown")->AddComponent<CountDown>();
        Child(root, "Wrongtouch")->AddComponent<Wrongtouch>();
        s.CreateObject("MatchmakingSystem")->AddComponent<MatchmakingSystem>();

        GameObject* storeObj = Child(root, "Store");
        store = storeObj->AddComponent<StoreManagerU>();
        store->ShopPopup = Child(storeObj, "ShopPopup");
        store->ShopPopup->SetActive(false);

        GameObject* soundObj = Child(root, "Sound");
        sound = soundObj->AddComponent<SoundManager>();
        sound->Sound = Child(soundObj, "Sound")->AddComponent<engine::AudioSource>();
        sound->bGAndModeBgSoundAS = Child(soundObj, "Music")->AddComponent<engine::AudioSource>();
        sound->BtnSound = engine::makeClip("BtnSound", 0.5f);
        for (int i = 0; i < 6; ++i) sound->bgAndModeBgSoundClips.push_back(engine::makeClip("M" + std::to_string(i), 60));

        GameObject* lifeObj = Child(root, "Lives");
        life = lifeObj->AddComponent<LifeManager>();
        life->MS_RefilLifePanel = Child(lifeObj, "MS_RefilLifePanel");
        life->MS_RefilLifePanel->SetActive(false);

        board_fixture::AddTemplates(root, *gm);
        gpm = board_fixture::AddModes(root, *gm);
        // The paid-booster tests depend on these three prices: from 200 coins a hint leaves 150, a
        // timer 120 and a dart 100.
        gpm->HIntCoinAmount = 50;
        gpm->TimerCoinAmount = 80;
        gpm->DartCoinAmount = 100;
        gpm->LvlFailScreen = Child(gpm->gameObject(), "LvlFailScreen");
        gpm->LvlFailScreen->SetActive(false);
        gpm->GameplayScreen = Child(gpm->gameObject(), "GameplayScreen");
        ui->currentSelectedGamePlayManager = gpm;

        // The image variant of the hint marker starts hidden and carries an Image, which lets
        // tests read both whether it shows and how opaque it is.
        ai = board_fixture::AddBoard(root, gpm, {.hintMarkerImage = true});
        GameObject* aiObj = ai->gameObject();
        ai->probabilityList = {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"};
        ai->jumpHintObj = Child(aiObj, "jumpHint");
        ai->jumpHintObj->SetActive(false);
        ai->freezeTimerForAi = Child(aiObj, "freeze");
        ai->freezeTimerForAi->SetActive(false);
        auto* tables = aiObj->AddComponent<VariantsOfAiTime>();
        tables->aiSpeeds = {{1000, 90}};
        NoOfImage row;
        row.time1Max = 30;
        row.time2Max = 30;
        row.time3Mex = 30;
        NoOfVariants profile;
        profile.noOfImage = {row, row};
        DifficultyId variants;
        variants.noOfVariants = {profile};
        tables->variantId = {variants};

        Extra(s);
        engine::Json j = {{"MatchingScreenManager", {{"doData", PlaceholderNames()}}}};
        engine::Settings settings(j, "test");
        InstallBoarding(s, settings);
        InstallBoosters(s, settings);
        boarding = s.FindObjectOfType<BoardingSystem>(true);
        matching = s.FindObjectOfType<MatchingScreenManager>(true);
        pauseScreen = s.FindObjectOfType<PausScreenManager>(true);
    }

    static std::vector<std::string> PlaceholderNames() {
        std::vector<std::string> names;
        for (int i = 0; i < 20; ++i) names.push_back("Bot" + std::to_string(i));
        return names;
    }

    // Level `lvl`'s board built and the round in play, as after the countdown.
    void StartRound(int lvl) {
        // The level is set and the picture number and flags are cleared before loading, so a
        // second call in the same test builds a fresh board instead of continuing the last one.
        // Play is switched on only after the load, and one frame then runs with the round active.
        gm->LevelReached(lvl);
        ai->imgNum = 0;
        ai->IsFirstImgFound = false;
        ai->isCheckBoxAllReadyCreated = false;
        ai->LoadDataOnGamePlay();
        gm->IsGamplay = true;
        gm->IsPanelShow = false;
        e.step(1.0f / 60);
    }

    GameObject* Area(int picture, int i) const { return gpm->HiddenObjectList[picture].HiddenObject[i].get(); }
    // The first child of a hit area is the "Found" object of the template, inactive until the item
    // has been found.
    bool Found(int i) const { return Area(0, i)->GetChild(0)->activeSelf(); }
    bool Tappable(int i) const { return Area(0, i)->GetComponent<IsHiddenObject>()->enabled(); }
    // Finds item `i` as an accepted tap does.
    void Find(int i) { Area(0, i)->GetComponent<IsHiddenObject>()->OnClick(); }
    int Unfound() const {
        int n = 0;
        for (std::size_t i = 0; i < gpm->HiddenObjectList[0].HiddenObject.size(); ++i)
            if (!Found(static_cast<int>(i))) ++n;
        return n;
    }
    // The handle is tested before use, so a missing marker counts as not marked. The position is
    // compared exactly with the area in picture 0.
    bool Marked(int i) const {
        return gpm->HintObject1 && gpm->HintObject1->activeSelf() &&
               gpm->HintObject1->position() == Area(0, i)->position();
    }
    // Reads the number from the label's first child, which must carry a Text.
    static std::string Number(const engine::Handle<GameObject>& label) {
        return label->GetChild(0)->GetComponent<engine::Text>()->text;
    }
    int Count(const std::string& clip) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), clip));
    }
};

}  // namespace booster_test
