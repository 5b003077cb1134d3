/*
 * Drives a duel from the start popup through the mode's information or confirm popup and the
 * countdown into play, then through retry, close and the hand-back after an interstitial. A
 * typical test picks a level with choose, calls OpenStarScreen and then OnPlay, in that order,
 * since the first sets the mode id the second works from. The saved key "Info" plus that id
 * records a mode as seen and decides whether OnPlay shows a popup or builds the board straight
 * away. Neighbouring systems are lambdas that count calls or return fixture fields, so tests steer
 * the flow by changing those fields.
 */
#include <set>
#include <string>
#include <vector>

#include "game/play/AiModeManager.h"
#include "game/play/CountDown.h"
#include "game/play/GamePlayManager.h"
#include "game/play/SelectModeManager.h"
#include "game/rankings/MatchmakingSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/UI.h"
#include "tests/play/GameStateFixture.h"

using engine::PlayerPrefs;

namespace {
// Makes a level with a single picture set whose ImgUpModeTyp picks the variant. Types 0 to 3 come
// out as mode ids 5 to 8: plain, night, turn and gray.
LvlCreator differencesLevel(int modeType) {
    LvlCreator l;
    l.ModeID = 2;
    l.folderName = "Level" + std::to_string(modeType);
    AIModeData set;
    set.ImgUpModeTyp = modeType;
    set.MainImg = {"up", "down"};
    // One set is the least a level can start with; SceneFaultsLeaveTheRoundUnstarted empties this
    // list and the start is refused.
    l.ModeAI.subAi = {set};
    return l;
}
// IsHidden alone turns the level into mode id 1, although ModeID and the picture set stay those of
// a differences level.
LvlCreator hiddenLevel() {
    LvlCreator l = differencesLevel(0);
    l.IsHidden = true;
    return l;
}
}  // namespace

class PlayFlowTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        // The installer's board carries the name slots: 0 start, 1 win, 2 loss, 3 confirm, 4 board.
        ai = AiModeManager::Instance;
        // A fatal failure in SetUp also skips the test body, so nothing goes on to use a missing
        // manager.
        ASSERT_NE(ai, nullptr);
        ASSERT_GE(ai->AiComponentData.size(), 4u);
        ASSERT_NE(CountDown::Instance, nullptr);
        // The retry draw stores its pick in MatchmakingSystem::Instance, so the scene needs one.
        e.build([](engine::Scene& s) { s.CreateObject("MatchmakingSystem")->AddComponent<MatchmakingSystem>(); });
        SelectModeManager::ModeIndex = SelectModeManager::DuelModeIndex;
        gpm = gm->activeGamePlayManager();
        ASSERT_NE(gpm, nullptr);
        gpm->gameObject()->SetActive(true);
        // Index 0 is hidden objects, 1 to 4 are the four variants and the rest up to 69 are plain
        // differences. Index 62 therefore exists for the grant test, and 500 lies outside.
        gm->levels = {hiddenLevel()};
        for (int t = 0; t < 4; ++t) gm->levels.push_back(differencesLevel(t));  // ids 5..8 at levels 1..4
        while (gm->levels.size() < 70) gm->levels.push_back(differencesLevel(0));
        auto& n = gpm->neighbours;
        n.PlayerName = [] { return std::string("Ada"); };
        n.PlaceholderNames = [this] { return names; };
        n.CurrentLvl = [this] { return chosen; };
        n.DefualtMatchingForFirstLevel = [this] { ++firstLevelMatches; };
        n.OnMatchingStart = [this] { ++matchings; };
        n.LvlDataShow = [this] { ++boardBuilds; };
        gm->neighbours.GoHomeEvent = [this] { ++wentHome; };
        n.RetryGame = [this] { ++retries; };
        // IsLockTimer and IsLockDart return true once the item is unlocked. The grant hooks set
        // the same flags, which is how a grant is kept from happening twice.
        n.IsLockTimer = [this] { return timerUnlocked; };
        n.IsLockDart = [this] { return dartUnlocked; };
        n.GrantTimerUnlock = [this] { timerUnlocked = true; };
        n.GrantDartUnlock = [this] { dartUnlocked = true; };
    }
    // The level index is held in two places, the CurrentLvl hook and the saved LevelReached. Tests
    // set both here so that they can't disagree.
    void choose(int level) {
        chosen = level;
        gm->LevelReached(level);
    }
    // An empty handle counts as inactive.
    bool active(const engine::Handle<engine::GameObject>& g) const { return g && g->activeSelf(); }

    AiModeManager* ai = nullptr;
    GamePlayManager* gpm = nullptr;
    std::vector<std::string> names = {"Bo", "Cy", "Di"};
    int chosen = 0;
    int firstLevelMatches = 0, matchings = 0, boardBuilds = 0, wentHome = 0, retries = 0;
    bool timerUnlocked = false, dartUnlocked = false;
};

