#include "game/shell/IronSourceAdManager.h"

#include "platform/ads/Ads.h"
#include "platform/engine/Log.h"

IronSourceAdManager* IronSourceAdManager::Instance = nullptr;

IronSourceAdManager::~IronSourceAdManager() {
    if (Instance == this) Instance = nullptr;
}

void IronSourceAdManager::Awake() {
    if (!Instance) Instance = this;
}

void IronSourceAdManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void IronSourceAdManager::ShowRewardVideo(const std::string& rewardKey) {
    if (!pending_.empty()) {
        engine::Log::info("a rewarded video is already showing");
        return;
    }
    pending_ = rewardKey;
    if (onVideoStart) onVideoStart();
    engine::Handle<IronSourceAdManager> self(this);
    auto rewarded = std::make_shared<bool>(false);
    ads::AdService::instance().ShowRewardedVideo(
        rewardKey, [rewarded] { *rewarded = true; },
        [self, rewarded, rewardKey] {
            auto* me = self.get();
            if (!me) return;
            me->pending_.clear();
            if (me->onVideoEnd) me->onVideoEnd();
            // The grant comes when the video closes, and only when it was watched.
            if (!*rewarded) return;
            auto it = me->rewards.find(rewardKey);
            if (it != me->rewards.end() && it->second) it->second();
            else engine::Log::info("rewarded video " + rewardKey + " has no grant");
        });
}

void IronSourceAdManager::ShowInterstitial(std::function<void()> onClosed) {
    auto done = std::make_shared<std::function<void()>>(std::move(onClosed));
    ads::AdService::instance().ShowInterstitial(
        [done] {
            if (*done) (*done)();
        },
        [done] {
            if (*done) (*done)();
        });
}
