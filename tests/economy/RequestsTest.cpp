// Each server-calling operation sends the function name and the argument
// record (keys in order) the back-end expects.
#include <functional>
#include <string>

#include "game/economy/DiscountedProductsManagerU.h"
#include "game/economy/EnergySystem.h"
#include "game/economy/InboxSystemController.h"
#include "game/economy/InfiniteLivesController.h"
#include "game/economy/SeasonalOfferScript.h"
#include "game/economy/SpinManagerU.h"
#include "game/economy/SpinWheelController.h"
#include "game/economy/StoreManagerU.h"
#include "game/economy/TradeSystemController.h"
#include "tests/economy/EconomyFixture.h"

// Checks what the economy controllers send and how they take in replies, using a transport that
// answers from a script in place of a server. A test scripts results by function name, calls an
// operation, then reads the recorded requests or the controller's state. A request is recorded as
// it is sent, but its reply reaches the controller only when a frame runs, so tests of replies
// call frames() first. The later tests cover the stored unlimited-life text and the requests made
// on resuming, both of which depend on the device clock.
class EconomyRequestsTest : public EconomyFixture {};

TEST_F(EconomyRequestsTest, OperationsSendTheirFunctionAndArguments) {
    // Each operation must send exactly one request. Lambdas put off the call until the loop, after
    // the record has been cleared and the group name hook set.
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string function;
        std::string args;  // "" when the call carries no argument record
    } cases[] = {
        {"bonus life", [] { InfiniteLivesController::Instance->CheckIfBonusLifeExpired(); }, "CheckIfExpired", ""},
        {"expire period", [] { InfiniteLivesController::Instance->ExpireBonusLife(); }, "ExpireBonusLife", ""},
        {"token 2 h", [] { InfiniteLivesController::Instance->ConsumeB1(); }, "ConsumeB1", ""},
        {"token 6 h", [] { InfiniteLivesController::Instance->ConsumeB2(); }, "ConsumeB2", ""},
        {"token 12 h", [] { InfiniteLivesController::Instance->ConsumeB3(); }, "ConsumeB3", ""},
        {"token 24 h", [] { InfiniteLivesController::Instance->ConsumeB4(); }, "ConsumeB4", ""},
        {"store bonus life", [] { StoreManagerU::Instance->CheckIfBonusLifeExpired(); }, "CheckIfExpired", ""},
        {"expire", [] { StoreManagerU::Instance->ExpireBonusLife(); }, "ExpireBonusLife", ""},
        {"vip", [] { StoreManagerU::Instance->getVipTime(); }, "getVipTime", ""},
        {"stamp", [] { StoreManagerU::Instance->RegisterUserLoginTimeStamp(); }, "RegisterUserLoginTimeStamp", ""},
        {"store",
         [] {
             StoreManagerU::Instance->neighbours.LoadLimitedOfferItems = nullptr;  // its own request only
             StoreManagerU::Instance->getIAPItems();
         },
         "getStoreItems", ""},
        {"offer products", [] { DiscountedProductsManagerU::Instance->GetLimitedOfferItems(); }, "getLimitedOfferItems", ""},
        {"offer list", [] { DiscountedProductsManagerU::Instance->GetDiscountedProducts(); },
         "GetLimitedTimeOfferProductsForPlayers", ""},
        {"seasons", [] { SeasonalOfferScript::Instance->getSeasonalItems(); }, "getSeasonalItems", ""},
        {"balances", [] { TradeSystemController::Instance->LoadVirtualCurrency(); }, "loadVirtualCurrency", ""},
        {"ask life", [] { TradeSystemController::Instance->CreateLifeRequest("G1", "ignored"); }, "createLifeRequest",
         R"({"groupID":"G1","myGroupName":"Ada"})"},
        {"life requests", [] { TradeSystemController::Instance->GetLifeRequests("G1"); }, "getLifeRequests",
         R"({"groupID":"G1"})"},
        {"life messages", [] { TradeSystemController::Instance->GetUserLifeMessages(); }, "getUserLifeMessages", ""},
        {"award", [] { TradeSystemController::Instance->AwardLifeContainer("P9", "Ada", "G1"); }, "awardLife",
         R"({"ToPlayerID":"P9","OtherPlayerUsername":"Ada","GroupID":"G1"})"},
        {"spin table", [] { SpinManagerU::Instance->LoadSpinWheelTable("SpinWheel2"); }, "getSpinWheelInfo",
         R"({"spinWheelName":"SpinWheel2"})"},
        {"evaluate", [] { SpinWheelController::Instance->EvaluateSpinWheel(); }, "evaluateSpinWheel", ""},
        {"levels", [] { EnergySystem::Instance->GetLevels(); }, "GetLevels", ""},
        {"energy time", [] { EnergySystem::Instance->ResumeTimer(); }, "GetEnergyUpdateTime", ""},
        {"gift", [] { InboxSystemController::Instance->OpenCoinsGift("I7"); }, "OpenCoinsGift", R"({"InstanceId":"I7"})"},
        {"offer", [] { DiscountedProductsManagerU::Instance->MakePlayerEligibleForThisDiscountedProduct(12); },
         "MakePlayerEligibleForThisDiscountedProduct", R"({"Level":12})"},
    };
    // Supplies the myGroupName value that createLifeRequest sends. The second argument of
    // CreateLifeRequest, "ignored" in its case, must not show up in the request.
    TradeSystemController::Instance->neighbours.MyGroupUsername = [] { return std::string("Ada"); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the requests of the previous case, and any sent while the scene was starting, so
        // that the count of one belongs to this call.
        backend->transport->clearSentRequests();
        c.call();
        // No frame is needed here, because only the sending is checked and not the handling of the
        // reply.
        auto sent = backend->transport->sentFunctions();
        // ASSERT rather than EXPECT, since sent[0] below would read past the end of an empty list.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].api, "ExecuteLegacyFunction");
        EXPECT_EQ(sent[0].functionName, c.function);
        // Compared as text and not as parsed JSON, so a changed key order fails too: awardLife
        // must send ToPlayerID, OtherPlayerUsername, GroupID in that order.
        EXPECT_EQ(sent[0].argsText, c.args);
    }
}

