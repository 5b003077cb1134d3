// Rewarded videos, interstitials and the interstitial load cycle over the
// scene the installers build, with the ad service scripted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/economy/SpinManagerU.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/shell/IronSourceAdManager.h"
#include "game/shell/NotificationHandler.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "platform/ads/Ads.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"
#include "tests/shell/ShellScene.h"

namespace {

// Drives the scene's ad manager against a scripted ad service, with engine time advanced by hand
// so that delays, failures and closes fall at known moments. SetUp builds the scene, points two of
// the manager's hooks at a list and a counter, and turns music on. A test then scripts the
// service's answer, asks the manager for an ad, advances time, and reads the effect from lives,
// coins, the mute state, load counts or the time scale. The script has to be set before the
// request it is meant to shape. The retry tests also watch the game manager's way home, and the
// last test needs no scene at all.
class Ads : public shelltest::ShellScene {
protected:
    void SetUp() override {
        ShellScene::SetUp();
        buildScene({.levels = true, .economy = true});
        mgr = IronSourceAdManager::Instance;
        gm = GameManager::Instance;
        ui = UiManager::Instance;
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use these
        // pointers without checking them again.
        ASSERT_TRUE(mgr && gm && ui && SoundManager::Instance && NotificationHandler::Instance);
        // Both hooks are replaced by recorders that hold this fixture, so a grant shows up as a
        // list entry or a count.
        mgr->neighbours.CheckWhichTaskToday = [this](const std::string& task) { tasks.push_back(task); };
        mgr->neighbours.CloseWatchAdPopup = [this] { ++butterflyRewards; };
        SoundManager::MUSIC(1);
        // This frame counts towards the manager's delays: advancing 4.9 s afterwards puts the
        // scene at about 4.92 s, still short of the first load at 5 s.
        e.step(1.0f / 60);
    }

    ads::AdService& service() { return ads::AdService::instance(); }
    // A missing handler or text gives an empty string, so a test fails on its comparison and not
    // on a null pointer.
    std::string toast() const {
        auto* n = NotificationHandler::Instance;
        return n && n->text ? n->text->text : "";
    }
    // A running total, so the load test compares against 1, 2, 3 and so on, not against the loads
    // since its last check.
    int loads() { return service().count("LoadInterstitial"); }
    // The retry flow's hand-back, seen as the level-failed close's way home.
    void watchRetryFlow() {
        gm->currentGamePlayManager = e.scene().FindObjectOfType<GamePlayManager>(true);
        // Only counts the call, which lets a test tell one resume from two.
        gm->neighbours.GoHomeEvent = [this] { ++resumed; };
        gm->isDirection = "FailClose";
    }

    IronSourceAdManager* mgr = nullptr;
    GameManager* gm = nullptr;
    UiManager* ui = nullptr;
    std::vector<std::string> tasks;
    int butterflyRewards = 0;
    int resumed = 0;
};

// What one close of a video changed.
struct Granted {
    int lives = 0;
    bool freeSpin = false;
    int coins = 0;
    int butterfly = 0;
    bool tested = false;
    // Comparing the whole record makes a case fail on a grant of the wrong kind as well as on a
    // missing one.
    bool operator==(const Granted&) const = default;
};

// gtest finds this through the type's namespace and prints the fields by name when a comparison
// fails.
std::ostream& operator<<(std::ostream& o, const Granted& g) {
    return o << "{lives " << g.lives << ", spin " << g.freeSpin << ", coins " << g.coins << ", butterfly "
             << g.butterfly << ", test " << g.tested << "}";
}

TEST_F(Ads, AClosedVideoGrantsByItsExactKeyWatchedToTheEndOrNot) {
    using V = ads::Script::Video;
    struct Case {
        const char* key;
        V how;
        // Filled by position: lives, free spin, coins, butterfly, test. Empty braces mean the key
        // grants nothing.
        Granted expect;
    } cases[] = {
        {"NoMoreLife", V::Watched, {1, false, 0, 0, false}},
        {"NoMoreLife", V::ClosedEarly, {1, false, 0, 0, false}},
        {"BuyMoreLife", V::ClosedEarly, {1, false, 0, 0, false}},
        {"ExtraSpin", V::Watched, {0, true, 0, 0, false}},
        {"extraspin", V::Watched, {}},
        {"SurpriseGift20Coin", V::ClosedEarly, {0, false, 20, 0, false}},
        {"Add30Secound", V::Watched, {}},
        {"ButterflyTap", V::Watched, {0, false, 0, 1, false}},
        {"test", V::Watched, {0, false, 0, 0, true}},
        {"", V::Watched, {}},
    };
    // The cases share one scene, so each pass first puts back whatever an earlier grant may have
    // changed.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("key \"") + c.key + "\"" + (c.how == V::ClosedEarly ? " closed early" : ""));
        GameManager::TotalLife(2);
        if (auto* spin = SpinManagerU::Instance) spin->isFreeSpinAvailable = false;
        butterflyRewards = 0;
        tasks.clear();
        // Coins are not reset but measured as a difference, so a gift of 20 reads as 20 whatever
        // the balance was.
        const int coins = GameManager::TotalCoin();
        service().script().video = c.how;
        // Made anew in each pass. A capture outside the loop would still hold the line of the
        // "test" case when the last case is judged.
        engine::LogCapture log;
        mgr->ShowRewardVideo(c.key);
        EXPECT_TRUE(SoundManager::Instance->videoMuted());
        e.advance(5);  // the close, and any coin count-up it starts
        EXPECT_FALSE(SoundManager::Instance->videoMuted());
        // Lives started at 2, so a total of 3 is recorded as 1.
        Granted got{GameManager::TotalLife() - 2, SpinManagerU::Instance && SpinManagerU::Instance->isFreeSpinAvailable,
                    GameManager::TotalCoin() - coins, butterflyRewards, log.contains("this ad is for test")};
        EXPECT_EQ(got, c.expect);
        // The key is kept even when it grants nothing, as with "extraspin".
        EXPECT_EQ(mgr->VideoFor, c.key);
        if (c.expect.butterfly) {
            EXPECT_EQ(tasks, std::vector<std::string>{"NoOfButterfly"});
        }
        // Keeps a rotating flag left by this case from reaching the next one.
        if (auto* spin = SpinManagerU::Instance) spin->isSpinnerRotating = false;
    }
}

