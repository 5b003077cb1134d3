// Purchases against the real back-end stand-in and app store: a grant needs
// the store's receipt for its product, and a receipt grants once, however
// often it is sent.
#include <chrono>
#include <functional>
#include <map>

#include "game/economy/SeasonalOfferScript.h"
#include "game/economy/StoreSystemController.h"
#include "game/economy/TradeSystemController.h"
#include "platform/backend/Embedded.h"
#include "server/EconomyFunctions.h"
#include "tests/economy/ShopFixture.h"

namespace {

// Drives purchases from the app store's signed receipt, through the client's call to a server
// function, to the balances kept by the server and by the game. SetUp builds one engine, an
// embedded server and a logged-in player who starts with 200 coins. Replies arrive in real time
// but are handed over on the engine's main queue, so a test sees them only after stepping frames,
// which settle and frames do. The device clock and the server clock are separate, and after SetUp
// the tests move only the server's. Cases within one test share an account, so their order
// matters.
constexpr const char* kCoins500 = "com.mirevale.coins500";
constexpr const char* kWinterOffer = "com.mirevale.season1";  // the seed's seasonal offer, December to January

class ReceiptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DeviceClock::set(engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0));
        server::ServerConfig cfg;
        cfg.seedFiles = {std::string(MIREVALE_SOURCE_DIR) + "/server/data/title_seed.json"};
        cfg.passwordIterations = 1000;
        be = std::make_unique<backend::EmbeddedBackend>(e.mainQueue(), cfg);
        // The server functions get the public key of this engine's own store, so receipts signed
        // by that store verify and an altered signature does not. The store system must therefore
        // be reachable before the scene is built.
        server::registerEconomyFunctions(be->server(), store().publicKeyHex());
        // The server keeps its own clock; setting only the device clock above would leave seasons
        // and VIP days at another date.
        be->server().clock().set(engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0));
        // Kept short because the dropped-reply test has to wait it out in real time.
        be->transport().setTimeout(0.3);
        engine::Json settings = shoptest::shopSettings();
        // Replaces the store's product list, so a purchase made through the store can name one of
        // these ids. The amounts granted are not here: they come from the server's seed.
        settings["AppStore"]["products"] = {{{"id", kCoins500}, {"localizedPrice", 4.99}, {"isoCurrencyCode", "USD"}},
                                            {{"id", "com.mirevale.coins1000"}, {"localizedPrice", 8.99}, {"isoCurrencyCode", "USD"}},
                                            {{"id", "com.mirevale.vip"}, {"localizedPrice", 6.99}, {"isoCurrencyCode", "USD"}},
                                            {{"id", "com.mirevale.bundle3"}, {"localizedPrice", 19.99}, {"isoCurrencyCode", "USD"}},
                                            {{"id", "com.mirevale.coins150"}, {"localizedPrice", 0.99}, {"isoCurrencyCode", "USD"}},
                                            {{"id", kWinterOffer}, {"localizedPrice", 9.99}, {"isoCurrencyCode", "USD"}}};
        e.build([&](engine::Scene& s) {
            engine::Settings st(settings, "test");
            InstallPlay(s, st);
            InstallEconomy(s, st);
        });
        shop = StoreManagerU::Instance;
        playerId = login("buyer");
    }
    void TearDown() override {
        // The device clock is global state and would carry its date into later tests. The back-end
        // goes before the engine, whose main queue it was given.
        engine::DeviceClock::reset();
        be.reset();
    }

    appstore::AppStore& store() { return e.system<appstore::AppStore>(); }

    // Frames until pred holds, the back-end answering between them (bounded in real time).
    bool settle(const std::function<bool()>& pred, double seconds = 5) {
        // The limit is wall-clock time because the back-end answers in real time, while each step
        // advances the game by just 1/60 s. Each round waits for the transport, runs a frame to
        // deliver the replies, then tests pred, so pred is not looked at before one frame has run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            be->transport().waitIdle();
            e.step(1.0f / 60);
            if (pred()) return true;
        }
        return false;
    }
    // Runs a set number of frames with no condition, for letting follow-up work finish or showing
    // that nothing more happens.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            be->transport().waitIdle();
            e.step(1.0f / 60);
        }
    }
    // Also switches the client to this player: later calls go out under the new login. EXPECT is
    // used because ASSERT cannot return from a function with a value; on a timeout the id comes
    // back empty.
    std::string login(const std::string& id) {
        std::string player;
        backend::LoginWithCustomIdRequest req;
        req.customId = id;
        req.createAccount = true;
        be->client().loginWithCustomId(req, [&](const backend::LoginResult& r) { player = r.playerId; }, nullptr);
        EXPECT_TRUE(settle([&] { return !player.empty(); }));
        return player;
    }
    // Two outcomes must be told apart: nullopt means the call itself failed, while a reply without
    // a result means the server function ran and refused. The done flag ends the wait in both
    // cases.
    std::optional<backend::FunctionReply> call(const std::string& name, engine::Json args) {
        std::optional<backend::FunctionReply> reply;
        bool done = false;
        backend::ExecuteLegacyFunctionRequest req;
        req.functionName = name;
        req.functionParameter = std::move(args);
        be->client().executeLegacyFunction(
            req, [&](const backend::FunctionReply& r) { reply = r, done = true; }, [&](const backend::Error&) { done = true; });
        EXPECT_TRUE(settle([&] { return done; }));
        return reply;
    }
    // Reads the server's store directly, so it shows what was really granted even when the client
    // never got the reply.
    int balance(const std::string& player, const char* code) {
        return be->server().withStore([&](server::Store& s) { return s.balance(player, code); });
    }
    // A receipt as the store gives it for a purchase made now.
    appstore::Receipt bought(const std::string& product) {
        std::optional<appstore::Receipt> receipt;
        // The purchase result is delivered during a frame, hence the one step below. If none came,
        // an empty receipt is returned, which carries no signature from the store.
        store().Purchase(product, [&](const appstore::PurchaseResult& r) { receipt = r.receipt; });
        frames(1);
        return receipt.value_or(appstore::Receipt{});
    }

    // Declared before the back-end so that it is destroyed after it: members go in reverse order
    // and the back-end uses the engine's queue.
    engine::Engine e;
    std::unique_ptr<backend::EmbeddedBackend> be;
    StoreManagerU* shop = nullptr;
    std::string playerId;
};