TEST_F(EconomyRequestsTest, ConsumeLifeRemovesTheClaimedMessage) {
    // Set before the call, because the follow-up request takes the number from this field.
    TradeSystemController::Instance->messageNumber = 3;
    // The message is removed as a follow-up to this reply. Without a scripted entry the transport
    // would answer with no result at all.
    backend->transport->results["consumeLife"] = engine::Json{{"response", {{"VirtualCurrency", "LF"}, {"Balance", 2}}}};
    TradeSystemController::Instance->ConsumeLife();
    // Delivers the consumeLife reply, which sets off the second request. Read before this, the
    // record would not yet hold the removal.
    frames();
    auto sent = backend->functions();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].first, "removeUserLifeMessage");
    EXPECT_EQ(sent[1].second, R"({"messageNumber":3})");
}

TEST_F(EconomyRequestsTest, BalancesReachTheSessionAndBadSpinTextsReadAsNone) {
    CurrencyBalances seen;
    TradeSystemController::Instance->neighbours.setCurrency = [&](const CurrencyBalances& b) { seen = b; };
    // SpinsLeft gives an optional, so "not known" stays distinct from zero spins.
    EXPECT_FALSE(TradeSystemController::Instance->SpinsLeft());  // no reply yet: an error, not a crash
    backend->transport->results["loadVirtualCurrency"] = engine::Json{
        {"response", {{"CO", "120"}, {"LF", "5"}, {"EN", "10"}, {"HT", "3"}, {"SW", "3"}, {"TM", "0"}, {"B1", "0"},
                      {"B2", "0"}, {"B3", "0"}, {"DT", "0"}}}};
    // Balances travel as text: the session gets CO as "120" unchanged, while SpinsLeft turns SW
    // "3" into the number 3.
    TradeSystemController::Instance->LoadVirtualCurrency();
    frames();
    EXPECT_EQ(seen.CO, "120");
    EXPECT_EQ(TradeSystemController::Instance->SpinsLeft(), 3);
    // Changes the stored reply in place. SpinsLeft reads the text anew on each call, so the
    // earlier 3 is not remembered and "three" gives no value.
    TradeSystemController::Instance->currencyResponse.response->SW = "three";
    EXPECT_FALSE(TradeSystemController::Instance->SpinsLeft());
}

