// What a player buys or is given arrives once, on the device and on the
// back-end: every product the title sells, bought with the game's own buttons
// through the app store, and every grant of more than one step stopped
// between its steps (the game dropped and built again on the same data folder
// and back-end, as a kill leaves them).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/Game.h"
#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/economy/DiscountedProductsManagerU.h"
#include "game/economy/GrantJournal.h"
#include "game/economy/InfiniteLivesController.h"
#include "game/economy/LimitedOfferProductU.h"
#include "game/economy/SeasonalOfferScript.h"
#include "game/economy/SpinManagerU.h"
#include "game/economy/StoreManagerU.h"
#include "game/economy/StoreSystemController.h"
#include "game/economy/TradeSystemController.h"
#include "game/play/GameManager.h"
#include "game/shell/effects/VFXManager.h"
#include "game/teams/LifeRequests.h"
#include "platform/appstore/AppStore.h"
#include "platform/backend/Embedded.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Preferences.h"
#include "server/Store.h"
#include "tests/app/GameFixture.h"

namespace {

using engine::DateTime;
using engine::Json;

// Inside the title's winter season: every offer of the seed can be on sale.
const DateTime kWinterDay = DateTime::fromCivil(2026, 12, 10, 10, 0, 0);

// The counters a grant raises, on one side.
struct Wallet {
    int coins = 0, hints = 0, darts = 0, timers = 0, lives = 0;
    bool operator==(const Wallet&) const = default;
    Wallet operator-(const Wallet& o) const {
        return {coins - o.coins, hints - o.hints, darts - o.darts, timers - o.timers, lives - o.lives};
    }
};

std::ostream& operator<<(std::ostream& out, const Wallet& w) {
    return out << "{coins " << w.coins << ", hints " << w.hints << ", darts " << w.darts << ", timers " << w.timers
               << ", lives " << w.lives << "}";
}

// The infinite-life hours a store entry's "Life" lines start (L1 to L4).
int lifeHours(const std::string& itemId) {
    return itemId == "L1" ? 2 : itemId == "L2" ? 6 : itemId == "L3" ? 12 : itemId == "L4" ? 24 : 0;
}

class Grants : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DeviceClock::set(kWinterDay);
        game = apptest::returningPlayer(dir.path, 10, [](Game& g) { g.backend().server().clock().set(kWinterDay); });
        openConsole();
        ASSERT_TRUE(storeIsIn()) << console->look();
    }
    void TearDown() override {
        console.reset();
        game.reset();
        engine::DeviceClock::reset();
    }

    void openConsole() { console = std::make_unique<Console>(game->engine()); }
    bool until(const std::function<bool()>& pred, double seconds) { return apptest::fastUntil(*game, pred, seconds); }
    void frames(double seconds) { apptest::fastFrames(*game, seconds); }
    std::string press(const std::string& name) {
        std::string out = console->execute("press " + name).output;
        frames(1.0 / 60);
        return out;
    }

    // The shop's tiles, the seasons' cards and the offers' list, as after a login.
    bool storeIsIn() {
        return until([] {
            auto* store = StoreManagerU::Instance;
            auto* seasonal = SeasonalOfferScript::Instance;
            auto* offers = DiscountedProductsManagerU::Instance;
            return store && store->bigStoreContainer && store->bigStoreContainer->childCount() > 1 && seasonal &&
                   !seasonal->LimitedPopups.empty() && offers && !offers->products.discountedProducts.empty() &&
                   engine::Engine::current().system<appstore::AppStore>().ready();
        }, 60);
    }

    // The game dropped where it stands, as a kill leaves it.
    void kill() {
        console.reset();
        game.reset();
    }
    // Built again on the same folder and back-end; true once the store is in.
    bool restart() {
        if (game) kill();
        game = std::make_unique<Game>(apptest::optionsFor(dir.path));
        game->backend().server().clock().set(engine::DeviceClock::nowUtc());
        game->start();
        openConsole();
        return storeIsIn();
    }
    // `act`, then frames until `function` has gone to the back-end and been
    // served; then the kill, before its answer is read.
    void cutAfter(const std::string& function, const std::function<void()>& act, double seconds = 30) {
        auto& transport = game->backend().transport();
        auto sent = [&] {
            int n = 0;
            for (const auto& r : transport.sentFunctions()) n += r.functionName == function;
            return n;
        };
        const int before = sent();
        act();
        for (int i = 0; i < static_cast<int>(seconds * 60) && sent() == before; ++i) {
            transport.waitIdle();
            game->engine().step(1.0f / 60);
        }
        ASSERT_GT(sent(), before) << function << " was never sent";
        transport.waitIdle();
        kill();
    }

    appstore::AppStore& appStore() { return game->engine().system<appstore::AppStore>(); }
    std::string player() { return game->backend().client().playerId(); }
    int balance(const char* code) {
        const std::string id = player();
        return game->backend().server().withStore([&](server::Store& s) { return s.balance(id, code); });
    }
    std::optional<std::string> readOnly(const std::string& key) {
        const std::string id = player();
        return game->backend().server().withStore([&](server::Store& s) -> std::optional<std::string> {
            auto data = s.getData(id, server::DataSpace::ReadOnly, {key});
            auto it = data.find(key);
            if (it == data.end()) return std::nullopt;
            return it->second.value;
        });
    }
    void setReadOnly(const std::string& key, const std::string& value) {
        const std::string id = player();
        game->backend().server().withStore(
            [&](server::Store& s) { s.setData(id, server::DataSpace::ReadOnly, key, value, server::Permission::Private); });
    }
    Wallet device() {
        return {GameManager::TotalCoin(), GameManager::TotalHint(), GameManager::TotalDirt(), GameManager::TotalTimer(),
                GameManager::TotalLife()};
    }
    Wallet server() { return {balance("CO"), balance("HT"), balance("DT"), balance("TM"), balance("LF")}; }
    // Hours from now to the end of the server's bonus-life period (0 without one).
    double periodHoursLeft() {
        auto end = readOnly("BonusLifeEnd");
        auto t = end ? DateTime::parse(*end) : std::nullopt;
        const DateTime now = game->backend().server().clock().now();
        return t && *t > now ? static_cast<double>(t->toUnix() - now.toUnix()) / 3600 : 0;
    }
    // The store's unlimited hours ("UnlimitedLifeData": start, "=", hours).
    static int unlimitedHours() {
        const std::string v = StoreManagerU::UnlimitedLifeString();
        const auto at = v.find('=');
        return at == std::string::npos ? 0 : std::stoi(v.substr(at + 1));
    }

    // A purchase is through once its receipt is finished, its popup continued,
    // its coins counted in and no token of it still owed.
    bool purchaseThrough(double seconds = 20) {
        return until([&] {
            auto* store = StoreManagerU::Instance;
            if (store && store->purchaseSuccessPopup && store->purchaseSuccessPopup->activeSelf())
                console->execute("press PurchaseSuccessContinue");
            return appStore().Unfinished().empty() && VFXManager::CoinsOwed() == 0 &&
                   GrantJournal("OwedInfiniteLives").openOfPlayer().empty() &&
                   !(store && store->purchaseSuccessPopup && store->purchaseSuccessPopup->activeSelf());
        }, seconds);
    }

    // The page tile of a product, pressed as the player presses it (the shop
    // page opened from home first).
    bool pressTile(const std::string& product) {
        auto* store = StoreManagerU::Instance;
        if (!store->bigStoreContainer->activeInHierarchy()) console->execute("press ShopBtn");
        for (auto* container : {store->bigStoreContainer.get(), store->smallStoreContainer.get()})
            for (auto* child : container->children())
                if (auto* tile = child->GetComponent<StoreItem>(); tile && tile->productId == product && tile->purchaseBtn)
                    return tile->purchaseBtn->click();
        return false;
    }
    // The buy button of the offer card of a product, limited-time or seasonal.
    bool pressCard(const std::string& product) {
        std::vector<engine::Handle<engine::GameObject>> cards = DiscountedProductsManagerU::Instance->limitedOfferList;
        for (const auto& c : SeasonalOfferScript::Instance->LimitedPopups) cards.push_back(c);
        for (const auto& c : cards)
            if (auto* card = c ? c->GetComponent<LimitedOfferProductU>() : nullptr; card && card->productId == product) {
                if (auto* first = c->GetChild(0)) first->SetActive(true);  // its home button opens it
                return card->button && card->button->click();
            }
        return false;
    }

    apptest::TempDir dir;
    std::unique_ptr<Game> game;
    std::unique_ptr<Console> console;
};

