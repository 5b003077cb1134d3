// The shop as the player meets it: tiles built from the catalogue on the page
// and in the popup, their prices, and what a purchase puts on the device.
#include <algorithm>

#include "game/economy/DiscountedProductsManagerU.h"
#include "game/economy/SeasonalOfferScript.h"
#include "tests/economy/ShopFixture.h"

using namespace shoptest;

namespace {

constexpr const char* kCoins500 = "com.mirevale.coins500";
constexpr const char* kCoins1000 = "com.mirevale.coins1000";
constexpr const char* kBundle1 = "com.mirevale.bundle1";
constexpr const char* kBundle2 = "com.mirevale.bundle2";

// The reply to an award call. Its CO of 700 does not set the device's coins: the offer test ends
// at 200 + 50 = 250 with this same reply, because the amounts come from the catalogue's contents.
const engine::Json kBalances = {{"response", {{"CO", "700"}}}};

// Looks at the object's own flag, not at its parents, so a tile part counts as shown even while
// the popup around it is closed.
bool shown(const engine::Handle<engine::GameObject>& g) { return g && g->activeSelf(); }

std::string iconText(const engine::Handle<engine::GameObject>& icon) {
    // A missing or switched-off icon reads as an empty text, which is how the icon cases below say
    // that an icon must not show.
    if (!icon || !icon->activeSelf()) return "";
    return icon->Find("number")->GetChild(0)->GetComponent<engine::Text>()->text;
}

}  // namespace

class ShopTest : public ShopFixture {
protected:
    // Both surfaces: the bundle container and the coin container.
    struct Surface {
        const char* name;
        engine::Handle<engine::GameObject> big, small;
    };
    std::vector<Surface> surfaces() const {
        return {{"page", shop->bigStoreContainer, shop->smallStoreContainer},
                {"popup", shop->bigStoreContainerPopup, shop->smallStoreContainerPopup}};
    }
    // Buys a product with a tile's button as the player does, the back-end answering `result`.
    void buy(const std::string& product, std::optional<engine::Json> result = kBalances) {
        // Scripted results stay in place between calls, so the case without a result has to erase
        // what an earlier purchase left.
        if (result)
            backend->transport->results["awardDynamicProduct"] = *result;
        else
            backend->transport->results.erase("awardDynamicProduct");
        shop->RequestProduct(product);
        frames(4);
    }
    // Counts since the last clearSentRequests, not since the last purchase. A test with several
    // passes has to clear the requests or expect the sum.
    int sent(const std::string& function) const {
        int n = 0;
        for (const auto& r : backend->transport->sentFunctions()) n += r.functionName == function;
        return n;
    }
};

TEST_F(ShopTest, BundleTilesComeFirstThenTheCoinTilesOnBothSurfacesAndASecondLoadLeavesOneSet) {
    // The display name decides the tile. A name ending in + makes a bundle, one with Coins Store
    // makes a coin tile, and VIP makes neither, so these four entries give one bundle and two coin
    // tiles.
    const std::vector<engine::Json> catalogue = {entry(kCoins500, "500 Coins Store", 499), entry("starter", "Starter +", 199),
                                                 entry("vip", "VIP", 699), entry(kCoins1000, "1000 Coins Store", 899)};
    for (int load = 1; load <= 2; ++load) {
        // Qualified because the loop counter named load hides the fixture's method.
        ShopFixture::load(catalogue);
        for (const auto& s : surfaces()) {
            SCOPED_TRACE(std::string(s.name) + " load " + std::to_string(load));
            auto bundles = tiles(s.big);
            ASSERT_EQ(bundles.size(), 1u);
            EXPECT_EQ(bundles[0]->productId, "starter");
            // The small container has to stay the last child of the big one, so new bundle tiles
            // belong in front of it. Tiles appended behind it would show after the coins.
            EXPECT_EQ(s.big->children().back(), s.small.get());  // the coin tiles follow
            auto coins = tiles(s.small);
            ASSERT_EQ(coins.size(), 2u);
            EXPECT_EQ(text(coins[0]->coinText), "500");
            EXPECT_EQ(text(coins[1]->coinText), "1000");
            EXPECT_EQ(coins[1]->purchaseBtn->gameObject()->name, kCoins1000);
        }
        frames();  // the old tiles go at the end of the frame
    }
    // Each button buys its own entry's product, whatever stands before it.
    shop->OpenShopPopup();
    EXPECT_TRUE(tiles(shop->smallStoreContainerPopup)[1]->purchaseBtn->click());
    ASSERT_FALSE(appStore().calls().empty());
    EXPECT_EQ(appStore().calls().back(), std::string("Purchase ") + kCoins1000);
}