TEST_F(ReceiptsTest, OnlyTheStoresReceiptForTheProductGrantsAndOnlyOnce) {
    const appstore::Receipt good = bought(kCoins500);
    appstore::Receipt forged = good;
    // Always a real change, with the length kept: '0' becomes '1' and anything else becomes '0'.
    forged.signature[0] = forged.signature[0] == '0' ? '1' : '0';
    const appstore::Receipt otherProduct = bought("com.mirevale.coins1000");
    // The product id stays coins500 whatever the receipt says, so the coins1000 receipt is genuine
    // but does not match the request.
    auto args = [](const appstore::Receipt& r) { return engine::Json{{"productId", kCoins500}, {"receipt", engine::Json(r)}}; };

    // Order matters, as the cases share one balance: the refusals must leave it at 200, the good
    // receipt makes it 200 + 500 = 700, and sending it again succeeds but stays at 700. That
    // success lets a client that lost the first reply finish its purchase.
    struct Case {
        const char* what;
        engine::Json args;
        bool result;
        int coinsAfter;
    } cases[] = {
        {"no receipt", {{"productId", kCoins500}}, false, 200},
        {"a forged receipt", args(forged), false, 200},
        {"another product's receipt", args(otherProduct), false, 200},
        {"the store's receipt", args(good), true, 700},
        {"the same receipt again", args(good), true, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto reply = call("awardDynamicProduct", c.args);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->hasResult(), c.result) << reply->errorMessage;
        if (c.result) {
            // The reply holds the new total as text, "700", not the 500 added.
            EXPECT_EQ((*reply->functionResult)["response"]["CO"], std::to_string(c.coinsAfter));
        }
        EXPECT_EQ(balance(playerId, "CO"), c.coinsAfter);
    }

    // Another player cannot use it at all.
    const std::string other = login("someone-else");
    // The client is now logged in as the second player. Unlike the buyer's own repeat, which is
    // answered with success, this one is refused.
    auto reply = call("awardDynamicProduct", args(good));
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->hasResult());
    EXPECT_EQ(balance(other, "CO"), 200);
}

