/*
 * Sends store requests to the back-end and turns app-store purchases into granted products. A
 * purchase runs from buy to GrantReceipt, which passes the receipt to the server function that
 * kProducts names, and on to onBalances, which copies the new balances and only then finishes the
 * transaction. Other requests go through call, which hands the reply to a given handler or else to
 * OnSuccessfulResponse, where the function name picks the branch. Results reach other systems
 * through TradeSystemController and the optional neighbours hooks. Callbacks hold handles, so a
 * reply that outlives the controller is dropped.
 */
#include "game/economy/StoreSystemController.h"

#include <algorithm>

#include "game/common/ServerFunction.h"
#include "game/economy/TradeSystemController.h"
#include "platform/backend/Client.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using engine::Log;

// Set in Awake and cleared in OnDestroy; null outside that span, so users must test it.
StoreSystemController* StoreSystemController::Instance = nullptr;

namespace {

// Null when no engine is running; buy and onBalances both check for that.
appstore::AppStore* appStore() {
    auto* e = engine::Engine::currentOrNull();
    return e ? &e->system<appstore::AppStore>() : nullptr;
}

// Wraps the receipt so that the server function's argument is an object with the key "receipt".
struct ReceiptArgs {
    appstore::Receipt receipt;
};
ENGINE_JSON_RECORD(ReceiptArgs, receipt)

// Product id -> the server function that grants it.
struct ControllerProduct {
    const char* productId;
    const char* function;
};
// The single list of what this controller can grant. A product missing here is not sold according
// to Sells, is turned away by GrantProduct, and its receipt is not sent by GrantReceipt, so a new
// product needs a row as well as its server function.
constexpr ControllerProduct kProducts[] = {
    {"com.mirevale.coins150", "award150Coins"},
    {"com.mirevale.coins500", "award500Coins"},
    {"com.mirevale.coins1000", "award1000Coins"},
    {"com.mirevale.coins2000", "award2000Coins"},
    {"com.mirevale.coins4000", "award4000Coins"},
    {"com.mirevale.coins8000", "award8000Coins"},
    {"com.mirevale.bundle1", "awardBundle"},
    {"com.mirevale.bundle2", "awardBundle2"},
    {"com.mirevale.bundle3", "awardBundle3"},
    {"com.mirevale.dynamicbundle1", "awardDynamicBundle1"},
    {"com.mirevale.dynamicbundle2", "awardDynamicBundle2"},
    {"com.mirevale.dynamicbundle3", "awardDynamicBundle3"},
    {"com.mirevale.vip", "awardVip"},
};

// The result points into the constant table and stays valid for the whole run; null means the
// product is unknown.
const ControllerProduct* find(const std::string& productId) {
    for (const auto& p : kProducts)
        if (productId == p.productId) return &p;
    return nullptr;
}

}  // namespace

void StoreSystemController::Awake() { Instance = this; }

void StoreSystemController::OnDestroy() {
    // Clears the pointer only if it is still this object's, so destroying an older controller does
    // not unhook a newer one.
    if (Instance == this) Instance = nullptr;
}

// Shared path for requests without arguments. A null onReply sends the reply to
// OnSuccessfulResponse; failures go to OnFailedResponse either way.
void StoreSystemController::call(const std::string& function,
                                 std::function<void(const backend::FunctionReply&)> onReply) {
    engine::Handle<StoreSystemController> self(this);
    ServerFunction::Legacy(
        function, std::nullopt,
        [self, onReply](const backend::FunctionReply& r) {
            // This check must come before onReply: the handlers passed in below capture a plain
            // this and rely on it being alive.
            if (!self.get()) return;
            if (onReply)
                onReply(r);
            else
                self.get()->OnSuccessfulResponse(r);
        },
        [self](const backend::Error& e) {
            if (auto* s = self.get()) s->OnFailedResponse(e);
        });
}

void StoreSystemController::getIAPItems() { call("getStoreItems", nullptr); }
void StoreSystemController::deductLife() { call("deductLife", nullptr); }
void StoreSystemController::ExpireBonusLife() { call("ExpireBonusLife", nullptr); }
void StoreSystemController::CheckIfBonusLifeExpired() { call("CheckIfExpired", nullptr); }
// OnSuccessfulResponse has no branch for this name, so the reply is only logged.
void StoreSystemController::RegisterUserLoginTimeStamp() { call("RegisterUserLoginTimeStamp", nullptr); }
// The three token calls differ only in the server function; onToken handles the reply of each.
void StoreSystemController::ConsumeB1() {
    call("ConsumeB1", [this](const backend::FunctionReply& r) { onToken(r); });
}
void StoreSystemController::ConsumeB2() {
    call("ConsumeB2", [this](const backend::FunctionReply& r) { onToken(r); });
}
void StoreSystemController::ConsumeB3() {
    call("ConsumeB3", [this](const backend::FunctionReply& r) { onToken(r); });
}
void StoreSystemController::consumeVip() {
    call("ConsumeVip", [this](const backend::FunctionReply& r) { onVipUse(r); });
}
void StoreSystemController::getVipTime() {
    call("getVipTime", [this](const backend::FunctionReply& r) { onVipRecord(r); });
}