// ---- every product the title sells ----

// One product as the player buys it: how, and what each side gains.
struct Sale {
    std::string product;
    std::function<bool()> buy;   // false: the game offers no way to buy it
    std::function<void()> before;  // makes it sold (an offer's eligibility)
    Wallet onDevice, onServer;
    int periodHours = 0;     // bonus-life hours started on the back-end
    int unlimited = 0;       // the store's own unlimited hours on the device
    int vipDays = 0;
};

TEST_F(Grants, EveryProductTheTitleSellsIsGrantedOnceOnBothSidesAndItsReceiptFinished) {
    std::vector<Sale> sales;
    // The seed's stores: the shop by its tiles, the offers and the seasons by their cards.
    std::ifstream seedFile(defaultTitleSeed());
    std::stringstream text;
    text << seedFile.rdbuf();
    auto seed = engine::parseJson(text.str());
    ASSERT_TRUE(seed) << defaultTitleSeed();
    int offerLevel = 0;
    for (const auto& [catalog, stores] : (*seed)["stores"].items())
        for (const auto& store : stores) {
            const std::string storeId = store["StoreId"];
            for (const auto& item : store["Items"]) {
                Sale sale;
                sale.product = item["ItemId"];
                for (const auto& line : item["CustomData"]["items"]) {
                    const std::string name = line["itemName"];
                    const int n = line["number"];
                    Wallet& w = sale.onDevice;
                    if (name == "Coins") w.coins += n;
                    else if (name == "Hint") w.hints += n;
                    else if (name == "Darts") w.darts += n;
                    else if (name == "Timer") w.timers += n;
                    else if (name == "Life") sale.periodHours += lifeHours(line["itemId"]);
                }
                sale.onServer = sale.onDevice;
                const std::string id = sale.product;
                if (storeId == "Shop") {
                    sale.buy = [this, id] { return pressTile(id); };
                } else {
                    sale.buy = [this, id] { return pressCard(id); };
                    if (storeId == "LimitedOffers") {
                        // Eligible from a level the title names for it, as a won level makes the player.
                        for (const auto& offer : (*seed)["titleData"]["DiscountedProducts"])
                            if (offer["realProduct"] == id) offerLevel = offer["requiredLevels"][0];
                        const int level = offerLevel;
                        sale.before = [this, level] {
                            DiscountedProductsManagerU::Instance->MakePlayerEligibleForThisDiscountedProduct(level);
                            frames(1);
                        };
                    }
                }
                sales.push_back(sale);
            }
        }
    // The fixed grants, each with its own server function and the device's own amounts.
    auto fixed = [&](const char* product, void (StoreManagerU::*grant)(), Wallet w, int hours) {
        sales.push_back({product, [grant] { (StoreManagerU::Instance->*grant)(); return true; }, {}, w, w, 0, hours, 0});
    };
    fixed("com.mirevale.coins150", &StoreManagerU::award150Coins, {150}, 0);
    fixed("com.mirevale.coins1550", &StoreManagerU::award1550Coins, {1550}, 0);
    fixed("com.mirevale.coins2500", &StoreManagerU::award2500Coins, {2500}, 0);
    fixed("com.mirevale.coins4800", &StoreManagerU::award4800Coins, {4800}, 0);
    fixed("com.mirevale.coins5300", &StoreManagerU::award5300Coins, {5300}, 0);
    fixed("com.mirevale.coins11000", &StoreManagerU::award11000Coins, {11000}, 0);
    fixed("com.mirevale.bundle1", &StoreManagerU::awardBundle, {300, 3, 0, 3}, 0);
    fixed("com.mirevale.bundle2", &StoreManagerU::awardBundle2, {1000, 3, 0, 3}, 0);
    fixed("com.mirevale.bundle3", &StoreManagerU::awardBundle3, {2000, 6, 1, 6}, 6);
    fixed("com.mirevale.bundle4", &StoreManagerU::awardBundle4, {5000, 15, 5, 15}, 12);
    fixed("com.mirevale.bundle5", &StoreManagerU::awardBundle5, {5300, 20, 20, 0}, 12);
    fixed("com.mirevale.bundle6", &StoreManagerU::awardBundle6, {11000, 45, 45, 0}, 24);
    // The older controller: only the back-end's balances change.
    auto controller = [&](const char* product, void (StoreSystemController::*grant)(), Wallet w) {
        sales.push_back({product, [grant] { (StoreSystemController::Instance->*grant)(); return true; }, {}, {}, w});
    };
    controller("com.mirevale.coins500", &StoreSystemController::award500Coins, {500});
    controller("com.mirevale.coins1000", &StoreSystemController::award1000Coins, {1000});
    controller("com.mirevale.coins2000", &StoreSystemController::award2000Coins, {2000});
    controller("com.mirevale.coins4000", &StoreSystemController::award4000Coins, {4000});
    controller("com.mirevale.coins8000", &StoreSystemController::award8000Coins, {8000});
    controller("com.mirevale.dynamicbundle1", &StoreSystemController::awardDynamicBundle1, {500, 5});
    controller("com.mirevale.dynamicbundle2", &StoreSystemController::awardDynamicBundle2, {1200, 10, 0, 5});
    controller("com.mirevale.dynamicbundle3", &StoreSystemController::awardDynamicBundle3, {3000, 20, 10, 10});
    // VIP: thirty days on the back-end, both ways of buying it.
    Sale vip{"com.mirevale.vip", [] { StoreManagerU::Instance->awardVip("vip"); return true; }, {}, {}, {}, 0, 0, 30};
    sales.push_back(vip);
    vip.buy = [] { StoreSystemController::Instance->awardVip("vip"); return true; };
    sales.push_back(vip);

    ASSERT_TRUE(until([&] { return PlayFabManager::Instance && !player().empty(); }, 10));
    for (const auto& sale : sales) {
        SCOPED_TRACE(sale.product);
        if (sale.before) sale.before();
        const Wallet deviceBefore = device(), serverBefore = server();
        const double periodBefore = periodHoursLeft();
        const int unlimitedBefore = unlimitedHours();
        auto vipEnd = [&] {
            auto t = readOnly("VipEnd");
            auto d = t ? DateTime::parse(*t) : std::nullopt;
            return d ? d->toUnix() : game->backend().server().clock().now().toUnix();
        };
        const auto vipBefore = vipEnd();
        // The game offers it: a tile or a card the player presses.
        ASSERT_TRUE(until([&] { return sale.buy(); }, 10)) << "the game offers no way to buy it";
        ASSERT_TRUE(purchaseThrough()) << console->look();
        EXPECT_EQ(device() - deviceBefore, sale.onDevice);
        EXPECT_EQ(server() - serverBefore, sale.onServer);
        EXPECT_NEAR(periodHoursLeft() - periodBefore, sale.periodHours, 0.05);
        EXPECT_EQ(unlimitedHours() - unlimitedBefore, sale.unlimited);
        EXPECT_EQ((vipEnd() - vipBefore) / 86400, sale.vipDays);
        for (const char* token : {"B1", "B2", "B3"}) EXPECT_EQ(balance(token), 0) << token << " is taken at once";
        if (sale.periodHours > 0) {
            EXPECT_TRUE(InfiniteLivesController::Instance->BonusRunning()) << "the device runs the period";
        }
    }
}