// The blank is part of what is cut off: "500 Coins Store" becomes "500", while "900Coins Store"
// has no match for the cut and is shown whole. It still counts as a coin tile.
TEST_F(ShopTest, ANameWithoutTheBlankBeforeCoinsStoreKeepsItsWholeName) {
    load({entry("c", "900Coins Store", 100)});
    ASSERT_EQ(tiles(shop->smallStoreContainer).size(), 1u);
    EXPECT_EQ(text(tiles(shop->smallStoreContainer)[0]->coinText), "900Coins Store");
}

TEST_F(ShopTest, ABundleShowsTheIconsOfItsContentsOnly) {
    // Each expected text is what iconText returns, so an empty one means a hidden icon. In the
    // third case the life icon shows 12h, which comes from the token L3 and not from the line's
    // number 5. L9 is no known token and shows nothing.
    struct Case {
        const char* what;
        std::vector<Line> lines;
        std::string coin, hint, darts, timer, life;
    } cases[] = {
        {"coins and hints", {{"CO", "Coins", 300}, {"HT", "Hint", 3}}, "300", "3", "", "", ""},
        {"the later line wins", {{"CO", "Coins", 1}, {"CO", "Coins", 2}}, "2", "", "", "", ""},
        {"a 12-hour token", {{"L3", "Life", 5}, {"DT", "Darts", 4}, {"TM", "Timer", 6}}, "", "", "4", "6", "12h"},
        {"an unknown token", {{"L9", "Life", 1}}, "", "", "", "", ""},
        {"an unknown line", {{"X", "Gems", 9}}, "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        load({entry(kBundle1, "Pack +", 199, c.lines)});
        for (const auto& s : surfaces()) {
            SCOPED_TRACE(std::string(c.what) + " on the " + s.name);
            auto bundles = tiles(s.big);
            ASSERT_EQ(bundles.size(), 1u);
            StoreItem& t = *bundles[0];
            EXPECT_EQ(iconText(t.storeCoin), c.coin);
            EXPECT_EQ(iconText(t.storeHint), c.hint);
            EXPECT_EQ(iconText(t.storeDarts), c.darts);
            EXPECT_EQ(iconText(t.storeTimer), c.timer);
            EXPECT_EQ(iconText(t.storeLife), c.life);
        }
        frames();
    }
}

TEST_F(ShopTest, BundleIndicesPickTheLookAndAnIndexPastTheScenesListsKeepsTheTemplatesLook) {
    // An id ending in bundleN takes index N - 1, and another id takes the index after the tile
    // before it. So bundle2 gives 1, x gives 2, bundle1 gives 0, y gives 1, bundle4 gives 3 and z
    // gives 4, which is past the four entries of the scene's lists.
    load({entry(kBundle2, "A +", 1), entry("x", "B +", 1), entry(kBundle1, "C +", 1), entry("y", "D +", 1),
          entry("com.mirevale.bundle4", "E +", 1), entry("z", "F +", 1)});
    const struct {
        int index;  // -1: none in the scene's lists
        const char* title;
        bool tagged;
    } expected[] = {{1, "Mega Pack", true}, {2, "Ultimate Pack", true}, {0, "Beginner's Pack", true},
                    {1, "Mega Pack", true}, {3, "Royal Pack", false}, {-1, "", false}};
    for (const auto& s : surfaces()) {
        const bool popup = std::string(s.name) == "popup";
        auto bundles = tiles(s.big);
        ASSERT_EQ(bundles.size(), 6u);
        for (size_t i = 0; i < bundles.size(); ++i) {
            SCOPED_TRACE(std::string(s.name) + " tile " + std::to_string(i));
            const auto& want = expected[i];
            EXPECT_EQ(text(bundles[i]->titleText), want.title);
            EXPECT_EQ(bundles[i]->tagImage->enabled(), want.tagged);
            const engine::Vector2 size = bundles[i]->bundleImage->gameObject()->transform.sizeDelta;
            // A popup tile with index 2 is 180 + 2 = 182 wide. Without an index both surfaces keep
            // the template's 200, which on the page equals index 0, so there the empty title is
            // what tells the two apart.
            const float side = want.index < 0 ? 200 : (popup ? 180 : 200) + static_cast<float>(want.index);
            EXPECT_EQ(size.x, side);
        }
        // These three tiles have the indices 1, 2 and 0, so the tags are not handed out in list
        // order. Index 3 has a look but no tag.
        EXPECT_EQ(bundles[0]->tagImage->sprite, shop->mostPopularTag);
        EXPECT_EQ(bundles[1]->tagImage->sprite, shop->bestPriseTag);
        EXPECT_EQ(bundles[2]->tagImage->sprite, shop->saleTag);
    }
}

// Cents are divided by 100 and trailing zeros are dropped, so 500 gives $5 and 1250 gives $12.5.
// The decimal sign is a point whatever the culture.
TEST_F(ShopTest, CentPricesAreInvariantDecimals) {
    const std::pair<int, const char*> cases[] = {{499, "$4.99"}, {500, "$5"}, {1250, "$12.5"}, {1, "$0.01"}, {0, "$0"}};
    for (auto [cents, text] : cases) EXPECT_EQ(StoreManagerU::CentPriceText(cents), text) << cents;
}

TEST_F(ShopTest, TilesShowTheCentPriceUntilTheProductListIsReadyThenTheLocalizedOne) {
    load({entry(kCoins500, "500 Coins Store", 499), entry(kCoins1000, "1000 Coins Store", 500),
          entry(kBundle1, "Starter +", 1250), entry("com.mirevale.unlisted", "Unlisted +", 300)});
    // A negative bundle reads a coin tile in the popup, otherwise a bundle tile on the page and
    // the coin argument is ignored. The checks therefore touch both surfaces.
    auto price = [&](size_t coin, int bundle) {
        return bundle < 0 ? text(tiles(shop->smallStoreContainerPopup)[coin]->costText)
                          : text(tiles(shop->bigStoreContainer)[static_cast<size_t>(bundle)]->costText);
    };
    EXPECT_EQ(price(0, -1), "$4.99");
    EXPECT_EQ(price(1, -1), "$5");
    EXPECT_EQ(price(0, 0), "$12.5");
    // No catalogue is loaded after this: the product list becoming ready is enough to change the
    // prices on show.
    appStore().MarkReady();
    frames();
    EXPECT_TRUE(shop->isInitializedSuccess);
    EXPECT_EQ(price(0, -1), "4,99\u00a0\u20ac");         // EUR in its culture's format
    EXPECT_EQ(price(1, -1), "\uffe51,250");               // JPY: no decimals
    EXPECT_EQ(price(0, 0), "1.99");                       // a code no culture uses: the bare decimal
    EXPECT_EQ(price(0, 1), "$3");                         // not in the product list: the cent price
    // An unknown code gives null, so a caller has to test the result before formatting with it.
    // That is the case in which the tile above shows the bare 1.99.
    EXPECT_EQ(StoreManagerU::GetCultureInfoFromISOCurrencyCode("XYZ"), nullptr);
    EXPECT_EQ(StoreManagerU::GetCultureInfoFromISOCurrencyCode("EUR")->name, "de-DE");  // the first that uses it
}

TEST_F(ShopTest, AGrantAddsTheCatalogueContentsAndContinueCountsItsCoinsBackWithTheEffect) {
    load({entry("pack", "Pack +", 499, {{"CO", "Coins", 500}, {"DT", "Darts", 3}}),
          entry("hints", "Hints +", 99, {{"HT", "Hint", 3}}), entry("coins", "1000 Coins Store", 999, {{"CO", "Coins", 1000}})});
    // The list from the settings has none of these three ids, so the store is given one that does.
    appStore().Initialize({{"pack", 4.99, "USD"}, {"hints", 0.99, "USD"}, {"coins", 9.99, "USD"}});
    std::vector<std::pair<int, int>> effects;  // coin, TotalCoin written with it
    // Continue hands over the coins won together with the preference writes that take them off
    // again. After a grant of 500 on top of 200 the device holds 700, the first write puts
    // TotalCoin back to 200, and the count-up returns it to 700.
    shop->neighbours.PlayCoinParticle = [&](int coin, const engine::Preferences::Writes& with) {
        effects.emplace_back(coin, std::get<int>(with.at(0).second));
        engine::PlayerPrefs::SetAll(with);
        GameManager::TotalCoin(GameManager::TotalCoin() + coin);  // the count-up
    };
    // The dart flag goes from 0 to 1 with a dart grant, but a 2 is kept. The last case continues a
    // coin product first and then buys hints: its empty effect list shows that the earlier coins
    // are not remembered for a later Continue.
    struct Case {
        const char* what;
        std::vector<const char*> before;  // granted and continued first
        const char* product;
        int dartFlag, dartFlagAfter;
        int coins, darts, hints;          // added by the grant
        std::vector<std::pair<int, int>> effect;
    } cases[] = {
        {"coins and darts", {}, "pack", 0, 1, 500, 3, 0, {{500, 200}}},
        {"a shown info panel stays shown", {}, "pack", 2, 2, 500, 3, 0, {{500, 200}}},
        {"hints after a coin product", {"coins"}, "hints", 0, 0, 0, 0, 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto b : c.before) {
            buy(b);
            shop->PurchaseSuccessContinueButtonClick();
        }
        // The baseline is set after the earlier purchases, whose 1000 coins would otherwise count
        // in this case. The recorded effects are cleared for the same reason.
        GameManager::TotalCoin(200);
        GameManager::TotalDirt(0);
        GameManager::TotalHint(0);
        GameManager::IsStoreDartPurchase(c.dartFlag);
        effects.clear();
        buy(c.product);
        EXPECT_TRUE(shown(shop->purchaseSuccessPopup));
        EXPECT_FALSE(loading);
        EXPECT_EQ(GameManager::TotalCoin(), 200 + c.coins);
        // TotalDirt is the total that the DT lines add to.
        EXPECT_EQ(GameManager::TotalDirt(), c.darts);
        EXPECT_EQ(GameManager::TotalHint(), c.hints);
        EXPECT_EQ(GameManager::IsStoreDartPurchase(), c.dartFlagAfter);
        shop->PurchaseSuccessContinueButtonClick();
        EXPECT_FALSE(shown(shop->purchaseSuccessPopup));
        EXPECT_EQ(effects, c.effect);
        EXPECT_EQ(GameManager::TotalCoin(), 200 + c.coins);  // taken off and counted back
        // A granted purchase has to be finished with the store. One that stayed unfinished would
        // be granted again by the next catalogue load.
        EXPECT_TRUE(appStore().Unfinished().empty());
    }
}

TEST_F(ShopTest, FromTheShopPopupInALevelContinueLeavesTheCoinsAndClosesThePopup) {
    load({entry(kCoins500, "500 Coins Store", 499, {{"CO", "Coins", 500}})});
    bool effect = false, backToLevel = false;
    shop->neighbours.PlayCoinParticle = [&](int, const engine::Preferences::Writes&) { effect = true; };
    shop->neighbours.BackTolvlGetOnlyCoin = [&] { backToLevel = true; };
    GameManager::TotalCoin(200);
    // The open popup is what changes Continue here. The same purchase without it takes the coins
    // off and plays the effect, while this one leaves the 700 alone and calls
    // BackTolvlGetOnlyCoin.
    shop->OpenShopPopup();
    buy(kCoins500);
    shop->PurchaseSuccessContinueButtonClick();
    EXPECT_EQ(GameManager::TotalCoin(), 700);
    EXPECT_FALSE(effect);
    EXPECT_TRUE(backToLevel);  // the hub closes the popup and restarts the play music
}

TEST_F(ShopTest, ClosingThePopupRestartsTheMusicOnlyWhenItWasOpenedFromTheRound) {
    for (bool fromPlay : {true, false}) {
        SCOPED_TRACE(fromPlay);
        // The callbacks below refer to these locals, so they are assigned anew on each pass. The
        // flag open starts as true, so ending at false takes a call from the shop.
        bool area = fromPlay, music = false, open = true;
        auto& n = shop->neighbours;
        n.IsGamePLayArea = [&] { return area; };
        n.ClearGamePLayArea = [&] { area = false; };
        n.PlayModeMusic = [&] { music = true; };
        n.SetIsOpenShop = [&](bool o) { open = o; };
        shop->OpenShopPopup();
        EXPECT_TRUE(GameManager::Instance->IsPanelShow);
        shop->CloseShopPopup();
        EXPECT_FALSE(shown(shop->ShopPopup));
        EXPECT_EQ(music, fromPlay);
        EXPECT_FALSE(area);
        EXPECT_FALSE(open);
        EXPECT_FALSE(GameManager::Instance->IsPanelShow);
    }
}

TEST_F(ShopTest, ARefusedOrFailedGrantAppliesNothingTakesTheLoadingScreenDownAndKeepsThePurchase) {
    load({entry(kCoins500, "500 Coins Store", 499, {{"CO", "Coins", 500}})});
    GameManager::TotalCoin(200);
    // With no result the purchase is paid for in the store but not awarded. It must stay
    // unfinished, because that list is what a later attempt works from.
    buy(kCoins500, std::nullopt);  // no result
    EXPECT_EQ(GameManager::TotalCoin(), 200);
    EXPECT_FALSE(shown(shop->purchaseSuccessPopup));
    EXPECT_FALSE(loading);
    EXPECT_EQ(toasts.size(), 1u);
    ASSERT_EQ(appStore().Unfinished().size(), 1u);

    // Now the request itself fails, where before it was answered without a result. Both ways must
    // leave the coins, the loading screen and the kept purchase in the same state.
    backend->transport->failing.insert("awardDynamicProduct");
    shop->GrantUnfinishedPurchases();
    frames();
    EXPECT_EQ(GameManager::TotalCoin(), 200);
    EXPECT_FALSE(loading);
    EXPECT_EQ(appStore().Unfinished().size(), 1u);

    // The next catalogue load grants what is still pending, once.
    backend->transport->failing.clear();
    // The purchase without a result erased this reply, so it has to be scripted again before the
    // pending purchase can go through.
    backend->transport->results["awardDynamicProduct"] = kBalances;
    // Loading the catalogue is what retries the grant: 200 + 500 = 700. The second load finds
    // nothing unfinished and leaves the total at 700.
    load({entry(kCoins500, "500 Coins Store", 499, {{"CO", "Coins", 500}})});
    EXPECT_EQ(GameManager::TotalCoin(), 700);
    EXPECT_TRUE(appStore().Unfinished().empty());
    load({entry(kCoins500, "500 Coins Store", 499, {{"CO", "Coins", 500}})});
    EXPECT_EQ(GameManager::TotalCoin(), 700);
}

TEST_F(ShopTest, ACancelledOrFailedPurchaseSendsNoGrant) {
    load({entry(kCoins500, "500 Coins Store", 499, {{"CO", "Coins", 500}})});
    const std::pair<appstore::Script::Outcome, const char*> cases[] = {{appstore::Script::Outcome::Cancel, "Purchase cancelled"},
                                                                       {appstore::Script::Outcome::Error, "Purchase failed"}};
    for (auto [outcome, toast] : cases) {
        SCOPED_TRACE(toast);
        // Toasts gather over the passes, so they are cleared to compare the whole list with one
        // text.
        toasts.clear();
        appStore().script().next = outcome;
        buy(kCoins500);
        // The requests are not cleared between passes, so this zero covers the whole test so far.
        EXPECT_EQ(sent("awardDynamicProduct"), 0);
        EXPECT_FALSE(loading);
        EXPECT_EQ(toasts, std::vector<std::string>{toast});
        EXPECT_TRUE(appStore().Unfinished().empty());
    }
}

TEST_F(ShopTest, TheStartersGrantHidesItsTilesOnBothSurfaces) {
    load({entry(kBundle1, "Starter +", 199, {{"CO", "Coins", 300}}), entry(kBundle2, "Mega +", 999)});
    buy(kBundle1);
    for (const auto& s : surfaces()) {
        SCOPED_TRACE(s.name);
        auto bundles = tiles(s.big);
        // The bought tile is switched off, not removed, so both tiles are still in the container
        // and the positions of the others do not shift.
        ASSERT_EQ(bundles.size(), 2u);
        EXPECT_FALSE(bundles[0]->gameObject()->activeSelf());
        EXPECT_TRUE(bundles[1]->gameObject()->activeSelf());
    }
}

TEST_F(ShopTest, AnOffersProductIsGrantedAsAnOfferWithTheOffersContents) {
    load({entry(kCoins500, "500 Coins Store", 499, {{"CO", "Coins", 500}})});
    auto* offers = DiscountedProductsManagerU::Instance;
    offers->products.discountedProducts.resize(1);
    // Naming the product here is what makes it an offer. The shop lists the same id with 500
    // coins, so the test can tell which contents are used: 200 + 50 = 250 for the offer, 700 for
    // the shop.
    offers->products.discountedProducts[0].realProduct = kCoins500;
    StoreSystem::StoreResponse offerCatalogue;
    offerCatalogue.Store = std::vector<StoreSystem::Store>{{kCoins500, {499}, "Offer", {}}};
    offerCatalogue.Store->at(0).CustomData.items = {{"CO", "Coins", 50}};
    offers->storeResponse = offerCatalogue;
    backend->transport->results["awardLimitedTimeOfferProduct"] = kBalances;
    GameManager::TotalCoin(200);
    // Called directly and not through buy, which would script a reply for awardDynamicProduct as
    // well.
    shop->RequestProduct(kCoins500);
    frames(4);
    EXPECT_EQ(sent("awardLimitedTimeOfferProduct"), 1);
    EXPECT_EQ(sent("awardDynamicProduct"), 0);
    EXPECT_EQ(GameManager::TotalCoin(), 250);
    // Kept in a local so that both ends of the search below belong to the same list.
    const auto all = backend->transport->sentFunctions();
    auto grant = std::find_if(all.begin(), all.end(), [](const auto& r) { return r.functionName == "awardLimitedTimeOfferProduct"; });
    ASSERT_NE(grant, all.end());
    const auto args = engine::parseJson(grant->argsText);
    ASSERT_TRUE(args);
    EXPECT_EQ((*args)["productId"], kCoins500);
    EXPECT_EQ((*args)["receipt"]["productId"], kCoins500);
}

TEST_F(ShopTest, OnceThePricesAreInABundlesIconRowIsLaidOutByHowManyIconsShow) {
    // Two, three and four icons each have a layout of their own. One icon and five icons share
    // another: one column at {100, 140} on the page and {100, 80} in the popup. The coin icon is
    // moved apart from the row with two or three icons.
    struct Case {
        std::vector<Line> lines;
        int columns;
        engine::Vector2 row, rowPopup, coin, coinPopup;  // coin {0, 0}: where the template put it
    } cases[] = {
        {{{"CO", "Coins", 1}, {"HT", "Hint", 1}, {"TM", "Timer", 1}, {"DT", "Darts", 1}}, 2, {40, 75}, {67, 35}, {}, {}},
        {{{"CO", "Coins", 1}, {"HT", "Hint", 1}, {"TM", "Timer", 1}}, 1, {100, 115}, {80, 50}, {295, -220}, {262, -185}},
        {{{"CO", "Coins", 1}, {"HT", "Hint", 1}}, 1, {40, 115}, {65, 50}, {295, -220}, {262, -185}},
        {{{"CO", "Coins", 1}}, 1, {100, 140}, {100, 80}, {}, {}},
        {{{"CO", "Coins", 1}, {"HT", "Hint", 1}, {"TM", "Timer", 1}, {"DT", "Darts", 1}, {"L1", "Life", 1}},
         1, {100, 140}, {100, 80}, {}, {}},
    };
    // Marked ready before the first load, because the row is laid out once the prices are in.
    appStore().MarkReady();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.size());
        load({entry(kBundle1, "Pack +", 199, c.lines)});
        for (const auto& s : surfaces()) {
            const bool popup = std::string(s.name) == "popup";
            StoreItem& tile = *tiles(s.big)[0];
            EXPECT_EQ(tile.gameObject()->name, popup ? "StoreBigItemPopup(Clone)" : "StoreBigItem(Clone)");
            // The row is reached through the hint icon's parent, which works even when the hint
            // icon itself is hidden.
            engine::GameObject* row = tile.storeHint->parent();
            EXPECT_EQ(row->GetComponent<engine::GridLayoutGroup>()->constraintCount, c.columns) << s.name;
            EXPECT_EQ(row->transform.anchoredPosition(), popup ? c.rowPopup : c.row) << s.name;
            const engine::Vector2 coin = popup ? c.coinPopup : c.coin;
            if (coin.x != 0) {
                EXPECT_EQ(tile.storeCoin->transform.anchoredPosition(), coin) << s.name;
            }
        }
        frames();
    }
}

