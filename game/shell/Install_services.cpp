// The outside services' glue (advertising, push, attribution, deep links) and
// the rating prompt with its three screens.
#include "game/common/SceneKit.h"
#include "game/shell/Install.h"
#include "game/shell/IronSourceAdManager.h"
#include "game/shell/RatingManager.h"
#include "game/shell/UiManager.h"
#include "game/shell/services/AdjustSdkManagerScript.h"
#include "game/shell/services/OneSignalNotificationManagerScript.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"

using scenekit::button;
using scenekit::node;
using scenekit::popup;
using scenekit::solidSprite;
using scenekit::textLabel;

namespace {

// Turns an action on the manager into a click handler that reads RatingManager::Instance at each
// click. The button thus stores the action but no manager pointer, and a click with no instance
// does nothing.
template <class F>
std::function<void()> onRating(F f) {
    return [f] {
        if (auto* r = RatingManager::Instance) f(*r);
    };
}

// Builds the manager and its three popups only when the scene has none, counting inactive ones,
// then binds the UiManager hook in either case. The popups are children of the manager's object
// and are handed to its fields as they are made, so its button methods can reach them.
void installRating(engine::Scene& scene, const engine::Settings& all) {
    // A reload keeps the first manager with its screens.
    if (!scene.FindObjectOfType<RatingManager>(true)) {
        const engine::Settings s = all.section("RatingManager");
        engine::GameObject* root = node(scene, nullptr, "RatingManager");
        auto* rating = root->AddComponent<RatingManager>();
        // The three contact settings fall back to an empty string, so the screens are built even
        // when the section lacks them.
        rating->rateUsGoogleUrl = s.getString("rateUsGoogleUrl", "");
        rating->rateUsAppleUrl = s.getString("rateUsAppleUrl", "");
        rating->supportEmail = s.getString("supportEmail", "");
        rating->selectStar = solidSprite("selectStar", {1, 0.8f, 0.1f, 1});
        rating->unselectStar = solidSprite("unselectStar", {0.5f, 0.5f, 0.5f, 1});

        engine::GameObject* enjoy = popup(scene, root, "enjoySceen");
        rating->enjoySceen = enjoy;
        textLabel(scene, enjoy, "EnjoyTitle", "Are you enjoying Mirevale?", {540, 1200});
        button(scene, enjoy, "EnjoyYes", {540, 900}, onRating([](RatingManager& r) { r.OnYesEnjoyScreenBtnClick(); }));
        button(scene, enjoy, "EnjoyNotReally", {540, 750},
               onRating([](RatingManager& r) { r.OnNotReallyEnjoyScreenBtnClick(); }));
        button(scene, enjoy, "EnjoyNotNow", {540, 600}, onRating([](RatingManager& r) { r.OnNotNowEnjoyScreenBtnClick(); }));

        engine::GameObject* submit = popup(scene, root, "submitScreen");
        rating->submitScreen = submit;
        textLabel(scene, submit, "SubmitTitle", "Rate us", {540, 1200});
        engine::GameObject* stars = node(scene, submit, "starObj", true, {540, 1000}, {1000, 160});
        rating->starObj = stars;
        // The name counts from 1 and the handler from 0: i = 0 makes RateStar1 at x = 140 and
        // passes 0 to StarBtnClick, i = 4 makes RateStar5 at x = 940 and passes 4. At 200 apart
        // and 160 wide the stars keep a gap of 40. Each handler copies i, since the loop variable
        // is gone by the time of a click.
        for (int i = 0; i < 5; ++i) {
            engine::Button* star = button(scene, stars, "RateStar" + std::to_string(i + 1), {140.0f + 200.0f * i, 1000},
                                          onRating([i](RatingManager& r) { r.StarBtnClick(i); }), {160, 160});
            // Every star starts on the unselected sprite, so none looks chosen before the first
            // tap.
            if (auto* image = star->gameObject()->GetComponent<engine::Image>()) image->sprite = rating->unselectStar;
        }
        button(scene, submit, "SubmitRating", {540, 750}, onRating([](RatingManager& r) { r.OnSubmitBtnClick(); }));
        button(scene, submit, "CancelRating", {540, 600}, onRating([](RatingManager& r) { r.OnCancelSubmitScreenBtnClick(); }));

        engine::GameObject* feedback = popup(scene, root, "feedBackScreen");
        rating->feedBackScreen = feedback;
        textLabel(scene, feedback, "FeedbackTitle", "Tell us how we can do better", {540, 1200});
        button(scene, feedback, "FeedbackOkSure", {540, 900},
               onRating([](RatingManager& r) { r.OnOkSureFeedBackScreenBtnClick(); }));
        button(scene, feedback, "FeedbackNoThanks", {540, 750},
               onRating([](RatingManager& r) { r.OnNoThanksFeedBackBtnClick(); }));
    }
    // This stands outside the guard above, so a UiManager that comes with a reload gets its hook
    // even though the manager was kept. The hook tests Instance first and answers false when there
    // is no manager.
    if (auto* ui = scene.FindObjectOfType<UiManager>(true))
        ui->ratingCheck = [] { return RatingManager::Instance && RatingManager::Instance->ShoWAndCheckForOtherScript(); };
}

}  // namespace