// The first level goes through DefualtMatchingForFirstLevel in place of the usual matching, which
// is why that counter moves and matchings stays at 0.
TEST_F(PlayFlowTest, FirstLevelHasNoStartPopupAndCountsDownFromZero) {
    choose(0);
    gpm->OpenStarScreen();
    EXPECT_EQ(firstLevelMatches, 1);
    EXPECT_EQ(matchings, 0);
    EXPECT_FALSE(active(gpm->StarScreen));
    EXPECT_EQ(gpm->id, 1);
    EXPECT_EQ(ai->CheckWithText->text, "Hidden objects");
    EXPECT_EQ(ai->AiComponentData[0].PlayerName->text, "Ada");
    EXPECT_EQ(ai->AiComponentData[0].ClientName->text, "Bo");  // placeholder at currentRandomInt 0
    // The placeholder match calls OnPlay: the popup closes again at once.
    gpm->OnPlay();
    EXPECT_EQ(PlayerPrefs::GetInt("Info1"), 1);
    EXPECT_FALSE(active(gpm->InfoMode));
    EXPECT_TRUE(active(gpm->GameplayScreen));
    EXPECT_EQ(boardBuilds, 1);
    e.advance(1.1);  // countdown 0: "GO" only, then the round is in play
    EXPECT_TRUE(gm->IsGamplay);
}

TEST_F(PlayFlowTest, StartPopupNamesTheMode) {
    // The names are compared exactly, and the plain one begins with a space.
    struct Case {
        int level;
        int id;
        const char* name;
    } cases[] = {{1, 5, " Differences"},
                 {2, 6, "Differences - Night"},
                 {3, 7, "Differences - Turn"},
                 {4, 8, "Differences - Gray"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        choose(c.level);
        // A fresh capture per case keeps an earlier case's id line from satisfying this one.
        engine::LogCapture log;
        gpm->OpenStarScreen();
        EXPECT_EQ(gpm->id, c.id);
        EXPECT_EQ(ai->CheckWithText->text, c.name);
        EXPECT_TRUE(log.contains("Id........" + std::to_string(c.id)));
        EXPECT_TRUE(active(gpm->StarScreen));
        // The label is the index plus one, so index 1 reads "Level 02"; the fixed "0" works
        // because the cases stop at index 4.
        EXPECT_EQ(gpm->CurrentLvl_Txt->text, "Level 0" + std::to_string(c.level + 1));
    }
    // The counter isn't reset between cases, so 4 means one matching for each.
    EXPECT_EQ(matchings, 4);
}

TEST_F(PlayFlowTest, ModeInformationPopupsCarryTheirTexts) {
    struct Case {
        int level;
        int id;
        const char* title;
        const char* text;
    } cases[] = {
        {0 + 10, 1, "Hidden Object", "Find Hidden Objects quickly to beat your opponent"},
        {2, 6, "Differences - Night",
         "Oops! It\u2019s night time! Find the differences in the shadows with a circling spotlight."},
        {3, 7, "Differences - Turn", "Quite a mind trick! Make sure to find differences between two reversed images."},
        {4, 8, "Differences - Gray", "It\u2019s the classic! Look for differences in gray scale to beat the level."},
    };
    // At index 0 the popup closes at once, so the hidden-object text is checked at index 10, where
    // it stays open.
    gm->levels[10] = hiddenLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        choose(c.level);
        gpm->OpenStarScreen();
        gpm->OnPlay();
        EXPECT_TRUE(active(gpm->InfoMode));
        EXPECT_EQ(gpm->Title_Txt_Mode->text, c.title);
        EXPECT_EQ(gpm->Information_Txt->text, c.text);
        EXPECT_EQ(active(gpm->ModeObject), c.id == 6);
        // A negative x scale mirrors the preview for the turn mode. The gray case follows it and
        // so also checks that the mirroring is undone.
        EXPECT_FLOAT_EQ(gpm->CurrentLvlImg->gameObject()->transform.localScale.x, c.id == 7 ? -1.43f : 1.43f);
        EXPECT_EQ(gpm->CurrentLvlImg->isGrey(), c.id == 8);
        EXPECT_EQ(boardBuilds, 0);  // waits for the play button
        // Closed by hand, so the next case can't pass on a popup left open by this one.
        gpm->InfoMode->SetActive(false);
    }
}

