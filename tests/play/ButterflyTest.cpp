// The butterfly coin bonus over the scene the installers build: the daily
// count, the level gate, the rounds that hold it, the offer and the reward.
#include <gtest/gtest.h>

#include <string>

#include "game/play/ButterFlyManager.h"
#include "game/play/GameManager.h"
#include "game/play/Install.h"
#include "game/play/PlayHooks.h"
#include "game/shell/Install.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UI.h"

namespace {

// Each test builds its own scene, so the daily count, the level and the coins start from a fresh
// record.
class Butterfly : public ::testing::Test {
protected:
    void SetUp() override {
        PlayHooks::reset();
        // The daily count goes by the device clock, so the day is fixed here; a test moves to the
        // next day by advancing this clock.
        engine::DeviceClock::set(engine::DateTime::fromCivil(2026, 12, 28, 10, 0, 0));
        engine::Screen::setSize(1080, 1920);
        const engine::Settings settings =
            engine::Settings::load(std::string(MIREVALE_SOURCE_DIR) + "/assets/settings.json");
        e.build([&](engine::Scene& s) {
            InstallPlay(s, settings);
            InstallShell(s, settings);
            InstallShellHub(s, settings);
            InstallButterfly(s, settings);
        });
        b = ButterFlyManager::Instance;
        gm = GameManager::Instance;
        ASSERT_TRUE(b && gm);
        // This is the lowest level at which a butterfly comes. One level less and StartButterfly
        // does nothing.
        gm->LevelReached(gm->butterflyEnableAfterLevel);
        e.step(1.0f / 60);
    }
    void TearDown() override {
        PlayHooks::reset();
        engine::DeviceClock::reset();
    }
    bool shows(const engine::Handle<engine::GameObject>& g) const { return g && g->activeSelf(); }
    // Catches the butterfly now on its way.
    void startAndCatch() {
        // The flag is cleared by hand so that the assertion below proves a new start, not one left
        // over from before.
        b->isButterFlyFlying = false;
        b->StartButterfly();
        ASSERT_TRUE(b->isButterFlyFlying);
        b->CatchButterfly();
        ASSERT_TRUE(shows(b->adPopUp));
    }

    engine::Engine e;
    ButterFlyManager* b = nullptr;
    GameManager* gm = nullptr;
};

TEST_F(Butterfly, TheDrawPicksTheRewardByTheKindsThresholds) {
    // The reward is the first entry whose threshold lies above the draw: 49 is below 50 and gives
    // 10 coins, 50 is not below 50 but is below 80 and gives 20, and 100 is below 101 and gives
    // 50.
    b->butterFly1Reward = {50, 80, 101};
    b->coinRewardValue = {10, 20, 50};
    b->currentButterfly = 0;
    struct Case {
        int draw;
        const char* text;
    } cases[] = {{49, "10 coins"}, {50, "20 coins"}, {79, "20 coins"}, {100, "50 coins"}, {1, "10 coins"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.draw);
        b->EnableGetCoinAdPopUp(c.draw);
        EXPECT_EQ(b->butterFlyRewardCoinText->text, c.text);
    }
    // A draw past every threshold, or an empty table, keeps the last reward.
    b->EnableGetCoinAdPopUp(49);
    // No threshold lies above 90 now, so the text set by the draw of 49 stays.
    b->butterFly1Reward = {50, 80};
    b->EnableGetCoinAdPopUp(90);
    EXPECT_EQ(b->butterFlyRewardCoinText->text, "10 coins");
    b->butterFly1Reward.clear();
    b->EnableGetCoinAdPopUp(90);
    EXPECT_EQ(b->butterFlyRewardCoinText->text, "10 coins");
}

TEST_F(Butterfly, TenADayAndANewDayStartsAgain) {
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        b->isButterFlyFlying = false;
        b->StartButterfly();
        EXPECT_TRUE(b->isButterFlyFlying);
    }
    EXPECT_EQ(ButterFlyManager::ButterflyShowCount(), 10);
    // Cleared first, so that a false flag afterwards shows a refused start.
    b->isButterFlyFlying = false;
    b->StartButterfly();
    EXPECT_FALSE(b->isButterFlyFlying) << "the eleventh of the day";
    // 86400 s lead from 10:00 on 28 December to 10:00 on the 29th. The count begins again, so the
    // next start leaves it at 1 and not at 11.
    engine::DeviceClock::advance(86400);
    b->StartButterfly();
    EXPECT_TRUE(b->isButterFlyFlying);
    EXPECT_EQ(ButterFlyManager::ButterflyShowCount(), 1);
}

