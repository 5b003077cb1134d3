// The catalog and inventory caches over the embedded back-end: shared
// requests, freshness, forced refreshes, retries and failures.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/backend/CatalogAPI.h"
#include "game/backend/InventoryAPI.h"
#include "game/backend/NetworkMethods.h"
#include "tests/session/SessionFixture.h"

using namespace Velorin::Social;

namespace {

// Runs the caches against the embedded server through a real client and transport. The caches are
// reached through static calls, so each test works with one logged-in player and watches the
// requests that leave the device.
class CatalogInventoryTest : public sessiontest::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The hooks are static, so they are cleared before and after each test; a leftover error
        // hook would swallow failures that the next test expects to be answered.
        NetworkMethods::ResetHooks();
        std::string me;
        backend::LoginWithCustomIdRequest req;
        req.customId = "shopper";
        req.createAccount = true;
        d.client->loginWithCustomId(req, [&](const backend::LoginResult& r) { me = r.playerId; },
                                    [](const backend::Error& e) { ADD_FAILURE() << e.report(); });
        // The player's id arrives with the login reply, and the store below needs it, so the setup
        // waits until it is known.
        ASSERT_TRUE(d.settle([&] { return !me.empty(); }));
        server->withStore([&](server::Store& s) {
            // The seed defines the currency with a start of 0 and the 200 are added after it, so
            // the tests can expect a balance of exactly 200.
            s.applySeed(server::TitleSeed{engine::Json{{"currencies", {{"CO", {{"initial", 0}}}}}}});
            s.addCurrency(me, "CO", 200);
        });
    }
    void TearDown() override {
        NetworkMethods::ResetHooks();
        PlatformTest::TearDown();
    }
    // Counts from the start of the test, the fetches already made included, so tests compare with
    // an earlier count or a known total.
    int requests(const std::string& api) {
        int n = 0;
        for (auto& r : d.transport->sentRequests()) n += r.api == api;
        return n;
    }

    // Declared before the device, whose initialiser uses it.
    std::shared_ptr<server::Server> server = sessiontest::makeServer();
    sessiontest::Device d{server};
};

TEST_F(CatalogInventoryTest, ReadsBeforeTheReplyShareOneRequest) {
    std::vector<std::string> order;
    CatalogAPI::GetCatalog([&](const std::optional<CatalogAPI::Catalog>& c) { order.push_back(c ? "own" : "none"); });
    CatalogAPI::GetCatalog([&](const std::optional<CatalogAPI::Catalog>& c) { order.push_back(c ? "waiter" : "none"); });
    EXPECT_TRUE(CatalogAPI::IsFetching());
    // While a fetch is running the answer is false although nothing is held yet, as the second
    // read is meant to wait for the first one's reply and not send its own.
    EXPECT_FALSE(CatalogAPI::ShouldRefresh());
    ASSERT_TRUE(d.settle([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"own", "waiter"})) << "the catalog's own callback comes first";
    EXPECT_EQ(requests("GetCatalogItems"), 1);

    order.clear();
    // The two caches answer in opposite order. The catalog tells the reader that sent the request
    // before those who joined it, the inventory tells those who joined first.
    InventoryAPI::GetInventory([&](const std::optional<InventoryAPI::Items>& i) { order.push_back(i ? "own" : "none"); });
    InventoryAPI::GetVirtualCurrency("CO", [&](int coins) { order.push_back("waiter " + std::to_string(coins)); });
    ASSERT_TRUE(d.settle([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"waiter 200", "own"})) << "the inventory's waiter comes first";
    EXPECT_EQ(requests("GetUserInventory"), 1);
}

TEST_F(CatalogInventoryTest, TheCatalogIsServedForJustUnderFiveMinutes) {
    bool got = false;
    CatalogAPI::GetCatalog([&](const auto&) { got = true; });
    ASSERT_TRUE(d.settle([&] { return got; }));
    d.engine.step(299.0f);
    EXPECT_FALSE(CatalogAPI::ShouldRefresh());
    // Looking up a single item goes through the same held catalog, so the request count stays at
    // one.
    CatalogAPI::GetCatalogItem("none", [&](const std::optional<backend::CatalogItem>& item) { got = !item; });
    EXPECT_EQ(requests("GetCatalogItems"), 1);
    // The first wait adds to the 299 s already passed and reaches 300 s, so an age of exactly five
    // minutes counts as expired. The fetch it causes starts the age anew, and the second wait is
    // past the limit by itself.
    for (float wait : {1.0f, 301.0f}) {
        SCOPED_TRACE(wait);
        int before = requests("GetCatalogItems");
        d.engine.step(wait);
        got = false;
        CatalogAPI::GetCatalog([&](const auto&) { got = true; });
        EXPECT_FALSE(got) << "an expired catalog is fetched first";
        ASSERT_TRUE(d.settle([&] { return got; }));
        EXPECT_EQ(requests("GetCatalogItems"), before + 1);
    }
}