TEST_F(ReceiptsTest, TheServersOwnContentsAreGrantedAndEachFixedFunctionSellsItsOwnProduct) {
    struct Case {
        const char* function;
        const char* product;
        bool result;
        std::vector<std::pair<const char*, int>> added;
    } cases[] = {
        // The seed's bundle: its lines, the 6-hour "Life" line as one token.
        {"awardDynamicProduct", "com.mirevale.bundle3", true, {{"CO", 2000}, {"HT", 6}, {"TM", 6}, {"DT", 1}, {"B2", 1}}},
        {"award100Coins", "com.mirevale.coins150", true, {{"CO", 150}}},
        {"award150Coins", "com.mirevale.coins150", true, {{"CO", 150}}},
        {"award500Coins", "com.mirevale.coins150", false, {}},
        {"awardDynamicProduct", "com.mirevale.unknown", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.product);
        std::map<std::string, int> before;
        // Balances carry over from case to case, so each case is measured as a difference from
        // this snapshot.
        for (const char* code : {"CO", "HT", "TM", "DT", "B2"}) before[code] = balance(playerId, code);
        // Signing directly skips the purchase, so even an unknown product gets a genuine receipt
        // and the refusal must come from the server. The transaction id joins function and
        // product, which keeps the two coins150 grants from counting as one repeated receipt.
        appstore::Receipt receipt = store().sign(c.product, "T-" + std::string(c.function) + c.product);
        auto reply = call(c.function, {{"productId", c.product}, {"receipt", engine::Json(receipt)}});
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->hasResult(), c.result) << reply->errorMessage;
        std::map<std::string, int> added;
        for (auto [code, n] : c.added) added[code] = n;
        // A code missing from the case reads as 0 in added, so this also proves that unlisted
        // currencies did not move: award100Coins must give CO 150 and HT, TM, DT and B2 nothing.
        for (auto& [code, had] : before) EXPECT_EQ(balance(playerId, code.c_str()) - had, added[code]) << code;
    }
}

TEST_F(ReceiptsTest, ADroppedGrantReplyLeavesThePurchasePendingAndItIsGrantedOnceLater) {
    shop->getIAPItems();
    ASSERT_TRUE(settle([&] { return shop->storeResponse.Store.has_value(); }));
    frames(3);
    // Puts the game's own count level with the server's 200, so that the two can be seen to part
    // and meet again.
    GameManager::TotalCoin(200);
    // Set only after the catalogue has arrived: getStoreItems goes through the same API and would
    // otherwise use up the single dropped reply.
    be->transport().setFault("ExecuteLegacyFunction", backend::Fault::dropReply(1));
    shop->RequestProduct(kCoins500);
    settle([] { return false; }, 0.6);  // the reply is lost: the call times out
    EXPECT_EQ(balance(playerId, "CO"), 700);  // the server granted it
    EXPECT_EQ(GameManager::TotalCoin(), 200);
    // The purchase stays unfinished in the store until a grant is confirmed, and that is what
    // makes the retry possible.
    ASSERT_EQ(store().Unfinished().size(), 1u);

    // The next start: the catalogue comes and the pending receipt goes again.
    shop->getIAPItems();
    // The server knows the receipt and adds nothing, staying at 700, but its success reply lets
    // the game add its 500 and finish the purchase.
    ASSERT_TRUE(settle([&] { return store().Unfinished().empty(); }));
    EXPECT_EQ(GameManager::TotalCoin(), 700);
    EXPECT_EQ(balance(playerId, "CO"), 700);

    // With nothing pending, a further catalogue load must not grant again on either side.
    shop->getIAPItems();
    frames(10);
    EXPECT_EQ(GameManager::TotalCoin(), 700);
    EXPECT_EQ(balance(playerId, "CO"), 700);
}

