/*
 * Loads the offer products and the player's offer list, then shows and counts down the eligible
 * offers. The order matters: the reply with the products triggers the request for the list,
 * because an offer gets its button and card only if its realProduct is found among the products
 * already stored. The eligibility request is answered with a list too and joins the same path.
 * Each list that reads replaces the old one, rebuilds the home button and card and restarts the
 * one-second tick, which asks for a fresh list when a restartable offer runs out.
 */
#include "game/economy/DiscountedProductsManagerU.h"

#include <algorithm>
#include <cstdio>

#include "game/common/DebugKeys.h"
#include "game/common/ServerFunction.h"
#include "game/economy/EconomyRecords.h"
#include "game/economy/LimitedOfferProductU.h"
#include "game/economy/StoreManagerU.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

using engine::Log;

DiscountedProductsManagerU* DiscountedProductsManagerU::Instance = nullptr;

// 93784 gives "1.02:03:04" and -5 gives "-00:00:05". Without days, s is below 86400, so the hours
// need no wrap.
std::string TimeSpanText(std::int64_t seconds) {
    const bool negative = seconds < 0;
    std::int64_t s = negative ? -seconds : seconds;
    char buf[64];
    const long long days = s / 86400;
    if (days > 0)
        std::snprintf(buf, sizeof buf, "%s%lld.%02d:%02d:%02d", negative ? "-" : "", days, int(s / 3600 % 24),
                      int(s / 60 % 60), int(s % 60));
    else
        std::snprintf(buf, sizeof buf, "%s%02d:%02d:%02d", negative ? "-" : "", int(s / 3600), int(s / 60 % 60),
                      int(s % 60));
    return buf;
}

// The sign is taken off first and applied to the total, so it covers days and time alike.
// "1.02:03:04" gives 86400 + 7200 + 180 + 4 = 93784.
std::optional<std::int64_t> ParseTimeSpan(const std::string& text) {
    long long days = 0;
    int h = 0, m = 0, sec = 0, used = 0;
    std::string t = text;
    const bool negative = !t.empty() && t[0] == '-';
    if (negative) t.erase(0, 1);
    const auto dot = t.find('.');
    const auto colon = t.find(':');
    // A dot before the first colon ends the days; one after it starts a fraction, as in
    // "00:00:05.25", which is dropped to give 5. The used count makes sure the day part is a
    // number to its end.
    if (dot != std::string::npos && dot < colon) {
        if (std::sscanf(t.substr(0, dot).c_str(), "%lld%n", &days, &used) != 1 || used != int(dot)) return std::nullopt;
        t.erase(0, dot + 1);
    }
    if (std::sscanf(t.c_str(), "%d:%d:%d%n", &h, &m, &sec, &used) != 3) return std::nullopt;
    if (used != int(t.size()) && t[size_t(used)] != '.') return std::nullopt;  // a fraction may follow
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return std::nullopt;
    const std::int64_t total = days * 86400 + h * 3600 + m * 60 + sec;
    return negative ? -total : total;
}

void DiscountedProductsManagerU::Awake() {
    if (!Instance) Instance = this;
}

void DiscountedProductsManagerU::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void DiscountedProductsManagerU::OnDisable() { CancelInvoke("AllProductsTimer"); }

// The callbacks hold a handle and not this, so a reply that arrives after the object is destroyed
// is dropped.
void DiscountedProductsManagerU::send(const std::string& name, std::optional<engine::Json> args) {
    engine::Handle<DiscountedProductsManagerU> self(this);
    ServerFunction::Legacy(
        name, std::move(args),
        [self](const backend::FunctionReply& r) {
            if (auto* s = self.get()) s->OnSuccessfulResponse(r);
        },
        [self](const backend::Error& e) {
            if (auto* s = self.get()) s->OnFailedResponse(e);
        });
}

void DiscountedProductsManagerU::GetLimitedOfferItems() { send("getLimitedOfferItems", std::nullopt); }

void DiscountedProductsManagerU::GetDiscountedProducts() {
    // The old list stops counting while the new one is on its way; AllProductsTimerInit starts the
    // tick again.
    CancelInvoke("AllProductsTimer");
    send("GetLimitedTimeOfferProductsForPlayers", std::nullopt);
}

void DiscountedProductsManagerU::Update() {
    if (!debugkeys::down(engine::KeyCode::L)) return;
    Log::info("MakePlayerEligibleForThisDiscountedProduct");
    MakePlayerEligibleForThisDiscountedProduct(1);
}