// ---- grants stopped between their steps ----

TEST_F(Grants, APurchaseStoppedAtAnyStepIsGrantedOnceAfterTheRestart) {
    struct Case {
        const char* what;
        std::function<void()> buyAndStop;
        Wallet gain;
        int periodHours;
    } cases[] = {
        {"killed as the store answered, before the grant went",
         [&] {
             ASSERT_TRUE(until([&] { return pressTile("com.mirevale.coins500"); }, 10));
             kill();
         },
         {500}, 0},
        {"killed after the back-end granted it, before its answer",
         [&] { cutAfter("awardDynamicProduct", [&] { ASSERT_TRUE(until([&] { return pressTile("com.mirevale.coins500"); }, 10)); }); }, {500}, 0},
        {"killed after the device applied it, before its receipt was finished",
         [&] {
             appStore().script().loseFinishes = true;
             ASSERT_TRUE(until([&] { return pressTile("com.mirevale.coins500"); }, 10));
             ASSERT_TRUE(until([] { return StoreManagerU::Instance->purchaseSuccessPopup->activeSelf(); }, 10));
             kill();
         },
         {500}, 0},
        {"a seasonal offer killed after the back-end granted it",
         [&] { cutAfter("awardDynamicProduct", [&] { ASSERT_TRUE(until([&] { return pressCard("com.mirevale.season1"); }, 10)); }); }, {2000, 5}, 0},
        {"a limited-time offer killed after the back-end granted it",
         [&] {
             DiscountedProductsManagerU::Instance->MakePlayerEligibleForThisDiscountedProduct(1);
             ASSERT_TRUE(until([&] { return pressCard("com.mirevale.offer1"); }, 10));
             cutAfter("awardLimitedTimeOfferProduct", [] {});
         },
         {500, 3}, 6},
        {"a bundle killed after its infinite-life token was taken, before the answer",
         [&] { cutAfter("ConsumeB2", [&] { ASSERT_TRUE(until([&] { return pressTile("com.mirevale.bundle3"); }, 10)); }); }, {2000, 6, 1, 6}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Wallet deviceBefore = device(), serverBefore = server();
        const double periodBefore = periodHoursLeft();
        c.buyAndStop();
        ASSERT_FALSE(game) << "the case stops the game";
        ASSERT_TRUE(restart());
        ASSERT_TRUE(purchaseThrough()) << console->look();
        frames(2);  // a second retry, a second answer: nothing more
        EXPECT_EQ(device() - deviceBefore, c.gain);
        EXPECT_EQ(server() - serverBefore, c.gain);
        EXPECT_NEAR(periodHoursLeft() - periodBefore, c.periodHours, 0.05);
        EXPECT_EQ(balance("B2"), 0);
        EXPECT_TRUE(appStore().Unfinished().empty());
    }
}

TEST_F(Grants, AReceivedLifeStoppedBetweenItsClaimsCallsArrivesOnce) {
    int number = 0;
    for (const char* stopAfter : {"consumeLife", "removeUserLifeMessage"}) {
        SCOPED_TRACE(stopAfter);
        // A team mate's gift waits among the player's received lives.
        ++number;
        setReadOnly("LifeMessages",
                    Json{{"next", number + 1},
                         {"messages", {{{"senderName", "Mate"}, {"message", "sent you a life!"}, {"messageNumber", number}}}}}
                        .dump());
        GameManager::TotalLife(3);
        const int livesBefore = GameManager::TotalLife();
        TradeSystemController::Instance->GetUserLifeMessages();
        GetEnergyItemScript* row = nullptr;
        ASSERT_TRUE(until([&] {
            auto* list = PlayPabUiController::Instance->lifeReceivedPanelParent.get();
            row = list && list->childCount() > 0 ? list->GetChild(0)->GetComponent<GetEnergyItemScript>() : nullptr;
            return row && row->inventoryMessageItem.messageNumber == number;
        }, 10));
        cutAfter(stopAfter, [&] { row->GetEnergyButtonClick(); });
        ASSERT_TRUE(restart());
        ASSERT_TRUE(until([&] { return GrantJournal("LifeClaims").openOfPlayer().empty(); }, 20));
        frames(2);
        EXPECT_EQ(GameManager::TotalLife(), livesBefore + 1);
        auto box = engine::parseJson(readOnly("LifeMessages").value_or("{}"));
        ASSERT_TRUE(box);
        EXPECT_TRUE((*box)["messages"].empty()) << box->dump();
        // The same message claimed again (a second press) adds nothing.
        TradeSystemController::Instance->messageNumber = number;
        TradeSystemController::Instance->ConsumeLife();
        frames(2);
        EXPECT_EQ(GameManager::TotalLife(), livesBefore + 1);
    }
}

TEST_F(Grants, AGiftStoppedAfterTheBackEndOpenedItIsGrantedOnceAfterTheRestart) {
    ASSERT_TRUE(until([&] { return console->look().find("InboxNotificationOnSettingText: 1") != std::string::npos; }, 40))
        << console->look();
    const Wallet deviceBefore = device(), serverBefore = server();
    ASSERT_EQ(press("MailBtn"), "pressed MailBtn\n");
    ASSERT_EQ(press("MailRow1"), "pressed MailRow1\n");
    cutAfter("OpenCoinsGift", [&] { ASSERT_EQ(console->execute("press MailClaimBtn").output, "pressed MailClaimBtn\n"); });
    ASSERT_TRUE(restart());
    ASSERT_TRUE(until([&] { return GrantJournal("ClaimedGifts").openOfPlayer().empty() && VFXManager::CoinsOwed() == 0; },
                      20));
    frames(35);  // the next poll: no gift left, nothing more granted
    const Wallet welcome{100, 2};
    EXPECT_EQ(device() - deviceBefore, welcome);
    EXPECT_EQ(server() - serverBefore, welcome);
    EXPECT_EQ(console->look().find("InboxNotificationOnSettingText: 1"), std::string::npos);
}

TEST_F(Grants, ASpinStoppedBeforeItsPrizeIsOnTheDeviceIsPaidOnceAndTakesOneSpin) {
    auto spin = [] {
        SpinManagerU::Instance->SpinButtonClick();
        SpinManagerU::Instance->GiveReward();  // what a watched video gives: a spin that needs no other
    };
    struct Case {
        const char* what;
        std::function<void()> stop;
    } cases[] = {
        {"killed after the back-end drew the prize, before its answer", [&] { cutAfter("evaluateSpinWheel", spin); }},
        {"killed while the wheel turns",
         [&] {
             spin();
             ASSERT_TRUE(until([] { return SpinManagerU::Instance->wc->spinning(); }, 10));
             kill();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(until([] { return SpinManagerU::Instance->isSpinLoadedSuccess; }, 20));
        const Wallet deviceBefore = device(), serverBefore = server();
        const int spinsBefore = balance("SW");
        c.stop();
        ASSERT_TRUE(restart());
        ASSERT_TRUE(until([&] { return GrantJournal("OpenSpins").openOfPlayer().empty(); }, 20));
        frames(2);
        const Wallet prize = server() - serverBefore;
        EXPECT_GT(prize.coins + prize.hints + prize.darts + prize.timers, 0) << "the back-end paid a prize";
        EXPECT_EQ(device() - deviceBefore, prize);
        EXPECT_EQ(balance("SW"), spinsBefore - 1);
    }
}

}  // namespace