// Puts each service's component on its own child of OutsideServices and copies its settings
// section into the component's fields; a missing key takes the default given beside it.
void InstallShellServices(engine::Scene& scene, const engine::Settings& settings) {
    engine::GameObject* root = scene.CreateObject("OutsideServices");

    const engine::Settings adSettings = settings.section("IronSourceAdManager");
    auto* ads = scene.CreateObject("IronSourceAdManager", root)->AddComponent<IronSourceAdManager>();
    ads->androidAppKey = adSettings.getString("androidAppKey", "");
    ads->iosAppKey = adSettings.getString("iosAppKey", "");
    // The second ad manager stays inert; it keeps its keys for when it is used.
    const engine::Settings maxSettings = settings.section("MaxAdManager");
    auto* max = scene.CreateObject("MaxAdManager", root)->AddComponent<MaxAdManager>();
    // Test mode is on unless the settings switch it off.
    max->testMode = maxSettings.getBool("testMode", true);
    max->sdkKey = maxSettings.getString("sdkKey", "");
    max->interstitialAdUnitId = maxSettings.getString("interstitialAdUnitId", "");
    max->rewardedAdUnitId = maxSettings.getString("rewardedAdUnitId", "");
    max->bannerAdUnitId = maxSettings.getString("bannerAdUnitId", "");

    const engine::Settings pushSettings = settings.section("OneSignalNotificationManagerScript");
    auto* pushGlue = scene.CreateObject("OneSignalNotificationManager", root)->AddComponent<OneSignalNotificationManagerScript>();
    pushGlue->OneSignalAppId = pushSettings.getString("OneSignalAppId", "");
    pushGlue->pushServiceUrl = pushSettings.getString("pushServiceUrl", "");

    const engine::Settings a = settings.section("AdjustSdkManagerScript");
    auto* adjust = scene.CreateObject("AdjustSdkManager", root)->AddComponent<AdjustSdkManagerScript>();
    // The fallback is the component's own current value, so a missing key leaves its token as it
    // was, where the keys above become empty strings.
    adjust->appTokenAndroid = a.getString("appTokenAndroid", adjust->appTokenAndroid);
    adjust->simpleEventToken = a.get<std::vector<std::string>>("simpleEventToken", {});
    adjust->eventBuffering = a.getBool("eventBuffering", false);
    adjust->sendInBackground = a.getBool("sendInBackground", false);
    adjust->launchDeferredDeeplink = a.getBool("launchDeferredDeeplink", true);
    adjust->logLevel = AdjustSdkManagerScript::LogLevelNamed(a.getString("logLevel", "verbose"));
    // Only the exact word production selects the production environment. A missing key, another
    // spelling or a capital letter gives the sandbox.
    adjust->environment = a.getString("environment", "sandbox") == "production" ? attribution::Environment::Production
                                                                                 : attribution::Environment::Sandbox;
    scene.CreateObject("BranchInit", root)->AddComponent<BranchInit>();

    // Takes the whole settings, since installRating picks its own section; its objects go under a
    // root of their own, not under OutsideServices.
    installRating(scene, settings);
}