void DiscountedProductsManagerU::MakePlayerEligibleForThisDiscountedProduct(int currentLevel) {
    Log::info("makeeligible  " + std::to_string(currentLevel));
    // Set before the request goes out, so it holds whatever the reply turns out to be.
    if (auto* store = StoreManagerU::Instance) store->isMakeEligibleToPurchaseLimitedOffer = true;
    CancelInvoke("AllProductsTimer");
    send("MakePlayerEligibleForThisDiscountedProduct",
         engine::Json(MakePlayerEligibleForThisDiscountedProductArgs{currentLevel}));
}

void DiscountedProductsManagerU::OnFailedResponse(const backend::Error& error) {
    Log::error("offers: back-end call failed: " + std::to_string(error.code));
}

// Replies are told apart by function name, so these strings must match the ones given to send. A
// reply under another name is logged and goes no further.
void DiscountedProductsManagerU::OnSuccessfulResponse(const backend::FunctionReply& result) {
    Log::info(result.functionName + " " + ServerFunction::ResultText(result));
    if (result.functionName == "getLimitedOfferItems") {
        auto catalogue = ServerFunction::Parse<StoreSystem::StoreResponse>(result, "getLimitedOfferItems");
        if (!catalogue) return;
        storeResponse = std::move(*catalogue);
        GetDiscountedProducts();
    } else if (result.functionName == "GetLimitedTimeOfferProductsForPlayers" ||
               result.functionName == "MakePlayerEligibleForThisDiscountedProduct") {
        onList(result);
    }
}

void DiscountedProductsManagerU::onList(const backend::FunctionReply& reply) {
    auto text = reply.resultText();
    if (!text) return;
    // The reply is a bare array while the reader needs a record, so it is wrapped: [] becomes
    // {"discountedProducts":[]}. If the text does not read, the previous list stays in place.
    auto list = engine::fromJsonText<DiscountedProducts>("{\"discountedProducts\":" + *text + "}");
    if (!list) {
        Log::warning("offers: the list does not read: " + *text);
        return;
    }
    products = std::move(*list);
    // Collects the levels without duplicates across lists; a level from an earlier list stays even
    // if the new one lacks it.
    for (const auto& p : products.discountedProducts)
        for (int level : p.requiredLevels)
            if (std::find(levelsToStartOffer.begin(), levelsToStartOffer.end(), level) == levelsToStartOffer.end())
                levelsToStartOffer.push_back(level);
    AllProductsTimerInit();
    // The list says which purchases are offers: a receipt of one may be waiting for it.
    if (auto* store = StoreManagerU::Instance) store->GrantUnfinishedPurchases();
}

void DiscountedProductsManagerU::AllProductsTimerInit() {
    for (auto& offer : products.discountedProducts) {
        Log::info(std::string("All Produc Timer Init : ") + (offer.isEligible ? "True" : "False"));
        if (!offer.isEligible) continue;
        offer.startTime_ts = engine::DateTime::parse(offer.startTime);
        offer.endTime_ts = engine::DateTime::parse(offer.endTime);
        if (!offer.startTime_ts || !offer.endTime_ts) {
            Log::warning("Issues With Format Of Time, Do not call to make product eligible if there is no data in products");
            continue;
        }
        // The countdown starts from the span between the two times in the list, without reading
        // the device clock: 10:00:00 to 12:00:00 on one day gives 7200 and "02:00:00".
        offer.timeLeft_ts = offer.endTime_ts->toUnix() - offer.startTime_ts->toUnix();
        offer.timeLeft = TimeSpanText(offer.timeLeft_ts);
        CreateNewButtonsForDiscountedProduct(offer);
    }
    // Cancelled before it is started, so that a second list does not make the offers lose two
    // seconds per tick.
    CancelInvoke("AllProductsTimer");
    InvokeRepeating("AllProductsTimer", 1, 1, [this] { AllProductsTimer(); });
}

namespace {
// The pointer leads into the given response, so it must not be kept once storeResponse is
// replaced.
const StoreSystem::Store* entryOf(const StoreSystem::StoreResponse& r, const std::string& id) {
    if (!r.Store) return nullptr;
    for (const auto& e : *r.Store)
        if (e.ItemId == id) return &e;
    return nullptr;
}
// Any child whose name contains part is destroyed, so nothing that must last may carry such a name
// under these parents. Children already marked for destruction are passed over.
void removeNamed(engine::GameObject* parent, const std::string& part) {
    if (!parent) return;
    for (auto* child : parent->children())
        if (child->name.find(part) != std::string::npos && !child->pendingDestroy())
            engine::Engine::current().scene().Destroy(child);
}
}  // namespace

