/*
 * Fills one offer card, counts its time down and removes it with its home button at zero.
 * FindParts comes first, because the other methods write through the handles it fills, and a
 * handle left empty is skipped. SetUi then stores the percentage and the catalogue prices, which
 * SetLocalizePrise later replaces with the store's own price text. StartTimer starts a one-second
 * repeat of DeductTimer on timeLeft; OnApplicationPause stops that repeat and resumes it with the
 * time away taken off. Both DeductTimer and DestroyObjects end in removeAfter.
 */
#include "game/economy/LimitedOfferProductU.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/economy/DiscountedProductsManagerU.h"
#include "game/economy/StoreManagerU.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Http.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

using engine::Log;

namespace {
// Gives null when the part is missing or has no Text, so a card laid out without some label still
// works.
engine::Text* textIn(engine::GameObject* g, const char* name) {
    auto* c = g->FindDeep(name);
    return c ? c->GetComponent<engine::Text>() : nullptr;
}
void set(const engine::Handle<engine::Text>& t, const std::string& value) {
    if (auto* p = t.get()) p->text = value;
}
}  // namespace

// Call once per copy, before SetUi and StartTimer: a second call would add a second listener to
// each button. The listeners hold a handle rather than a bare pointer, so a click after the card
// is gone does nothing.
void LimitedOfferProductU::FindParts() {
    engine::GameObject* g = gameObject();
    mainPopup = g->FindDeep("mainPopup");
    coinRewardText = textIn(g, "coinRewardText");
    hintRewardText = textIn(g, "hintRewardText");
    timerRewardTextText = textIn(g, "timerRewardTextText");
    infiniteLifeRewardText = textIn(g, "infiniteLifeRewardText");
    OriginalPrice = textIn(g, "OriginalPrice");
    DiscountedPrice = textIn(g, "DiscountedPrice");
    timeLeftText = textIn(g, "timeLeftText");
    titleText = textIn(g, "titleText");
    if (auto* b = g->FindDeep("bgImage")) bgImage = b->GetComponent<engine::Image>();
    if (auto* t = g->FindDeep("discountTagImage")) discountTagImage = t->GetComponent<engine::Image>();
    // The card's buy and close buttons, bound to this copy.
    engine::Handle<LimitedOfferProductU> self(this);
    if (auto* b = g->FindDeep("LimitedOfferBuy"))
        if ((button = b->GetComponent<engine::Button>()))
            button->onClick.add([self] {
                if (auto* s = self.get()) s->SetUpButtonOnClick();
            });
    if (auto* c = g->FindDeep("LimitedOfferClose"))
        if (auto* close = c->GetComponent<engine::Button>())
            close->onClick.add([self] {
                if (auto* s = self.get()) s->OnClose();
            });
}

// Trailing zeros of the cents are dropped: 450 gives "$4.5", while 405 keeps two digits and gives
// "$4.05".
std::string LimitedOfferProductU::CentsText(const std::string& cents) {
    char* end = nullptr;
    const long long n = std::strtoll(cents.c_str(), &end, 10);
    // strtoll accepts an empty string without leaving a rest, so emptiness is tested separately.
    // Text with anything after the number gives an empty label rather than a partly read price.
    if (cents.empty() || *end != '\0') return "";
    char buf[64];
    if (n % 100 == 0)
        std::snprintf(buf, sizeof buf, "$%lld", n / 100);
    else if (n % 10 == 0)
        std::snprintf(buf, sizeof buf, "$%lld.%lld", n / 100, (std::llabs(n) % 100) / 10);
    else
        std::snprintf(buf, sizeof buf, "$%lld.%02lld", n / 100, std::llabs(n) % 100);
    return buf;
}

