// The infinite-life, VIP and login-stamp server functions against a fixed
// server clock: tokens bought with a balance, periods kept on the server.
#include "server/EconomyFunctions.h"
#include "tests/backend/FunctionFixture.h"

using namespace backendtest;

// Each test drives the economy functions as one logged-in player on a seeded title whose clock
// stands still at t0. Tokens are put straight into the store, spent through a server function, and
// the whole reply is compared with the one period() builds. Time moves only where a test sets the
// clock, so start and end are checked to the second.
class LifePeriodFunctionsTest : public TitleSeedTest {
protected:
    void SetUp() override {
        TitleSeedTest::SetUp();
        server::registerEconomyFunctions(srv());
        // Set before the login, so the session is dated from t0 too and its age does not depend on
        // the day the test runs.
        srv().clock().set(t0);
        playerId = loginCustom("lives").playerId;
    }
    int balance(const char* code) {
        return srv().withStore([&](server::Store& s) { return s.balance(playerId, code); });
    }
    void grant(const char* code, int n) {
        srv().withStore([&](server::Store& s) { s.addCurrency(playerId, code, n); });
    }
    // The exact reply expected. startTime is the moment of the call, not the moment the period
    // began, and with running false the end argument is ignored and both times are now. Asked at
    // 13:00 about a period that ends at 16:00, it gives 13:00 to 16:00.
    engine::Json period(bool running, engine::DateTime now, engine::DateTime end) {
        return engine::Json{{"startTime", now.text()}, {"endTime", (running ? end : now).text()}, {"useBonusLife", running}};
    }

    const engine::DateTime t0 = engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0);
    std::string playerId;
};

TEST_F(LifePeriodFunctionsTest, ATokenStartsAPeriodOnceAndItEndsOnTheServersClock) {
    grant("B2", 1);
    auto r = call("ConsumeB2");
    ASSERT_TRUE(r.hasResult()) << r.errorMessage;
    EXPECT_EQ(*r.functionResult, period(true, t0, t0.addHours(6)));
    EXPECT_EQ(balance("B2"), 0);

    auto again = call("ConsumeB2");  // no token left: no result, no change
    EXPECT_FALSE(again.hasResult());
    EXPECT_EQ(balance("B2"), 0);
    EXPECT_EQ(*call("CheckIfExpired").functionResult, period(true, t0, t0.addHours(6)));

    srv().clock().set(t0.addHours(3));  // ending it early is refused: the running period answers
    EXPECT_EQ(*call("ExpireBonusLife").functionResult, period(true, t0.addHours(3), t0.addHours(6)));
    EXPECT_EQ(*call("CheckIfExpired").functionResult, period(true, t0.addHours(3), t0.addHours(6)));

    // The end itself no longer belongs to the period: six hours after t0, to the second, it has
    // stopped.
    srv().clock().set(t0.addHours(6));
    EXPECT_FALSE((*call("CheckIfExpired").functionResult)["useBonusLife"].get<bool>());
    EXPECT_EQ(*call("ExpireBonusLife").functionResult, period(false, t0.addHours(6), t0));
}

// A purchase's token is taken for the grant that names it once: sent again
// (its answer was lost), it answers the period and takes no second token.
TEST_F(LifePeriodFunctionsTest, ATokenTakenForANamedGrantIsTakenOnce) {
    // Two tokens are held so that a second taking would show: the balance would be 0 after the
    // repeated call, not 1.
    grant("B2", 2);
    const engine::Json forGrant{{"grant", "T1#4"}};
    auto first = call("ConsumeB2", forGrant);
    ASSERT_TRUE(first.hasResult()) << first.errorMessage;
    EXPECT_EQ(*first.functionResult, period(true, t0, t0.addHours(6)));
    auto again = call("ConsumeB2", forGrant);
    ASSERT_TRUE(again.hasResult());
    EXPECT_EQ(*again.functionResult, period(true, t0, t0.addHours(6)));
    EXPECT_EQ(balance("B2"), 1);
    ASSERT_TRUE(call("ConsumeB2", engine::Json{{"grant", "T2#4"}}).hasResult()) << "another grant takes its own";
    EXPECT_EQ(balance("B2"), 0);
    // Two grants of six hours join into twelve; had the repeated call counted as well, this would
    // be eighteen.
    EXPECT_EQ(*call("CheckIfExpired").functionResult, period(true, t0, t0.addHours(12)));
}

// The rows build on each other, so their order matters: 2 hours, then 2 + 12 = 14, then 14 + 24 =
// 38. The clock stays at t0 throughout, so each end is counted from there.
TEST_F(LifePeriodFunctionsTest, TokensAddTheirHoursToTheRunningPeriod) {
    struct Case {
        const char* function;
        const char* code;  // nullptr: the server's own 24-hour count
        double hoursAfter;
    } cases[] = {{"ConsumeB1", "B1", 2}, {"ConsumeB3", "B3", 14}, {"ConsumeB4", nullptr, 38}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        // Called before the token is credited; hours added by this refused call would also show in
        // the end time checked below.
        EXPECT_FALSE(call(c.function).hasResult());  // none held yet
        if (c.code)
            grant(c.code, 1);
        else
            srv().withStore([&](server::Store& s) {
                // creditDayTokens works on a function context, so one is put together here for
                // this player, with t0 as its time.
                server::ServerClock clock;
                server::FunctionContext ctx{playerId, "", s, clock, t0, "grant", false, false, std::nullopt};
                server::creditDayTokens(ctx, 1);
            });
        auto r = call(c.function);
        ASSERT_TRUE(r.hasResult()) << r.errorMessage;
        EXPECT_EQ(*r.functionResult, period(true, t0, t0.addHours(c.hoursAfter)));
    }
}

TEST_F(LifePeriodFunctionsTest, VipIsNotGrantedWithoutAReceiptAndTheLoginStampIsTheServersNow) {
    EXPECT_FALSE(call("awardVip").hasResult());
    auto vip = call("getVipTime");
    ASSERT_TRUE(vip.hasResult());
    EXPECT_FALSE((*vip.functionResult)["canUseVip"].get<bool>());

    auto stamp = call("RegisterUserLoginTimeStamp");
    ASSERT_TRUE(stamp.hasResult());
    EXPECT_EQ((*stamp.functionResult)["loginTime"], t0.text());
    // Read back from the store, so the test proves the stamp was kept and not just answered.
    auto stored = srv().withStore([&](server::Store& s) {
        return s.getData(playerId, server::DataSpace::ReadOnly, {"LastLoginTime"});
    });
    ASSERT_EQ(stored.count("LastLoginTime"), 1u);
    EXPECT_EQ(stored["LastLoginTime"].value, t0.text());
}
