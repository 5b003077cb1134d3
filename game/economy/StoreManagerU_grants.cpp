// Purchases and their grants. A product is bought through the app store; its
// receipt goes to the back-end, which checks it and grants once; the device
// applies the product's contents only when the back-end has answered with a
// result, and only once per receipt: the contents and the receipt's mark in
// the journal of applied receipts are one store transaction, and the app store
// finishes the receipt after that. A receipt the device could not apply (its
// catalogue does not list the product yet) stays unfinished. Unfinished
// receipts are sent again each time a catalogue comes in; one whose contents
// were applied before a kill is only finished.
#include <algorithm>

#include "game/common/ServerFunction.h"
#include "game/economy/DiscountedProductsManagerU.h"
#include "game/economy/GrantJournal.h"
#include "game/economy/InfiniteLivesController.h"
#include "game/economy/StoreManagerU.h"
#include "game/economy/StoreSystemController.h"
#include "game/economy/TradeSystemController.h"
#include "game/play/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"

using engine::Log;

namespace {

appstore::AppStore* appStore() {
    auto* e = engine::Engine::currentOrNull();
    return e ? &e->system<appstore::AppStore>() : nullptr;
}

// The argument record of the product grants, with the purchase's receipt.
struct ProductIdArgs {
    std::string productId;
    appstore::Receipt receipt;
};
ENGINE_JSON_RECORD(ProductIdArgs, productId, receipt)

// The argument record of the grants of one fixed product.
struct ReceiptArgs {
    appstore::Receipt receipt;
};
ENGINE_JSON_RECORD(ReceiptArgs, receipt)

constexpr const char* kBundle1 = "com.mirevale.bundle1";
constexpr const char* kVipProduct = "com.mirevale.vip";
constexpr const char* kNotGranted = "The purchase is kept and will be granted later";

bool listed(const StoreSystem::StoreResponse& catalogue, const std::string& productId) {
    if (!catalogue.Store) return false;
    return std::any_of(catalogue.Store->begin(), catalogue.Store->end(),
                       [&](const StoreSystem::Store& s) { return s.ItemId == productId; });
}

// Receipts whose contents are on the device; each leaves once its receipt is finished.
GrantJournal& appliedReceipts() {
    static GrantJournal journal("AppliedReceipts");
    return journal;
}

// The journal entry goes once the store has the finish; a kill in between
// leaves an entry for a finished receipt, which is never looked at again.
void finishReceipt(appstore::AppStore& store, const std::string& transactionId) {
    store.Finish(transactionId);
    if (!store.IsUnfinished(transactionId)) appliedReceipts().drop(transactionId);
}

}  // namespace

struct StoreManagerU::FixedGrant {
    const char* function;
    const char* productId;
    int coins, hints, timers, darts, hours;
};

// Fixed grants: the server function, the product it sells and what the device adds.
static const StoreManagerU::FixedGrant kFixedGrants[] = {
    {"award100Coins", "com.mirevale.coins150", 150, 0, 0, 0, 0},
    {"award550Coins", "com.mirevale.coins1550", 1550, 0, 0, 0, 0},
    {"award2500Coins", "com.mirevale.coins2500", 2500, 0, 0, 0, 0},
    {"award4800Coins", "com.mirevale.coins4800", 4800, 0, 0, 0, 0},
    {"award5300Coins", "com.mirevale.coins5300", 5300, 0, 0, 0, 0},
    {"award11000Coins", "com.mirevale.coins11000", 11000, 0, 0, 0, 0},
    {"awardBundle", "com.mirevale.bundle1", 300, 3, 3, 0, 0},
    {"awardBundle2", "com.mirevale.bundle2", 1000, 3, 3, 0, 0},
    {"awardBundle3", "com.mirevale.bundle3", 2000, 6, 6, 1, 6},
    {"awardBundle4", "com.mirevale.bundle4", 5000, 15, 15, 5, 12},
    {"awardBundle5", "com.mirevale.bundle5", 5300, 20, 0, 20, 12},
    {"awardBundle6", "com.mirevale.bundle6", 11000, 45, 0, 45, 24},
};

