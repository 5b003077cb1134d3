#pragma once
// The game's side of the advertising service: a rewarded video for a reward
// key grants by that key when the video closes; interstitials show with a
// callback when they close. The first instance wins.
#include <functional>
#include <map>
#include <string>

#include "platform/engine/Object.h"

class IronSourceAdManager : public engine::Behaviour {
public:
    static IronSourceAdManager* Instance;
    ~IronSourceAdManager() override;

    // Grants a finished video pays, by reward key; the installers of the
    // subsystems that own the rewards fill it ("ExtraSpin", "NoMoreLife",
    // "BuyMoreLife", "SurpriseGift20Coin", "ButterflyTap", "Add30Secound").
    std::map<std::string, std::function<void()>> rewards;
    // Called around a video so the sound can be muted and given back.
    std::function<void()> onVideoStart;
    std::function<void()> onVideoEnd;

    void ShowRewardVideo(const std::string& rewardKey);
    void ShowInterstitial(std::function<void()> onClosed = {});
    // The key of the video on screen, empty when none.
    const std::string& pendingReward() const { return pending_; }

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    std::string pending_;
};
