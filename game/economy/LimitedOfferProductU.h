#pragma once
// The offer card of the limited-time and seasonal offers: contents, old and
// new price, tag picture, a countdown also shown on the offer's home button,
// and the buy button that hands the product to the store. Pauses of the app
// are taken off the countdown when it resumes.
#include <cstdint>
#include <string>
#include <vector>

#include "game/economy/StoreSystem.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class LimitedOfferProductU : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(LimitedOfferProductU)
    std::string productId;
    std::vector<StoreSystem::Item> items;
    int percentageOff = 0;
    std::int64_t timeLeft = 0;  // seconds
    engine::Handle<engine::Text> timerHome;
    engine::DateTime pauseTime;

    engine::Handle<engine::GameObject> mainPopup;
    engine::Handle<engine::Text> coinRewardText, hintRewardText, timerRewardTextText, infiniteLifeRewardText;
    engine::Handle<engine::Text> OriginalPrice, DiscountedPrice, timeLeftText, titleText;
    engine::Handle<engine::Image> bgImage, discountTagImage;
    engine::Handle<engine::Button> button;

    // Finds the card's parts among its children by name (after a copy from the template).
    void FindParts();
    void SetUi(const std::vector<StoreSystem::Item>& items, const std::string& originalPrice,
               const std::string& discountedPrice, int percentageOff);
    void StartTimer(const std::string& timestr, std::int64_t seconds);
    void DeductTimer();
    void StartDownloadTag(const std::string& tagUrl);
    void StartDownloadBg(const std::string& bgUrl);
    void SetLocalizePrise();
    void SetUpButtonOnClick();
    void DestroyObjects();
    void OnClose();

    // The old price shown beside the store's price text P: P's amount divided
    // by (1 - percentageOff/100), in P's own layout; nullopt when the percentage
    // is outside 1..99 or P has no digits.
    static std::optional<std::string> OldPriceText(const std::string& price, int percentageOff);
    // "$" and whole cents as a decimal (499 -> "$4.99", 1000 -> "$10").
    static std::string CentsText(const std::string& cents);

protected:
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    bool wantsUpdate() const override { return false; }

private:
    void download(const std::string& url, bool tag);
    void removeAfter(double seconds);
    void showTime();
};
