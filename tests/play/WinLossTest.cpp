// Win and loss: the star rule, the analytics report, the streak, the win
// screen's timing with the best stars, the quick stars and the loss screen.
#include <gtest/gtest.h>

#include "OpponentFixture.h"
#include "game/shell/UiManager.h"

namespace opponent_test {
namespace {

using analytics::EventKind;
using analytics::GameAnalytics;
using analytics::ProgressionStatus;

// Adds recorders to the opponent scene for the tasks, the tournament stars and the best stars at
// the moment of the level advance, which this fixture carries out itself in the OnNextLvlImg hook.
class WinLoss : public OpponentScene {
protected:
    std::vector<std::string> tasks;
    std::vector<int> tournamentStars;
    // Stays at -1 until the level advances, which sets it apart from an advance that found 0
    // stored stars.
    int bestWhenAdvanced = -1;

    void SetUp() override {
        OpponentScene::SetUp();
        Tables(10, 100, Row(20, 50, 30), Row(20, 50, 30));
        PlayHooks::get().CheckWhichTaskToday = [this](const std::string& t) { tasks.push_back(t); };
        win->neighbours.AddStarOnPersonalTournament = [this](int s) { tournamentStars.push_back(s); };
        // The level end moves the level on; the best stars must already be stored.
        win->neighbours.OnNextLvlImg = [this] {
            // Read under the old index before it is raised. Stars stored too late, or under the
            // next index, would show up here as 0.
            bestWhenAdvanced = engine::PlayerPrefs::GetInt("Lv" + std::to_string(gm->LevelReached()), 0);
            gm->LevelReached(gm->LevelReached() + 1);
        };
    }

    // A duel of `items` items in which the opponent has `found` of them.
    void Duel(int items, int found) {
        // The opponent's count is set by hand instead of being played out, so the stars of a
        // following YouWin are known beforehand: with ten items, 8 found means two.
        Board(Level({items}));
        ai->FindByAi = found;
        gm->IsGamplay = true;
    }

