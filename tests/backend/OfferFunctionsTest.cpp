// The offers', seasons' and energy's server functions against a fixed server
// clock: one offer record per player, periods on the server's clock.
#include "server/EconomyFunctions.h"
#include "tests/backend/FunctionFixture.h"

using namespace backendtest;

// Each test plays one player on a seeded title with the server clock fixed at t0, and moves that
// clock to make periods run, end and restart. The functions answer with a list of all offers, from
// which offerOf picks one by product, and left turns its two times into the seconds remaining.
// Energy tests set the balance in the store first, so that the cost of a call can be checked
// exactly.
class OfferFunctionsTest : public TitleSeedTest {
protected:
    void SetUp() override {
        TitleSeedTest::SetUp();
        server::registerEconomyFunctions(srv());
        srv().clock().set(t0);
        playerId = loginCustom("offers").playerId;
    }
    // The offer of that product in a list reply.
    static engine::Json offerOf(const backend::FunctionReply& r, const std::string& product) {
        // A failed call or a product not in the list gives a null value. Reading isEligible as a
        // bool from that throws, so a missing offer fails the test and does not pass for one that
        // is not eligible.
        if (!r.functionResult || !r.functionResult->is_array()) return {};
        for (const auto& o : *r.functionResult)
            if (o.value("realProduct", "") == product) return o;
        return {};
    }
    // Seconds from the offer's start to its end as sent: the time left.
    static std::int64_t left(const engine::Json& offer) {
        auto s = engine::DateTime::parse(offer.value("startTime", ""));
        auto e = engine::DateTime::parse(offer.value("endTime", ""));
        // -1 stands for a time that is absent or cannot be parsed; no test expects it, so the
        // comparison fails.
        return s && e ? e->toUnix() - s->toUnix() : -1;
    }
    const engine::DateTime t0 = engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0);
    std::string playerId;
    // The two differ in what the tests need: starter belongs to level 1 and restarts after its
    // end, weekend belongs to level 5 and does not.
    const std::string starter = "com.mirevale.offer1", weekend = "com.mirevale.offer2";
};

TEST_F(OfferFunctionsTest, EligibilityStartsAPeriodOnTheServersClockThatTheListCountsDown) {
    EXPECT_FALSE(offerOf(call("GetLimitedTimeOfferProductsForPlayers"), starter)["isEligible"].get<bool>());
    auto made = call("MakePlayerEligibleForThisDiscountedProduct", engine::Json{{"Level", 1}});
    ASSERT_TRUE(made.hasResult()) << made.errorMessage;
    auto o = offerOf(made, starter);
    EXPECT_TRUE(o["isEligible"].get<bool>());
    EXPECT_EQ(o["startTime"], t0.text());
    EXPECT_EQ(left(o), 24 * 3600);
    EXPECT_FALSE(offerOf(made, weekend)["isEligible"].get<bool>());  // another level's

    srv().clock().set(t0.addHours(1));
    // 24 hours less the one that has passed. The end stays where it was, so the time left shrinks
    // with the clock.
    EXPECT_EQ(left(offerOf(call("GetLimitedTimeOfferProductsForPlayers"), starter)), 23 * 3600);
    // A second call keeps the running end.
    EXPECT_EQ(left(offerOf(call("MakePlayerEligibleForThisDiscountedProduct", engine::Json{{"Level", 1}}), starter)), 23 * 3600);

    // Past its end a restartable offer gets a new period at the next list.
    srv().clock().set(t0.addHours(25));
    // One hour past the old end the offer has a full 24 hours again: the new period counts from
    // this listing and not from the old end, which would leave 23.
    o = offerOf(call("GetLimitedTimeOfferProductsForPlayers"), starter);
    EXPECT_TRUE(o["isEligible"].get<bool>());
    EXPECT_EQ(left(o), 24 * 3600);
}

TEST_F(OfferFunctionsTest, AnEndedOfferThatDoesNotRestartIsNotEligibleAgain) {
    ASSERT_TRUE(offerOf(call("MakePlayerEligibleForThisDiscountedProduct", engine::Json{{"Level", 5}}), weekend)["isEligible"].get<bool>());
    // By now the weekend offer's period is over. Neither listing it nor reaching its level again
    // may open another.
    srv().clock().set(t0.addHours(3));
    EXPECT_FALSE(offerOf(call("GetLimitedTimeOfferProductsForPlayers"), weekend)["isEligible"].get<bool>());
    EXPECT_FALSE(offerOf(call("MakePlayerEligibleForThisDiscountedProduct", engine::Json{{"Level", 5}}), weekend)["isEligible"].get<bool>());
}

