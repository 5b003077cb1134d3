// Bonus-life periods on the home life countdown, the token buttons and the
// unlimited-life hours kept on the device.
#include <string>
#include <vector>

#include "game/economy/DayAndHoursCheck.h"
#include "game/economy/InfiniteLivesController.h"
#include "game/economy/LifeManager.h"
#include "game/economy/StoreManagerU.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"
#include "tests/economy/EconomyFixture.h"

namespace {
// Builds a bonus-life reply with the three fields the tests vary. The same shape serves the
// consume, expire and check calls, so one helper feeds every path that can start or end a period.
engine::Json period(const std::string& start, const std::string& end, bool running) {
    return engine::Json{{"startTime", start}, {"endTime", end}, {"useBonusLife", running}};
}
}  // namespace

// Holds the scene's singletons, which exist once the base SetUp has run. Replies are planted on
// the fake transport by function name before the call that asks for them, and frames then let them
// arrive.
class InfiniteLivesTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        inf = InfiniteLivesController::Instance;
        clock = DayAndHoursCheck::instance;
        life = LifeManager::Instance;
        ASSERT_NE(inf, nullptr);
    }
    // Counts the requests recorded under one function name. The comparison adds 1 or 0, and the
    // total covers everything since the transport's list was last cleared.
    int sent(const std::string& name) const {
        int n = 0;
        for (auto& r : backend->transport->sentFunctions()) n += r.functionName == name;
        return n;
    }
    InfiniteLivesController* inf = nullptr;
    DayAndHoursCheck* clock = nullptr;
    LifeManager* life = nullptr;
};

// The countdown runs the record's own span from the reply's arrival and
// shows whole hours, however many.
TEST_F(InfiniteLivesTest, AConsumedTokenCountsItsPeriodDown) {
    // 10:00 to 16:00 is 21600 seconds, so the first tick shows 21599 as 05:59:59. The second case
    // ends a day later: 30 hours are 108000 seconds, and 107999 shows as 29:59:59, with no wrap at
    // 24 hours.
    struct Case {
        const char* endTime;
        const char* firstShown;
    } cases[] = {{"03/05/2026 16:00:00", "05:59:59"}, {"03/06/2026 16:00:00", "29:59:59"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endTime);
        backend->transport->results["ConsumeB2"] = period("03/05/2026 10:00:00", c.endTime, true);
        // A known text is planted so the check after the two frames can tell that the countdown
        // has not written yet.
        clock->lifeTimer->text = "Full";
        inf->ConumeInfiniteLife(InfiniteLife::InfiniteLifeType::B2);
        frames(2);
        ASSERT_TRUE(inf->BonusRunning());
        EXPECT_TRUE(inf->InfiniteImage->activeSelf());
        EXPECT_EQ(life->LifeIcon->sprite, life->lifeInfinite);
        EXPECT_FALSE(life->MS_totalLife->gameObject()->activeSelf());
        EXPECT_EQ(clock->lifeTimer->text, "Full");  // nothing before the first second
        e.advance(1.0);
        EXPECT_EQ(clock->lifeTimer->text, c.firstShown);
    }
}

TEST_F(InfiniteLivesTest, TheLastSecondAsksOnceToEndThePeriodAndTheReplyBringsTheLivesBack) {
    backend->transport->results["ConsumeB1"] = period("03/05/2026 10:00:00", "03/05/2026 10:00:02", true);
    // The reply that ends the period has empty times, so the false flag must be enough to bring
    // the normal display back.
    backend->transport->results["ExpireBonusLife"] = period("", "", false);
    inf->ConsumeB1();
    frames(2);
    e.advance(1.0);
    EXPECT_EQ(clock->lifeTimer->text, "00:00:01");
    // The second tick falls at 2.0 seconds. Going on to 2.1 keeps the check clear of that
    // boundary.
    e.advance(1.1);
    EXPECT_EQ(sent("ExpireBonusLife"), 1);
    EXPECT_FALSE(inf->IsInvoking("BonusLifeTimer"));
    // Five more seconds would hold further ticks. The count staying at 1 shows that the timer
    // stopped with the first request.
    e.advance(5);
    EXPECT_EQ(sent("ExpireBonusLife"), 1);
    EXPECT_FALSE(inf->BonusRunning());
    EXPECT_EQ(inf->timeToDisplay, "00:00");
    EXPECT_EQ(clock->lifeTimer->text, "Full");
}

TEST_F(InfiniteLivesTest, ACheckWithoutBonusEndsARunningPeriod) {
    backend->transport->results["ConsumeB3"] = period("03/05/2026 10:00:00", "03/05/2026 22:00:00", true);
    inf->ConsumeB3();
    frames(2);
    e.advance(3);
    // Guards the last check of this test: the timer text must have left "Full" first, or finding
    // "Full" at the end would prove nothing.
    ASSERT_NE(clock->lifeTimer->text, "Full");
    // The times are the same as in the running period and about twelve hours are left. Just the
    // flag differs, so the flag and not the clock ends the period.
    backend->transport->results["CheckIfExpired"] = period("03/05/2026 10:00:00", "03/05/2026 22:00:00", false);
    inf->CheckIfBonusLifeExpired();
    frames(2);
    EXPECT_EQ(inf->timeToDisplay, "00:00");
    EXPECT_FALSE(inf->InfiniteImage->activeSelf());
    EXPECT_FALSE(inf->IsInvoking("BonusLifeTimer"));
    EXPECT_TRUE(life->MS_totalLife->gameObject()->activeSelf());
    EXPECT_EQ(life->MS_totalLife->text, "5");
    EXPECT_EQ(life->LifeIcon->sprite, life->lifeNormal);
    EXPECT_EQ(clock->lifeTimer->text, "Full");
}