void StoreManagerU::award150Coins() { fixedGrant(kFixedGrants[0]); }
void StoreManagerU::award1550Coins() { fixedGrant(kFixedGrants[1]); }
void StoreManagerU::award2500Coins() { fixedGrant(kFixedGrants[2]); }
void StoreManagerU::award4800Coins() { fixedGrant(kFixedGrants[3]); }
void StoreManagerU::award5300Coins() { fixedGrant(kFixedGrants[4]); }
void StoreManagerU::award11000Coins() { fixedGrant(kFixedGrants[5]); }
void StoreManagerU::awardBundle() { fixedGrant(kFixedGrants[6]); }
void StoreManagerU::awardBundle2() { fixedGrant(kFixedGrants[7]); }
void StoreManagerU::awardBundle3() { fixedGrant(kFixedGrants[8]); }
void StoreManagerU::awardBundle4() { fixedGrant(kFixedGrants[9]); }
void StoreManagerU::awardBundle5() { fixedGrant(kFixedGrants[10]); }
void StoreManagerU::awardBundle6() { fixedGrant(kFixedGrants[11]); }

void StoreManagerU::awardtimelimitedoffer1() { deviceOffer(200, 2, 2, 2); }
void StoreManagerU::awardtimelimitedoffer2() { deviceOffer(500, 5, 5, 6); }
void StoreManagerU::awardtimelimitedoffer3() { deviceOffer(1000, 10, 10, 12); }

void StoreManagerU::deviceOffer(int coins, int hints, int timers, int hours) {
    GameManager::TotalCoin(GameManager::TotalCoin() + coins);
    GameManager::TotalHint(GameManager::TotalHint() + hints);
    GameManager::TotalTimer(GameManager::TotalTimer() + timers);
    AddUnlimitedHours(hours);
    giveCoinAfterPurchase = coins;
}

bool StoreManagerU::isOfferProduct(const std::string& productId) const {
    auto* offers = DiscountedProductsManagerU::Instance;
    if (!offers) return false;
    const auto& list = offers->products.discountedProducts;
    return std::any_of(list.begin(), list.end(), [&](const DiscountedProduct& p) { return p.realProduct == productId; });
}

void StoreManagerU::RequestProduct(const std::string& productId) {
    if (isOfferProduct(productId))
        awardLimitedTimeOfferProduct(productId);
    else
        awardDynamicProduct(productId);
}

void StoreManagerU::purchase(const std::string& productId, const std::string& function,
                             std::function<void(const appstore::Receipt&)> grant) {
    auto* store = appStore();
    if (!store) return;
    if (neighbours.ShowLoadingScreen) neighbours.ShowLoadingScreen(true);
    engine::Handle<StoreManagerU> self(this);
    // The receipt keeps the grant that sells it, for a retry after a kill.
    store->Purchase(productId, [self, grant = std::move(grant)](const appstore::PurchaseResult& r) {
        auto* s = self.get();
        if (!s) return;
        using Status = appstore::PurchaseResult::Status;
        if (r.status == Status::Purchased) {
            grant(r.receipt);
            return;
        }
        if (s->neighbours.ShowLoadingScreen) s->neighbours.ShowLoadingScreen(false);
        if (r.status == Status::Failed) Log::warning("store: purchase failed: " + r.error);
        if (s->neighbours.ShowNotification)
            s->neighbours.ShowNotification(r.status == Status::Cancelled ? "Purchase cancelled" : "Purchase failed");
    }, function);
}

void StoreManagerU::awardDynamicProduct(const std::string& product) {
    purchase(product, "awardDynamicProduct", [this](const appstore::Receipt& r) { sendProductGrant("awardDynamicProduct", r); });
}

void StoreManagerU::awardLimitedTimeOfferProduct(const std::string& product) {
    purchase(product, "awardLimitedTimeOfferProduct",
             [this](const appstore::Receipt& r) { sendProductGrant("awardLimitedTimeOfferProduct", r); });
}

void StoreManagerU::sendProductGrant(const std::string& function, const appstore::Receipt& receipt) {
    if (!grantsInFlight_.insert(receipt.transactionId).second) return;
    engine::Handle<StoreManagerU> self(this);
    ServerFunction::Legacy(
        function, engine::Json(ProductIdArgs{receipt.productId, receipt}),
        [self, function, receipt](const backend::FunctionReply& r) {
            if (auto* s = self.get()) s->onProductGrant(function, receipt, r);
        },
        [self, receipt](const backend::Error& e) {
            if (auto* s = self.get()) s->grantCallFailed(receipt.transactionId, e);
        });
}