    void LoseNow() {
        // The opponent's last find.
        ai->FindByAi = ai->noOfFindObject - 1;
        ai->aiFindObjectList1 = {0};
        // With both times at zero the find needs no waiting, and 0.1 s is enough for it to happen.
        ai->AiSpeedTotalTime = 0;
        ai->timeToFindAi = 0;
        ai->StartDelayPanelHideCorutine();
        eng.advance(0.1);
        ASSERT_TRUE(ai->isAiWinGame);
    }
};

TEST_F(WinLoss, StarRuleForTenItems) {
    Board(Level({10}));
    // With ten items the opponent's 9 gives one star, 8 gives two and 0 to 7 give three. The loop
    // stops at 9 because a tenth find is the opponent's win.
    for (int m = 0; m <= 9; ++m) {
        ai->FindByAi = m;
        EXPECT_EQ(win->StarsForThisWin(), m == 9 ? 1 : m == 8 ? 2 : 3) << "opponent count " << m;
    }
}

TEST_F(WinLoss, OutsideTheDuelTheStarsComeFromThisRound) {
    // The last duel ended with the opponent one item short; a round of another
    // mode raced no opponent and earns its stars on its own.
    Board(Level({10}));
    ai->FindByAi = 9;
    gm->levels = {Level({6})};
    // The stale 9 would mean one star in a duel, yet this mode gives three. Back in the duel the
    // same 9 yields one star again, so the count was ignored and not changed.
    SelectModeManager::ModeIndex = 1;
    EXPECT_EQ(win->StarsForThisWin(), 3);
    SelectModeManager::ModeIndex = SelectModeManager::DuelModeIndex;
    gm->levels = {Level({10})};
    EXPECT_EQ(win->StarsForThisWin(), 1);
}

TEST_F(WinLoss, ReportsTheLevelToAnalyticsInOrderAndResetsTheCounters) {
    Duel(10, 3);
    // Every counter gets a nonzero value, so both the report and the reset afterwards can be seen.
    gm->noOfHintUseInLevel(2);
    gm->noOfTimerUseInLeve(1);
    gm->NoOfDartUseInLevel(1);
    gm->NumberOfBoostersUsedInLevel(6);
    UiManager::userSpentCoinsForLevelClear(40);
    UiManager::totalTimeToClearThisLevel(37.5f);
    win->YouWin();

    const auto& events = GameAnalytics::Events();
    // One progression event and six design events. The assertion also guards the indexing below.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].kind, EventKind::Progression);
    EXPECT_EQ(events[0].status, ProgressionStatus::Complete);
    // The number is the level index plus one, padded to five digits.
    EXPECT_EQ(events[0].name, "Level 00001");
    // Names must match to the character: these have no space after "Level" and end in one, unlike
    // the progression name above.
    const std::pair<const char*, float> design[] = {
        {"Level00001 Hints ", 2},
        {"Level00001 Timer ", 1},
        {"Level00001 Darts ", 1},
        {"Level00001 Player Used Number of booster ", 6},
        {"Level00001 Used Bosster Coin Value ", 40},
        {"Level00001 Player Complete Time ", 37.5f},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(events[i + 1].kind, EventKind::Design);
        EXPECT_EQ(events[i + 1].name, design[i].first);
        EXPECT_FLOAT_EQ(events[i + 1].value, design[i].second);
    }
    EXPECT_EQ(gm->noOfHintUseInLevel(), 0);
    EXPECT_EQ(gm->noOfTimerUseInLeve(), 0);
    EXPECT_EQ(gm->NoOfDartUseInLevel(), 0);
    EXPECT_EQ(gm->NumberOfBoostersUsedInLevel(), 0);
    EXPECT_EQ(UiManager::userSpentCoinsForLevelClear(), 0);
    EXPECT_FLOAT_EQ(UiManager::totalTimeToClearThisLevel(), 0);
}

TEST_F(WinLoss, StreakRisesFromItsLevelAndAnyLossEndsIt) {
    // A win counts when the streak is enabled and the level index has reached enableAfter: with 2
    // set, index 2 goes from 0 to 1 while index 1 stays at 1. A loss sets the streak to 0 below
    // that level as well.
    struct Case {
        int level, enableAfter;
        bool enabled, won;
        int before, after;
        bool taskCounted;
    } cases[] = {
        {3, 2, true, true, 1, 2, true},
        {2, 2, true, true, 0, 1, true},
        {1, 2, true, true, 1, 1, false},   // below the streak level
        {5, 2, false, true, 1, 1, false},  // switched off
        {1, 2, true, false, 2, 0, false},  // a loss below the level still ends it
        {5, 2, true, false, 4, 0, false},
    };
    for (const auto& c : cases) {
        tasks.clear();
        // Index c.level needs one entry more than its number, for example six levels for index 5.
        std::vector<LvlCreator> levels(static_cast<std::size_t>(c.level + 1), Level({10}));
        Board(Level({10}));
        gm->levels = levels;
        gm->LevelReached(c.level);
        gm->winStreakEnableAfterLevel = c.enableAfter;
        gm->isWinStreakEnable = c.enabled;
        gm->consicutiveWinInt(c.before);
        gm->IsGamplay = true;
        if (c.won) {
            win->YouWin();
        } else {
            LoseNow();
            // The loss screen comes half a second after the loss, so the streak is read once that
            // has passed.
            eng.advance(0.6);
        }
        EXPECT_EQ(gm->consicutiveWinInt(), c.after) << "level " << c.level << (c.won ? " win" : " loss");
        EXPECT_EQ(std::count(tasks.begin(), tasks.end(), "NoOfWinStreaks"), c.taskCounted ? 1 : 0);
        // Routines still waiting would run on into the next case, and a set isAiWinGame would make
        // its win call do nothing.
        win->StopAllCoroutines();
        ai->StopAllCoroutines();
        ai->isAiWinGame = false;
        gm->IsPanelShow = false;
    }
}

TEST_F(WinLoss, WinScreenStarsAndBestStarsInTheirOrder) {
    Duel(10, 8);  // two stars
    GameManager::Curentlvl(0);
    const float chestBefore = GameManager::LvlChestCount();
    gm->Score = 25;
    win->YouWin();
    EXPECT_TRUE(gm->IsPanelShow);
    EXPECT_EQ(countDown->StarCount, 2);
    // Continue stays locked until the best stars are stored and the level has advanced, at about 2
    // s.
    EXPECT_FALSE(play->WinContinue->interactable);
    EXPECT_EQ(play->YourCoinTxt->text, "25");
    // The caption still names the level just won, index 0, because the advance comes later.
    EXPECT_EQ(play->NextLvlTxt->text, "Level 01");
    EXPECT_EQ(GameManager::Curentlvl(), 1);
    EXPECT_FLOAT_EQ(GameManager::LvlChestCount(), chestBefore + 1.0f);

    // The checks at 1.45 s and 1.55 s bracket the win screen's appearance at about 1.5 s.
    eng.advance(1.45);
    EXPECT_FALSE(play->WinScreen->activeSelf());
    eng.advance(0.1);
    EXPECT_TRUE(play->WinScreen->activeSelf());
    EXPECT_FALSE(gm->IsPanelShow);
    EXPECT_FALSE(win->isAiStop);
    // The screen is up, but the level must not have moved on yet.
    EXPECT_EQ(bestWhenAdvanced, -1);
    eng.advance(0.5);  // 2.05 s
    EXPECT_TRUE(gm->WinConfict->activeSelf());
    EXPECT_EQ(win->currentStarsNum, 2);
    EXPECT_EQ(bestWhenAdvanced, 2) << "stored under the level index before the advance";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Lv0", 0), 2);
    EXPECT_EQ(gm->LevelReached(), 1);
    EXPECT_EQ(tournamentStars, std::vector<int>{2});
    EXPECT_TRUE(play->WinContinue->interactable);

    // Stars from entry 2 down, one each 0.5 s after a first second.
    eng.advance(0.9);  // 2.95 s
    EXPECT_FALSE(stars[2]->activeSelf());
    eng.advance(0.1);
    EXPECT_TRUE(stars[2]->activeSelf());
    EXPECT_FALSE(stars[1]->activeSelf());
    eng.advance(0.5);
    EXPECT_TRUE(stars[1]->activeSelf());
    EXPECT_FALSE(gm->isStarDisplayedSuccess);
    eng.advance(1.0);
    // Two stars were earned, so entry 0 stays off to the end. The success flag waits for the
    // routine to finish and is not set by the last star at 3.55 s.
    EXPECT_FALSE(stars[0]->activeSelf());
    EXPECT_TRUE(gm->isStarDisplayedSuccess);
}

TEST_F(WinLoss, BestStarsNeverGoDown) {
    // Opponent counts of 9, 8 and 0 earn one, two and three stars. The larger of stored and earned
    // must remain: 3 against 1 keeps 3, while 1 against 3 becomes 3.
    struct Case {
        int stored, found, best;
    } cases[] = {{3, 9, 3}, {0, 8, 2}, {1, 0, 3}, {2, 9, 2}};
    for (const auto& c : cases) {
        // The previous pass advanced the level to 1; without this the stars would go to another
        // key than Lv0.
        gm->LevelReached(0);
        engine::PlayerPrefs::SetInt("Lv0", c.stored);
        Duel(10, c.found);
        win->YouWin();
        // Just past the 2 s mark at which the best stars are stored.
        eng.advance(2.1);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Lv0", 0), c.best) << "stored " << c.stored;
        win->StopAllCoroutines();
    }
}

TEST_F(WinLoss, ContinueDuringTheStarsFillsThemAtOnce) {
    Duel(10, 5);  // three stars
    bool continued = false;
    // The flag is passed as a pointer to a static function because a coroutine keeps its
    // parameters, while a lambda coroutine's captures live in the lambda and can be gone when it
    // runs.
    struct Flag {
        static engine::Routine Run(bool* flag) {
            *flag = true;
            co_return;
        }
    };
    win->neighbours.OnContinueAfterStarDisplay = [&continued] { return Flag::Run(&continued); };
    win->YouWin();
    eng.advance(3.2);  // one star counted in
    EXPECT_TRUE(stars[2]->activeSelf());
    win->ShowQuickStars();
    EXPECT_TRUE(continued);
    // Quick stars are drawn by changing the parent image's sprite, and the counted-in star objects
    // are hidden, including the one already shown.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(stars[i]->activeSelf());
        EXPECT_EQ(stars[i]->parent()->GetComponent<engine::Image>()->sprite, win->starFilled);
    }
    // Long enough for the star routine to have finished and set the flag, had it still been
    // running.
    eng.advance(3);
    EXPECT_FALSE(gm->isStarDisplayedSuccess) << "the star routine stopped";
    win->ResetStars();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stars[i]->parent()->GetComponent<engine::Image>()->sprite, win->starNormal);
}

