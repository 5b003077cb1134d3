// Whole duels from the countdown to the end screen on a full board: the
// countdown, the board build, taps on the hit areas, the opponent's clock and
// the win or loss, including a last tap that comes too late.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/play/AiModeManager.h"
#include "tests/play/BoardFixture.h"
#include "game/play/Brisolde.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/IsHiddenObject.h"
#include "game/play/PlayHooks.h"
#include "game/play/SelectModeManager.h"
#include "game/play/WinGameManager.h"
#include "game/play/Wrongtouch.h"
#include "game/shell/UiManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Random.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

using engine::GameObject;

namespace {

using board_fixture::Child;

// One set of three differences, well apart on the upper picture.
LvlCreator DuelLevel() {
    LvlCreator l;
    l.ModeID = 2;
    l.folderName = "Level/1";
    l.ModeAI.YourName = "Nadia";
    AIModeData s;
    // The names need no files behind them, because the GetTexture hook in SetUp answers any name
    // with a small blank texture.
    s.MainImg = {"a", "b"};
    // The centres are 300 apart and each area is 130 wide, which leaves 170 between neighbours. A
    // tap on one centre therefore cannot land on another area.
    for (float x : {-300.0f, 0.0f, 300.0f}) {
        ObjectPosition p;
        p.Position = {x, 0};
        p.Width = 130;
        p.Height = 130;
        s.ObjectPosition.push_back(p);
    }
    l.ModeAI.subAi = {s};
    return l;
}

// Build fills the component pointers, so they are valid only after e.build. The Boarding hook
// hands out the address of the boarding member, which is why TearDown resets the hooks before the
// fixture goes away.
class Duel : public ::testing::Test {
protected:
    engine::Engine e;
    GameManager* gm = nullptr;
    GamePlayManager* gpm = nullptr;
    AiModeManager* ai = nullptr;
    CountDown* cd = nullptr;
    WinGameManager* win = nullptr;
    VariantsOfAiTime* tables = nullptr;
    BoardingData boarding;
    bool levelAdvanced = false;

    void SetUp() override {
        PlayHooks::reset();
        analytics::GameAnalytics::Reset();
        // A fixed seed makes the random draws, and with them the duel's course, the same on each
        // run.
        engine::Random::seed(99);
        // Static members outlive a test, so taps or a move left by an earlier one are cleared
        // here.
        Wrongtouch::tapCount = 0;
        Brisolde::IsMove = false;
        engine::Screen::setSize(1080, 1920);
        // With these onboarding flags set the tutorial counts as done and does not hold back the
        // opponent or the taps.
        boarding.IfInfoComplete = boarding.isFindbyown = boarding.isfingertap = boarding.isObject = true;
        auto& h = PlayHooks::get();
        h.Boarding = [this] { return &boarding; };
        h.GetTexture = [](const std::string&) { return std::make_shared<engine::Texture2D>(4, 4); };
        // The installer's wiring of the tap handling to the win.
        h.StopOpponent = [] { WinGameManager::Instance->isAiStop = true; };
        // Both lambdas look up Instance when they are called, not when they are assigned. They
        // have to, as the WinGameManager is created only later, in Build.
        h.YouWin = [] { WinGameManager::Instance->YouWin(); };
        SelectModeManager::ModeIndex = SelectModeManager::DuelModeIndex;
        e.build([this](engine::Scene& s) { Build(s); });
        // Takes the place of the step to the next level: it raises the stored level by one and
        // leaves a mark that the tests can check. It is set after the build because win is null
        // until then.
        win->neighbours.OnNextLvlImg = [this] {
            levelAdvanced = true;
            gm->LevelReached(gm->LevelReached() + 1);
        };
        e.step(1.0f / 60);
    }
    void TearDown() override {
        PlayHooks::reset();
        // The log switch is global and Build asks for a quiet log, so it is turned on again for
        // the tests that follow.
        engine::Log::setEnabled(true);
    }

