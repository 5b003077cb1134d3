// The simulated opponent in a duel scene: the total-time set-up, the finds on
// their waits, the two freezes and their resume, and the ends of its run.
#include <gtest/gtest.h>

#include <set>

#include "OpponentFixture.h"

namespace opponent_test {
namespace {

class OpponentClock : public OpponentScene {};

TEST_F(OpponentClock, TotalTimeDrawRangeHardLevelsAndHalving) {
    struct Case {
        std::vector<int> sets;
        int variantId;
        int lo, hi;  // the "Time:" figure's range (before halving)
        bool halved;
    } cases[] = {
        {{8}, 0, 85, 115, false},
        {{8}, 4, 85 - 85 * 10 / 100, 115 - 115 * 10 / 100, false},
        {{8}, 6, 85 - 85 * 20 / 100, 115 - 115 * 20 / 100, false},
        {{5, 6}, 0, 85, 115, true},
    };
    Tables(10, 100, Row(20, 50, 30), Row(20, 50, 30));
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int seed = 0; seed < 200; ++seed) {
            engine::Random::seed(static_cast<std::uint64_t>(seed));
            Board(Level(c.sets, c.variantId));
            const std::string shown = ai->aiSpeedTimeText->text;
            ASSERT_EQ(shown.rfind("Time:", 0), 0u);
            const int total = std::stoi(shown.substr(5));
            EXPECT_GE(total, c.lo);
            EXPECT_LE(total, c.hi);
            EXPECT_EQ(ai->AiSpeedTotalTime, c.halved ? total / 2 : total);
            seen.insert(total);
        }
        EXPECT_GT(seen.size(), 15u) << "the draw covers its range";
    }
}

TEST_F(OpponentClock, TimeTextIsTheLabelAndTheTotalWithoutASpace) {
    Tables(10, 100, Row(20, 50, 30), Row(20, 50, 30));
    engine::Random::seed(3);
    Board(Level({8}));
    EXPECT_EQ(ai->aiSpeedTimeText->text, "Time:" + std::to_string(ai->AiSpeedTotalTime));
}

TEST_F(OpponentClock, LeadBannerShowsOnlyWhileTheOpponentIsStrictlyAhead) {
    Tables(10, 100, Row(20, 50, 30), Row(20, 50, 30));
    Board(Level({8}));
    struct Case {
        int opponent, player;
        float y;
    } cases[] = {{3, 2, 684}, {2, 2, 1467}, {1, 2, 1467}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.opponent) + " against " + std::to_string(c.player));
        ai->FindByAi = c.opponent;
        gm->findObjectCheckMarkCount = c.player;
        ai->AiSoreCheck();
        eng.advance(0.4);
        EXPECT_FLOAT_EQ(ai->AIAhedText->transform.anchoredPosition().y, c.y);
        EXPECT_FLOAT_EQ(ai->AIAhedText->transform.anchoredPosition().x, 0);
    }
}

TEST_F(OpponentClock, LevelPastTheSpeedTableIsReported) {
    Tables(1, 100, Row(20, 50, 30), Row(20, 50, 30));
    gm->levels = {Level({8}), Level({8})};
    engine::LogCapture log;
    gm->LevelReached(1);
    ai->SetUpAiClock();
    EXPECT_EQ(ai->AiSpeedTotalTime, 0);
    EXPECT_TRUE(log.contains("total time of level 2 is 0"));
}

TEST_F(OpponentClock, SingleSetFindsOnTheWaitTableAndLosesTheDuel) {
    Tables(10, 100, Row(20, 50, 30), Row(20, 50, 30));
    Board(Level({8}));
    ai->AiSpeedTotalTime = 120;  // the worked example
    PlayHooks::get().PlaceholderOpponentName = [] { return std::string("Rowan"); };
    StartOpponent();
    const double expected[] = {12, 24, 36, 48, 60, 72, 84, 120};
    for (int i = 0; i < 8; ++i) {
        const double at = NextFind(200);
        EXPECT_NEAR(at, expected[i], 0.05 * (i + 1)) << "find " << i + 1;
        EXPECT_EQ(TickedBoxes(), i + 1);
        EXPECT_EQ(ai->FindByOther->text, std::to_string(i + 1));
    }
    EXPECT_TRUE(ai->aiFindObjectList1.empty());
    // The round is over for the player at the last find; the loss screen follows 0.5 s later.
    EXPECT_TRUE(gm->IsPanelShow);
    EXPECT_FALSE(play->LvlFailScreen->activeSelf());
    eng.advance(0.45);
    EXPECT_FALSE(play->LvlFailScreen->activeSelf());
    eng.advance(0.1);
    EXPECT_TRUE(play->LvlFailScreen->activeSelf());
    EXPECT_FALSE(ai->IsInvoking(AiModeManager::kAiCounter));
}

