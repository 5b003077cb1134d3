// The daily event's server functions with the title's own task table, against
// a fixed server clock: progress per caller and day (each step of a round
// played), the cap, the claim paid once a day and only when the steps are
// done, and the end of the day.
#include "server/DailyEventFunctions.h"
#include "tests/backend/FunctionFixture.h"

using namespace backendtest;

// Calls the daily event functions as a logged-in player while the server clock stands at a time
// the test picks, so the test decides which day and which task is current. The base set-up runs
// first, then the functions are registered, the clock is set and the player logs in. Tests play
// and report steps, claim the prize, and compare replies with balances read from the store. Later
// days are reached by moving the clock relative to day0.
class DailyEventFunctionsTest : public TitleSeedTest {
protected:
    void SetUp() override {
        TitleSeedTest::SetUp();
        server::registerDailyEventFunctions(srv());
        srv().clock().set(day0);
        playerId = loginCustom("first").playerId;
    }
    // A failed call is recorded with the server's message and gives back an empty Json, so this is
    // for calls that must succeed; expected refusals use callEntity directly.
    engine::Json result(const std::string& name) {
        auto r = callEntity(name);
        EXPECT_TRUE(r.hasResult()) << name << ": " << r.errorMessage;
        return r.hasResult() ? *r.functionResult : engine::Json();
    }
    // A step of a round just played.
    engine::Json step() {
        playRound();
        return result("CompletedSingleObjective");
    }
    int coins(const std::string& id) {
        return srv().withStore([&](server::Store& s) { return s.balance(id, "CO"); });
    }
    // A day whose task is the table's first ("NoOfClearedLevel", three steps), at 10:00.
    static engine::DateTime firstTaskDay() {
        engine::DateTime t = engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0);
        // Steps back by the day number's remainder: a day number ending in remainder 4 moves back
        // 4 days, leaving a multiple of 9.
        return t.addDays(-static_cast<double>(t.dayNumber() % 9));
    }
    const engine::DateTime day0 = firstTaskDay();
    std::string playerId;
};

TEST_F(DailyEventFunctionsTest, TodaysTaskComesFromTheServersDayAndEachCallerHasItsOwnProgress) {
    engine::Json today = result("GetTodayEventDetails");
    EXPECT_EQ(today["Id"], "NoOfClearedLevel");
    EXPECT_EQ(today["totalTasks"], 3);
    EXPECT_EQ(today["completedTasks"], 0);
    EXPECT_EQ(today["objectiveId"], day0.dayNumber());
    EXPECT_EQ(step()["completedTasks"], 1);
    EXPECT_EQ(step()["completedTasks"], 2);

    loginCustom("second");
    EXPECT_EQ(result("GetTodayEventDetails")["completedTasks"], 0);
    EXPECT_EQ(step()["completedTasks"], 1);
    // Logging in as "first" again must find its two steps, untouched by the one "second" made.
    loginCustom("first");
    EXPECT_EQ(result("GetTodayEventDetails")["completedTasks"], 2);
}

TEST_F(DailyEventFunctionsTest, StepsStopAtTheTasksCountAndTheClaimPaysOnceOnlyWhenAllAreDone) {
    const int before = coins(playerId);
    auto early = callEntity("CompletedAllObjectives");
    EXPECT_FALSE(early.hasResult());
    EXPECT_EQ(coins(playerId), before);

    // Two steps more than the task has: the extra calls must still succeed, yet add nothing.
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(result("GetTodayEventDetails")["completedTasks"], 3);

    engine::Json paid = result("CompletedAllObjectives");
    EXPECT_EQ(paid["coinsGranted"], server::kDailyEventPrizeCoins);
    EXPECT_EQ(coins(playerId), before + 100);

    auto again = callEntity("CompletedAllObjectives");
    EXPECT_FALSE(again.hasResult());
    EXPECT_EQ(again.errorMessage, server::kDailyEventAlreadyClaimed);
    EXPECT_EQ(coins(playerId), before + 100);
}

TEST_F(DailyEventFunctionsTest, ANewServerDayBringsTheNextTaskWithItsOwnProgressAndClaim) {
    for (int i = 0; i < 3; ++i) step();
    result("CompletedAllObjectives");

    srv().clock().set(day0.addDays(1));
    engine::Json next = result("GetTodayEventDetails");
    EXPECT_EQ(next["Id"], "NoOfStar");
    EXPECT_EQ(next["completedTasks"], 0);
    EXPECT_EQ(next["objectiveId"], day0.dayNumber() + 1);
    // Read after the first day's claim, so the 100 below can come only from the second day's.
    const int before = coins(playerId);
    for (int i = 0; i < next["totalTasks"].get<int>(); ++i) step();
    EXPECT_EQ(result("CompletedAllObjectives")["coinsGranted"], 100);
    EXPECT_EQ(coins(playerId), before + 100);

    srv().clock().set(day0.addDays(9));  // the table comes round again: same id, a new day
    engine::Json round = result("GetTodayEventDetails");
    EXPECT_EQ(round["Id"], "NoOfClearedLevel");
    EXPECT_EQ(round["completedTasks"], 0);
    EXPECT_NE(round["objectiveId"], day0.dayNumber());
}

TEST_F(DailyEventFunctionsTest, TheEndTimeIsTheSecondsLeftOfTheServersDayAsText) {
    struct Case {
        double hoursAfterTen;
        // At 10:00 there are 14 hours left, 14 * 3600 = 50400. Adding 13.999722 hours leaves about
        // one second, and 14 hours lands on midnight, which counts as a whole new day and not as
        // 0.
        const char* left;
    } cases[] = {{0, "50400"}, {13, "3600"}, {13.999722, "1"}, {14, "86400"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        srv().clock().set(day0.addSeconds(c.hoursAfterTen * 3600));
        auto r = callEntity("GetDailyEventEndTime");
        ASSERT_TRUE(r.hasResult());
        EXPECT_EQ(r.resultText(), std::string(c.left));
    }
}