// Works in whole units of the price's last digit, so the result has as many decimals as the input.
// "$4.99" at 50 percent: digits 499, divided by 0.5 is 998, split again at 100 into "9" and "98",
// giving "$9.98".
std::optional<std::string> LimitedOfferProductU::OldPriceText(const std::string& price, int percentageOff) {
    if (percentageOff < 1 || percentageOff > 99) return std::nullopt;
    const auto first = price.find_first_of("0123456789");
    const auto last = price.find_last_of("0123456789");
    if (first == std::string::npos) return std::nullopt;
    // From the first digit to the last, so a currency sign before or after stays out of the
    // arithmetic and is put back around the result.
    const std::string number = price.substr(first, last - first + 1);
    // The decimal mark: the last "." or "," with digits after it.
    const auto mark = number.find_last_of(".,");
    // Digits after the last mark are the fraction and other marks are dropped: "1.234,50" gives
    // whole 1234 and fraction 50. A lone grouping mark is read as a decimal mark too, yet comes
    // out right: "1,200" at 20 percent is 1200 / 0.8 = 1500, split at 1000 into "1,500".
    std::string whole, fraction;
    char markChar = '.';
    for (size_t i = 0; i < number.size(); ++i) {
        char c = number[i];
        if (c < '0' || c > '9') continue;
        (mark != std::string::npos && i > mark ? fraction : whole).push_back(c);
    }
    if (mark != std::string::npos) markChar = number[mark];
    if (whole.empty()) whole = "0";
    long double scale = std::pow(10.0L, static_cast<long double>(fraction.size()));
    const long double amount = std::strtold((whole + fraction).c_str(), nullptr);
    const long double old = std::round(amount / (1.0L - percentageOff / 100.0L));  // in units of the last digit
    const long long units = static_cast<long long>(old);
    std::string text;
    if (fraction.empty()) {
        text = std::to_string(units);
    } else {
        const long long per = static_cast<long long>(scale);
        std::string frac = std::to_string(units % per);
        // The remainder loses its leading zeros as a number. With two decimals, 1005 units leave
        // 5, which must be padded to "05" to read 10.05 and not 10.5.
        frac.insert(0, fraction.size() - frac.size(), '0');
        text = std::to_string(units / per) + markChar + frac;
    }
    return price.substr(0, first) + text + price.substr(last + 1);
}

// Labels whose item is not in the list keep the text they had. The popup opens only while the
// store's eligibility flag is set; otherwise, or without a store, it is hidden and the card itself
// stays, so its countdown can still run.
void LimitedOfferProductU::SetUi(const std::vector<StoreSystem::Item>& list, const std::string& originalPrice,
                                 const std::string& discountedPrice, int percentage) {
    percentageOff = percentage;
    items = list;
    for (const auto& item : items) {
        const std::string amount = "x" + std::to_string(item.number);
        if (item.itemName == "Coins") set(coinRewardText, amount);
        else if (item.itemName == "Timer") set(timerRewardTextText, amount);
        else if (item.itemName == "Hint") set(hintRewardText, amount);
        else if (item.itemName.find("Life") != std::string::npos) {
            // Life items show a duration chosen by id instead of an amount: "L2" gives "6h". An
            // unlisted id blanks the label.
            const std::string id = item.itemId;
            set(infiniteLifeRewardText, id == "L1" ? "2h" : id == "L2" ? "6h" : id == "L3" ? "12h" : id == "L4" ? "24h" : "");
        }
    }
    set(OriginalPrice, CentsText(originalPrice));
    set(DiscountedPrice, CentsText(discountedPrice));
    auto* store = StoreManagerU::Instance;
    if (store && store->isMakeEligibleToPurchaseLimitedOffer) {
        if (auto* p = mainPopup.get()) p->SetActive(true);
        Log::info("makeeligible popup Enabled here");
    } else {
        OnClose();
    }
}

// A non-empty timestr takes precedence over seconds. One that can't be parsed counts as no time
// left, so the first tick shows zero and removes the offer.
void LimitedOfferProductU::StartTimer(const std::string& timestr, std::int64_t seconds) {
    if (timestr.empty()) {
        timeLeft = seconds;
    } else {
        auto parsed = ParseTimeSpan(timestr);
        timeLeft = parsed ? *parsed : 0;
    }
    // Without this a second start would leave two repeats running, and the countdown would lose
    // two seconds per second.
    CancelInvoke("DeductTimer");
    InvokeRepeating("DeductTimer", 1, 1, [this] { DeductTimer(); });
}

// Hours are not wrapped into days: 90061 seconds shows as "25:01:01". Negative time is shown as
// zero.
void LimitedOfferProductU::showTime() {
    const std::int64_t t = timeLeft > 0 ? timeLeft : 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02d:%02d", static_cast<long long>(t / 3600), static_cast<int>(t / 60 % 60),
                  static_cast<int>(t % 60));
    set(timerHome, buf);
    set(timeLeftText, buf);
}

// The label reaches 00:00:00 before the offer goes: the repeat stops there and removal follows one
// second later, so zero can be seen.
void LimitedOfferProductU::DeductTimer() {
    timeLeft -= 1;
    showTime();
    if (timeLeft <= 0) {
        CancelInvoke("DeductTimer");
        removeAfter(1);
    }
}