TEST_F(Ads, NoVideoAvailableTellsSoAndNeitherMutesNorGrants) {
    service().script().rewardedAvailable = false;
    GameManager::TotalLife(2);
    mgr->ShowRewardVideo("NoMoreLife");
    EXPECT_EQ(toast(), "Reward Ad is not available!");
    EXPECT_FALSE(SoundManager::Instance->videoMuted());
    // The key is stored although no video shows, so a stored key alone does not mean that a video
    // ran.
    EXPECT_EQ(mgr->VideoFor, "NoMoreLife");
    e.advance(2);
    EXPECT_EQ(GameManager::TotalLife(), 2);
    // The request ends in the manager; the service is never asked to show this key.
    EXPECT_EQ(service().count("ShowRewardedVideo NoMoreLife"), 0);
}

TEST_F(Ads, AFailedShowGivesTheSoundBackRunsTimeAgainAndGrantsNothing) {
    service().script().video = ads::Script::Video::ShowFails;
    GameManager::TotalLife(2);
    mgr->ShowRewardVideo("NoMoreLife");
    ASSERT_TRUE(SoundManager::Instance->videoMuted());
    // Stopped by hand, so the 1 expected below can only come from the handling of the failure.
    e.setTimeScale(0);
    e.advance(0.5);
    EXPECT_FALSE(SoundManager::Instance->videoMuted());
    EXPECT_EQ(e.timeScale(), 1);
    EXPECT_EQ(GameManager::TotalLife(), 2);
    // A close the service reports after the failure pays nothing either.
    service().closeVideo();
    e.advance(0.5);
    EXPECT_EQ(GameManager::TotalLife(), 2);
}

TEST_F(Ads, OneShownVideoGrantsOnceHoweverOftenItsCloseIsReported) {
    service().script().video = ads::Script::Video::StaysOpen;
    GameManager::TotalLife(2);
    // Taking the manager off and on again leaves one set of handlers.
    mgr->setEnabled(false);
    mgr->setEnabled(true);
    // Enabling again without having removed the old handler would leave two here, and every close
    // would be handled twice.
    EXPECT_EQ(service().events.RewardedVideoOnAdClosedEvent.size(), 1u);
    mgr->ShowRewardVideo("BuyMoreLife");
    mgr->ShowRewardVideo("NoMoreLife");  // while one shows: ignored, the open video keeps its key
    e.advance(0.5);
    EXPECT_EQ(mgr->VideoFor, "BuyMoreLife");
    service().rewardVideo();
    service().closeVideo();
    service().closeVideo();
    e.advance(0.5);
    // From 2 to 3: the open video pays one life, while the ignored second request and the repeated
    // close add nothing.
    EXPECT_EQ(GameManager::TotalLife(), 3);
    EXPECT_FALSE(mgr->videoShowing());
}