void StoreSystemController::awardVip(const std::string& id) {
    Log::info("awardVip " + id);  // the id is not sent: the receipt names the product
    buy("com.mirevale.vip");
}

// These shortcuts open an app-store purchase; the server function of the same name is called
// later, with the receipt. Each id must match a row of kProducts, or GrantReceipt finds no
// function for it.
void StoreSystemController::award150Coins() { buy("com.mirevale.coins150"); }
void StoreSystemController::award500Coins() { buy("com.mirevale.coins500"); }
void StoreSystemController::award1000Coins() { buy("com.mirevale.coins1000"); }
void StoreSystemController::award2000Coins() { buy("com.mirevale.coins2000"); }
void StoreSystemController::award4000Coins() { buy("com.mirevale.coins4000"); }
void StoreSystemController::award8000Coins() { buy("com.mirevale.coins8000"); }
void StoreSystemController::awardBundle() { buy("com.mirevale.bundle1"); }
void StoreSystemController::awardBundle2() { buy("com.mirevale.bundle2"); }
void StoreSystemController::awardBundle3() { buy("com.mirevale.bundle3"); }
void StoreSystemController::awardDynamicBundle1() { buy("com.mirevale.dynamicbundle1"); }
void StoreSystemController::awardDynamicBundle2() { buy("com.mirevale.dynamicbundle2"); }
void StoreSystemController::awardDynamicBundle3() { buy("com.mirevale.dynamicbundle3"); }

bool StoreSystemController::Sells(const std::string& productId) const { return find(productId) != nullptr; }

// Starts a purchase, not a direct grant. The table is checked first, so that no purchase is opened
// for a product that no server function would deliver.
void StoreSystemController::GrantProduct(const std::string& productId) {
    if (!find(productId)) {
        Log::info("StoreSystemController: nothing grants " + productId);
        return;
    }
    buy(productId);
}

void StoreSystemController::buy(const std::string& productId) {
    auto* store = appStore();
    if (!store) return;
    engine::Handle<StoreSystemController> self(this);
    store->Purchase(productId, [self](const appstore::PurchaseResult& r) {
        auto* s = self.get();
        if (!s) return;
        // Only a completed purchase goes on to the server; any other status is logged and grants
        // nothing.
        if (r.status == appstore::PurchaseResult::Status::Purchased)
            s->GrantReceipt(r.receipt);
        else
            Log::info("StoreSystemController: purchase not made: " + r.error);
    }, kReceiptPayload);
}

void StoreSystemController::GrantReceipt(const appstore::Receipt& receipt) {
    const ControllerProduct* product = find(receipt.productId);
    if (!product) return;
    // The name and the receipt are copied into the reply handler, because onBalances needs the
    // name to choose its follow-up and the transaction id to finish the purchase.
    const std::string function = product->function;
    engine::Handle<StoreSystemController> self(this);
    ServerFunction::Legacy(
        function, engine::Json(ReceiptArgs{receipt}),
        [self, function, receipt](const backend::FunctionReply& r) {
            if (auto* s = self.get()) s->onBalances(function, receipt, r);
        },
        [self](const backend::Error& e) {
            if (auto* s = self.get()) s->OnFailedResponse(e);
        });
}

void StoreSystemController::onBalances(const std::string& function, const appstore::Receipt& receipt,
                                       const backend::FunctionReply& reply) {
    Log::info(function + " " + ServerFunction::ResultText(reply));
    // A reply without a result leaves the mirrors as they were, and the receipt unfinished.
    auto balances = ServerFunction::Parse<CurrencyResponse>(reply, function);
    if (!balances) return;
    // The trade controller takes the whole reply, while the currency hook is called only if the
    // reply has a response part.
    if (auto* trade = TradeSystemController::Instance) trade->currencyResponse = *balances;
    if (balances->response && neighbours.setCurrency) neighbours.setCurrency(*balances->response);
    // Finished only after a readable grant reply, so a transaction whose grant failed stays open.
    if (auto* store = appStore()) store->Finish(receipt.transactionId);
    // The VIP record is read again after the award, which also updates the claim button through
    // onVipRecord.
    if (function == "awardVip") getVipTime();
}