TEST_F(OfferFunctionsTest, ALevelNoOfferHoldsChangesNothingAndABadLevelIsRefused) {
    auto r = call("MakePlayerEligibleForThisDiscountedProduct", engine::Json{{"Level", 3}});
    // A level without an offer is a valid question: it gets the usual list, with nothing eligible
    // in it.
    ASSERT_TRUE(r.hasResult());
    for (const auto& o : *r.functionResult) EXPECT_FALSE(o["isEligible"].get<bool>()) << o.dump();
    // A negative number, a fraction, a number sent as text, and no level at all. The text "1"
    // would start the starter offer if it were converted, which the last check of this test rules
    // out.
    const engine::Json bad[] = {{{"Level", -1}}, {{"Level", 1.5}}, {{"Level", "1"}}, engine::Json::object()};
    for (const auto& args : bad) EXPECT_FALSE(call("MakePlayerEligibleForThisDiscountedProduct", args).hasResult()) << args.dump();
    EXPECT_FALSE(offerOf(call("GetLimitedTimeOfferProductsForPlayers"), starter)["isEligible"].get<bool>());
}

TEST_F(OfferFunctionsTest, OfferProductsCarryTheirPercentOffAndTheSeasonsTimerFollowsTheClock) {
    auto items = call("getLimitedOfferItems");
    ASSERT_TRUE(items.hasResult());
    const auto& store = (*items.functionResult)["Store"];
    ASSERT_EQ(store.size(), 2u);
    // The original price is sent as text, while PercentageOff below is a number; the comparisons
    // hold to both types.
    EXPECT_EQ(store[0]["CustomData"]["originalPrice"], "998");
    EXPECT_EQ(store[1]["CustomData"]["originalPrice"], "665");
    EXPECT_EQ(store[1]["CustomData"]["PercentageOff"], 25);

    // The timer is the number of seconds to the season's end. At midnight on 31 January one day is
    // left, 86400 s; at midnight on 1 February it is 0, as it is on 30 November, outside the
    // season.
    const struct {
        engine::DateTime now;
        std::int64_t timer;
    } cases[] = {{engine::DateTime::fromCivil(2026, 11, 30, 0, 0, 0), 0},
                 {engine::DateTime::fromCivil(2027, 1, 31, 0, 0, 0), 86400},
                 {engine::DateTime::fromCivil(2027, 2, 1, 0, 0, 0), 0}};
    for (const auto& c : cases) {
        srv().clock().set(c.now);
        auto r = call("getSeasonalItems");
        ASSERT_TRUE(r.hasResult());
        EXPECT_EQ((*r.functionResult)["Store"][0]["CustomData"]["timer"], c.timer) << c.now.text();
    }
}

// A full energy balance (the title's 10, a point each 600 s) is asked about
// again a whole period later, not every second.
TEST_F(OfferFunctionsTest, AFullEnergyBalanceIsAskedAboutAgainAPeriodLater) {
    // Checked first, because the answer below depends on a new player starting with a full
    // balance.
    ASSERT_EQ(srv().withStore([&](server::Store& s) { return s.balance(playerId, "EN"); }), 10);
    auto next = call("GetEnergyUpdateTime");
    ASSERT_TRUE(next.hasResult());
    EXPECT_EQ(next.functionResult->get<int>(), 600);
}

TEST_F(OfferFunctionsTest, EnergyTakesTheConsumptionOfTheCallersLevelWhenTheBalanceCoversIt) {
    srv().withStore([&](server::Store& s) {
        // The level is written straight into the player's read-only data, where the server looks
        // it up; the call itself sends no level.
        s.setData(playerId, server::DataSpace::ReadOnly, "PlayerData", R"({"Level":2})");
        const int have = s.balance(playerId, "EN");
        // Brings the balance to exactly 5, whatever the title grants: from 10 it takes 5.
        s.subtractCurrency(playerId, "EN", have - 5);
    });
    auto r = call("deductEnergy");
    ASSERT_TRUE(r.hasResult()) << r.errorMessage;
    // Level 2 costs 2, so 5 becomes 3. Taking 2 more by hand leaves 1, which is too little for
    // another call.
    EXPECT_EQ((*r.functionResult)["response"]["Balance"], 3);
    srv().withStore([&](server::Store& s) { s.subtractCurrency(playerId, "EN", 2); });
    EXPECT_FALSE(call("deductEnergy").hasResult());  // 1 left, 2 needed
    // The refused call took nothing, not even the single point that was there.
    EXPECT_EQ(srv().withStore([&](server::Store& s) { return s.balance(playerId, "EN"); }), 1);

    auto levels = call("GetLevels");
    ASSERT_TRUE(levels.hasResult());
    // The list starts at level 1, so index 1 is level 2, and its cost is the one taken above.
    EXPECT_EQ((*levels.functionResult)["PlayerLevelsSetup"][1]["Consumption"], 2);
    auto next = call("GetEnergyUpdateTime");
    ASSERT_TRUE(next.hasResult());
    // With the balance below full, the wait is at least a second and at most one whole period of
    // 600 s.
    EXPECT_GE(next.functionResult->get<int>(), 1);
    EXPECT_LE(next.functionResult->get<int>(), 600);
}
