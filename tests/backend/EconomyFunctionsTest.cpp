// The economy's server functions over the embedded back-end with the title's
// own seed: balances per caller and spends that check their amount.
#include "server/EconomyFunctions.h"
#include "tests/backend/FunctionFixture.h"

using namespace backendtest;

// Spends and reads a player's currencies through the registered economy functions, over the
// title's own seed. The base set-up reopens the back-end on that seed first, and the functions are
// registered after it. A call carries no player: it acts for whoever `loginCustom` logged in last,
// so the tests switch accounts by logging in again. Expected balances are worked out from the
// seed, for example 200 coins, and are read back with a separate call after a spend.
class EconomyFunctionsTest : public TitleSeedTest {
protected:
    void SetUp() override {
        TitleSeedTest::SetUp();
        server::registerEconomyFunctions(srv());
    }
    // Needs a logged-in player. When the call gives no result, the failed expectation is recorded
    // and an empty Json comes back, so the missing optional is never dereferenced.
    engine::Json balances() {
        auto r = call("loadVirtualCurrency");
        EXPECT_TRUE(r.hasResult());
        return r.hasResult() ? (*r.functionResult)["response"] : engine::Json();
    }
};

TEST_F(EconomyFunctionsTest, ANewAccountHasTheSeedsBalancesAndEachCallerSeesItsOwn) {
    const engine::Json seeded = {{"CO", "200"}, {"LF", "5"}, {"EN", "10"}, {"HT", "3"}, {"SW", "5"},
                                 {"TM", "0"},   {"B1", "0"}, {"B2", "0"},  {"B3", "0"}, {"DT", "0"}};
    loginCustom("first");
    EXPECT_EQ(balances(), seeded);  // all ten codes, in order, as decimal text
    ASSERT_TRUE(call("deductCoins", engine::Json{{"amount", 50}}).hasResult());
    EXPECT_EQ(balances()["CO"], "150");

    loginCustom("second");
    EXPECT_EQ(balances(), seeded);
    // The same custom name leads back to the same account: 200 - 50 = 150 is still there after
    // another player's session.
    loginCustom("first");
    EXPECT_EQ(balances()["CO"], "150");
}

TEST_F(EconomyFunctionsTest, SpendsTakeTheirUnitOrAmountAndAReloadShowsTheNewBalance) {
    // The rows share one account and run in order, so the coin rows build on each other: 200 - 30
    // = 170, then 170 - 170 = 0. Hints and lives take one unit without arguments: 3 to 2 and 5 to
    // 4.
    struct Case {
        const char* function;
        std::optional<engine::Json> args;
        const char* code;
        int balance;
    } cases[] = {
        {"deductHints", std::nullopt, "HT", 2},
        {"deductLife", std::nullopt, "LF", 4},
        {"deductCoins", engine::Json{{"amount", 30}}, "CO", 170},
        {"deductCoins", engine::Json{{"amount", 170}}, "CO", 0},  // the whole balance
    };
    loginCustom("spender");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        auto r = call(c.function, c.args);
        ASSERT_TRUE(r.hasResult()) << r.errorMessage;
        EXPECT_EQ(*r.functionResult, (engine::Json{{"response", {{"VirtualCurrency", c.code}, {"Balance", c.balance}}}}));
        // The spend answers with a number, but the reload gives decimal text, hence the
        // conversion.
        EXPECT_EQ(balances()[c.code], std::to_string(c.balance));
    }
}

TEST_F(EconomyFunctionsTest, RefusedSpendsAnswerWithoutAResultAndLeaveTheBalance) {
    struct Case {
        const char* what;
        const char* function;
        std::optional<engine::Json> args;
        const char* code;
    } cases[] = {
        {"nothing", "deductCoins", engine::Json{{"amount", 0}}, "CO"},
        {"a negative amount would grant", "deductCoins", engine::Json{{"amount", -5}}, "CO"},
        {"not a number", "deductCoins", engine::Json{{"amount", "x"}}, "CO"},
        {"not whole", "deductCoins", engine::Json{{"amount", 2.5}}, "CO"},
        {"more than the balance", "deductCoins", engine::Json{{"amount", 201}}, "CO"},
        {"no amount", "deductCoins", std::nullopt, "CO"},
        {"darts at zero", "deductDarts", engine::Json{{"amount", 1}}, "DT"},
        {"timers at zero", "deductTimer", std::nullopt, "TM"},
    };
    loginCustom("refused");
    // One snapshot serves every row, since no refused call may change any balance. The row with
    // 201 is one coin above the seeded 200.
    const engine::Json before = balances();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(call(c.function, c.args).hasResult());
        EXPECT_EQ(balances(), before);
    }
}

TEST_F(EconomyFunctionsTest, ASpendIsTheCallersWhateverTheArgumentsName) {
    // The caller is the session's: an argument naming someone else is ignored.
    auto other = loginCustom("other");
    // This login replaces the first as the caller; only the first player's id is kept, to be named
    // in the arguments.
    loginCustom("me");
    ASSERT_TRUE(call("deductCoins", engine::Json{{"amount", 10}, {"PlayFabId", other.playerId}}).hasResult());
    EXPECT_EQ(balances()["CO"], "190");
    loginCustom("other");
    EXPECT_EQ(balances()["CO"], "200");
}
