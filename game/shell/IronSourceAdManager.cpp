/*
 * Ties the advertising service's events to handlers and turns their outcome into rewards, sound,
 * game time and the retry flow. While the component is enabled, subscribe() keeps one handler per
 * event, each with a matching undo step. A rewarded video runs from ShowRewardVideo(), which
 * stores the key and raises videoShowing_, to the close event, which lowers the flag and calls
 * GiveRewardToUser(), or to a show failure, which lowers it unpaid. An interstitial ends in
 * handBackTryAgain(), which resumes a waiting retry. Several handlers just write to the log. The
 * second manager at the end computes growing delays for its load retries.
 */
#include "game/shell/IronSourceAdManager.h"

#include <algorithm>
#include <cmath>

#include "game/economy/LifeManager.h"
#include "game/economy/SpinManagerU.h"
#include "game/play/GameManager.h"
#include "game/shell/NotificationHandler.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using engine::Log;

// Set by the first Awake and cleared when that same instance goes, so users have to test it for
// null.
IronSourceAdManager* IronSourceAdManager::Instance = nullptr;

namespace {

ads::AdService& service() { return ads::AdService::instance(); }

// Callers pass 0 to stop the game and 1 to run it. The value is absolute: going back to 1 does not
// restore an earlier scale.
void setTimeScale(float s) { engine::Engine::current().setTimeScale(s); }

// Called with true before a video and with false on its close or show failure; without a
// SoundManager it does nothing.
void muteForVideo(bool mute) {
    if (auto* s = SoundManager::Instance) s->StopAllSoundRunningVideoAd(mute);
}

void toast(const std::string& text) {
    if (auto* n = NotificationHandler::Instance) n->ShowNotification(text);
}

// Code 7 with the description "No fill" gives "code: 7, description : No fill".
std::string errorText(const ads::Error& e) { return "code: " + std::to_string(e.code) + ", description : " + e.description; }

}  // namespace

IronSourceAdManager::~IronSourceAdManager() {
    // The comparison keeps a duplicate's end from clearing the pointer to the instance still in
    // use.
    if (Instance == this) Instance = nullptr;
}

void IronSourceAdManager::Awake() {
    if (!Instance) Instance = this;
}

void IronSourceAdManager::OnDestroy() {
    // The handlers come off first, while the service can still be reached through the engine.
    unsubscribe();
    if (Instance == this) Instance = nullptr;
}

// Subscribed at each enable and taken off at each disable, so an enable
// after a disable never leaves two sets of handlers (two grants per close).
void IronSourceAdManager::OnEnable() { subscribe(); }
void IronSourceAdManager::OnDisable() { unsubscribe(); }