// The seasonal offer is bought with the shop's grant, which sells it while
// its season runs on the server's clock; outside it the purchase waits.
TEST_F(ReceiptsTest, TheSeasonalOfferIsGrantedInItsSeasonAndWaitsOutsideIt) {
    // The granted case runs first because the March case leaves its purchase unfinished, and a
    // later catalogue load would send that one again.
    struct Case {
        const char* what;
        engine::DateTime serverNow;
        bool granted;
    } cases[] = {
        {"in the winter season", engine::DateTime::fromCivil(2026, 12, 10, 10, 0, 0), true},
        {"in March", engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        be->server().clock().set(c.serverNow);
        // Cleared so that the wait below is met by this round's reply, not by the one left from
        // the previous case.
        SeasonalOfferScript::Instance->storeResponse = {};
        shop->getIAPItems();
        ASSERT_TRUE(settle([&] { return SeasonalOfferScript::Instance->storeResponse.Store.has_value(); }));
        const int coins = GameManager::TotalCoin(), hints = GameManager::TotalHint();
        const int serverCoins = balance(playerId, "CO"), serverHints = balance(playerId, "HT");
        shop->RequestProduct(kWinterOffer);
        // The result is ignored on purpose: in season this returns as soon as the purchase is
        // finished, in March it runs the full second and the purchase is still there.
        settle([&] { return store().Unfinished().empty(); }, 1);
        const int added = c.granted ? 1 : 0;
        EXPECT_EQ(GameManager::TotalCoin() - coins, 2000 * added);
        EXPECT_EQ(GameManager::TotalHint() - hints, 5 * added);
        EXPECT_EQ(balance(playerId, "CO") - serverCoins, 2000 * added);
        EXPECT_EQ(balance(playerId, "HT") - serverHints, 5 * added);
        EXPECT_EQ(store().Unfinished().size(), c.granted ? 0u : 1u);
        shop->PurchaseSuccessContinueButtonClick();
    }
}

TEST_F(ReceiptsTest, TheFixedProductControllerGrantsOnlyTheBackEndBalances) {
    auto* controller = StoreSystemController::Instance;
    ASSERT_NE(controller, nullptr);
    std::optional<CurrencyBalances> mirrored;
    controller->neighbours.setCurrency = [&](const CurrencyBalances& b) { mirrored = b; };
    // The game's own count must still be 200 at the end: this controller passes on the server's
    // total of 700 through setCurrency and does not add coins itself.
    GameManager::TotalCoin(200);
    controller->GrantProduct(kCoins500);
    ASSERT_TRUE(settle([&] { return mirrored.has_value(); }));
    EXPECT_EQ(be->transport().sentFunctions().back().functionName, "award500Coins");
    EXPECT_EQ(mirrored->CO, "700");
    EXPECT_EQ(TradeSystemController::Instance->currencyResponse.response->CO, "700");
    EXPECT_EQ(GameManager::TotalCoin(), 200);
    EXPECT_TRUE(store().Unfinished().empty());

    // An id outside its table buys nothing.
    const size_t calls = store().calls().size();
    controller->GrantProduct("com.mirevale.bundle4");
    // An unchanged call count shows that the id was turned away before the store was asked.
    EXPECT_EQ(store().calls().size(), calls);
}

TEST_F(ReceiptsTest, VipBoughtWithAReceiptGivesOneTokenAServerDay) {
    auto* controller = StoreSystemController::Instance;
    controller->awardVip("vip");
    // Both conditions are needed: the purchase is finished in the store, and the claim button has
    // been shown. Buying VIP gives no token by itself, so B1 is still 0.
    ASSERT_TRUE(settle([&] { return store().Unfinished().empty() && controller->claimbutton->activeSelf(); }));
    EXPECT_EQ(balance(playerId, "B1"), 0);

    // The day's token goes at once into a 2-hour infinite-life period.
    std::optional<BonusLifeTimer> period;
    controller->neighbours.SetBonusLifeTimer = [&](const BonusLifeTimer& t) { period = t; };
    controller->consumeVip();
    ASSERT_TRUE(settle([&] { return period.has_value(); }));
    EXPECT_TRUE(period->useBonusLife);
    // Zero again because the token was granted and spent within the same claim.
    EXPECT_EQ(balance(playerId, "B1"), 0);
    frames(10);
    EXPECT_FALSE(controller->claimbutton->activeSelf());  // used today
    // Called directly, past the controller and its hidden button, so the refusal is the server's
    // own.
    auto again = call("ConsumeVip", engine::Json::object());
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->hasResult());

    // Only about 14 hours after the first claim at 10:00, so the limit follows the calendar day
    // and not a 24-hour wait.
    be->server().clock().set(engine::DateTime::fromCivil(2026, 3, 6, 0, 0, 1));  // the next server day
    auto tomorrow = call("ConsumeVip", engine::Json::object());
    ASSERT_TRUE(tomorrow);
    EXPECT_TRUE(tomorrow->hasResult());
    // The direct call only grants the token; spending it is the controller's follow-up, so here it
    // stays at 1.
    EXPECT_EQ(balance(playerId, "B1"), 1);
}

}  // namespace