TEST_F(CatalogInventoryTest, ShouldRefreshForcesOrSparesTheNextInventoryFetch) {
    bool got = false;
    InventoryAPI::GetInventory([&](const auto&) { got = true; });
    ASSERT_TRUE(d.settle([&] { return got; }));
    d.engine.step(59.0f);
    // With an argument this sets the state, without one it asks for it. Passing false restarts the
    // age: 118 s have passed since the fetch at the next read, but only 59 s since this mark,
    // which is below the limit of 60 s.
    InventoryAPI::ShouldRefresh(false);
    d.engine.step(59.0f);
    InventoryAPI::GetInventory([&](const auto&) {});
    EXPECT_EQ(requests("GetUserInventory"), 1) << "marked fresh again";
    // Forces a fetch although the data is still fresh by age.
    InventoryAPI::ShouldRefresh(true);
    EXPECT_TRUE(InventoryAPI::ShouldRefresh());
    got = false;
    InventoryAPI::GetInventory([&](const auto&) { got = true; });
    ASSERT_TRUE(d.settle([&] { return got; }));
    EXPECT_EQ(requests("GetUserInventory"), 2);
    d.engine.step(60.0f);
    EXPECT_TRUE(InventoryAPI::ShouldRefresh()) << "60 s old";
}

TEST_F(CatalogInventoryTest, TheRetryHandedToTheHookSendsANewRequestThatAnswersTheRead) {
    NetworkMethods::RetryMethod retry;
    NetworkMethods::OnNetworkErrorCallback = [&](const backend::Error&, NetworkMethods::RetryMethod r) { retry = r; };
    // The fault applies once, so the first request fails and the one sent by the retry goes
    // through.
    d.transport->setFault("GetCatalogItems", backend::Fault::error(backend::ErrorCode::ConnectionError, 1));
    int answers = 0;
    CatalogAPI::GetCatalog([&](const auto&) { ++answers; });
    // The hook is the sign that the failure has arrived. The cache is no longer fetching at that
    // point, which leaves the way free for the retry to send a new request.
    ASSERT_TRUE(d.settle([&] { return static_cast<bool>(retry); }));
    EXPECT_FALSE(CatalogAPI::IsFetching());
    EXPECT_EQ(answers, 0) << "the hook decides";
    // The retry still carries the callback of the original read, so the caller is answered once
    // and does not have to ask again.
    retry();
    ASSERT_TRUE(d.settle([&] { return answers == 1; }));
    EXPECT_EQ(requests("GetCatalogItems"), 2);
    EXPECT_TRUE(CatalogAPI::IsInitialized());
}

TEST_F(CatalogInventoryTest, AFailureWithoutAHookAnswersEveryWaiterWithWhatIsHeld) {
    d.transport->setFault("GetUserInventory", backend::Fault::error(backend::ErrorCode::AccountNotFound, 1));
    d.transport->setFault("GetCatalogItems", backend::Fault::error(backend::ErrorCode::ServiceUnavailable, 1));
    std::vector<std::string> answers;
    // Three inventory reads share one request and two catalog reads share another, so the single
    // fault set on each API reaches all five callers. With nothing held they get 0, an empty list
    // or no value.
    InventoryAPI::GetVirtualCurrency("CO", [&](int n) { answers.push_back("coins " + std::to_string(n)); });
    InventoryAPI::GetItemsViaItemId("x", [&](const InventoryAPI::Items& i) { answers.push_back("items " + std::to_string(i.size())); });
    InventoryAPI::GetVirtualCurrencyRechargeTime("CO", [&](const auto& t) { answers.push_back(t ? "time" : "no time"); });
    CatalogAPI::GetCatalog([&](const auto& c) { answers.push_back(c ? "catalog" : "no catalog"); });
    CatalogAPI::GetCatalogItem("x", [&](const auto& i) { answers.push_back(i ? "item" : "no item"); });
    ASSERT_TRUE(d.settle([&] { return answers.size() == 5; }));
    // Sorted because the order in which the two failures arrive is not part of what is tested.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"coins 0", "items 0", "no catalog", "no item", "no time"}));
    // A failed fetch must clear this flag, or later reads would wait for a reply that is not
    // coming.
    EXPECT_FALSE(InventoryAPI::IsFetching());
    EXPECT_FALSE(CatalogAPI::IsFetching());
}

TEST_F(CatalogInventoryTest, LocalBalanceChanges) {
    int events = 0;
    InventoryAPI::OnInventoryUpdated().add([&] { ++events; });
    // Without a fetched inventory there is no balance to change, so the call has no effect and
    // raises no event.
    InventoryAPI::ModifyVirtualCurrency("CO", 5);
    EXPECT_EQ(events, 0) << "nothing held yet";
    EXPECT_EQ(InventoryAPI::GetVirtualCurrency("CO"), 0);
    bool got = false;
    InventoryAPI::FetchInventory([&] { got = true; });
    ASSERT_TRUE(d.settle([&] { return got; }));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(InventoryAPI::GetVirtualCurrency("ZZ"), 0) << "a code the back-end did not return";
    EXPECT_TRUE(InventoryAPI::GetItemsViaItemId("nothing").empty());
    // The stamp has to survive local changes. If they renewed it, frequent purchases could keep
    // putting off the next fetch from the server.
    double stamp = InventoryAPI::LastUpdateTime();
    // A code missing from the reply counts as 0 and is created by the change, giving 7, while CO
    // goes from 200 to 150. Each change raises one event, which with the fetch makes three.
    InventoryAPI::ModifyVirtualCurrency("ZZ", 7);
    InventoryAPI::ModifyVirtualCurrency("CO", -50);
    EXPECT_EQ(InventoryAPI::GetVirtualCurrency("ZZ"), 7);
    EXPECT_EQ(InventoryAPI::GetVirtualCurrency("CO"), 150);
    EXPECT_EQ(events, 3);
    EXPECT_EQ(InventoryAPI::LastUpdateTime(), stamp);
    EXPECT_EQ(requests("GetUserInventory"), 1) << "nothing is sent";
}

}  // namespace