// The home button is found from its time label, two parents up, so the label must be a grandchild
// of the button. Without a label only the card is removed. The delayed call holds handles, so
// either object may already be gone when it runs.
void LimitedOfferProductU::removeAfter(double seconds) {
    engine::Handle<engine::GameObject> card(gameObject());
    engine::Handle<engine::GameObject> home;
    if (auto* t = timerHome.get())
        if (auto* p = t->gameObject()->parent()) home = p->parent();
    Invoke("RemoveOffer", seconds, [card, home] {
        auto& scene = engine::Engine::current().scene();
        if (auto* h = home.get()) scene.Destroy(h);
        if (auto* c = card.get()) scene.Destroy(c);
    });
}

// The countdown is stopped first, so no tick can reach zero and ask for a second removal during
// the half second.
void LimitedOfferProductU::DestroyObjects() {
    CancelInvoke("DeductTimer");
    removeAfter(0.5);
}

void LimitedOfferProductU::OnClose() {
    if (auto* p = mainPopup.get()) p->SetActive(false);
}

void LimitedOfferProductU::SetUpButtonOnClick() {
    Log::info("Buy special offer item");
    auto* store = StoreManagerU::Instance;
    if (!store) return;
    // Set before the request, so the store already holds this card when RequestProduct runs.
    store->currentLimitedObj = gameObject();
    store->RequestProduct(productId);  // shows the loading cover while it buys
}

// Runs a second later and reads productId and percentageOff only then, so values set in the
// meantime count. The two price labels change together or not at all, which keeps catalogue and
// store prices from being mixed.
void LimitedOfferProductU::SetLocalizePrise() {
    Invoke("SetLocalPriseInvoke", 1, [this] {
        auto* store = StoreManagerU::Instance;
        if (!store) return;
        const std::string price = store->GetPrice(productId);
        if (auto old = OldPriceText(price, percentageOff)) {
            set(OriginalPrice, *old);
            set(DiscountedPrice, price);
        } else {
            Log::warning("offer " + productId + ": percentage " + std::to_string(percentageOff) +
                         " off gives no old price; the catalogue's prices stay");
        }
    });
}

void LimitedOfferProductU::StartDownloadTag(const std::string& tagUrl) { download(tagUrl, true); }
void LimitedOfferProductU::StartDownloadBg(const std::string& bgUrl) { download(bgUrl, false); }

// The reply may come after the card is destroyed, hence the handle. On a failed request or an
// unusable picture the present image stays.
void LimitedOfferProductU::download(const std::string& url, bool tag) {
    if (url.empty()) return;
    engine::Handle<LimitedOfferProductU> self(this);
    auto req = engine::HttpRequest::Get(url);
    req->send([self, tag, url](engine::HttpRequest& r) {
        auto* s = self.get();
        if (!s) return;
        if (!r.ok()) {
            Log::error("offer picture " + url + ": " + r.error());
            return;
        }
        auto texture = engine::Texture2D::decode(r.data());
        // The sprite below is cut as a fixed 600 x 600 rectangle, which a smaller texture could
        // not fill. Of a larger picture only that part is used.
        if (!texture || texture->width() < 600 || texture->height() < 600) {
            Log::warning("offer picture " + url + " is not a picture of at least 600 x 600; the old one stays");
            return;
        }
        auto sprite = engine::Sprite::Create(texture, {0, 0, 600, 600}, {0.5f, 0.5f});
        engine::Image* image = tag ? s->discountTagImage.get() : s->bgImage.get();
        if (image) image->sprite = sprite;
    });
}

// Clears the buy button only; its listener comes from FindParts, and enabling the card does not
// add it back.
void LimitedOfferProductU::OnDisable() {
    if (auto* b = button.get()) b->onClick.RemoveAllListeners();
}

// With 100 seconds left and 30 away, the card resumes at 70. A negative span, as after the device
// clock was set back, counts as zero so that it can't lengthen the offer.
void LimitedOfferProductU::OnApplicationPause(bool paused) {
    if (paused) {
        CancelInvoke("DeductTimer");
        pauseTime = engine::DeviceClock::nowLocal();
        return;
    }
    const auto away = static_cast<std::int64_t>(engine::secondsBetween(engine::DeviceClock::nowLocal(), pauseTime));
    timeLeft -= away > 0 ? away : 0;
    if (timeLeft <= 0) {
        // Longer away than the time left: shown at zero and removed as at zero.
        timeLeft = 0;
        // The repeat was cancelled on pausing and is not started again here, so removal is asked
        // for directly.
        showTime();
        removeAfter(1);
        return;
    }
    showTime();
    InvokeRepeating("DeductTimer", 0, 1, [this] { DeductTimer(); });
}