// Mode id 5 gets the confirm popup where the other modes get InfoMode, but it uses the same "Info"
// key to remember that it was seen.
TEST_F(PlayFlowTest, PlainDifferencesUseTheConfirmPopup) {
    choose(1);
    gm->opponentName = "Zed";
    gpm->OpenStarScreen();
    gpm->OnPlay();
    EXPECT_TRUE(active(gpm->ConfirmToplayScreen));
    EXPECT_FALSE(active(gpm->InfoMode));
    EXPECT_EQ(ai->AiComponentData[3].PlayerName->text, "Ada");
    EXPECT_EQ(ai->AiComponentData[3].ClientName->text, "Zed");
    EXPECT_EQ(ai->InfoLvlNumb->text, "Level 02");
    // The play button marks the mode as seen; the next level of that mode goes straight on.
    gpm->OnStartToPlay();
    EXPECT_EQ(PlayerPrefs::GetInt("Info5"), 1);
    EXPECT_EQ(boardBuilds, 1);
    EXPECT_TRUE(gm->IsPanelShow);  // the countdown runs
    // Index 5 is a plain level too, so with Info5 set OnPlay skips the popup and boardBuilds goes
    // from 1 to 2.
    choose(5);
    gpm->OpenStarScreen();
    gpm->OnPlay();
    EXPECT_FALSE(active(gpm->ConfirmToplayScreen));
    EXPECT_EQ(boardBuilds, 2);
}