TEST_F(Ads, TheInterstitialLoadsFiveSecondsAfterStartAgainAfterFailuresAndCloses) {
    e.advance(4.9);
    EXPECT_EQ(loads(), 0);
    service().script().interstitialLoads = false;
    e.advance(0.2);
    EXPECT_EQ(loads(), 1) << "first load at 5 s";
    // The retry is due about 1.02 s after the first load: one frame for the failure to arrive,
    // then 1 s. This stops just short of it and the next 0.1 s passes it.
    e.advance(0.85);  // its failure came a frame after it
    EXPECT_EQ(loads(), 1);
    e.advance(0.1);
    EXPECT_EQ(loads(), 2) << "again 1 s after the failure";
    service().script().interstitialLoads = true;
    e.advance(1.1);
    ASSERT_EQ(loads(), 3);
    ASSERT_TRUE(service().IsInterstitialReady());
    e.advance(10);
    EXPECT_EQ(loads(), 3) << "a ready one is not loaded again";

    mgr->ShowInterstitial();  // shown and closed on the next frame
    e.advance(0.1);
    mgr->ShowInterstitial();  // nothing ready now
    EXPECT_EQ(toast(), "Interstitial Ad is not available!");
    // Two delays now run side by side: 1 s from the empty request, made 0.1 s after the show, and
    // 5 s from the close, one frame after the show. Counted from the show, this check is at 1.05 s
    // and the next at 1.15 s, around the load due at 1.1 s.
    e.advance(0.95);
    EXPECT_EQ(loads(), 3);
    e.advance(0.1);
    EXPECT_EQ(loads(), 4) << "1 s after the request that found nothing";
    // Now 4.95 s after the show, and 5.15 s after the next step, on either side of the load due at
    // about 5.02 s.
    e.advance(3.8);
    EXPECT_EQ(loads(), 4);
    e.advance(0.2);
    EXPECT_EQ(loads(), 5) << "5 s after the close";
    ASSERT_TRUE(service().IsInterstitialReady());

    service().script().interstitialShowFails = true;
    mgr->ShowInterstitial();  // ready, but its show fails: no reload
    e.advance(10);
    EXPECT_EQ(loads(), 5);
}

TEST_F(Ads, TheRetryFlowResumesOnceWhenNoInterstitialIsReady) {
    watchRetryFlow();
    gm->IdForShowIntrestitialAd = "TryAgain";
    mgr->ShowInterstitial();
    EXPECT_EQ(resumed, 1) << "at once";
    // Emptying the marker is what ends the wait; a later close then finds no retry to resume.
    EXPECT_EQ(gm->IdForShowIntrestitialAd, "");
    // An unrelated interstitial's later close does not resume it again.
    gm->isDirection = "FailClose";
    // Passes the first load at 5 s, so an interstitial is ready. The direction was set again just
    // above so that a wrong second resume would be counted.
    e.advance(6);
    ASSERT_TRUE(service().IsInterstitialReady());
    mgr->ShowInterstitial();
    e.advance(0.5);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(e.timeScale(), 1);
}

TEST_F(Ads, GameTimeStandsStillWhileAnInterstitialIsOpen) {
    e.advance(5.5);
    ASSERT_TRUE(service().IsInterstitialReady());
    watchRetryFlow();
    service().script().interstitialStaysOpen = true;
    int fired = 0;
    // A 1 s delayed call that runs on game time: it must wait out the 30 s below and fire only
    // once the close has set time going again.
    ui->Invoke("Probe", 1, [&] { ++fired; });
    gm->IdForShowIntrestitialAd = "TryAgain";
    mgr->ShowInterstitial();
    e.advance(0.1);
    EXPECT_EQ(e.timeScale(), 0);
    e.advance(30);
    EXPECT_EQ(fired, 0) << "a delayed call ran while the interstitial was open";
    EXPECT_EQ(resumed, 0);
    service().closeInterstitial();
    e.advance(0.1);
    EXPECT_EQ(e.timeScale(), 1);
    EXPECT_EQ(resumed, 1);
    e.advance(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(Ads, AFailedInterstitialShowResumesTheRetryFlowAndRunsTime) {
    e.advance(5.5);
    watchRetryFlow();
    service().script().interstitialShowFails = true;
    gm->IdForShowIntrestitialAd = "TryAgain";
    // Starts from stopped time, so the final 1 shows that the failure path sets it running.
    e.setTimeScale(0);
    mgr->ShowInterstitial();
    // With an interstitial ready, the resume waits for the outcome of the show, unlike the case
    // with none ready, which resumes inside the call.
    EXPECT_EQ(resumed, 0) << "not before the service answers";
    e.step(1.0f / 60);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(e.timeScale(), 1);
    EXPECT_EQ(gm->IdForShowIntrestitialAd, "");
}

TEST_F(Ads, BannersLoadAtTheBottomAndGo) {
    mgr->ShowBannerAd();
    // The banner is checked a frame after the request, whereas hiding it is expected to work at
    // once.
    e.step(1.0f / 60);
    EXPECT_TRUE(service().bannerShown());
    mgr->HideBannerAd();
    EXPECT_FALSE(service().bannerShown());
}

// Attempts count from 0 and the delay is 2 to the power of the attempt, held at 64: attempt 3
// gives 8, attempt 6 gives 64, and attempts 7 and 8 stay there.
TEST(MaxAdManager, RetriesDoubleUpToSixtyFourSeconds) {
    const double expect[] = {1, 2, 4, 8, 16, 32, 64, 64, 64};
    for (int attempt = 0; attempt < 9; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(MaxAdManager::RetryDelay(attempt), expect[attempt]);
    }
}

}  // namespace