void IronSourceAdManager::subscribe() {
    // Makes a repeated call harmless: the old set goes before a new one is added, so an event
    // never reaches this manager twice.
    unsubscribe();
    ads::Events& ev = service().events;
    engine::Handle<IronSourceAdManager> self(this);
    // Each handler reaches the manager through its handle: a destroyed one is skipped.
    auto on = [&](auto& event, auto member) {
        // The event's own arguments pass straight through to the member, so a handler's parameters
        // must fit its event.
        const int id = event.add([self, member](const auto&... a) {
            if (auto* me = self.get()) (me->*member)(a...);
        });
        // The undo step holds a reference to the event inside the service, not a copy, so it may
        // run only while the service exists.
        unsubscribe_.push_back([&event, id] { event.remove(id); });
    };
    on(ev.RewardedVideoOnAdOpenedEvent, &IronSourceAdManager::RewardedVideoOnAdOpenedEvent);
    on(ev.RewardedVideoOnAdClosedEvent, &IronSourceAdManager::RewardedVideoOnAdClosedEvent);
    on(ev.RewardedVideoOnAdAvailabilityChangedEvent, &IronSourceAdManager::RewardedVideoOnAdAvailabilityChangedEvent);
    on(ev.RewardedVideoOnAdStartedEvent, &IronSourceAdManager::RewardedVideoOnAdStartedEvent);
    on(ev.RewardedVideoOnAdEndedEvent, &IronSourceAdManager::RewardedVideoOnAdEndedEvent);
    on(ev.RewardedVideoOnAdRewardedEvent, &IronSourceAdManager::RewardedVideoOnAdRewardedEvent);
    on(ev.RewardedVideoOnAdShowFailedEvent, &IronSourceAdManager::RewardedVideoOnAdShowFailedEvent);
    on(ev.RewardedVideoOnAdClickedEvent, &IronSourceAdManager::RewardedVideoOnAdClickedEvent);
    on(ev.InterstitialOnAdReadyEvent, &IronSourceAdManager::InterstitialOnAdReadyEvent);
    on(ev.InterstitialOnAdLoadFailedEvent, &IronSourceAdManager::InterstitialOnAdLoadFailedEvent);
    on(ev.InterstitialOnAdShowSucceededEvent, &IronSourceAdManager::InterstitialOnAdShowSucceededEvent);
    on(ev.InterstitialOnAdShowFailedEvent, &IronSourceAdManager::InterstitialOnAdShowFailedEvent);
    on(ev.InterstitialOnAdClickedEvent, &IronSourceAdManager::InterstitialOnAdClickedEvent);
    on(ev.InterstitialOnAdOpenedEvent, &IronSourceAdManager::InterstitialOnAdOpenedEvent);
    on(ev.InterstitialOnAdClosedEvent, &IronSourceAdManager::InterstitialOnAdClosedEvent);
    on(ev.BannerOnAdLoadedEvent, &IronSourceAdManager::BannerOnAdLoadedEvent);
    on(ev.BannerOnAdLoadFailedEvent, &IronSourceAdManager::BannerOnAdLoadFailedEvent);
    on(ev.BannerOnAdClickedEvent, &IronSourceAdManager::BannerOnAdClickedEvent);
    on(ev.BannerOnAdScreenPresentedEvent, &IronSourceAdManager::BannerOnAdScreenPresentedEvent);
    on(ev.BannerOnAdScreenDismissedEvent, &IronSourceAdManager::BannerOnAdScreenDismissedEvent);
    on(ev.BannerOnAdLeftApplicationEvent, &IronSourceAdManager::BannerOnAdLeftApplicationEvent);
}

void IronSourceAdManager::unsubscribe() {
    // The service belongs to the engine; at the engine's end it may be gone already.
    if (!engine::Engine::currentOrNull()) {
        // Dropped without being run, because each step would touch an event of a service that may
        // be gone.
        unsubscribe_.clear();
        return;
    }
    for (auto& off : unsubscribe_) off();
    unsubscribe_.clear();
}

void IronSourceAdManager::Start() {
    service().ValidateIntegration();
    Log::info("unity version" + engine::Application::version());
    service().Init(androidAppKey);
    // The first load comes 5 seconds after Init; later ones are asked for by the close, by a load
    // failure, or by a show that finds nothing ready.
    Invoke("LoadInterstitialAd", 5, [this] { LoadInterstitialAd(); });
}

void IronSourceAdManager::OnApplicationPause(bool paused) {
    Log::info(std::string("unity-script: OnApplicationPause = ") + (paused ? "True" : "False"));
    service().OnApplicationPause(paused);
}

// ---- rewarded videos ----

void IronSourceAdManager::ShowRewardVideo(const std::string& rewardFor) {
    Log::info("Show Reward video Ad");
    // Stands before the key is stored, since a second request would otherwise change what the open
    // video pays.
    if (videoShowing_) {
        // The open video keeps its key: its close grants what it was shown for.
        Log::info("a rewarded video is already showing");
        return;
    }
    VideoFor = rewardFor;
    // Nothing has been muted or flagged yet at this point, so leaving here needs no undoing.
    if (!service().IsRewardedVideoAvailable()) {
        toast("Reward Ad is not available!");
        return;
    }
    muteForVideo(true);
    // Raised before the service is called: if a show failure is reported from inside that call,
    // its handler must find the flag up and lower it. Raised afterwards, it would stay up and
    // block later requests.
    videoShowing_ = true;
    service().ShowRewardedVideo(VideoFor);  // the reward key names the placement
}