void StoreSystemController::onToken(const backend::FunctionReply& reply) {
    auto timer = ServerFunction::Parse<BonusLifeTimer>(reply, reply.functionName);
    if (!timer) return;
    // The timer is handed over before its init hook runs, so the init can work with the new
    // values. An unreadable reply stops earlier and changes neither timer nor currency.
    if (neighbours.SetBonusLifeTimer) neighbours.SetBonusLifeTimer(*timer);
    if (neighbours.Bonus_Life_timer_init) neighbours.Bonus_Life_timer_init();
    if (auto* trade = TradeSystemController::Instance) trade->LoadVirtualCurrency();
}

void StoreSystemController::onVipUse(const backend::FunctionReply& reply) {
    // Hidden before the result is looked at, so it stays hidden after a refusal too; onVipRecord
    // decides when it shows again.
    if (auto* b = claimbutton.get()) b->SetActive(false);
    if (!reply.hasResult()) {
        Log::warning("ConsumeVip refused: " + reply.errorMessage);
        return;
    }
    // An accepted use goes on to consume a B1 token, whose reply sets the bonus-life timer in
    // onToken. The getVipTime call then refreshes the VIP record and the button.
    ConsumeB1();
    if (auto* trade = TradeSystemController::Instance) trade->LoadVirtualCurrency();
    getVipTime();
}

void StoreSystemController::onVipRecord(const backend::FunctionReply& reply) {
    auto vip = ServerFunction::Parse<VipTimer>(reply, "getVipTime");
    if (!vip) return;
    Log::info("getVipTime " + ServerFunction::ResultText(reply));
    if (neighbours.SetVipTimer) neighbours.SetVipTimer(*vip);
    // The server's canUseVip alone decides whether the button shows; an unreadable record leaves
    // it as it is.
    if (auto* b = claimbutton.get()) b->SetActive(vip->canUseVip);
}

void StoreSystemController::OnSuccessfulResponse(const backend::FunctionReply& result) {
    Log::info(result.functionName + " " + ServerFunction::ResultText(result));
    const std::string& name = result.functionName;
    if (name == "getStoreItems") {
        auto catalogue = ServerFunction::Parse<StoreSystem::StoreResponse>(result, "getStoreItems");
        if (!catalogue) return;
        // Stored before GetContainers, which reads the catalogue version from it. An unreadable
        // reply keeps the previous catalogue.
        storeResponse = std::move(*catalogue);
        GetContainers();
    } else if (name == "CheckIfExpired" || name == "ExpireBonusLife") {
        auto timer = ServerFunction::Parse<BonusLifeTimer>(result, name);
        if (!timer) return;
        if (neighbours.SetBonusLifeTimer) neighbours.SetBonusLifeTimer(*timer);
        if (neighbours.Bonus_Life_timer_init) neighbours.Bonus_Life_timer_init();
    } else if (name == "deductLife") {
        if (auto* trade = TradeSystemController::Instance) trade->LoadVirtualCurrency();
    } else if (name == "purchase150Coins") {
        Log::info("purchase150Coins " + ServerFunction::ResultText(result));
    }
}

void StoreSystemController::OnFailedResponse(const backend::Error& error) {
    // Only the code is logged. Nothing is retried, and a receipt whose grant call failed is not
    // finished.
    Log::error("StoreSystemController: back-end call failed: " + std::to_string(error.code));
}

// Fills in the display names of the stored entries from the back-end's catalogue of the same
// version. It needs storeResponse to be set already, and it builds no tiles.
void StoreSystemController::GetContainers() {
    auto* client = backend::Client::currentOrNull();
    if (!client) return;
    backend::GetCatalogItemsRequest req;
    req.catalogVersion = storeResponse.CatalogVersion;
    engine::Handle<StoreSystemController> self(this);
    client->getCatalogItems(
        req,
        [self](const backend::GetCatalogItemsResult& r) {
            auto* s = self.get();
            // The list is tested when the reply arrives, not when the request is sent, because
            // storeResponse may have been replaced in between.
            if (!s || r.catalog.empty() || !s->storeResponse.Store) return;
            for (auto& entry : *s->storeResponse.Store)
                for (const auto& item : r.catalog)
                    if (item.itemId == entry.ItemId) {
                        // The first matching item gives the name; entries without a match keep
                        // theirs.
                        entry.DisplayName = item.displayName;
                        break;
                    }
        },
        [self](const backend::Error& e) {
            if (auto* s = self.get()) s->OnFailedResponse(e);
        });
}