const StoreSystem::StoreResponse* StoreManagerU::catalogueOf(const std::string& function,
                                                              const std::string& productId) const {
    if (function == "awardLimitedTimeOfferProduct") {
        auto* offers = DiscountedProductsManagerU::Instance;
        return offers && listed(offers->storeResponse, productId) ? &offers->storeResponse : nullptr;
    }
    if (listed(storeResponse, productId)) return &storeResponse;
    const StoreSystem::StoreResponse* seasonal = neighbours.SeasonalCatalogue ? neighbours.SeasonalCatalogue() : nullptr;
    return seasonal && listed(*seasonal, productId) ? seasonal : nullptr;
}

// A grant's call that did not get through: the receipt stays for the retry.
void StoreManagerU::grantCallFailed(const std::string& transactionId, const backend::Error& error) {
    grantsInFlight_.erase(transactionId);
    OnFailedResponse(error);
    if (neighbours.ShowLoadingScreen) neighbours.ShowLoadingScreen(false);
    if (neighbours.ShowNotification) neighbours.ShowNotification(kNotGranted);
}

void StoreManagerU::onProductGrant(const std::string& function, const appstore::Receipt& receipt,
                                   const backend::FunctionReply& reply) {
    grantsInFlight_.erase(receipt.transactionId);
    if (neighbours.ShowLoadingScreen) neighbours.ShowLoadingScreen(false);
    if (!reply.hasResult()) {
        // Refused: nothing is applied and the receipt stays with the app store.
        Log::warning(function + " refused " + receipt.productId + ": " + reply.errorMessage);
        if (neighbours.ShowNotification) neighbours.ShowNotification(kNotGranted);
        return;
    }
    Log::info(function + " " + ServerFunction::ResultText(reply));
    getVipTime();
    auto* store = appStore();
    if (!store || !store->IsUnfinished(receipt.transactionId)) return;  // applied already
    if (appliedReceipts().find(receipt.transactionId)) {
        finishReceipt(*store, receipt.transactionId);  // applied before a kill; only its finish was missing
        return;
    }
    const std::string& product = receipt.productId;
    const StoreSystem::StoreResponse* catalogue = catalogueOf(function, product);
    if (!catalogue) {
        // Granted on the back-end, but the device does not know what it holds
        // yet: the receipt stays, and goes again when a catalogue comes in.
        Log::warning(function + ": no catalogue of the device lists " + product +
                     "; nothing is applied and its receipt stays unfinished");
        if (neighbours.ShowNotification) neighbours.ShowNotification(kNotGranted);
        return;
    }

    if (auto* popup = purchaseSuccessPopup.get()) popup->SetActive(true);
    giveCoinAfterPurchase = 0;  // this grant's coins only
    if (function == "awardDynamicProduct" && product == kBundle1) DisableBundle1();
    {
        engine::PlayerPrefs::Transaction step;
        applyContents(*catalogue, product, receipt.transactionId);
        appliedReceipts().open(receipt.transactionId);
    }
    if (function == "awardLimitedTimeOfferProduct")
        if (auto* tile = currentLimitedObj.get(); tile && neighbours.DestroyLimitedOffer) neighbours.DestroyLimitedOffer(tile);
    if (GameManager::Instance) GameManager::Instance->SaveUserData();
    finishReceipt(*store, receipt.transactionId);
    if (auto* lives = InfiniteLivesController::Instance) lives->ConsumeOwedInfiniteLives();
}

void StoreManagerU::applyContents(const StoreSystem::StoreResponse& catalogue, const std::string& productId,
                                  const std::string& grant) {
    if (!catalogue.Store) return;
    int line = 0;
    for (const auto& entry : *catalogue.Store) {
        if (entry.ItemId != productId) continue;
        for (const auto& item : entry.CustomData.items) {
            const int n = item.number;
            if (item.itemName == "Coins") {
                GameManager::TotalCoin(GameManager::TotalCoin() + n);
                giveCoinAfterPurchase = n;
            } else if (item.itemName == "Hint") {
                GameManager::TotalHint(GameManager::TotalHint() + n);
            } else if (item.itemName == "Darts") {
                if (GameManager::IsStoreDartPurchase() == 0) GameManager::IsStoreDartPurchase(1);
                GameManager::TotalDirt(GameManager::TotalDirt() + n);
            } else if (item.itemName == "Timer") {
                if (GameManager::IsStoreTimerPurchased() == 0) GameManager::IsStoreTimerPurchased(1);
                GameManager::TotalTimer(GameManager::TotalTimer() + n);
            } else if (item.itemName == "Life") {
                // The token's period starts on the back-end: owed here, sent once applied.
                const char* const ids[] = {"L1", "L2", "L3", "L4"};
                for (int i = 0; i < 4; ++i)
                    if (item.itemId == ids[i])
                        InfiniteLivesController::OweInfiniteLife(static_cast<InfiniteLife::InfiniteLifeType>(i),
                                                                 grant + "#" + std::to_string(line));
            }
            ++line;
        }
    }
}