TEST_F(InfiniteLivesTest, UnreadablePeriodTimesAreLoggedAndStartNoCountdown) {
    // The start is in a long date form while the end is readable, so one bad time of the two is
    // enough to stop the countdown.
    backend->transport->results["CheckIfExpired"] = period("Thursday, 5 March 2026 10:00", "03/05/2026 16:00:00", true);
    engine::LogCapture log;
    inf->CheckIfBonusLifeExpired();
    frames(2);
    EXPECT_TRUE(log.contains("do not read"));
    EXPECT_FALSE(inf->IsInvoking("BonusLifeTimer"));
}

TEST_F(InfiniteLivesTest, TokenButtonsForTheKindsHeld) {
    life->AddLIfe->SetActive(true);  // the token panel sits on the add-lives panel
    // The counts go in order of length. The second is 0, so its kind gets no button and three
    // labels are left.
    inf->SetUpInfiniteLives(1, 0, 2, 3);
    frames(1);
    std::vector<std::string> labels;
    engine::Button* b4 = nullptr;
    for (auto* child : inf->InfiniteLiveParentPanel->children()) {
        // A destroyed child can stay in the list until the engine removes it, so such buttons must
        // not be counted.
        if (child->pendingDestroy()) continue;
        labels.push_back(child->GetComponentInChildren<engine::Text>(true)->text);
        if (child->name == "InfiniteLifeB4") b4 = child->GetComponent<engine::Button>();
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Conusume Infinite Life For 2 Hours \n Remaining : 1",
                                                "Conusume Infinite Life For 12 Hours \n Remaining : 2",
                                                "Conusume Infinite Life For 24 Hours \n Remaining : 3"}));
    ASSERT_NE(b4, nullptr);
    backend->transport->clearSentRequests();
    b4->click();
    EXPECT_EQ(sent("ConsumeB4"), 1);
    // With no token of any kind the old buttons must go too, not just stay without new ones.
    inf->SetUpInfiniteLives(0, 0, 0, 0);
    frames(1);
    EXPECT_EQ(inf->InfiniteLiveParentPanel->childCount(), 0);
}

TEST_F(InfiniteLivesTest, UnlimitedHoursAddUpFromOneStartAndExpire) {
    auto* store = StoreManagerU::Instance;
    const std::string start = engine::DeviceClock::nowLocal().text();
    store->AddUnlimitedHours(6);
    EXPECT_EQ(StoreManagerU::UnlimitedLifeString(), start + "=6");
    engine::DeviceClock::advance(3600);
    // One of the six hours has passed when two more are bought. The start stays and the hours
    // become 6 + 2 = 8, so the end moves two hours on and no time is lost.
    store->AddUnlimitedHours(2);
    EXPECT_EQ(StoreManagerU::UnlimitedLifeString(), start + "=8");
    EXPECT_TRUE(StoreManagerU::UnlimitedLifeRunning());
    // Back from the background after the hours passed: the value goes.
    engine::DeviceClock::advance(7 * 3600);
    // The clock has moved 1 + 7 = 8 hours since the start, exactly the stored total, so reaching
    // the end already counts as expired.
    e.setApplicationPaused(true);
    e.setApplicationPaused(false);
    EXPECT_EQ(StoreManagerU::UnlimitedLifeString(), "");
    EXPECT_FALSE(StoreManagerU::UnlimitedLifeRunning());
}

// A store that starts checks the unlimited-life stamp: an expired one goes
// at once, a running one stays.
TEST_F(InfiniteLivesTest, AStartingStoreDropsAnExpiredUnlimitedStampAndKeepsARunningOne) {
    const auto now = engine::DeviceClock::nowLocal();
    struct Case {
        const char* what;
        std::string stamp;
        bool kept;
    } cases[] = {
        {"two hours that ended an hour ago", now.addHours(-3).text() + "=2", false},
        {"two hours with one left", now.addHours(-1).text() + "=2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's own store is already running when the stamp is written, so a change in the
        // next frame comes from the new store's start.
        StoreManagerU::UnlimitedLifeString(c.stamp);
        e.scene().CreateObject("StartingStore")->AddComponent<StoreManagerU>();
        EXPECT_EQ(StoreManagerU::UnlimitedLifeString(), c.stamp) << "nothing before the store starts";
        frames(1);
        EXPECT_EQ(StoreManagerU::UnlimitedLifeString() == c.stamp, c.kept);
    }
}

TEST_F(InfiniteLivesTest, AnUnreadableUnlimitedValueIsIgnored) {
    StoreManagerU::UnlimitedLifeString("5 March 2026=6");
    engine::LogCapture log;
    StoreManagerU::Instance->CheckForUnlimitedLife();
    EXPECT_TRUE(log.contains("does not read"));
    // The value is left as it was, so a stamp that cannot be read grants no hours but is not
    // erased either.
    EXPECT_EQ(StoreManagerU::UnlimitedLifeString(), "5 March 2026=6");
    EXPECT_FALSE(StoreManagerU::UnlimitedLifeRunning());
}

TEST_F(InfiniteLivesTest, TheUnlimitedCountdownStepShowsTheTimeLeftAndEndsThePeriod) {
    auto* store = StoreManagerU::Instance;
    store->AddUnlimitedHours(1);
    // One hour less 3598 seconds leaves 2 seconds. The check picks up that remainder, the first
    // step shows 1 second and the second step reaches zero and clears the stored value.
    engine::DeviceClock::advance(3600 - 2);
    store->CheckForUnlimitedLife();
    store->UnlimitedTimeDecrease();
    EXPECT_EQ(clock->lifeTimer->text, "00:00:01");
    store->UnlimitedTimeDecrease();
    EXPECT_EQ(StoreManagerU::UnlimitedLifeString(), "");
}