TEST_F(WinLoss, QuickStarsFillOneEntryPerStarFromTheLast) {
    struct Case {
        int found;                  // the opponent's finds of ten
        // Filling starts at entry 2, so one star fills that entry alone and two stars fill 1 and
        // 2.
        std::vector<bool> filled;   // entries 0, 1, 2
    } cases[] = {{9, {false, false, true}}, {8, {false, true, true}}, {5, {true, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("opponent found " + std::to_string(c.found));
        Duel(10, c.found);
        win->YouWin();
        // Clears the sprites filled in the previous case. No time passes before the quick stars
        // are shown: YouWin has settled the count by the time it returns.
        win->ResetStars();
        win->ShowQuickStars();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(stars[i]->parent()->GetComponent<engine::Image>()->sprite == win->starFilled, c.filled[i])
                << "entry " << i;
        win->StopAllCoroutines();
        ai->StopAllCoroutines();
        gm->IsPanelShow = false;
    }
}

TEST_F(WinLoss, WinNamesFallBackToYouAndTheLevelsOpponent) {
    Duel(10, 2);
    win->YouWin();
    // Without a user name or a chosen opponent the slots fall back to "You" and the level's own
    // opponent.
    EXPECT_EQ(ai->AiComponentData[1].PlayerName->text, "You");
    EXPECT_EQ(ai->AiComponentData[1].ClientName->text, "Nadia");
    // The first win's routine is stopped before a second one starts on the same screen.
    win->StopAllCoroutines();
    PlayHooks::get().Username = [] { return std::string("mira"); };
    gm->opponentName = "Tomas";
    Duel(10, 2);
    win->YouWin();
    EXPECT_EQ(ai->AiComponentData[1].PlayerName->text, "mira");
    EXPECT_EQ(ai->AiComponentData[1].ClientName->text, "Tomas");
}

TEST_F(WinLoss, LossScreenNamesCountsAndEvent) {
    PlayHooks::get().PlaceholderOpponentName = [] { return std::string("Rowan"); };
    gm->isWinStreakEnable = true;
    gm->consicutiveWinInt(3);
    Duel(10, 0);
    // The loss screen must take over the text shown during play, so a recognisable 7 is put there.
    ai->FindByYou->text = "7";
    LoseNow();
    EXPECT_TRUE(gm->IsPanelShow);
    // The panel flag is set with the loss itself, while the analytics event and the screen follow
    // half a second later.
    EXPECT_TRUE(GameAnalytics::Events().empty());
    eng.advance(0.5);
    EXPECT_TRUE(play->LvlFailScreen->activeSelf());
    EXPECT_EQ(ai->AiComponentData[2].PlayerName->text, "You");
    EXPECT_EQ(ai->AiComponentData[2].ClientName->text, "Rowan");
    EXPECT_EQ(ai->F_FindByYou->text, "7");
    // The opponent's last find completes the set, so its count equals the ten items.
    EXPECT_EQ(ai->F_FindByOther->text, "10");
    EXPECT_EQ(play->CurrentLvlTxt->text, "Level 01");
    EXPECT_EQ(gm->consicutiveWinInt(), 0);
    // A loss leaves the level where it was.
    EXPECT_EQ(gm->LevelReached(), 0);
    ASSERT_EQ(GameAnalytics::Events().size(), 1u);
    EXPECT_EQ(GameAnalytics::Events()[0].status, ProgressionStatus::Fail);
    EXPECT_EQ(GameAnalytics::Events()[0].name, "Level Failed00001");
}

TEST_F(WinLoss, AWinCallAfterTheOpponentsLastFindChangesNothing) {
    Duel(10, 0);
    LoseNow();
    // The tap handling would call the win 0.3 s after a last tap.
    win->YouWin();
    // Three seconds pass both the win screen's 1.5 s and the storing of stars at 2 s, so a win
    // wrongly under way would show.
    eng.advance(3);
    EXPECT_TRUE(play->LvlFailScreen->activeSelf());
    EXPECT_FALSE(play->WinScreen->activeSelf());
    for (const auto& e : GameAnalytics::Events()) EXPECT_NE(e.status, ProgressionStatus::Complete);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Lv0", 0), 0);
}

TEST_F(WinLoss, DailyTasksOfTheWinAndTheLoss) {
    // The loss and win hooks share firstTimeWin: a loss raises it, and a win reads it and sets it
    // back to 0. A nonzero value therefore means a failed attempt came first.
    int firstTimeWin = 0, withoutMiss = 0;
    win->neighbours.IsDailyTaskAvailable = [] { return true; };
    win->neighbours.GetTempFirstTimeWin = [&] { return firstTimeWin; };
    win->neighbours.SetTempFirstTimeWin = [&](int v) { firstTimeWin = v; };
    win->neighbours.GetTempWithoutMiss = [&] { return withoutMiss; };
    win->neighbours.SetTempWithoutMiss = [&](int v) { withoutMiss = v; };
    ai->opponentNeighbours.IsDailyTaskAvailable = [] { return true; };
    ai->opponentNeighbours.DailyTaskId = [] { return std::string("NoOfFirstTimeWin"); };
    ai->opponentNeighbours.IncrementTempFirstTimeWin = [&] { ++firstTimeWin; };

    Duel(10, 0);
    LoseNow();
    eng.advance(0.6);
    EXPECT_EQ(firstTimeWin, 1);

    // Stands for two misses, which must keep the no-miss task from counting.
    withoutMiss = 2;
    Duel(10, 0);
    gm->IsPanelShow = false;
    win->YouWin();
    EXPECT_EQ(std::count(tasks.begin(), tasks.end(), "NoOfFirstTimeWin"), 0) << "a lost attempt today";
    EXPECT_EQ(std::count(tasks.begin(), tasks.end(), "NoOfLevelWithoutMiss"), 0) << "a miss this level";
    EXPECT_EQ(firstTimeWin, 0);
    EXPECT_EQ(withoutMiss, 0);
    win->StopAllCoroutines();
    // The previous win cleared both counters, so this one counts each task exactly once.
    Duel(10, 0);
    win->YouWin();
    EXPECT_EQ(std::count(tasks.begin(), tasks.end(), "NoOfFirstTimeWin"), 1);
    EXPECT_EQ(std::count(tasks.begin(), tasks.end(), "NoOfLevelWithoutMiss"), 1);
}

}  // namespace
}  // namespace opponent_test