void DiscountedProductsManagerU::CreateNewButtonsForDiscountedProduct(DiscountedProduct& product) {
    const bool known = entryOf(storeResponse, product.realProduct) != nullptr;
    Log::info(product.id + "   " + (product.isEligible ? "True" : "False"));
    Log::info(std::string("Discount ") + (known ? "True" : "False"));
    if (product.isEligible && known) CreateUiForLimitedOfferItem(product);
}

// Clears the previous offer before checking the new one, so an early return below leaves no old
// button or card behind. Called once per eligible offer, it makes each one replace the one before.
// That is also why the home button can open index 0.
void DiscountedProductsManagerU::CreateUiForLimitedOfferItem(DiscountedProduct& product) {
    limitedOfferList.clear();
    removeNamed(homeLimitedOfferParent.get(), "LimitedItemOffer");
    removeNamed(gameObject(), "LimitedOfferPopUp");
    const StoreSystem::Store* entry = entryOf(storeResponse, product.realProduct);
    auto* homeTemplate = homeLimitedOfferTemplate.get();
    auto* cardTemplate = LimitedTimerOfferProductPopUp.get();
    if (!entry || !homeTemplate || !cardTemplate || !homeLimitedOfferParent) return;
    const StoreSystem::CustomData& data = entry->CustomData;
    auto& scene = engine::Engine::current().scene();

    engine::GameObject* home = scene.Instantiate(*homeTemplate, homeLimitedOfferParent.get());
    home->SetActive(true);
    if (auto* b = home->GetComponent<engine::Button>())
        b->onClick.add([] {
            if (auto* m = DiscountedProductsManagerU::Instance) m->OpenLimitedPopUp(0);
        });
    engine::GameObject* cardObj = scene.Instantiate(*cardTemplate, gameObject());
    cardObj->SetActive(true);
    cardObj->setPosition(cardTemplate->position());  // where the template lies: the whole screen
    limitedOfferList.push_back(cardObj);
    auto* card = cardObj->GetComponent<LimitedOfferProductU>();
    if (!card) return;
    // Has to come before titleText is used below.
    card->FindParts();
    card->StartDownloadTag(data.discountImage);
    if (auto* t = card->titleText.get()) t->text = data.offerTitle;
    // The countdown label is expected as the first child of the button's first child; if either is
    // missing, the card gets no home label.
    engine::GameObject* label = home->GetChild(0) ? home->GetChild(0)->GetChild(0) : nullptr;
    card->timerHome = label ? label->GetComponent<engine::Text>() : nullptr;
    card->SetUi(data.items, data.originalPrice, data.offerPrice, data.PercentageOff);
    card->productId = product.realProduct;
    // Takes the text form, so timeLeft must have been filled in by AllProductsTimerInit before
    // this runs.
    card->StartTimer(product.timeLeft, 0);
}

// Each call takes secondDiff from every eligible offer, so with the tick at one second a value of
// 1 keeps real time. An offer without isRestart runs on below zero, and its text then gets a minus
// sign. The restart flag lets several offers that end in the same tick share one wait.
void DiscountedProductsManagerU::AllProductsTimer() {
    bool restart = false;
    for (auto& offer : products.discountedProducts) {
        if (!offer.isEligible) continue;
        offer.timeLeft_ts -= secondDiff;
        offer.timeLeft = TimeSpanText(offer.timeLeft_ts);
        if (offer.isRestart && offer.timeLeft_ts <= 0) restart = true;
    }
    if (restart) StartCoroutine(CallForResetProductsAfterWait());
}

engine::Routine DiscountedProductsManagerU::CallForResetProductsAfterWait() {
    co_await engine::wait_seconds(2);
    GetDiscountedProducts();
}

// The card object is already active; what opens is its first child. With no offer shown the list
// is empty, so index 0 is out of range and the click is only logged.
void DiscountedProductsManagerU::OpenLimitedPopUp(int index) {
    Log::info("onclick limit btn" + std::to_string(index));
    if (index < 0 || index >= static_cast<int>(limitedOfferList.size())) return;
    if (auto* card = limitedOfferList[static_cast<size_t>(index)].get())
        if (auto* first = card->GetChild(0)) first->SetActive(true);
}
