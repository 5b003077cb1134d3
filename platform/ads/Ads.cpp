#include "platform/ads/Ads.h"

#include "platform/engine/Engine.h"

namespace ads {

AdService& AdService::instance() {
    static AdService s;
    return s;
}

void AdService::post(std::function<void()> fn) {
    if (auto* e = engine::Engine::currentOrNull())
        e->mainQueue().post(std::move(fn));
    else
        fn();
}

void AdService::Init(const std::string& /*appKey*/) {
    calls_.push_back("Init");
    initialised_ = true;
}

bool AdService::IsRewardedVideoAvailable() const { return script_.nextVideo != Script::Video::Unavailable; }

void AdService::ShowRewardedVideo(const std::string& placement, std::function<void()> onRewarded,
                                  std::function<void()> onClosed) {
    calls_.push_back("ShowRewardedVideo " + placement);
    Script::Video outcome = script_.nextVideo;
    post([outcome, onRewarded, onClosed] {
        if (outcome == Script::Video::Finish && onRewarded) onRewarded();
        if (outcome != Script::Video::Unavailable && onClosed) onClosed();
    });
}

bool AdService::IsInterstitialReady() const { return script_.interstitialAvailable; }

void AdService::LoadInterstitial() { calls_.push_back("LoadInterstitial"); }

void AdService::ShowInterstitial(std::function<void()> onClosed, std::function<void()> onFailed) {
    calls_.push_back("ShowInterstitial");
    bool fails = script_.interstitialFails || !script_.interstitialAvailable;
    post([fails, onClosed, onFailed] {
        if (fails) {
            if (onFailed) onFailed();
        } else if (onClosed) {
            onClosed();
        }
    });
}

void AdService::ShowBanner() {
    calls_.push_back("ShowBanner");
    banner_ = true;
}

void AdService::HideBanner() {
    calls_.push_back("HideBanner");
    banner_ = false;
}

void AdService::reset() {
    script_ = Script{};
    calls_.clear();
    initialised_ = false;
    banner_ = false;
}

}  // namespace ads