TEST_F(EconomyRequestsTest, InboxPollWrapsTheBareGiftArray) {
    // The function answers with an array and no object around it, while the controller keeps its
    // gifts under a Gifts field, so the reply has to be wrapped before it is read.
    backend->transport->results["CheckForCoinsGift"] = engine::Json::array({{{"Message", "Hi"}, {"InstanceId", "I1"}}});
    InboxSystemController::Instance->CheckForCoinsGift();
    frames();
    ASSERT_EQ(InboxSystemController::Instance->inboxResponse->Gifts.size(), 1u);
    EXPECT_EQ(InboxSystemController::Instance->inboxResponse->Gifts[0].InstanceId, "I1");
}

class UnlimitedLivesTest : public EconomyFixture {};

TEST_F(UnlimitedLivesTest, CheckForUnlimitedLife) {
    // Taken once, so the stored texts and the expected ones are built from the same moment.
    const engine::DateTime now = engine::DeviceClock::nowLocal();
    // The stored text is a start time, "=", and a length in hours. A start 3 hours ago with "=2"
    // ended an hour ago and is emptied; a start 1 hour ago with "=2" has an hour left and is kept.
    // Text that cannot be read, in either half, is left as it was and not taken as expired.
    struct Case {
        std::string stored;
        std::string after;
    } cases[] = {
        {"", ""},
        {"no separator", "no separator"},                                           // changes nothing
        {now.addHours(-3).text() + "=2", ""},                                        // over: emptied
        {now.addHours(-1).text() + "=2", now.addHours(-1).text() + "=2"},           // still running
        {"garbage=2", "garbage=2"},                                                  // unreadable: kept, no crash
        {now.addHours(-3).text() + "=two", now.addHours(-3).text() + "=two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The same name sets the text when given an argument and reads it when given none.
        StoreManagerU::UnlimitedLifeString(c.stored);
        StoreManagerU::Instance->CheckForUnlimitedLife();
        EXPECT_EQ(StoreManagerU::UnlimitedLifeString(), c.after);
    }
}

TEST_F(UnlimitedLivesTest, AddUnlimitedHoursKeepsTheStartAndAddsTheHours) {
    const std::string now = engine::DeviceClock::nowLocal().text();
    // Starts with no period, so the first call has to write the current time as the start.
    StoreManagerU::UnlimitedLifeString("");
    StoreManagerU::Instance->AddUnlimitedHours(2);
    EXPECT_EQ(StoreManagerU::UnlimitedLifeString(), now + "=2");
    // Adding to a running period raises its hours, 2 + 6 = 8, and does not append a second period
    // or restart the first.
    StoreManagerU::Instance->AddUnlimitedHours(6);
    EXPECT_EQ(StoreManagerU::UnlimitedLifeString(), now + "=8");
}

#include "game/backend/PlayPabUiController.h"
#include "game/rankings/TournamentSystem.h"

TEST_F(EconomyRequestsTest, ResumeWithinTwoHoursRechecksTournamentAndBonusLife) {
    e.build([](engine::Scene& s) { s.CreateObject("TournamentSystem")->AddComponent<TournamentSystem>(); });
    // Having joined a tournament adds one request, and it must come before the bonus-life check,
    // since the lists are compared in order.
    struct Case {
        int joined;
        std::vector<std::string> functions;
    } cases[] = {{0, {"CheckIfExpired"}}, {1, {"GetPersonalTournamentEndTime", "CheckIfExpired"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.joined);
        backend->transport->clearSentRequests();
        PlayPabUiController::IsStarTournamnetStarted(c.joined);
        // True marks the pause and false the resume, and the time between them is what counts. The
        // clock moves 3600 s, one hour, which is inside the two-hour limit. The second case pauses
        // afresh, so it also measures one hour although the clock has moved two in total.
        gm->savePauseData(true);
        engine::DeviceClock::advance(3600);
        gm->savePauseData(false);
        std::vector<std::string> names;
        // Read straight after the resume with no frame between, so the requests must go out within
        // savePauseData(false) itself.
        for (const auto& f : backend->functions()) names.push_back(f.first);
        EXPECT_EQ(names, c.functions);
    }
}