TEST_F(Butterfly, NoneBelowItsLevelNorDuringARoundAndAFlyingOneHides) {
    gm->LevelReached(gm->butterflyEnableAfterLevel - 1);
    b->StartButterfly();
    EXPECT_FALSE(b->isButterFlyFlying);
    gm->LevelReached(gm->butterflyEnableAfterLevel);
    b->CancelInvokeForButterfly();  // a round opens
    b->StartButterfly();
    EXPECT_FALSE(b->isButterFlyFlying);
    // Neither the start below the level nor the one during the round was counted, so a refused
    // start costs nothing of the day's ten.
    EXPECT_EQ(ButterFlyManager::ButterflyShowCount(), 0);

    b->RestartForButterfly();
    b->StartButterfly();
    ASSERT_TRUE(b->isButterFlyFlying);
    e.advance(0.5);
    b->CancelInvokeForButterfly();
    // One frame runs under the hold before the position is taken, so the comparison covers held
    // time alone.
    e.step(1.0f / 60);
    const engine::Vector3 held = b->butterFly->position();
    e.advance(2);
    EXPECT_FALSE(b->butterFly->activeSelf());
    EXPECT_EQ(b->butterFly->position().x, held.x) << "it does not move under a round";
    b->RestartForButterfly();
    e.advance(0.1);
    EXPECT_TRUE(b->butterFly->activeSelf()) << "it flies on once the round ends";
}

TEST_F(Butterfly, AttemptsComeEveryFiveMinutesAndOneSecondAfterTheLevelGateWin) {
    // SetUp has already run one frame, so this ends just short of 300 s and the next 1.1 s cross
    // it.
    e.advance(299);
    EXPECT_FALSE(b->isButterFlyFlying);
    e.advance(1.1);
    ASSERT_TRUE(b->isButterFlyFlying) << "the attempt at 300 s";
    // The next regular attempt is due at 600 s, well after this wait, so the start further down
    // can come from the win alone.
    e.advance(120);  // it flies out and hides
    EXPECT_FALSE(b->isButterFlyFlying);
    EXPECT_FALSE(b->butterFly->activeSelf());
    b->AfterComplete41LevelShowButterfly();
    e.advance(0.9);
    EXPECT_FALSE(b->isButterFlyFlying);
    e.advance(0.2);
    EXPECT_TRUE(b->isButterFlyFlying) << "1 s after the win";
}

TEST_F(Butterfly, ACaughtButterflyPaysOnceAndAClosedOfferNothing) {
    b->coinRewardValue = {10, 20, 50};
    startAndCatch();
    b->CloseAdPopUp();
    b->CloseWatchAdPopup();  // a late reward for the closed offer
    b->CloseGetRewardPopUp();
    // Time for a payout to arrive, if there were one, before the coins are read. The total is
    // still the 200 of a fresh record.
    e.advance(4);
    const int coins = GameManager::TotalCoin();
    EXPECT_EQ(coins, 200) << "a closed offer paid";
    EXPECT_EQ(ButterFlyManager::ButterflyShowCount(), 1) << "the day's count is used anyway";

    startAndCatch();
    // Read before the popups close, as the draw decides the amount and the final total is checked
    // against it.
    const int reward = b->noOfCoinToGiveReward;
    ASSERT_GT(reward, 0);
    b->CloseWatchAdPopup();
    EXPECT_TRUE(shows(b->getRewardPopup));
    EXPECT_FALSE(shows(b->adPopUp));
    b->CloseGetRewardPopUp();
    b->CloseWatchAdPopup();  // the reward reported again
    b->CloseGetRewardPopUp();
    e.advance(6);
    EXPECT_EQ(GameManager::TotalCoin(), coins + reward);
}

TEST_F(Butterfly, AKindWithoutAPictureStillOffersItsCoins) {
    b->butterflySpriteList.clear();
    b->coinRewardValue = {10, 20, 50};
    startAndCatch();
    // The draw is left open here, so the test looks for the ending of the text and not for one of
    // the three amounts.
    EXPECT_NE(b->butterFlyRewardCoinText->text.find(" coins"), std::string::npos);
}

}  // namespace