    void Build(engine::Scene& s) {
        board_fixture::AddCamera(s);

        GameObject* root = s.CreateObject("Game");
        gm = root->AddComponent<GameManager>();
        gm->isDebugEnabled = false;  // a quiet log keeps the scripted duels fast
        gm->levels = {DuelLevel()};
        root->AddComponent<SelectModeManager>();
        tables = root->AddComponent<VariantsOfAiTime>();
        tables->aiSpeeds = {{10, 100}};
        NoOfImage row;
        row.time1Max = 20;
        row.time2Max = 50;
        row.time3Mex = 30;
        NoOfVariants profile;
        // Both rows hold the same times, so the times read do not depend on which row is picked.
        profile.noOfImage = {row, row};
        DifficultyId variants;
        variants.noOfVariants = {profile};
        tables->variantId = {variants};

        auto* ui = Child(root, "Ui")->AddComponent<UiManager>();
        ui->CountDownScreen = Child(root, "CountDownScreen");
        ui->CountDownTimerTxt = ui->CountDownScreen->AddComponent<engine::Text>();
        ui->HintArrowForUserNotClick20Sec = Child(root, "Arrow");
        ui->HintArrowForUserNotClick20Sec->SetActive(false);
        cd = Child(root, "CountDown")->AddComponent<CountDown>();
        cd->AiStayForsec = Child(root, "Lock");
        cd->AiStayForsec->SetActive(false);
        cd->AiStayTime = cd->AiStayForsec->AddComponent<engine::Text>();
        Child(root, "Wrongtouch")->AddComponent<Wrongtouch>();
        // The cross is a template for wrong taps. It stays inactive so that it does not show on
        // the board itself.
        GameObject* cross = Child(root, "Cross");
        Child(cross, "Inner");
        cross->AddComponent<engine::Image>();
        cross->SetActive(false);
        gm->WrongTapPrefeb = cross;
        win = Child(root, "Win")->AddComponent<WinGameManager>();
        win->starNormal = std::make_shared<engine::Sprite>();
        win->starFilled = std::make_shared<engine::Sprite>();

        board_fixture::AddTemplates(root, *gm);
        gpm = board_fixture::AddModes(root, *gm);
        GameObject* mode = gpm->gameObject();
        GameObject* winScreen = Child(mode, "WinScreen");
        // The win and loss screens both start hidden, so an active one later proves that the
        // duel's end opened it.
        winScreen->SetActive(false);
        gpm->WinScreen = winScreen;
        gpm->WinContinue = Child(winScreen, "Continue")->AddComponent<engine::Button>();
        gpm->YourCoinTxt = Child(winScreen, "Coins")->AddComponent<engine::Text>();
        gpm->NextLvlTxt = Child(winScreen, "Next")->AddComponent<engine::Text>();
        for (int k = 0; k < 3; ++k) {
            GameObject* frame = Child(winScreen, "StarFrame");
            frame->AddComponent<engine::Image>();
            GameObject* star = Child(frame, "Star");
            gpm->WinScreenStars.push_back(star->AddComponent<engine::Image>());
            // Each star starts hidden inside its own frame, and an active star then means that the
            // win awarded it.
            star->SetActive(false);
        }
        GameObject* fail = Child(mode, "LvlFailScreen");
        fail->SetActive(false);
        gpm->LvlFailScreen = fail;
        gpm->CurrentLvlTxt = Child(fail, "Level")->AddComponent<engine::Text>();
        ui->currentSelectedGamePlayManager = gpm;

        // The board is attached to the mode's GamePlayManager, so AddModes has to run first.
        ai = board_fixture::AddBoard(root, gpm);
        GameObject* aiObj = ai->gameObject();
        ai->F_FindByYou = Child(aiObj, "fyou")->AddComponent<engine::Text>();
        ai->F_FindByOther = Child(aiObj, "fother")->AddComponent<engine::Text>();
        ai->W_FindByYou = Child(aiObj, "wyou")->AddComponent<engine::Text>();
        ai->W_FindByOther = Child(aiObj, "wother")->AddComponent<engine::Text>();
        ai->aiSpeedTimeText = Child(aiObj, "time")->AddComponent<engine::Text>();
        ai->AIAhedText = Child(aiObj, "banner");
        ai->AIAhedAnimation = Child(aiObj, "bannerAnim");
        ai->crownObjForYour = Child(aiObj, "crownYou");
        ai->crownObjForOpponent = Child(aiObj, "crownOther");
    }

