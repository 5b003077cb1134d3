/*
 * Simulates an ad service: each request is recorded in calls_, and the outcome is chosen from
 * script_ and the state flags. Answers go through post() to the engine's main queue, so a caller
 * gets control back before its event fires. Videos and interstitials keep an open flag from the
 * show call until the posted close, and an interstitial must be loaded before it can be shown. The
 * close, reward and fail methods let a test finish by hand an ad that the script leaves open.
 */
#include "platform/ads/Ads.h"

#include "platform/engine/Engine.h"

namespace ads {

AdService& AdService::instance() { return engine::Engine::current().system<AdService>(); }

void AdService::post(std::function<void()> fn) {
    // With no current engine the function is dropped, and its event never fires.
    if (auto* e = engine::Engine::currentOrNull()) e->mainQueue().post(std::move(fn));
}

int AdService::count(const std::string& call) const {
    int n = 0;
    // Adds 1 for each exact match of the whole string, so "ShowRewardedVideo" does not count calls
    // recorded with a placement.
    for (auto& c : calls_) n += c == call;
    return n;
}

void AdService::ValidateIntegration() { calls_.push_back("ValidateIntegration"); }

void AdService::Init(const std::string& /*appKey*/) {
    calls_.push_back("Init");
    initialised_ = true;
}

void AdService::OnApplicationPause(bool paused) { calls_.push_back(paused ? "Pause true" : "Pause false"); }

void AdService::ShowRewardedVideo(const std::string& placement) {
    calls_.push_back(placement.empty() ? "ShowRewardedVideo" : "ShowRewardedVideo " + placement);
    // The call is recorded before this check, so refused shows are counted too. A video that is
    // still open refuses a second one.
    if (!script_.rewardedAvailable || videoOpen_) {
        post([this] { events.RewardedVideoOnAdShowFailedEvent.fire(Error{509, "No ads to show"}); });
        return;
    }
    if (script_.video == Script::Video::ShowFails) {
        post([this] { events.RewardedVideoOnAdShowFailedEvent.fire(Error{508, "Show failed"}); });
        return;
    }
    // Set now rather than in the posted function, so a second show in the same frame is already
    // refused.
    videoOpen_ = true;
    // Copied at the call, so changing the script before the queue runs does not alter this video.
    const Script::Video how = script_.video;
    post([this, how] {
        events.RewardedVideoOnAdOpenedEvent.fire();
        events.RewardedVideoOnAdStartedEvent.fire();
        // videoOpen_ stays true here until closeVideo() or failVideo() clears it; rewardVideo()
        // only pays.
        if (how == Script::Video::StaysOpen) return;
        if (how == Script::Video::Watched) {
            events.RewardedVideoOnAdEndedEvent.fire();
            events.RewardedVideoOnAdRewardedEvent.fire(Placement{});
        }
        // Cleared before the event, so a closed handler can show the next video at once.
        videoOpen_ = false;
        events.RewardedVideoOnAdClosedEvent.fire();
    });
}

void AdService::closeVideo() {
    post([this] {
        videoOpen_ = false;
        events.RewardedVideoOnAdClosedEvent.fire();
    });
}

void AdService::rewardVideo(Placement p) {
    post([this, p] { events.RewardedVideoOnAdRewardedEvent.fire(p); });
}

void AdService::failVideo(Error e) {
    post([this, e] {
        videoOpen_ = false;
        events.RewardedVideoOnAdShowFailedEvent.fire(e);
    });
}

void AdService::setRewardedAvailable(bool available) {
    // The flag changes immediately, while handlers hear of it only when the queue runs.
    script_.rewardedAvailable = available;
    post([this, available] { events.RewardedVideoOnAdAvailabilityChangedEvent.fire(available); });
}

void AdService::LoadInterstitial() {
    calls_.push_back("LoadInterstitial");
    const bool loads = script_.interstitialLoads;
    post([this, loads] {
        if (loads) {
            // Set before the event, so a ready handler can call ShowInterstitial() directly. A
            // failed load leaves the flag as it was.
            interstitialReady_ = true;
            events.InterstitialOnAdReadyEvent.fire();
        } else {
            events.InterstitialOnAdLoadFailedEvent.fire(Error{510, "No fill"});
        }
    });
}

void AdService::ShowInterstitial() {
    calls_.push_back("ShowInterstitial");
    if (!interstitialReady_ || script_.interstitialShowFails) {
        // A show that the script makes fail uses up the load as well, so another
        // LoadInterstitial() is needed before the next try.
        interstitialReady_ = false;
        post([this] { events.InterstitialOnAdShowFailedEvent.fire(Error{520, "Show failed"}); });
        return;
    }
    interstitialReady_ = false;  // one load, one show
    interstitialOpen_ = true;
    const bool stays = script_.interstitialStaysOpen;
    post([this, stays] {
        events.InterstitialOnAdOpenedEvent.fire();
        events.InterstitialOnAdShowSucceededEvent.fire();
        if (stays) return;
        interstitialOpen_ = false;
        events.InterstitialOnAdClosedEvent.fire();
    });
}

void AdService::closeInterstitial() {
    post([this] {
        interstitialOpen_ = false;
        events.InterstitialOnAdClosedEvent.fire();
    });
}

void AdService::LoadBanner(BannerSize, BannerPosition) {
    calls_.push_back("LoadBanner");
    const bool loads = script_.bannerLoads;
    post([this, loads] {
        if (loads) {
            banner_ = true;
            events.BannerOnAdLoadedEvent.fire();
        } else {
            events.BannerOnAdLoadFailedEvent.fire(Error{606, "No fill"});
        }
    });
}

void AdService::DestroyBanner() {
    calls_.push_back("DestroyBanner");
    banner_ = false;
}

void AdService::reset() {
    // Restores the default script, but handlers subscribed in events stay.
    script_ = Script{};
    calls_.clear();
    initialised_ = banner_ = interstitialReady_ = interstitialOpen_ = videoOpen_ = false;
}

}  // namespace ads