// Picks the grant by the text in VideoFor. A key not listed here, or an owner that does not exist,
// pays nothing and raises no error, so a new reward key needs its own branch. It does not look at
// videoShowing_; the guard against paying twice is in the close handler.
void IronSourceAdManager::GiveRewardToUser() {
    Log::info("watch video comepleted:" + VideoFor);
    const std::string& key = VideoFor;
    if (key == "ExtraSpin") {
        if (auto* spin = SpinManagerU::Instance) spin->GiveReward();
    } else if (key == "NoMoreLife") {
        if (auto* life = LifeManager::Instance) life->GetRewardForNoMoreLife();
    } else if (key == "BuyMoreLife") {
        if (auto* life = LifeManager::Instance) life->GetRewardForBuyMoreLife();
    } else if (key == "SurpriseGift20Coin") {
        if (auto* ui = UiManager::Instance) ui->SurpriseRewardVideoAdd20Coin();
    } else if (key == "Add30Secound") {
        if (auto* ui = UiManager::Instance) ui->WatchToAdd60Sec();
    } else if (key == "ButterflyTap") {
        // Both callbacks are optional and tested one by one, so the popup still closes when no
        // task counter is connected.
        if (neighbours.CheckWhichTaskToday) neighbours.CheckWhichTaskToday("NoOfButterfly");
        if (neighbours.CloseWatchAdPopup) neighbours.CloseWatchAdPopup();
    } else if (key == "test") {
        Log::info("this ad is for test");
    }
}

void IronSourceAdManager::RewardedVideoOnAdOpenedEvent() { Log::info("unity-script: I got RewardedVideoAdOpenedEvent"); }

void IronSourceAdManager::RewardedVideoOnAdClosedEvent() {
    Log::info("unity-script: I got RewardedVideoAdClosedEvent");
    // Sound and time come back before the flag is tested, so even a close that pays nothing leaves
    // the game audible and running.
    muteForVideo(false);
    setTimeScale(1);
    // One grant per shown video: a repeated close, or a close after a show
    // failure, pays nothing.
    if (!videoShowing_) {
        Log::info("rewarded video closed with no video shown: nothing granted");
        return;
    }
    // Lowered before the grant, so a video requested from within the grant is not refused, and its
    // own flag is not wiped afterwards.
    videoShowing_ = false;
    GiveRewardToUser();
}

void IronSourceAdManager::RewardedVideoOnAdAvailabilityChangedEvent(bool available) {
    Log::info(std::string("unity-script: I got RewardedVideoAvailabilityChangedEvent, value = ") +
              (available ? "True" : "False"));
}

void IronSourceAdManager::RewardedVideoOnAdStartedEvent() { Log::info("unity-script: I got RewardedVideoAdStartedEvent"); }
void IronSourceAdManager::RewardedVideoOnAdEndedEvent() { Log::info("unity-script: I got RewardedVideoAdEndedEvent"); }

// Logs and pays nothing: the grant belongs to the close event, and a second one here would pay the
// same video twice.
void IronSourceAdManager::RewardedVideoOnAdRewardedEvent(const ads::Placement& p) {
    Log::info("unity-script: I got RewardedVideoAdRewardedEvent, amount = " + std::to_string(p.rewardAmount) +
              " name = " + p.rewardName);
}

// Undoes what ShowRewardVideo() set up. With the flag down, a close that still follows pays
// nothing and the next request can go through.
void IronSourceAdManager::RewardedVideoOnAdShowFailedEvent(const ads::Error& e) {
    Log::info("unity-script: I got RewardedVideoAdShowFailedEvent, " + errorText(e));
    muteForVideo(false);
    setTimeScale(1);
    videoShowing_ = false;
}

void IronSourceAdManager::RewardedVideoOnAdClickedEvent(const ads::Placement& p) {
    Log::info("unity-script: I got RewardedVideoAdClickedEvent, name = " + p.rewardName);
}

// ---- interstitials ----

void IronSourceAdManager::LoadInterstitialAd() { service().LoadInterstitial(); }

// Resumes the retry if one is waiting for the ad, which GameManager marks with the id "TryAgain";
// any other id is left untouched.
void IronSourceAdManager::handBackTryAgain() {
    auto* gm = GameManager::Instance;
    if (!gm || gm->IdForShowIntrestitialAd != "TryAgain") return;
    // Cleared before the call, so a further close or failure event for the same ad does not resume
    // the retry again.
    gm->IdForShowIntrestitialAd.clear();
    gm->CloseAdAfterCallForTryAgain();
}

void IronSourceAdManager::ShowInterstitial() {
    Log::info("Show Intrestitial Ad");
    // When an ad is ready, the retry stays pending until the close or show failure event hands it
    // back.
    if (service().IsInterstitialReady()) {
        service().ShowInterstitial();
        return;
    }
    // With nothing to show, no event will come to end the wait, so the retry is handed back right
    // here, and a new load is asked for in 1 second.
    Invoke("LoadInterstitialAd", 1, [this] { LoadInterstitialAd(); });
    toast("Interstitial Ad is not available!");
    handBackTryAgain();
}