void StoreManagerU::DisableBundle1() {
    for (auto* container : {bigStoreContainer.get(), bigStoreContainerPopup.get()}) {
        if (!container) continue;
        for (auto* child : container->children())
            if (auto* item = child->GetComponent<StoreItem>(); item && item->productId == kBundle1) child->SetActive(false);
    }
}

void StoreManagerU::PurchaseSuccessContinueButtonClick() {
    if (auto* popup = purchaseSuccessPopup.get()) popup->SetActive(false);
    const bool shopShown = ShopPopup && ShopPopup->activeInHierarchy();
    const int coins = giveCoinAfterPurchase;
    giveCoinAfterPurchase = 0;  // the effect plays once
    // The coins are taken off only where the effect counts them back, in the same store write.
    if (!shopShown && coins > 0 && neighbours.PlayCoinParticle)
        neighbours.PlayCoinParticle(coins, {{"TotalCoin", GameManager::TotalCoin() - coins}});
    if (neighbours.OnManiScreenDataUpdate) neighbours.OnManiScreenDataUpdate();
    if (neighbours.BackTolvlGetOnlyCoin) neighbours.BackTolvlGetOnlyCoin();
}

// ---------------------------------------------------------------- fixed grants

void StoreManagerU::fixedGrant(const FixedGrant& grant) {
    purchase(grant.productId, grant.function, [this, &grant](const appstore::Receipt& r) { sendFixedGrant(grant, r); });
}

void StoreManagerU::sendFixedGrant(const FixedGrant& grant, const appstore::Receipt& receipt) {
    if (!grantsInFlight_.insert(receipt.transactionId).second) return;
    engine::Handle<StoreManagerU> self(this);
    const FixedGrant* g = &grant;
    ServerFunction::Legacy(
        grant.function, engine::Json(ReceiptArgs{receipt}),
        [self, g, receipt](const backend::FunctionReply& r) {
            if (auto* s = self.get()) s->onFixedGrant(*g, receipt, r);
        },
        [self, receipt](const backend::Error& e) {
            if (auto* s = self.get()) s->grantCallFailed(receipt.transactionId, e);
        });
}

void StoreManagerU::onFixedGrant(const FixedGrant& grant, const appstore::Receipt& receipt,
                                 const backend::FunctionReply& reply) {
    grantsInFlight_.erase(receipt.transactionId);
    if (neighbours.ShowLoadingScreen) neighbours.ShowLoadingScreen(false);
    if (!reply.hasResult()) {
        Log::warning(std::string(grant.function) + " refused: " + reply.errorMessage);
        if (neighbours.ShowNotification) neighbours.ShowNotification(kNotGranted);
        return;
    }
    auto* store = appStore();
    if (!store || !store->IsUnfinished(receipt.transactionId)) return;
    const bool applied = appliedReceipts().find(receipt.transactionId).has_value();
    if (!applied) {
        engine::PlayerPrefs::Transaction step;
        GameManager::TotalCoin(GameManager::TotalCoin() + grant.coins);
        GameManager::TotalHint(GameManager::TotalHint() + grant.hints);
        GameManager::TotalTimer(GameManager::TotalTimer() + grant.timers);
        GameManager::TotalDirt(GameManager::TotalDirt() + grant.darts);
        if (grant.hours > 0) AddUnlimitedHours(grant.hours);
        appliedReceipts().open(receipt.transactionId);
    }
    giveCoinAfterPurchase = grant.coins;
    if (std::string(grant.function) == "awardBundle") DisableBundle1();
    if (auto balances = ServerFunction::Parse<CurrencyResponse>(reply, grant.function)) {
        if (auto* trade = TradeSystemController::Instance) trade->currencyResponse = *balances;
        if (balances->response && neighbours.setCurrency) neighbours.setCurrency(*balances->response);
        if (neighbours.UpdateCurrency) neighbours.UpdateCurrency();
    }
    if (!applied && GameManager::Instance) GameManager::Instance->SaveUserData();
    finishReceipt(*store, receipt.transactionId);
}

// ---------------------------------------------------------------- VIP