TEST_F(OpponentClock, TwoSetLevelUsesRowZeroThenRowOne) {
    // Per-set total 50 (100 halved); set 0 of 4 on row 0, set 1 of 4 on row 1.
    Tables(10, 100, Row(40, 40, 20), Row(20, 50, 30));
    Board(Level({4, 4}));
    ai->AiSpeedTotalTime = 50;
    StartOpponent();
    // Row 0: 10, 10, 20, 10; the counter starts over, row 1: 5, 5, 25, 15.
    const double gaps[] = {10, 10, 20, 10, 5, 5, 25, 15};
    double t = 0;
    for (int i = 0; i < 8; ++i) {
        t += gaps[i];
        EXPECT_NEAR(NextFind(100), t, 0.05 * (i + 1)) << "find " << i + 1;
    }
    EXPECT_TRUE(ai->aiFindObjectList1.empty());
    EXPECT_TRUE(ai->aiFindObjectList2.empty());
    // Set 1's counter stays on its last share.
    EXPECT_EQ(ai->differenceFindCount, 3);
}

TEST_F(OpponentClock, UnfinishedTutorialKeepsTheOpponentStill) {
    Tables(10, 100, Row(20, 50, 30), Row(20, 50, 30));
    Board(Level({8}));
    boarding.IfInfoComplete = false;
    engine::LogCapture log;
    StartOpponent();
    EXPECT_TRUE(log.contains("ai finding started0------------------------------------:False"));
    EXPECT_EQ(NextFind(60), -1);
}

TEST_F(OpponentClock, TimerBoosterResumesTheUnfinishedWait) {
    Tables(10, 100, Row(20, 50, 30), Row(20, 50, 30));
    Board(Level({8}));
    gm->IsGamplay = true;
    // A first wait of 12.6 s, frozen 7.5 s into it.
    ai->timeToFindAi = 12.6f;
    ai->StartDelayPanelHideCorutine();
    eng.advance(7.5);
    int countdownFor = 0;
    ai->opponentNeighbours.StartFreezeCountdown = [&](int s) { countdownFor = s; };
    ai->TimerBoosterToFreezAi(30);
    EXPECT_EQ(countdownFor, 30);
    EXPECT_TRUE(ai->isUseTimerBoosterFreezAi);
    EXPECT_TRUE(ai->freezeTimerForAi->activeSelf());
    EXPECT_EQ(ai->timeToAfterUnFreezAi, 7);
    EXPECT_EQ(NextFind(30), -1) << "no find while frozen";
    EXPECT_EQ(ai->timeToAfterUnFreezAi, 7) << "the counter stops with the freeze";
    ai->FinishTimerBoosterToFreezAi();
    EXPECT_FLOAT_EQ(ai->timeToFindAi, 5.0f);  // 12 - 7
    EXPECT_FALSE(ai->isUseTimerBoosterFreezAi);
    const double resumed = eng.time();
    EXPECT_NEAR(NextFind(10) - resumed, 5.0, 0.05);
}

TEST_F(OpponentClock, FreezeEndOutsideARoundDoesNothing) {
    Tables(10, 100, Row(20, 50, 30), Row(20, 50, 30));
    Board(Level({8}));
    StartOpponent();
    ai->TimerBoosterToFreezAi(30);
    gm->IsGamplay = false;
    ai->FinishTimerBoosterToFreezAi();
    EXPECT_TRUE(ai->isUseTimerBoosterFreezAi);
    EXPECT_FALSE(ai->IsInvoking(AiModeManager::kAiCounter));
}

// The freeze overlay starts once the jump effect has flown to the opponent's
// panel and then counts the streak's seconds; it ends the freeze itself.
struct StreakCase {
    int streak;
    float firstWait;
    double flight;     // seconds before the overlay starts
    double firstFind;  // when the first find must come
};

class StreakFreeze : public OpponentScene, public ::testing::WithParamInterface<StreakCase> {};

