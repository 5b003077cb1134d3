#pragma once
// The game's one door to the advertising service. A rewarded video for a
// reward key grants by that key when it closes (watched to the end or not),
// once per shown video; sound and music are muted while it plays. The retry
// interstitial hands the retry flow back to GameManager when it is over or
// cannot show, and game time stands still while an interstitial is open. An
// interstitial is kept loaded by the named call "LoadInterstitialAd". The
// first instance wins.
#include <functional>
#include <string>
#include <vector>

#include "platform/ads/Ads.h"
#include "platform/engine/Object.h"

class IronSourceAdManager : public engine::Behaviour {
public:
    static IronSourceAdManager* Instance;
    ~IronSourceAdManager() override;

    std::string androidAppKey;  // setting
    std::string iosAppKey;      // setting; never used here
    std::string VideoFor;       // the reward key of the last requested video

    // Grants whose owners live in subsystems this one does not reach.
    struct Neighbours {
        std::function<void(const std::string&)> CheckWhichTaskToday;  // DailyChallengeMechanicManager
        std::function<void()> CloseWatchAdPopup;                       // ButterFlyManager
    } neighbours;

    void ShowRewardVideo(const std::string& rewardFor);
    void ShowInterstitial();
    void LoadInterstitialAd();
    void ShowBannerAd();
    void HideBannerAd();
    void GiveRewardToUser();

    // A video shown and not yet closed or failed: its close grants.
    bool videoShowing() const { return videoShowing_; }

    // ---- the service's events, in the order they are subscribed ----
    void RewardedVideoOnAdOpenedEvent();
    void RewardedVideoOnAdClosedEvent();
    void RewardedVideoOnAdAvailabilityChangedEvent(bool available);
    void RewardedVideoOnAdStartedEvent();
    void RewardedVideoOnAdEndedEvent();
    void RewardedVideoOnAdRewardedEvent(const ads::Placement& placement);
    void RewardedVideoOnAdShowFailedEvent(const ads::Error& error);
    void RewardedVideoOnAdClickedEvent(const ads::Placement& placement);
    void InterstitialOnAdReadyEvent();
    void InterstitialOnAdLoadFailedEvent(const ads::Error& error);
    void InterstitialOnAdShowSucceededEvent();
    void InterstitialOnAdShowFailedEvent(const ads::Error& error);
    void InterstitialOnAdClickedEvent();
    void InterstitialOnAdOpenedEvent();
    void InterstitialOnAdClosedEvent();
    void BannerOnAdLoadedEvent();
    void BannerOnAdLoadFailedEvent(const ads::Error& error);
    void BannerOnAdClickedEvent();
    void BannerOnAdScreenPresentedEvent();
    void BannerOnAdScreenDismissedEvent();
    void BannerOnAdLeftApplicationEvent();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    bool wantsUpdate() const override { return false; }

private:
    void subscribe();
    void unsubscribe();
    void handBackTryAgain();
    bool videoShowing_ = false;
    std::vector<std::function<void()>> unsubscribe_;
};

// The second, inactive ad manager: nothing calls it, and its set-up, load and
// show steps are empty. It keeps its retry delays for when it is used.
class MaxAdManager : public engine::Behaviour {
public:
    bool testMode = true;
    std::string sdkKey;                // settings
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;
    bool isBannerShowing = false;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    std::string VideoFor;

    void ShowRewardVideo(const std::string& rewardFor) { VideoFor = rewardFor; }
    void ToggleBannerVisibility() { isBannerShowing = !isBannerShowing; }
    // The load results: success resets the counter; a failure counts and asks
    // again after 2^min(6, attempts) seconds.
    void OnInterstitialLoaded() { interstitialRetryAttempt = 0; }
    void OnInterstitialLoadFailed();
    void OnRewardedAdLoaded() { rewardedRetryAttempt = 0; }
    void OnRewardedAdLoadFailed();
    static double RetryDelay(int attempt);
    // The display failure and the dismissal of an interstitial resume the retry flow.
    void OnInterstitialDismissed();
    void LoadInterstitial() {}
    void LoadRewardedAd() {}

protected:
    bool wantsUpdate() const override { return false; }
};
