// The economy's reply dispatcher and the spend calls, over a scripted back-end.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/economy/CurrencyController.h"
#include "game/economy/TradeSystemController.h"
#include "platform/engine/Log.h"
#include "tests/economy/EconomyFixture.h"

namespace {

// Amounts are whole numbers written as text. SW is 5 here, which is enough to raise the free-spin
// flag; the case with 4 shows the value just below it.
const engine::Json kBalances = {{"response",
                                 {{"CO", "120"}, {"LF", "4"}, {"EN", "10"}, {"HT", "3"}, {"SW", "5"},
                                  {"TM", "0"}, {"B1", "0"}, {"B2", "0"}, {"B3", "0"}, {"DT", "2"}}}};

// Works on a copy, so the shared balances stay as they are. A null value removes the code
// altogether, which tests a missing code, while any other value replaces it, as "12x" does for a
// code that is present but not whole.
engine::Json balancesWith(const char* code, engine::Json value) {
    engine::Json j = kBalances;
    if (value.is_null()) j["response"].erase(code);
    else j["response"][code] = std::move(value);
    return j;
}

// Passing nullopt builds a reply that arrived without a result. That differs from a failed
// request, which the tests provoke through the transport's failing set.
backend::FunctionReply reply(const std::string& name, std::optional<engine::Json> result) {
    backend::FunctionReply r;
    r.functionName = name;
    r.functionResult = std::move(result);
    return r;
}

}  // namespace

class TradeDispatcherTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        trade = TradeSystemController::Instance;
        // The controller's outgoing hooks are replaced by recorders, so a test sees which
        // neighbours were called, and in what order, without those neighbours doing anything.
        auto& n = trade->neighbours;
        // Builds a recorder for hooks without parameters. The inner lambda keeps the name's
        // pointer, which stays valid because string literals are passed. setCurrency takes the
        // balances, so it needs a lambda of its own.
        auto note = [this](const char* what) { return [this, what] { called.push_back(what); }; };
        n.setCurrency = [this](const CurrencyBalances&) { called.push_back("setCurrency"); };
        n.SetFreeSpinAvailable = note("SetFreeSpinAvailable");
        n.AddPlayerHelp = note("AddPlayerHelp");
        n.sendEnergyRequest = note("sendEnergyRequest");
        n.UpdateEnergyMessages = note("UpdateEnergyMessages");
        n.showAllRequestsOnPanelOpen = note("showAllRequestsOnPanelOpen");
        n.ShowClaimedLife = note("ShowClaimedLife");
        n.OnManiScreenDataUpdate = note("OnManiScreenDataUpdate");
        n.EnergyFalseMethod = note("EnergyFalseMethod");
        n.Start4HoursWait = note("Start4HoursWait");
    }

    // Each stored reply field (and the device lives) as text, to see which changed.
    std::map<std::string, std::string> fields() const {
        // Whole records are compared as text, so a change in any part of one that is written out
        // shows up. The map sorts by name with capitals first, which fixes the order in which
        // changed fields are later listed.
        return {{"inventoryMessages", engine::toJsonText(trade->inventoryMessages)},
                {"consumeItemResponse", engine::toJsonText(trade->consumeItemResponse)},
                {"awardResponse", engine::toJsonText(trade->awardResponse)},
                {"currencyResponse", engine::toJsonText(trade->currencyResponse)},
                {"lifeResponse", engine::toJsonText(trade->lifeResponse)},
                {"TotalLife", std::to_string(GameManager::TotalLife())}};
    }
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        // A call without arguments is listed by its name alone; otherwise the JSON arguments
        // follow after a space, as in removeUserLifeMessage {"messageNumber":3}.
        for (const auto& [name, args] : backend->functions()) out.push_back(args.empty() ? name : name + " " + args);
        return out;
    }

    TradeSystemController* trade = nullptr;
    std::vector<std::string> called;
};