void StoreManagerU::awardVip(const std::string& id) {
    // The id stays on the device: the server grants against the purchase's receipt.
    Log::info("awardVip " + id);
    purchase(kVipProduct, "awardVip", [this](const appstore::Receipt& receipt) { sendVipGrant(receipt); });
}

void StoreManagerU::sendVipGrant(const appstore::Receipt& receipt) {
    if (!grantsInFlight_.insert(receipt.transactionId).second) return;
    engine::Handle<StoreManagerU> self(this);
    ServerFunction::Legacy(
        "awardVip", engine::Json(ReceiptArgs{receipt}),
        [self, receipt](const backend::FunctionReply& r) {
            auto* s = self.get();
            if (!s) return;
            s->grantsInFlight_.erase(receipt.transactionId);
            if (s->neighbours.ShowLoadingScreen) s->neighbours.ShowLoadingScreen(false);
            auto balances = ServerFunction::Parse<CurrencyResponse>(r, "awardVip");
            if (!balances) {
                if (s->neighbours.ShowNotification) s->neighbours.ShowNotification(kNotGranted);
                return;
            }
            // Nothing of VIP is counted on the device: its balances are the back-end's.
            if (auto* trade = TradeSystemController::Instance) trade->currencyResponse = *balances;
            if (balances->response && s->neighbours.setCurrency) s->neighbours.setCurrency(*balances->response);
            if (s->neighbours.UpdateCurrency) s->neighbours.UpdateCurrency();
            if (auto* store = appStore()) store->Finish(receipt.transactionId);
            s->getVipTime();
        },
        [self, receipt](const backend::Error& e) {
            if (auto* s = self.get()) s->grantCallFailed(receipt.transactionId, e);
        });
}

// ---------------------------------------------------------------- receipts left over

bool StoreManagerU::sendAgain(const appstore::Receipt& receipt) {
    const std::string& grant = receipt.payload;
    const std::string& product = receipt.productId;
    if (grant == "awardDynamicProduct" || grant == "awardLimitedTimeOfferProduct") {
        if (!catalogueOf(grant, product)) return false;  // its catalogue is not in yet
        sendProductGrant(grant, receipt);
        return true;
    }
    if (grant == "awardVip") {
        sendVipGrant(receipt);
        return true;
    }
    if (grant == StoreSystemController::kReceiptPayload) {
        auto* controller = StoreSystemController::Instance;
        if (!controller || !controller->Sells(product)) return false;
        controller->GrantReceipt(receipt);
        return true;
    }
    for (const auto& fixed : kFixedGrants)
        if (grant == fixed.function && product == fixed.productId) {
            sendFixedGrant(fixed, receipt);
            return true;
        }
    if (!grant.empty()) return false;
    // A receipt that does not say its grant: the one the device would send for
    // the product now. The shop's catalogue decides between its grant and a
    // fixed one, so nothing goes before it is in.
    if (!storeResponse.Store) return false;
    const StoreSystem::StoreResponse* seasonal = neighbours.SeasonalCatalogue ? neighbours.SeasonalCatalogue() : nullptr;
    if (isOfferProduct(product)) {
        sendProductGrant("awardLimitedTimeOfferProduct", receipt);
    } else if (listed(storeResponse, product) || (seasonal && listed(*seasonal, product))) {
        sendProductGrant("awardDynamicProduct", receipt);
    } else if (auto it = std::find_if(std::begin(kFixedGrants), std::end(kFixedGrants),
                                      [&](const FixedGrant& g) { return product == g.productId; });
               it != std::end(kFixedGrants)) {
        sendFixedGrant(*it, receipt);
    } else if (auto* controller = StoreSystemController::Instance; controller && controller->Sells(product)) {
        controller->GrantReceipt(receipt);
    } else {
        return false;
    }
    return true;
}

void StoreManagerU::GrantUnfinishedPurchases() {
    auto* store = appStore();
    if (!store) return;
    for (const auto& receipt : store->Unfinished()) {
        if (grantsInFlight_.count(receipt.transactionId)) continue;
        if (appliedReceipts().find(receipt.transactionId)) {
            Log::info("store: the purchase of " + receipt.productId + " was applied before; its receipt is finished");
            finishReceipt(*store, receipt.transactionId);
            continue;
        }
        if (sendAgain(receipt)) {
            Log::info("store: granting an unfinished purchase of " + receipt.productId);
        } else {
            // The catalogue that sells it may still be on its way; each one that comes in tries again.
            Log::warning("store: no catalogue in so far sells " + receipt.productId + "; its receipt stays unfinished");
        }
    }
}