TEST_P(StreakFreeze, FirstFindAfterTheFreeze) {
    const auto c = GetParam();
    Tables(10, 100, Row(20, 50, 30), Row(20, 50, 30));
    Board(Level({8}));
    gm->isWinStreakEnable = true;
    gm->consicutiveWinInt(c.streak);
    ai->isConsicutiveWin = true;
    int jumpFor = -1;
    ai->opponentNeighbours.ShowStreakFreezeJump = [&](int seconds) {
        jumpFor = seconds;
        ai->Invoke("overlay", c.flight + seconds, [this] { ai->FinishTimerBoosterToFreezAi(); });
    };
    gm->IsGamplay = true;
    ai->timeToFindAi = c.firstWait;
    ai->StartDelayPanelHideCorutine();
    EXPECT_EQ(jumpFor, AiModeManager::StreakFreezeSeconds(c.streak));
    EXPECT_TRUE(ai->jumpTimerObj->activeSelf());
    EXPECT_NEAR(NextFind(120), c.firstFind, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreakFreeze,
    ::testing::Values(
        // Streak 2, a first wait of 4 s: nothing in the first 20 s, then the
        // overlay's end (21 s) or the routine's own 24 s, whichever is first.
        StreakCase{2, 4.0f, 1.0, 21.0}, StreakCase{2, 4.0f, 6.0, 24.0},
        StreakCase{1, 4.0f, 0.5, 10.5}, StreakCase{3, 4.0f, 0.5, 30.5}));

TEST_F(OpponentClock, NoStreakMeansNoFreeze) {
    Tables(10, 100, Row(20, 50, 30), Row(20, 50, 30));
    Board(Level({8}));
    gm->isWinStreakEnable = true;
    gm->consicutiveWinInt(0);
    ai->isConsicutiveWin = true;
    gm->IsGamplay = true;
    ai->timeToFindAi = 4.0f;
    ai->StartDelayPanelHideCorutine();
    EXPECT_FALSE(ai->isUseTimerBoosterFreezAi);
    EXPECT_FALSE(ai->isConsicutiveWin);
    EXPECT_NEAR(NextFind(10), 4.0, 0.05);
}

TEST_F(OpponentClock, CounterNeverRunsTwiceAfterAFreeze) {
    // Streak 1 (10 s) over a first wait of 30 s; the overlay ends at 11.5 s with
    // 19 s of the wait left. A booster 5 s later must find 5 counted seconds.
    Tables(10, 100, Row(20, 50, 30), Row(20, 50, 30));
    Board(Level({8}));
    gm->isWinStreakEnable = true;
    gm->consicutiveWinInt(1);
    ai->isConsicutiveWin = true;
    ai->opponentNeighbours.ShowStreakFreezeJump = [&](int seconds) {
        ai->Invoke("overlay", 1.5 + seconds, [this] { ai->FinishTimerBoosterToFreezAi(); });
    };
    gm->IsGamplay = true;
    ai->timeToFindAi = 30.0f;
    ai->StartDelayPanelHideCorutine();
    eng.advance(11.6);
    EXPECT_FLOAT_EQ(ai->timeToFindAi, 19.0f);
    eng.advance(5.0);
    EXPECT_EQ(ai->timeToAfterUnFreezAi, 5);
    ai->TimerBoosterToFreezAi(30);
    eng.advance(30);
    ai->FinishTimerBoosterToFreezAi();
    EXPECT_FLOAT_EQ(ai->timeToFindAi, 14.0f);
    const double resumed = eng.time();
    EXPECT_NEAR(NextFind(20) - resumed, 14.0, 0.05);
}

TEST_F(OpponentClock, PauseStopsTheClockAndContinueDrawsAFreshWait) {
    Tables(10, 100, Row(20, 50, 30), Row(20, 50, 30));
    Board(Level({8}));
    ai->AiSpeedTotalTime = 120;
    StartOpponent();
    eng.advance(6);
    ai->CancleInvokAi();  // the pause screen
    EXPECT_EQ(NextFind(60), -1);
    const double resumed = eng.time();
    ai->AiControllerManage();  // continue: k advances once more without a find
    EXPECT_EQ(ai->differenceFindCount, 2);
    EXPECT_NEAR(NextFind(20) - resumed, 12.0, 0.05);
}

TEST_F(OpponentClock, PlayerFinishingFirstDropsThePendingFind) {
    Tables(10, 100, Row(20, 50, 30), Row(20, 50, 30));
    Board(Level({3}));
    ai->AiSpeedTotalTime = 30;
    StartOpponent();
    ASSERT_GT(NextFind(100), 0);
    ASSERT_GT(NextFind(100), 0);
    EXPECT_EQ(ai->FindByAi, 2);  // one item left
    win->isAiStop = true;        // the player has found everything
    EXPECT_EQ(NextFind(60), -1);
    EXPECT_EQ(ai->FindByAi, 2);
    EXPECT_FALSE(play->LvlFailScreen->activeSelf());
}

TEST_F(OpponentClock, StopsWhenNoBoxIsLeft) {
    // Corrupt board state: more items counted than boxes listed.
    Tables(10, 100, Row(20, 50, 30), Row(20, 50, 30));
    Board(Level({3}));
    ai->noOfFindObject = 5;
    ai->AiSpeedTotalTime = 30;
    StartOpponent();
    for (int i = 0; i < 3; ++i) ASSERT_GT(NextFind(100), 0);
    engine::LogCapture log;
    EXPECT_EQ(NextFind(100), -1);
    EXPECT_EQ(ai->FindByAi, 3);
    EXPECT_TRUE(log.contains("no box left"));
}

TEST_F(OpponentClock, ProfileWithoutItsRowDoesNotMove) {
    Tables(10, 100, Row(20, 50, 30), Row(20, 50, 30));
    tables->variantId[0].noOfVariants[0].noOfImage.resize(1);
    Board(Level({8}));
    engine::LogCapture log;
    StartOpponent();
    EXPECT_TRUE(log.contains("has no row 1"));
    EXPECT_EQ(NextFind(200), -1);
}

}  // namespace
}  // namespace opponent_test