TEST_F(TradeDispatcherTest, EachReplyDoesWhatItsNameAndResultSay) {
    const engine::Json award = {{"response", {{"VirtualCurrency", "LF"}, {"BalanceChange", 1}, {"Balance", 6}}}};
    const engine::Json consume = {{"response", {{"VirtualCurrency", "LF"}, {"Balance", 4}}}};
    const engine::Json messages = {{"messages", {{{"senderName", "Ada"}, {"message", "sent you a life!"},
                                                  {"messageNumber", 8}}}}};
    const engine::Json requests = {{"lifeRequests", {{{"name", "Ada"}, {"playfabID", "P2"}, {"lifeReceived", 1}}}}};
    // One reply and everything it may cause. The three lists are compared exactly, so an extra
    // request, changed field or neighbour call fails the case just as a missing one does.
    struct Case {
        const char* what;
        std::string name;
        std::optional<engine::Json> result;
        std::vector<std::string> sent;
        std::vector<std::string> stored;  // the fields that changed, by name
        std::vector<std::string> called;
        bool claimed = false;  // the device's claim of message 3 went out first
    } cases[] = {
        {"balances", "loadVirtualCurrency", kBalances, {}, {"currencyResponse"},
         {"setCurrency", "SetFreeSpinAvailable"}},
        {"four spins leave the free-spin flag", "loadVirtualCurrency", balancesWith("SW", "4"), {},
         {"currencyResponse"}, {"setCurrency"}},
        {"no balances asks again", "loadVirtualCurrency", std::nullopt, {"loadVirtualCurrency"}, {}, {}},
        {"a code that is not whole", "loadVirtualCurrency", balancesWith("CO", "12x"), {}, {}, {}},
        {"a code missing", "loadVirtualCurrency", balancesWith("DT", nullptr), {}, {}, {}},
        {"a plain text is not a record", "loadVirtualCurrency", engine::Json("True"), {}, {}, {}},
        {"no response record", "loadVirtualCurrency", engine::Json{{"other", 1}}, {}, {}, {}},
        {"gift", "awardLife", award, {"loadVirtualCurrency"}, {"awardResponse"}, {"AddPlayerHelp", "sendEnergyRequest"}},
        {"failed gift counts no help", "awardLife", std::nullopt, {}, {}, {}},
        {"energy gift", "awardEnergy", award, {"loadVirtualCurrency"}, {"awardResponse"}, {"sendEnergyRequest"}},
        {"failed energy gift", "awardEnergy", std::nullopt, {}, {}, {}},
        {"claim", "consumeLife", consume, {R"(removeUserLifeMessage {"messageNumber":3})"}, {"consumeItemResponse"}, {}},
        {"failed claim keeps the life message", "consumeLife", std::nullopt, {}, {}, {}},
        {"energy claim", "consumeEnergy", consume, {R"(removeUserLifeMessage {"messageNumber":3})"},
         {"consumeItemResponse"}, {}},
        {"failed energy claim", "consumeEnergy", std::nullopt, {}, {}, {}},
        {"received lives", "getUserLifeMessages", messages, {}, {"inventoryMessages"}, {"UpdateEnergyMessages"}},
        {"no received lives", "getUserLifeMessages", std::nullopt, {}, {}, {}},
        {"message removed", "removeUserLifeMessage", messages, {"loadVirtualCurrency", "getUserLifeMessages"},
         {"TotalLife", "inventoryMessages"}, {"ShowClaimedLife", "OnManiScreenDataUpdate", "EnergyFalseMethod"}, true},
        {"a removal no claim of the device asked adds no life", "removeUserLifeMessage", messages,
         {"loadVirtualCurrency", "getUserLifeMessages"}, {"inventoryMessages"},
         {"ShowClaimedLife", "OnManiScreenDataUpdate", "EnergyFalseMethod"}},
        {"message not removed", "removeUserLifeMessage", std::nullopt, {}, {}, {}},
        {"asked for lives", "createLifeRequest", engine::Json("True"), {}, {}, {"sendEnergyRequest", "Start4HoursWait"}},
        {"ask failed", "createLifeRequest", std::nullopt, {}, {}, {}},
        {"open requests", "getLifeRequests", requests, {}, {"lifeResponse"}, {"showAllRequestsOnPanelOpen"}},
        {"no open requests", "getLifeRequests", std::nullopt, {}, {}, {}},
        {"energy requests are only logged", "getEnergyRequests", requests, {}, {}, {}},
        {"an unknown name is only logged", "somethingElse", kBalances, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Balances from an earlier reply, so that a bad one can be seen to keep them.
        trade->clearData();
        // CO is 7 here and 120 in kBalances, so a good balances reply counts as a change and a
        // refused one leaves the 7 standing. Having a result, this reply also restarts the count
        // of re-asks, so the case without balances can ask again.
        trade->OnSuccessfulResponse(reply("loadVirtualCurrency", balancesWith("CO", "7")));
        // Claim replies must send this number on in removeUserLifeMessage, so it is set afresh for
        // each case.
        trade->messageNumber = 3;
        if (c.claimed) trade->ConsumeLife();
        // The device lives are set back to 2 for each case. With a claim of message 3 outstanding,
        // the removal raises them to 3, and TotalLife then appears among the changed fields.
        GameManager::TotalLife(2);
        // The setup above sends requests and calls neighbours itself. Both records are emptied and
        // the fields captured only after it, so what follows belongs to the one reply under test.
        backend->transport->clearSentRequests();
        called.clear();
        auto before = fields();
        engine::LogCapture log;

        trade->OnSuccessfulResponse(reply(c.name, c.result));

        EXPECT_TRUE(log.contains("Successfully executed " + c.name)) << log.all();
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(called, c.called);
        std::vector<std::string> changed;
        // Changed names come out in map order, so a case that expects several must list them that
        // way: TotalLife stands before inventoryMessages because capitals sort first.
        for (auto& [field, text] : fields())
            if (before[field] != text) changed.push_back(field);
        EXPECT_EQ(changed, c.stored);
    }
    // The lives were reset to 2 before the last case, and an unknown reply name must not alter
    // them.
    EXPECT_EQ(GameManager::TotalLife(), 2);
}

TEST_F(TradeDispatcherTest, TheRemovalOfAClaimedMessageAddsOneDeviceLifeWhateverTheCountAndOnlyOnce) {
    // An empty message list is still a result, so this counts as a successful removal; only a
    // reply without a result means the message was not removed.
    const auto removed = reply("removeUserLifeMessage", engine::Json{{"messages", engine::Json::array()}});
    for (int lives : {0, 4, 5}) {
        SCOPED_TRACE(lives);
        // Each pass claims a different message: 1, 5 and 6. With 5 lives the removal gives 6, so
        // no upper limit stops it, and the repeated reply leaves 6 because the claim has been used
        // up.
        trade->messageNumber = lives + 1;
        trade->ConsumeLife();
        GameManager::TotalLife(lives);
        trade->OnSuccessfulResponse(removed);
        EXPECT_EQ(GameManager::TotalLife(), lives + 1);
        trade->OnSuccessfulResponse(removed);  // the same answer again
        EXPECT_EQ(GameManager::TotalLife(), lives + 1);
    }
}

TEST_F(TradeDispatcherTest, BalancesReAsksStopAtTheBoundAgainstABackEndThatNeverAnswers) {
    auto asks = [this] {
        int n = 0;
        // The comparison adds one for a matching name and zero otherwise, so other requests in the
        // record don't disturb the count.
        for (const auto& f : backend->functions()) n += f.first == "loadVirtualCurrency";
        return n;
    };
    engine::LogCapture log;
    trade->LoadVirtualCurrency();
    // Each answer without balances triggers the next request, so the chain needs several frames.
    // Twenty let it reach the bound and then show that it has stopped.
    frames(20);
    // The first request comes from the caller and is not a re-ask, hence one more than the bound.
    EXPECT_EQ(asks(), 1 + TradeSystemController::kBalanceReasksInARow);
    EXPECT_TRUE(log.contains("no balances after")) << log.all();

    // A call from outside starts the count again.
    backend->transport->clearSentRequests();
    trade->LoadVirtualCurrency();
    frames(20);
    EXPECT_EQ(asks(), 1 + TradeSystemController::kBalanceReasksInARow);

    // So does a reply with a result between replies without one.
    backend->transport->clearSentRequests();
    // These replies go straight to the dispatcher and no frame runs, so the requests counted below
    // are just those the dispatcher itself sends.
    for (int i = 0; i < TradeSystemController::kBalanceReasksInARow; ++i)
        trade->OnSuccessfulResponse(reply("loadVirtualCurrency", std::nullopt));
    EXPECT_EQ(asks(), 0);  // the bound was reached above: no more re-asks
    // A reply with balances clears the count that stood at its bound, so the next empty reply may
    // ask again, exactly once.
    trade->OnSuccessfulResponse(reply("loadVirtualCurrency", kBalances));
    trade->OnSuccessfulResponse(reply("loadVirtualCurrency", std::nullopt));
    EXPECT_EQ(asks(), 1);
}

TEST_F(TradeDispatcherTest, ClearDataEmptiesTheRepliesAndKeepsTheClaimNumber) {
    trade->OnSuccessfulResponse(reply("loadVirtualCurrency", kBalances));
    trade->OnSuccessfulResponse(
        reply("awardLife", engine::Json{{"response", {{"VirtualCurrency", "LF"}, {"BalanceChange", 1}, {"Balance", 6}}}}));
    // Stops the test if either record is missing, since the balance is read through it next. It
    // also proves there is something for clearData to empty.
    ASSERT_TRUE(trade->currencyResponse.response);
    ASSERT_TRUE(trade->awardResponse.response);
    EXPECT_EQ(trade->awardResponse.response->Balance, 6);
    // The number is set before clearing because a claim still under way needs it after the stored
    // replies are gone.
    trade->messageNumber = 9;
    trade->clearData();
    EXPECT_FALSE(trade->currencyResponse.response);
    EXPECT_FALSE(trade->awardResponse.response);
    EXPECT_FALSE(trade->consumeItemResponse.response);
    EXPECT_EQ(trade->messageNumber, 9);
}

TEST_F(TradeDispatcherTest, FailuresAreLoggedWithTheirCodeAndChangeNothing) {
    trade->OnSuccessfulResponse(reply("loadVirtualCurrency", kBalances));
    // Captured after a good balances reply, so the comparison below shows that a failure keeps
    // real values and not merely empty ones.
    auto before = fields();
    backend->transport->failing = {"loadVirtualCurrency", "consumeLife"};
    engine::LogCapture log;
    trade->LoadVirtualCurrency();
    trade->ConsumeLife();
    frames();
    EXPECT_TRUE(log.contains("request failed: 1123")) << log.all();
    EXPECT_EQ(fields(), before);
    // One request for each of the two calls. Unlike an answer without balances, a failed request
    // does not lead to a re-ask.
    EXPECT_EQ(backend->functions().size(), 2u);  // no retry
}

// Runs on the plain fixture, because the spend calls belong to CurrencyController and the
// dispatcher's recorders aren't needed.
TEST_F(EconomyFixture, SpendCallsSendTheirFunctionAndLogTheReplyOrTheFailure) {
    struct Case {
        std::function<void(CurrencyController&)> call;
        std::string function;
        std::string args;
    } cases[] = {
        {[](CurrencyController& c) { c.DeductHints(); }, "deductHints", ""},
        {[](CurrencyController& c) { c.DeductCoins(30); }, "deductCoins", R"({"amount":30})"},
        {[](CurrencyController& c) { c.DeductDarts(2); }, "deductDarts", R"({"amount":2})"},
        {[](CurrencyController& c) { c.DeductLife(); }, "deductLife", ""},
        {[](CurrencyController& c) { c.DeductTimer(); }, "deductTimer", ""},
    };
    ASSERT_TRUE(CurrencyController::Instance);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        // Each pass ends with its function in the failing set and its requests recorded, so both
        // are cleared for the next pass to start with a success and a count of one.
        backend->transport->clearSentRequests();
        backend->transport->failing.clear();
        backend->transport->results[c.function] = engine::Json{{"response", {{"VirtualCurrency", "CO"}, {"Balance", 1}}}};
        engine::LogCapture log;
        c.call(*CurrencyController::Instance);
        frames();
        auto sent = backend->transport->sentFunctions();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].api, "ExecuteLegacyFunction");
        EXPECT_EQ(sent[0].functionName, c.function);
        // Calls without an amount must send no argument text at all, not an empty object.
        EXPECT_EQ(sent[0].argsText, c.args);
        EXPECT_TRUE(log.contains("Successfully executed " + c.function + R"( {"response":{"VirtualCurrency":"CO","Balance":1}})"))
            << log.all();

        // The scripted result is still in place, so this also shows that a failing function yields
        // the failure and not that result.
        backend->transport->failing = {c.function};
        // The success line from the first call has to go, or the check that no success is logged
        // would fail on it.
        log.clear();
        c.call(*CurrencyController::Instance);
        frames();
        EXPECT_TRUE(log.contains(c.function + " request failed: 1123")) << log.all();
        EXPECT_FALSE(log.contains("Successfully executed"));
    }
}
