#pragma once
// The advertising mediation SDK as the game uses it: rewarded videos,
// interstitials and banners, and the 21 events through which it answers.
// This stand-in answers from a script that a test or the console fills; every
// event reaches its handlers on the main thread on a later frame, never inside
// the call that caused it. It keeps a record of the calls made to it. The app
// key is a setting: it is neither recorded nor logged.
//
// One service per engine (Engine::system), so each test starts from a clean one.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}

namespace ads {

struct Error {
    int code = 0;
    std::string description;
};

// What a rewarded video pays, as the service reports it.
struct Placement {
    std::string placementName = "DefaultRewardedVideo";
    std::string rewardName = "Reward";
    int rewardAmount = 1;
};

// A list of handlers of one event. Subscribing returns an id that takes the
// handler off again.
template <class... A>
class Event {
public:
    int add(std::function<void(A...)> fn) {
        subs_.emplace_back(++next_, std::move(fn));
        return next_;
    }
    void remove(int id) {
        for (auto it = subs_.begin(); it != subs_.end(); ++it)
            if (it->first == id) {
                subs_.erase(it);
                return;
            }
    }
    void fire(const A&... a) const {
        auto copy = subs_;  // a handler may subscribe or unsubscribe
        for (auto& s : copy)
            if (s.second) s.second(a...);
    }
    std::size_t size() const { return subs_.size(); }

private:
    std::vector<std::pair<int, std::function<void(A...)>>> subs_;
    int next_ = 0;
};

// The service's events, in the order the game subscribes them.
struct Events {
    Event<> RewardedVideoOnAdOpenedEvent;
    Event<> RewardedVideoOnAdClosedEvent;
    Event<bool> RewardedVideoOnAdAvailabilityChangedEvent;
    Event<> RewardedVideoOnAdStartedEvent;
    Event<> RewardedVideoOnAdEndedEvent;
    Event<Placement> RewardedVideoOnAdRewardedEvent;
    Event<Error> RewardedVideoOnAdShowFailedEvent;
    Event<Placement> RewardedVideoOnAdClickedEvent;
    Event<> InterstitialOnAdReadyEvent;
    Event<Error> InterstitialOnAdLoadFailedEvent;
    Event<> InterstitialOnAdShowSucceededEvent;
    Event<Error> InterstitialOnAdShowFailedEvent;
    Event<> InterstitialOnAdClickedEvent;
    Event<> InterstitialOnAdOpenedEvent;
    Event<> InterstitialOnAdClosedEvent;
    Event<> BannerOnAdLoadedEvent;
    Event<Error> BannerOnAdLoadFailedEvent;
    Event<> BannerOnAdClickedEvent;
    Event<> BannerOnAdScreenPresentedEvent;
    Event<> BannerOnAdScreenDismissedEvent;
    Event<> BannerOnAdLeftApplicationEvent;
};

// How the service answers the next requests.
struct Script {
    enum class Video {
        Watched,      // opened, started, ended, rewarded, closed
        ClosedEarly,  // opened, started, closed: no rewarded event
        ShowFails,    // show failed
        StaysOpen,    // opened and started; the test ends it (closeVideo, ...)
    };
    bool rewardedAvailable = true;
    Video video = Video::Watched;
    bool interstitialLoads = true;       // a load answers ready, else load failed
    bool interstitialShowFails = false;  // a show of a ready interstitial fails
    bool interstitialStaysOpen = false;  // a shown interstitial stays until closeInterstitial()
    bool bannerLoads = true;
};

enum class BannerSize { Banner };
enum class BannerPosition { Bottom, Top };

class AdService {
public:
    AdService() = default;
    explicit AdService(engine::Engine&) {}
    static AdService& instance();  // the current engine's

    // ---- what the game calls ----
    void ValidateIntegration();
    void Init(const std::string& appKey);
    bool initialised() const { return initialised_; }
    void OnApplicationPause(bool paused);
    bool IsRewardedVideoAvailable() const { return script_.rewardedAvailable; }
    void ShowRewardedVideo(const std::string& placement = "");
    void LoadInterstitial();
    bool IsInterstitialReady() const { return interstitialReady_; }
    void ShowInterstitial();
    void LoadBanner(BannerSize size, BannerPosition position);
    void DestroyBanner();
    bool bannerShown() const { return banner_; }

    Events events;

    // ---- what a test or the console does ----
    Script& script() { return script_; }
    // Each fires its event on a later frame, as the service would.
    void closeVideo();
    void rewardVideo(Placement p = {});
    void failVideo(Error e = {508, "Show failed"});
    void closeInterstitial();
    void setRewardedAvailable(bool available);  // also fires the availability event
    bool videoOpen() const { return videoOpen_; }
    bool interstitialOpen() const { return interstitialOpen_; }

    // The calls in order: "ValidateIntegration", "Init", "Pause true", "ShowRewardedVideo <placement>",
    // "LoadInterstitial", "ShowInterstitial", "LoadBanner", "DestroyBanner".
    const std::vector<std::string>& calls() const { return calls_; }
    int count(const std::string& call) const;
    void clearCalls() { calls_.clear(); }
    void reset();

private:
    void post(std::function<void()> fn);
    Script script_;
    std::vector<std::string> calls_;
    bool initialised_ = false;
    bool banner_ = false;
    bool interstitialReady_ = false;
    bool interstitialOpen_ = false;
    bool videoOpen_ = false;
};

}  // namespace ads
