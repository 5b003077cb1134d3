#pragma once
// The advertising mediation SDK as the game uses it: rewarded videos,
// interstitials and banners with their events. This stand-in answers from a
// script a test or the console fills, on the main thread on a later frame,
// and keeps a record of what was asked. The app key is a setting, never logged.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/MainQueue.h"

namespace ads {

struct Script {
    enum class Video { Finish, Close, Unavailable };
    Video nextVideo = Video::Finish;
    bool interstitialAvailable = true;
    bool interstitialFails = false;
};

class AdService {
public:
    static AdService& instance();

    void Init(const std::string& appKey);
    bool initialised() const { return initialised_; }

    // Rewarded video: onRewarded when watched to the end, onClosed always afterwards.
    bool IsRewardedVideoAvailable() const;
    void ShowRewardedVideo(const std::string& placement, std::function<void()> onRewarded,
                           std::function<void()> onClosed);
    // Interstitial: onClosed when it was shown and closed, onFailed when it could not show.
    bool IsInterstitialReady() const;
    void LoadInterstitial();
    void ShowInterstitial(std::function<void()> onClosed, std::function<void()> onFailed);
    void ShowBanner();
    void HideBanner();
    bool bannerShown() const { return banner_; }

    Script& script() { return script_; }
    // "Init", "ShowRewardedVideo <placement>", "LoadInterstitial", "ShowInterstitial", "ShowBanner", "HideBanner".
    const std::vector<std::string>& calls() const { return calls_; }
    void reset();

private:
    void post(std::function<void()> fn);
    Script script_;
    std::vector<std::string> calls_;
    bool initialised_ = false;
    bool banner_ = false;
};

}  // namespace ads