// The back-end granted a product the device's catalogues do not list (yet):
// nothing is applied and the receipt stays; the catalogue that lists it sends
// it again, and it is applied once.
TEST_F(ShopTest, AGrantedProductNoCatalogueListsKeepsItsReceiptUntilOneDoes) {
    // The late catalogue lists the product with 40 coins, an amount that no other catalogue in
    // this test uses.
    const engine::Json listed = {{"Store", {entry(kCoins1000, "Winter", 999, {{"CO", "Coins", 40}})}},
                                 {"StoreId", "x"}, {"CatalogVersion", "Main"}};
    // Each case names the award call it expects and how the catalogue that lists the product
    // arrives later. Both take the manager's normal loading call, since the retry has to come from
    // that load and not from the test.
    struct Case {
        const char* what;
        const char* function;
        std::function<void()> catalogueComes;
    } cases[] = {
        {"a product of neither the shop nor the seasons", "awardDynamicProduct",
         [&] {
             backend->transport->results["getSeasonalItems"] = listed;
             SeasonalOfferScript::Instance->getSeasonalItems();
         }},
        {"an offer the offers' catalogue lacks", "awardLimitedTimeOfferProduct",
         [&] {
             backend->transport->results["getLimitedOfferItems"] = listed;
             DiscountedProductsManagerU::Instance->GetLimitedOfferItems();
         }},
    };
    load({entry(kCoins500, "500 Coins Store", 499, {{"CO", "Coins", 500}})});
    backend->transport->results["GetLimitedTimeOfferProductsForPlayers"] = engine::Json::array();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* offers = DiscountedProductsManagerU::Instance;
        // Both catalogues are emptied, because the seasonal one from the first case would
        // otherwise still list the product in the second and let it be applied at once.
        offers->storeResponse = {};
        SeasonalOfferScript::Instance->storeResponse = {};
        offers->products.discountedProducts.clear();
        if (std::string(c.function) == "awardLimitedTimeOfferProduct") {
            offers->products.discountedProducts.resize(1);
            offers->products.discountedProducts[0].realProduct = kCoins1000;
            // The offer is also put into the back-end's reply, so fetching the offers again while
            // their catalogue loads still names the product.
            backend->transport->results["GetLimitedTimeOfferProductsForPlayers"] =
                engine::Json::array({{{"id", "o"}, {"realProduct", kCoins1000}, {"isEligible", false}}});
        }
        backend->transport->results[c.function] = kBalances;
        GameManager::TotalCoin(200);
        toasts.clear();
        shop->RequestProduct(kCoins1000);
        frames(4);
        EXPECT_EQ(sent(c.function), 1);
        EXPECT_EQ(GameManager::TotalCoin(), 200);
        EXPECT_FALSE(shown(shop->purchaseSuccessPopup));
        EXPECT_EQ(toasts, std::vector<std::string>{"The purchase is kept and will be granted later"});
        // The award call was answered, yet the receipt must stay, since the device does not know
        // what to add. Finishing it here would lose the contents.
        ASSERT_EQ(appStore().Unfinished().size(), 1u);

        c.catalogueComes();
        // The catalogue has to arrive first and the award is sent after it, hence more frames than
        // for a plain purchase. The total is then 200 + 40 = 240.
        frames(6);
        EXPECT_EQ(GameManager::TotalCoin(), 240);
        EXPECT_TRUE(appStore().Unfinished().empty());
        shop->PurchaseSuccessContinueButtonClick();
        // A further attempt finds no receipt, so the 40 coins are not added twice.
        shop->GrantUnfinishedPurchases();
        frames(4);
        EXPECT_EQ(GameManager::TotalCoin(), 240);
        backend->transport->clearSentRequests();
    }
}