void IronSourceAdManager::InterstitialOnAdReadyEvent() { Log::info("unity-script: I got InterstitialAdReadyEvent"); }

void IronSourceAdManager::InterstitialOnAdLoadFailedEvent(const ads::Error& e) {
    Log::info("unity-script: I got InterstitialAdLoadFailedEvent, " + errorText(e));
    setTimeScale(1);
    // Keeps asking at a steady 1 second for as long as loads fail, without the growing delay of
    // MaxAdManager.
    Invoke("LoadInterstitialAd", 1, [this] { LoadInterstitialAd(); });
}

void IronSourceAdManager::InterstitialOnAdShowSucceededEvent() {
    Log::info("unity-script: I got InterstitialAdShowSucceededEvent");
}

void IronSourceAdManager::InterstitialOnAdShowFailedEvent(const ads::Error& e) {
    Log::info("unity-script: I got InterstitialAdShowFailedEvent, " + errorText(e));
    setTimeScale(1);
    // An ad that cannot open sends the player on as if it had closed; otherwise the retry would
    // wait for good.
    handBackTryAgain();
}

void IronSourceAdManager::InterstitialOnAdClickedEvent() { Log::info("unity-script: I got InterstitialAdClickedEvent"); }

void IronSourceAdManager::InterstitialOnAdOpenedEvent() {
    Log::info("unity-script: I got InterstitialAdOpenedEvent");
    // Stops game time until the close handler sets it back to 1.
    setTimeScale(0);
}

void IronSourceAdManager::InterstitialOnAdClosedEvent() {
    Log::info("unity-script: I got InterstitialAdClosedEvent");
    // Time runs again before the retry resumes, so what GameManager starts there does not begin in
    // a stopped game.
    setTimeScale(1);
    handBackTryAgain();
    Invoke("LoadInterstitialAd", 5, [this] { LoadInterstitialAd(); });
}

// ---- banners ----

void IronSourceAdManager::ShowBannerAd() { service().LoadBanner(ads::BannerSize::Banner, ads::BannerPosition::Bottom); }
// Destroys the banner instead of hiding it, which is why ShowBannerAd() loads one each time.
void IronSourceAdManager::HideBannerAd() { service().DestroyBanner(); }

void IronSourceAdManager::BannerOnAdLoadedEvent() { Log::info("unity-script: I got BannerAdLoadedEvent"); }
void IronSourceAdManager::BannerOnAdLoadFailedEvent(const ads::Error& e) {
    Log::info("unity-script: I got BannerAdLoadFailedEvent, " + errorText(e));
}
void IronSourceAdManager::BannerOnAdClickedEvent() { Log::info("unity-script: I got BannerAdClickedEvent"); }
void IronSourceAdManager::BannerOnAdScreenPresentedEvent() { Log::info("unity-script: I got BannerAdScreenPresentedEvent"); }
void IronSourceAdManager::BannerOnAdScreenDismissedEvent() { Log::info("unity-script: I got BannerAdScreenDismissedEvent"); }
void IronSourceAdManager::BannerOnAdLeftApplicationEvent() { Log::info("unity-script: I got BannerAdLeftApplicationEvent"); }

// ---- the inactive second manager ----

double MaxAdManager::RetryDelay(int attempt) { return std::pow(2.0, std::min(6, attempt)); }

// Counts first and then computes the delay, so the first failure waits 2^1 = 2 seconds, the second
// 4, and the sixth and later ones 64.
void MaxAdManager::OnInterstitialLoadFailed() {
    ++interstitialRetryAttempt;
    Invoke("LoadInterstitial", RetryDelay(interstitialRetryAttempt), [this] { LoadInterstitial(); });
}

// Has a counter of its own, so failing rewarded ads do not lengthen the wait for interstitials.
void MaxAdManager::OnRewardedAdLoadFailed() {
    ++rewardedRetryAttempt;
    Invoke("LoadRewardedAd", RetryDelay(rewardedRetryAttempt), [this] { LoadRewardedAd(); });
}

// Follows the same rule as handBackTryAgain(): a pending "TryAgain" is cleared first and then
// resumed, once.
void MaxAdManager::OnInterstitialDismissed() {
    auto* gm = GameManager::Instance;
    if (!gm || gm->IdForShowIntrestitialAd != "TryAgain") return;
    gm->IdForShowIntrestitialAd.clear();
    gm->CloseAdAfterCallForTryAgain();
}
