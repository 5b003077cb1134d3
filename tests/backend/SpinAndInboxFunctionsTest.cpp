// The daily spin wheel and the inbox of gifts over the embedded back-end with
// the title's own seed, the server clock and the wheel's draws fixed.
#include "server/EconomyFunctions.h"
#include "server/Store.h"
#include "tests/backend/FunctionFixture.h"

using namespace backendtest;

namespace {

class SpinAndInboxTest : public TitleSeedTest {
protected:
    void SetUp() override {
        TitleSeedTest::SetUp();
        server::registerEconomyFunctions(srv(), {.spinSeed = 7});
        srv().clock().set(engine::DateTime::fromCivil(2026, 3, 5, 18, 0, 0));
    }
    engine::Json balances() {
        auto r = call("loadVirtualCurrency");
        return r.hasResult() ? (*r.functionResult)["response"] : engine::Json();
    }
    backend::FunctionReply spin(const char* table = "SpinWheel1") {
        return call("evaluateSpinWheel", engine::Json{{"spinWheelName", table}});
    }
    engine::Json gifts() {
        auto r = call("CheckForCoinsGift");
        EXPECT_TRUE(r.hasResult());
        return r.hasResult() ? *r.functionResult : engine::Json();
    }
};

TEST_F(SpinAndInboxTest, ThreeTablesOfEightNodesAndAnUnknownNameHasNoResult) {
    loginCustom("tables");
    for (const char* name : {"SpinWheel1", "SpinWheel2", "SpinWheel3"}) {
        SCOPED_TRACE(name);
        auto r = call("getSpinWheelInfo", engine::Json{{"spinWheelName", name}});
        ASSERT_TRUE(r.hasResult());
        EXPECT_EQ((*r.functionResult)["TableId"], name);
        ASSERT_EQ((*r.functionResult)["Nodes"].size(), 8u);
        for (const auto& node : (*r.functionResult)["Nodes"]) EXPECT_GT(node["Weight"].get<double>(), 0);
    }
    auto none = call("getSpinWheelInfo");
    ASSERT_TRUE(none.hasResult());
    EXPECT_EQ((*none.functionResult)["TableId"], "SpinWheel1");
    for (const char* bad : {"SpinWheel4", "WelcomeGift", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(call("getSpinWheelInfo", engine::Json{{"spinWheelName", bad}}).hasResult());
    }
}

TEST_F(SpinAndInboxTest, FiveSpinsADayEachTakingOneAndPayingItsDrawnPrize) {
    loginCustom("spinner");
    auto table = call("getSpinWheelInfo");
    ASSERT_TRUE(table.hasResult());
    std::set<std::string> prizes;
    for (const auto& node : (*table.functionResult)["Nodes"]) prizes.insert(node["ResultItem"].get<std::string>());
    for (int left = 4; left >= 0; --left) {
        SCOPED_TRACE(left);
        const engine::Json before = balances();
        auto r = spin();
        ASSERT_TRUE(r.hasResult());
        const std::string prize = r.functionResult->get<std::string>();
        EXPECT_TRUE(prizes.count(prize)) << prize;
        const engine::Json after = balances();
        EXPECT_EQ(after["SW"], std::to_string(left));
        // The prize is credited on the server: "50_coins_SpinWheel" is 50 more "CO".
        const int amount = std::stoi(prize);
        const std::string code = prize.find("coins") != std::string::npos   ? "CO"
                                 : prize.find("hint") != std::string::npos  ? "HT"
                                 : prize.find("timer") != std::string::npos ? "TM"
                                                                            : "DT";
        EXPECT_EQ(std::stoi(after[code].get<std::string>()), std::stoi(before[code].get<std::string>()) + amount);
    }
    const engine::Json spent = balances();
    EXPECT_FALSE(spin().hasResult()) << "a sixth spin";
    EXPECT_EQ(balances(), spent);

    auto timer = call("LoadTimerForSpinWheel");
    ASSERT_TRUE(timer.hasResult());
    EXPECT_EQ(*timer.functionResult, (engine::Json{{"needsToRecharge", true}, {"secondsToRecharge", 6 * 3600}}));

    srv().clock().set(engine::DateTime::fromCivil(2026, 3, 5, 23, 59, 59));
    EXPECT_EQ(balances()["SW"], "0") << "the same server day";
    srv().clock().set(engine::DateTime::fromCivil(2026, 3, 6, 0, 0, 0));
    EXPECT_EQ(balances()["SW"], "5");
    timer = call("LoadTimerForSpinWheel");
    EXPECT_EQ(*timer.functionResult, (engine::Json{{"needsToRecharge", false}, {"secondsToRecharge", 0}}));
}

// A spin that names itself is the same spin however often it is sent: its
// first prize, one spin taken, one prize credited.
TEST_F(SpinAndInboxTest, ANamedSpinSentAgainAnswersItsPrizeAndTakesNothingMore) {
    loginCustom("named");
    auto named = [&](const char* id) {
        return call("evaluateSpinWheel", engine::Json{{"spinWheelName", "SpinWheel1"}, {"spinId", id}});
    };
    auto first = named("spin-a");
    ASSERT_TRUE(first.hasResult());
    const engine::Json after = balances();
    EXPECT_EQ(after["SW"], "4");
    for (int i = 0; i < 2; ++i) {
        auto again = named("spin-a");
        ASSERT_TRUE(again.hasResult());
        EXPECT_EQ(*again.functionResult, *first.functionResult);
        EXPECT_EQ(balances(), after);
    }
    ASSERT_TRUE(named("spin-b").hasResult());
    EXPECT_EQ(balances()["SW"], "3") << "another name is another spin";
    EXPECT_FALSE(call("evaluateSpinWheel", engine::Json{{"spinId", std::string(65, 'x')}}).hasResult())
        << "a name longer than a name";
}

TEST_F(SpinAndInboxTest, TheRefillCountsFromTheDayTheSpinsFellBelowFiveAndMoreThanFiveStays) {
    auto me = loginCustom("refill");
    ASSERT_TRUE(spin().hasResult());  // 4 left, on March 5
    srv().clock().set(engine::DateTime::fromCivil(2026, 3, 6, 9, 0, 0));
    auto timer = call("LoadTimerForSpinWheel");  // the first read of the next day refills
    EXPECT_EQ(*timer.functionResult, (engine::Json{{"needsToRecharge", false}, {"secondsToRecharge", 0}}));
    EXPECT_EQ(balances()["SW"], "5");

    srv().withStore([&](server::Store& s) { s.addCurrency(me.playerId, "SW", 3); });
    ASSERT_TRUE(spin().hasResult());
    srv().clock().set(engine::DateTime::fromCivil(2026, 3, 8, 9, 0, 0));
    EXPECT_EQ(balances()["SW"], "7") << "a balance above five stays";
}

TEST_F(SpinAndInboxTest, ASpinOfAnUnknownTableOrWithoutSpinsTakesNothing) {
    auto me = loginCustom("refused");
    const engine::Json before = balances();
    EXPECT_FALSE(spin("SpinWheel9").hasResult());
    EXPECT_FALSE(call("evaluateSpinWheel", engine::Json{{"spinWheelName", 3}}).hasResult());
    EXPECT_EQ(balances(), before);
    srv().withStore([&](server::Store& s) { s.subtractCurrency(me.playerId, "SW", 5); });
    const engine::Json none = balances();
    EXPECT_FALSE(spin().hasResult());
    EXPECT_EQ(balances(), none);
}

TEST_F(SpinAndInboxTest, TheSameSeedDrawsTheSamePrizes) {
    auto draw = [&](const std::string& who) {
        loginCustom(who);
        std::vector<std::string> out;
        for (int i = 0; i < 5; ++i) out.push_back(spin().functionResult->get<std::string>());
        return out;
    };
    const auto first = draw("first");
    reopen();
    server::registerEconomyFunctions(srv(), {.spinSeed = 7});
    srv().clock().set(engine::DateTime::fromCivil(2026, 3, 5, 18, 0, 0));
    EXPECT_EQ(draw("second"), first);
}

TEST_F(SpinAndInboxTest, ANewAccountFindsTheWelcomeGiftAgedByTheServerClock) {
    loginCustom("welcome");
    engine::Json list = gifts();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["Message"], "Welcome to Mirevale!");
    EXPECT_EQ(list[0]["RemainingTime"], "0");
    EXPECT_FALSE(list[0]["InstanceId"].get<std::string>().empty());
    EXPECT_EQ(list[0]["items"], (engine::Json::array({{{"itemId", "Coins"}, {"itemName", "Coins"}, {"number", 100}},
                                                      {{"itemId", "Hint"}, {"itemName", "Hint"}, {"number", 2}}})));
    srv().clock().advance(3725);
    EXPECT_EQ(gifts()[0]["RemainingTime"], "3725");
    loginCustom("welcome");  // a later login opens no new account
    EXPECT_EQ(gifts().size(), 1u);
}

TEST_F(SpinAndInboxTest, AGiftOpensOnceAndOnlyForItsOwner) {
    auto owner = loginCustom("owner");
    const std::string id = gifts()[0]["InstanceId"];
    const engine::Json ownerBefore = balances();

    loginCustom("stranger");
    const engine::Json strangerBefore = balances();
    EXPECT_FALSE(call("OpenCoinsGift", engine::Json{{"InstanceId", id}}).hasResult());
    EXPECT_EQ(balances(), strangerBefore);

    loginCustom("owner");
    EXPECT_EQ(balances(), ownerBefore);
    auto opened = call("OpenCoinsGift", engine::Json{{"InstanceId", id}});
    ASSERT_TRUE(opened.hasResult());
    EXPECT_EQ((*opened.functionResult)["response"]["CO"], "300");  // the balances, as "loadVirtualCurrency" answers
    EXPECT_EQ((*opened.functionResult)["response"]["HT"], "5");
    EXPECT_EQ(gifts(), engine::Json::array());
    // A second claim (the first one's answer was lost) answers the balances and credits nothing.
    auto again = call("OpenCoinsGift", engine::Json{{"InstanceId", id}});
    ASSERT_TRUE(again.hasResult()) << "a second claim";
    EXPECT_EQ((*again.functionResult)["response"]["CO"], "300");
    for (const auto& args : {engine::Json::object(), engine::Json{{"InstanceId", ""}}, engine::Json{{"InstanceId", 5}}})
        EXPECT_FALSE(call("OpenCoinsGift", args).hasResult()) << args.dump();
    EXPECT_EQ(balances()["CO"], "300");

    // Gifts added by server code show in reply order and open one by one.
    srv().withStore([&](server::Store& s) {
        server::addGift(s, owner.playerId, {{"Message", "A"}, {"items", {{{"itemName", "Darts"}, {"number", 2}}}}},
                        srv().clock().now());
        server::addGift(s, owner.playerId, {{"Message", "B"}}, srv().clock().now());
    });
    engine::Json list = gifts();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["Message"], "A");
    EXPECT_EQ(list[1]["Message"], "B");
    ASSERT_TRUE(call("OpenCoinsGift", engine::Json{{"InstanceId", list[0]["InstanceId"]}}).hasResult());
    EXPECT_EQ(balances()["DT"], "2");
    EXPECT_EQ(gifts().size(), 1u);
}

}  // namespace