    // The level start: the board is built and the countdown runs from 3.
    void StartLevel() {
        gm->LevelReached(0);
        // The board state is put back to the first picture set with nothing found or created,
        // before LoadDataOnGamePlay builds from it.
        ai->imgNum = 0;
        ai->IsFirstImgFound = false;
        ai->isCheckBoxAllReadyCreated = false;
        ai->LoadDataOnGamePlay();
        cd->CountDowntInt = 3;
        gpm->StartCoroutine(cd->GameplayCountDown());
        // The countdown from 3 ends within these 4.1 s, after which IsGamplay has to be true; the
        // duel's play begins from there.
        e.advance(4.1, 1.0f / 30);
        ASSERT_TRUE(gm->IsGamplay);
    }
    // The hit area of difference i in the first object list. The index follows the order of the
    // positions in DuelLevel, so 0 is the left one.
    GameObject* Area(int i) { return gpm->HiddenObjectList[0].HiddenObject[static_cast<std::size_t>(i)].get(); }
    // The first child of a hit area is its found mark, which becomes active once the tap has
    // counted.
    bool Found(int i) { return Area(i)->GetChild(0)->activeSelf(); }
    void Tap(int i) {
        const auto w = Area(i)->position();
        // World positions are measured from the screen centre and taps from the corner, so half of
        // 1080 by 1920 is added: an area at x -300 is tapped at x 240.
        engine::Input::tap({w.x + 540, w.y + 960});
        e.advance(0.2, 1.0f / 30);
    }
    // Long stretches run in tenth-of-a-second frames: the opponent's waits are whole seconds or more.
    bool Advance(const std::function<bool()>& until, double limit) { return e.advanceUntil(until, limit, 0.1f); }
};

TEST_F(Duel, OpponentWinsFromTheCountdownToTheLossScreen) {
    // Real time, not scene time. The check at the end keeps the whole duel below five seconds on
    // the machine that runs it.
    const auto wall = std::chrono::steady_clock::now();
    StartLevel();
    EXPECT_EQ(gm->levels[0].ModeAI.subAi[0].ObjectPosition.size(), 3u);
    EXPECT_EQ(ai->noOfFindObject, 3);
    Tap(1);
    EXPECT_TRUE(Found(1));
    EXPECT_EQ(ai->FindByYou->text, "1");
    // The limit of 120 is in scene seconds and ends the wait if the opponent never gets to three.
    ASSERT_TRUE(Advance([&] { return ai->FindByAi == 3; }, 120));
    // The round is held from the last find on, while the loss screen follows about half a second
    // later, within the 0.6 s below.
    EXPECT_TRUE(gm->IsPanelShow);
    e.advance(0.6, 1.0f / 30);
    EXPECT_TRUE(gpm->LvlFailScreen->activeSelf());
    EXPECT_FALSE(gpm->WinScreen->activeSelf());
    EXPECT_EQ(ai->F_FindByYou->text, "1");
    EXPECT_EQ(ai->F_FindByOther->text, "3");
    EXPECT_EQ(ai->AiComponentData[2].PlayerName->text, "You");
    ASSERT_EQ(analytics::GameAnalytics::Events().size(), 1u);
    // The event name ends in the padded level string, which counts from one, so level 0 is
    // reported as 00001.
    EXPECT_EQ(analytics::GameAnalytics::Events()[0].name, "Level Failed00001");
    EXPECT_EQ(gm->LevelReached(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - wall, std::chrono::seconds(5)) << "a scripted duel runs fast";
}

TEST_F(Duel, PlayerWinsFromTheCountdownToTheWinScreen) {
    StartLevel();
    // Three taps take 0.6 s in all, too short for the opponent to find anything. The third
    // completes the set and stops the opponent through the StopOpponent hook.
    for (int i = 0; i < 3; ++i) Tap(i);
    EXPECT_TRUE(win->isAiStop);
    EXPECT_EQ(ai->FindByAi, 0);
    ASSERT_TRUE(Advance([&] { return gpm->WinScreen->activeSelf(); }, 5));
    // The stars come after the win screen opens, so their count and the stored result are read
    // only once this flag is set.
    ASSERT_TRUE(Advance([&] { return gm->isStarDisplayedSuccess; }, 5));
    EXPECT_EQ(cd->StarCount, 3);
    for (const auto& star : gpm->WinScreenStars) EXPECT_TRUE(star->gameObject()->activeSelf());
    // The stars are stored under a key made with the level's index, here 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Lv0", 0), 3);
    EXPECT_TRUE(levelAdvanced);
    EXPECT_EQ(ai->W_FindByYou->text, "3");
    EXPECT_EQ(ai->W_FindByOther->text, "0");
    EXPECT_EQ(ai->AiComponentData[1].ClientName->text, "Nadia");
    // The opponent stays stopped after the win.
    e.advance(60, 0.1f);
    EXPECT_EQ(ai->FindByAi, 0);
    EXPECT_FALSE(gpm->LvlFailScreen->activeSelf());
    ASSERT_FALSE(analytics::GameAnalytics::Events().empty());
    EXPECT_EQ(analytics::GameAnalytics::Events()[0].name, "Level 00001");
}

TEST_F(Duel, LastTapInsideTheOpponentsFinalHalfSecondCountsNothing) {
    StartLevel();
    // With two of three found, a late third tap would complete the set if it still counted, so
    // this is the closest call between loss and win.
    Tap(0);
    Tap(1);
    ASSERT_TRUE(Advance([&] { return ai->FindByAi == 3; }, 120));
    Tap(2);  // 0.2 s after the opponent's last find
    EXPECT_FALSE(Found(2));
    EXPECT_EQ(ai->FindByYou->text, "2");
    // Long enough for the loss screen to open and for a wrongly started win to show itself.
    e.advance(3, 1.0f / 30);
    EXPECT_TRUE(gpm->LvlFailScreen->activeSelf());
    EXPECT_FALSE(gpm->WinScreen->activeSelf());
    EXPECT_FALSE(levelAdvanced);
    // The events must agree with the screens: a lost duel may not report a completed level as
    // well.
    for (const auto& ev : analytics::GameAnalytics::Events())
        EXPECT_NE(ev.status, analytics::ProgressionStatus::Complete);
}

}  // namespace