TEST_F(PlayFlowTest, LevelGrantsComeWithAModePopupFromLevel42And62) {
    // A grant needs both an unseen popup and the level index: 41 gives nothing, 42 gives three
    // timers, and 62 gives three timers and three darts when neither was unlocked before. A mode
    // already seen gives nothing even at 62.
    struct Case {
        int level;
        bool straight;  // the mode's popup was seen already
        int timers;
        int darts;
    } cases[] = {{41, false, 0, 0}, {42, false, 3, 0}, {42, true, 0, 0}, {62, false, 3, 3}, {62, true, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // The unlock flags and stocks decide or record the outcome, so every case starts them from
        // nothing.
        timerUnlocked = dartUnlocked = false;
        GameManager::TotalTimer(0);
        GameManager::TotalDirt(0);
        // The levels used here are plain differences, hence the key for id 5.
        PlayerPrefs::SetInt("Info5", c.straight ? 1 : 0);
        choose(c.level);
        gpm->OpenStarScreen();
        gpm->OnPlay();
        EXPECT_EQ(GameManager::TotalTimer(), c.timers);
        EXPECT_EQ(GameManager::TotalDirt(), c.darts);
        // Granted once: a second popup at the same level adds nothing.
        gpm->OnPlay();
        EXPECT_EQ(GameManager::TotalTimer(), c.timers);
    }
}

TEST_F(PlayFlowTest, TheInformationButtonShowsThePopupAgain) {
    choose(3);
    // The mode is marked as seen first. The button has to clear that mark, since a seen mode would
    // go on without its popup.
    PlayerPrefs::SetInt("Info7", 1);
    gpm->OpenStarScreen();
    bool levelInfo = false;
    gpm->neighbours.SetIsLevelInfo = [&](bool v) { levelInfo = v; };
    gpm->OnOpenTutorialPage();
    EXPECT_TRUE(levelInfo);
    EXPECT_EQ(PlayerPrefs::GetInt("Info7"), 0);
    EXPECT_FALSE(active(gpm->StarScreen));
    EXPECT_TRUE(active(gpm->InfoMode));
}

TEST_F(PlayFlowTest, SceneFaultsLeaveTheRoundUnstarted) {
    // Index 500 is past the 70 levels, and two name slots are too few for the confirm popup, which
    // writes slot 3. That last case sets the id by hand because it skips OpenStarScreen, and it
    // stays last because it shortens the slots for good.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> act;
    } cases[] = {
        {"outside the catalogue", [this] { choose(500); }, [this] { gpm->OpenStarScreen(); }},
        {"no picture sets", [this] { gm->levels[4].ModeAI.subAi.clear(); choose(4); }, [this] { gpm->OpenStarScreen(); }},
        {"OnPlay outside", [this] { choose(500); }, [this] { gpm->OnPlay(); }},
        {"too few name slots", [this] { choose(1); gpm->id = 5; ai->AiComponentData.resize(2); },
         [this] { gpm->OnPlay(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // The capture starts after arrange, so the lines found must come from the call under test.
        engine::LogCapture log;
        c.act();
        EXPECT_FALSE(log.lines().empty());
        EXPECT_FALSE(active(gpm->StarScreen));
        EXPECT_FALSE(active(gpm->ConfirmToplayScreen));
        EXPECT_EQ(boardBuilds, 0);
        EXPECT_EQ(matchings, 0);
    }
}

TEST_F(PlayFlowTest, RetryDrawsAPlaceholderWhoseNameDiffers) {
    // The player's name stands at two indexes, so the draw has to compare names; avoiding one
    // index would not be enough.
    names = {"Ada", "Bo", "Ada", "Cy"};
    for (int seed = 0; seed < 40; ++seed) {
        engine::Random::seed(seed);
        gpm->FailRetryResetOpponentData();
        EXPECT_NE(gm->opponentName, "Ada");
        // The stored index and the name must describe the same placeholder, since the board can
        // take the opponent from the index, as the first-level test shows.
        EXPECT_EQ(names[MatchmakingSystem::Instance->currentRandomInt], gm->opponentName);
        for (const auto& slot : ai->AiComponentData) EXPECT_EQ(slot.ClientName->text, gm->opponentName);
    }
    names = {"Ada"};  // nobody else: any name, and the draw ends
    gpm->FailRetryResetOpponentData();
    EXPECT_EQ(gm->opponentName, "Ada");
    names.clear();  // none at all: a reported error
    engine::LogCapture log;
    gpm->FailRetryResetOpponentData();
    EXPECT_TRUE(log.contains("no placeholder opponents"));
}

TEST_F(PlayFlowTest, TheOpponentsLevelIsOneToFourPastTheIndex) {
    // The offset counts from the index and not from the label. An offset of 1 gives the opponent
    // "Level 21", the same as the player, and 4 gives "Level 24".
    const int index = 20;  // the player's label reads "Level 21"
    choose(index);
    std::set<int> offsets;
    // The seeds are fixed, so the result repeats, and 64 of them are enough for all four offsets
    // to turn up.
    for (int seed = 0; seed < 64; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::seed(seed);
        gpm->OpenStarScreen();
        ASSERT_EQ(gpm->PlayerCurrentLvl->text, "Level 21");
        const std::string& label = gpm->AiCurrentLvl->text;
        // Asserted first because stoi throws on text without a number; substr(6) skips the six
        // characters of "Level ".
        ASSERT_EQ(label.rfind("Level ", 0), 0u) << label;
        const int offset = std::stoi(label.substr(6)) - index;
        EXPECT_GE(offset, 1);
        EXPECT_LE(offset, 4);
        offsets.insert(offset);
    }
    EXPECT_EQ(offsets, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(PlayFlowTest, CloseCostsALifeAndGoesHome) {
    choose(3);  // at or below the advertisement level: no interstitial
    gpm->LvlFailScreen->SetActive(true);
    gpm->lvlFailRetryClose();
    EXPECT_FALSE(active(gpm->LvlFailScreen));
    EXPECT_EQ(wentHome, 1);
    // The manager has to be registered here, as CloseAdAfterCallForTryAgain does nothing without
    // one.
    EXPECT_EQ(gm->currentGamePlayManager.get(), gpm);
}

TEST_F(PlayFlowTest, RetryAfterAnEarlierCloseDoesNotGoHome) {
    // Index 9 is past the advertisement level, so closing goes through an interstitial instead of
    // straight home.
    choose(9);
    int ads = 0;
    // The hook counts the ad but never reports its close, which leaves "FailClose" pending when
    // the retry comes.
    gm->neighbours.ShowInterstitial = [&] { ++ads; };
    gpm->lvlFailRetryClose();                 // the interstitial shows; its close is still to come
    EXPECT_EQ(gm->isDirection, "FailClose");
    gpm->LvlFailScreenRetry();                // a later retry of the same level, same day: no ad
    EXPECT_EQ(ads, 1);
    // The pending direction must not win over the retry: the round restarts and nobody is sent
    // home.
    EXPECT_EQ(wentHome, 0);
    EXPECT_EQ(retries, 1);
    EXPECT_TRUE(gm->IsPanelShow);             // the countdown runs again
}

TEST_F(PlayFlowTest, TheRetryInterstitialHandsBackByDirection) {
    // "FailClose" is the one direction here that leads home; the empty one and a leftover "Pause"
    // both retry. Each case ends with the direction cleared, so it can't steer the next ad.
    struct Case {
        std::string direction;
        int home;
        int retried;
    } cases[] = {{"", 0, 1}, {"Pause", 0, 1}, {"FailClose", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        wentHome = retries = 0;
        gm->currentGamePlayManager = gpm;
        gm->isDirection = c.direction;
        gm->CloseAdAfterCallForTryAgain();
        EXPECT_EQ(wentHome, c.home);
        EXPECT_EQ(retries, c.retried);
        EXPECT_EQ(gm->isDirection, "");
    }
    wentHome = 0;
    gm->currentGamePlayManager = nullptr;
    gm->isDirection = "FailClose";
    gm->CloseAdAfterCallForTryAgain();  // nobody asked: nothing happens
    EXPECT_EQ(wentHome, 0);
}

TEST_F(PlayFlowTest, ClearAllDataEmptiesTheBoardOfTheSet) {
    choose(4);
    auto& s = e.scene();
    // One child under each parent, and nonzero counters below, so that every reset is a visible
    // change.
    for (auto parent : {gpm->FindObjParent, gpm->FindObjParentAI, gpm->HiddenParentObj})
        s.CreateObject("mark", parent.get());
    gpm->InGamManagerFindObject.push_back(s.CreateObject("item"));
    gm->HintUsedList = {1, 2};
    gm->Find_Object = 3;
    gm->findObjectCheckMarkCount = 4;
    gpm->DirtEventCount = 2;
    bool hintCleared = false;
    gpm->neighbours.ClearHintUse = [&] { hintCleared = true; };
    gpm->ClearAllData(false);
    // The children are counted a frame later, which allows for removal that finishes at the end of
    // the frame.
    e.step(1.0f / 60);
    EXPECT_EQ(gpm->FindObjParent->childCount(), 0);
    EXPECT_EQ(gpm->FindObjParentAI->childCount(), 0);
    EXPECT_EQ(gpm->HiddenParentObj->childCount(), 0);
    EXPECT_TRUE(gpm->InGamManagerFindObject.empty());
    EXPECT_TRUE(gm->HintUsedList.empty());
    EXPECT_EQ(gm->Find_Object, 0);
    EXPECT_EQ(gm->findObjectCheckMarkCount, 0);
    EXPECT_EQ(gpm->DirtEventCount, 0);
    // Clearing the hint use is delayed: it has not happened after one frame but has within the
    // next 0.6 s.
    EXPECT_FALSE(hintCleared);
    e.advance(0.6);
    EXPECT_TRUE(hintCleared);
}
