/*
 * Exercises how lives are lost, regenerated, bought and earned, and what the timer and panels show
 * afterwards. A test sets the life count, the level and the last-life time, calls the life manager
 * or the clock, and reads the stored values back. Whether a loss costs a life depends on the
 * bonus-life record, which a test either plants directly or receives through a CheckIfExpired
 * reply. Requests for server time, push notifications and saves go to recording hooks. The
 * last-life time must be set before the server-time callback is called, because the callback
 * measures from it.
 */
#include <string>
#include <vector>

#include "game/economy/DayAndHoursCheck.h"
#include "game/economy/InfiniteLivesController.h"
#include "game/economy/LifeManager.h"
#include "game/economy/StoreManagerU.h"
#include "platform/engine/Log.h"
#include "tests/economy/EconomyFixture.h"

using engine::PlayerPrefs;

namespace {
// One record type for both push hooks, so a single list shows which hook was called, how often and
// with what delay. A replacement passes just its seconds, so its text fields stay empty.
struct PushCall {
    std::string kind;  // "send" or "replace"
    double seconds = 0;
    std::string title, message, type;
};
}  // namespace

// Installs its hooks after the base SetUp, because they are set on objects that the scene creates.
// The lists and the counter start empty for each test, as the test library builds a new fixture
// every time.
class LivesTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        clock = DayAndHoursCheck::instance;
        life = LifeManager::Instance;
        ASSERT_NE(clock, nullptr);
        ASSERT_NE(life, nullptr);
        // The hook notes the kind of request and gives no answer. A test that needs the server's
        // time calls CheckForLifeUTCTimeCallBack itself with a time of its choice.
        clock->neighbours.GetTime = [this](engine::Behaviour*, const std::string& kind, float) { timeAsked.push_back(kind); };
        clock->neighbours.SendNotificationForGivenTime = [this](double s, const std::string& t, const std::string& m,
                                                                const std::string& type) {
            pushes.push_back({"send", s, t, m, type});
        };
        clock->neighbours.CancelOlderSendPushNotification = [this](double s) { pushes.push_back({"replace", s, "", "", ""}); };
        life->neighbours.SaveDataAll = [this] { ++snapshots; };
    }
    // Plants a record without a request, so the start check that follows a reply does not run. The
    // times can stay empty because the loss tests depend on the flag alone.
    void bonusRecord(bool running) { InfiniteLivesController::Instance->bonusLifeTimer = BonusLifeTimer{"", "", running}; }

    DayAndHoursCheck* clock = nullptr;
    LifeManager* life = nullptr;
    std::vector<std::string> timeAsked;
    std::vector<PushCall> pushes;
    int snapshots = 0;
};

TEST_F(LivesTest, LifeReduceBelowLevelTwoChangesNothing) {
    // With a record present a loss would be settled at once, so the unchanged values below come
    // from the level and not from a loss that is waiting.
    bonusRecord(false);
    gm->consicutiveWinInt(4);
    for (int level : {0, 1}) {
        gm->LevelReached(level);
        engine::LogCapture log;
        life->LifeReduce();
        // The first mark shows that the call was made and saw the level. The missing second mark
        // shows that it stopped before the part that takes a life.
        EXPECT_TRUE(log.contains("LifeReduce0000000:" + std::to_string(level)));
        EXPECT_FALSE(log.contains("LifeReduce1111111:"));
    }
    EXPECT_EQ(GameManager::TotalLife(), 5);
    EXPECT_EQ(gm->consicutiveWinInt(), 4);
    EXPECT_EQ(snapshots, 0);
}

// A loss before any bonus-life record waits in the store and is settled by
// the record: a life without a bonus period, spared with one.
TEST_F(LivesTest, LifeReduceWaitsForTheBonusLifeRecord) {
    struct Case {
        bool bonusRunning;
        int livesAfter;
    } cases[] = {{false, 4}, {true, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bonusRunning);
        // The pass before this one left a record behind. It has to go, or the second loss would be
        // settled at once instead of waiting.
        InfiniteLivesController::Instance->bonusLifeTimer.reset();
        GameManager::TotalLife(5);
        gm->LastLifeUsedTime("");
        gm->LevelReached(5);
        gm->consicutiveWinInt(3);
        snapshots = 0;
        engine::LogCapture log;
        life->LifeReduce();
        EXPECT_TRUE(log.contains("LifeReduce1111111:5"));
        EXPECT_EQ(GameManager::TotalLife(), 5);
        EXPECT_EQ(gm->consicutiveWinInt(), 0);  // the streak ends at once
        // The loss is noted apart from the life count, which still reads 5. Both must be looked at
        // to know what the player will have once the record arrives.
        EXPECT_EQ(LifeManager::PendingLifeLoss(), 1);
        // The save happens with the loss itself and does not wait for the record.
        EXPECT_EQ(snapshots, 1);

        backend->transport->results["CheckIfExpired"] = engine::Json{
            {"startTime", "03/05/2026 09:00:00"}, {"endTime", "03/05/2026 11:00:00"}, {"useBonusLife", c.bonusRunning}};
        InfiniteLivesController::Instance->CheckIfBonusLifeExpired();
        frames();
        EXPECT_EQ(GameManager::TotalLife(), c.livesAfter);
        // The waiting loss is cleared in both cases, also when the life was spared. If it stayed,
        // a later record could charge for the same level again.
        EXPECT_EQ(LifeManager::PendingLifeLoss(), 0);
    }
}

TEST_F(LivesTest, AWaitingLossOutlivesARestart) {
    gm->LevelReached(5);
    life->LifeReduce();
    ASSERT_EQ(LifeManager::PendingLifeLoss(), 1);
    // The new scene gets fresh managers from the same installers, so what survives must come from
    // the store. After the load the test goes through Instance, since the fixture's own pointers
    // were taken from the first scene.
    e.registerScene("Restarted", [](engine::Scene& s) {
        engine::Settings settings(engine::Json::object(), "test");
        InstallPlay(s, settings);
        InstallEconomy(s, settings);
    });
    e.loadScene("Restarted");
    frames();
    ASSERT_NE(InfiniteLivesController::Instance, nullptr);
    // The new controller starts without a record, so the loss is still waiting when the next check
    // is sent.
    EXPECT_FALSE(InfiniteLivesController::Instance->bonusLifeTimer);
    // The reply leaves both times out. The flag alone is enough to settle the loss: 5 lives become
    // 4.
    backend->transport->results["CheckIfExpired"] = engine::Json{{"useBonusLife", false}};
    InfiniteLivesController::Instance->CheckIfBonusLifeExpired();
    frames();
    EXPECT_EQ(GameManager::TotalLife(), 4);
    EXPECT_EQ(LifeManager::PendingLifeLoss(), 0);
}

TEST_F(LivesTest, AFailedBonusLifeCheckIsAskedAgainAFewTimes) {
    backend->transport->failing.insert("CheckIfExpired");
    InfiniteLivesController::Instance->CheckIfBonusLifeExpired();
    // A minute is long enough for the repeats to run out, so the count of 4 is also where the
    // asking stops.
    e.advance(60);
    EXPECT_EQ(backend->transport->sentFunctions().size(), 4u);  // the first and three more
    backend->transport->failing.clear();
    backend->transport->results["CheckIfExpired"] = engine::Json{{"useBonusLife", false}};
    // Running out of repeats does not block a later call, which starts over and can succeed.
    InfiniteLivesController::Instance->CheckIfBonusLifeExpired();
    frames();
    // Tests that a record is present, not what it says: the flag inside is false, yet the optional
    // holds a value.
    EXPECT_TRUE(InfiniteLivesController::Instance->bonusLifeTimer);
}

TEST_F(LivesTest, UnlimitedLifeHoursSpareALoss) {
    bonusRecord(false);
    gm->LevelReached(5);
    gm->consicutiveWinInt(2);
    // The planted record says that no bonus period runs, so these stored hours are the one thing
    // that can spare the life.
    StoreManagerU::Instance->AddUnlimitedHours(2);
    life->LifeReduce();
    EXPECT_EQ(GameManager::TotalLife(), 5);
    // Being spared protects the life but not the winning streak, which ends with every loss tested
    // here.
    EXPECT_EQ(gm->consicutiveWinInt(), 0);
    // Two hours are 7200 seconds. One second more puts the second loss past the end, and it costs
    // a life: 5 becomes 4.
    engine::DeviceClock::advance(2 * 3600 + 1);  // the hours have passed
    life->LifeReduce();
    EXPECT_EQ(GameManager::TotalLife(), 4);
}

TEST_F(LivesTest, LifeReduceWithABonusLifeRecord) {
    struct Case {
        bool bonusRunning;
        int livesAfter;
    } cases[] = {{false, 4}, {true, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bonusRunning);
        GameManager::TotalLife(5);
        gm->LastLifeUsedTime("");
        gm->LevelReached(5);
        gm->consicutiveWinInt(3);
        bonusRecord(c.bonusRunning);
        snapshots = 0;
        life->LifeReduce();
        EXPECT_EQ(GameManager::TotalLife(), c.livesAfter);
        EXPECT_EQ(gm->consicutiveWinInt(), 0);
        // Five lives count as full, so the flag must drop as soon as the loss brings the count to
        // 4.
        EXPECT_EQ(life->IsFull, c.livesAfter > 4);
        // One save per loss, also when the life was spared, since the streak has changed either
        // way.
        EXPECT_EQ(snapshots, 1);
    }
}

// A life takes 1800 seconds. After the loss, the running refill needs its remaining seconds and
// each further missing life needs 1800 more. From 4 lives, 3 are left: 720 for the fourth and 1800
// for the fifth make 2520. From 1 life, none is left: 100 + 4 x 1800 = 7300. From full lives no
// push is pending yet, so one is sent rather than replaced.
TEST_F(LivesTest, DecreaseLifeSchedulesTheLivesFullPush) {
    struct Case {
        int livesBefore;
        int secondsLeft;
        std::string kind;
        double seconds;
    } cases[] = {
        {5, 0, "send", 1800},       // full lives: the push after 9000 - 1800 x 4
        {4, 720, "replace", 2520},  // 720 - 1800 x 3 + 7200
        {2, 720, "replace", 6120},  // 720 - 1800 x 1 + 7200
        {1, 100, "replace", 7300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.livesBefore);
        pushes.clear();
        GameManager::TotalLife(c.livesBefore);
        clock->RemainTimeToAddLife = c.secondsLeft;
        clock->DecreaseLife();
        EXPECT_EQ(GameManager::TotalLife(), c.livesBefore - 1);
        ASSERT_EQ(pushes.size(), 1u);
        EXPECT_EQ(pushes[0].kind, c.kind);
        EXPECT_DOUBLE_EQ(pushes[0].seconds, c.seconds);
        // The replacing hook receives no texts, so title, message and type can be checked on a
        // first push alone.
        if (c.kind == "send") {
            EXPECT_EQ(pushes[0].title, "Your lives are full! \u2665\ufe0f");
            EXPECT_EQ(pushes[0].message, "Open the app & continue your Ambrevoy!\U0001F50E");
            EXPECT_EQ(pushes[0].type, "Life");
        }
    }
}

TEST_F(LivesTest, DecreaseLifeAsksTheServerTimeOnlyWhenNoRefillRuns) {
    GameManager::TotalLife(5);
    clock->DecreaseLife();
    EXPECT_EQ(timeAsked, std::vector<std::string>{"DeductLifeTime"});
    // A stored last-life time means that a refill already runs. The second loss must not ask for
    // the time again, as a new start would throw away the progress made so far.
    gm->LastLifeUsedTime(engine::DeviceClock::nowLocal().text());
    clock->DecreaseLife();
    EXPECT_EQ(timeAsked.size(), 1u);
    // Zero is the floor: a further loss leaves the count at 0 rather than below it.
    GameManager::TotalLife(0);
    clock->DecreaseLife();
    EXPECT_EQ(GameManager::TotalLife(), 0);
}

TEST_F(LivesTest, RegenerationAgainstTheServerTime) {
    bonusRecord(false);
    const engine::DateTime start = engine::DateTime::fromCivil(2026, 3, 5, 8, 0, 0);
    // Each 30 minutes give one life. The first case is 4520 seconds later: two lives use 3600, so
    // the stored time moves on 60 minutes, and 1800 - 920 = 880 seconds are left, shown as 14:40.
    // In the second case three hours would give six lives, but 1 + 6 is capped at 5, the stored
    // time is emptied and the countdown does not run.
    struct Case {
        int lives;
        double secondsLater;
        int livesAfter;
        std::string lastAfter;  // empty: refills stopped
        std::string timer;
    } cases[] = {
        {2, 75 * 60 + 20, 4, start.addMinutes(60).text(), "14:40"},
        {1, 3 * 3600, 5, "", "Full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lives);
        GameManager::TotalLife(c.lives);
        gm->LastLifeUsedTime(start.text());
        clock->CheckForLifeUTCTimeCallBack(start.addSeconds(c.secondsLater));
        frames(1);  // the countdown's first tick shows the remaining time
        EXPECT_EQ(GameManager::TotalLife(), c.livesAfter);
        EXPECT_EQ(gm->LastLifeUsedTime(), c.lastAfter);
        EXPECT_EQ(clock->lifeTimer->text, c.timer);
        EXPECT_EQ(clock->IsInvoking("DecreaseSeconds"), !c.lastAfter.empty());
        // The first case leaves the countdown running. It is stopped here so that the next case's
        // check cannot see a leftover timer.
        clock->CancleInvokeEvent();
    }
}

TEST_F(LivesTest, AnUnreadableLastLifeTimeChangesNothing) {
    GameManager::TotalLife(2);
    // A text that is no date must not be read as a very old time, which would fill the lives, and
    // must not be erased.
    gm->LastLifeUsedTime("2026-13-45 junk");
    clock->CheckForLifeUTCTimeCallBack(engine::DeviceClock::nowLocal());
    EXPECT_EQ(GameManager::TotalLife(), 2);
    EXPECT_EQ(gm->LastLifeUsedTime(), "2026-13-45 junk");
    EXPECT_FALSE(clock->IsInvoking("DecreaseSeconds"));
}

TEST_F(LivesTest, ALevelLeftByClosingTheAppCostsALifeAtTheNextStart) {
    bonusRecord(false);
    gm->LevelReached(5);
    // A stored close time marks a level that was open when the app went away. It is written by
    // hand here and no level is in play, so the start check treats the level as abandoned.
    LifeManager::closeData(engine::DeviceClock::nowLocal().text());
    life->StartCheckUserCloseWhilePlaying();
    EXPECT_EQ(GameManager::TotalLife(), 4);
    // The mark goes once it is charged, so the same closed level cannot cost a second life at the
    // following start.
    EXPECT_EQ(LifeManager::closeData(), "");
    EXPECT_TRUE(gm->IsInvoking("LifeReduceDataSaveWhilePlaying"));
}

TEST_F(LivesTest, ResumingDuringALevelCostsNoLifeWhileItGoesOn) {
    bonusRecord(false);
    gm->LevelReached(5);
    // This flag is the difference from the test before: the mark exists in both, but here the
    // level is still being played.
    gm->IsGamplay = true;
    gm->StartInvokeAfterLogin();
    e.advance(3.1);  // the heartbeat marks the level as in play
    ASSERT_FALSE(LifeManager::closeData().empty());
    // Back from the background: the bonus-life check answers and runs the start check.
    life->StartCheckUserCloseWhilePlaying();
    EXPECT_EQ(GameManager::TotalLife(), 5);
    // The mark has to stay while the level goes on, so that closing the app later can still be
    // charged.
    EXPECT_FALSE(LifeManager::closeData().empty());
    // The level ends: the heartbeat clears the mark.
    gm->IsGamplay = false;
    e.advance(3.1);
    EXPECT_EQ(LifeManager::closeData(), "");
}

// The video life is once per device date: the same day of the next month is
// another day, and a day of the month stored by an older version is not today.
TEST_F(LivesTest, VideoLifeOncePerDeviceDate) {
    std::vector<std::string> videos, toasts;
    life->neighbours.ShowRewardVideo = [&](const std::string& k) { videos.push_back(k); };
    life->neighbours.ShowNotification = [&](const std::string& t) { toasts.push_back(t); };
    // February 5 and March 5 share their day number, so comparing that number alone would wrongly
    // refuse the March video.
    engine::DeviceClock::set(engine::DateTime::fromCivil(2026, 2, 5, 10, 0, 0));
    life->OpenPanel();
    EXPECT_TRUE(life->watchAdBtn->activeSelf());
    life->WatchToAddForNoMoreLifeBtnClick();
    engine::DeviceClock::set(engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0));
    life->OpenPanel();
    EXPECT_TRUE(life->watchAdBtn->activeSelf());
    life->WatchToAddForBuyMoreLifeBtnClick();
    // The two buttons share one use per date. The video for March 5 was just taken through the
    // other button, so this tap gives the notice and no third video.
    life->WatchToAddForNoMoreLifeBtnClick();
    EXPECT_EQ(videos, (std::vector<std::string>{"NoMoreLife", "BuyMoreLife"}));
    EXPECT_EQ(toasts, std::vector<std::string>{"you have already used"});
    life->OpenPanel();
    EXPECT_FALSE(life->watchAdBtn->activeSelf());

    // A bare 5 is what an older version would have stored on a fifth, and the device date is March
    // 5. It must not count as today's full date.
    LifeManager::LastShowDate1(5);
    life->AddLivesOpenPanel();
    EXPECT_TRUE(life->CanCheckDayNow());
    EXPECT_TRUE(life->adLifeWatchAdBtn->activeSelf());
}

TEST_F(LivesTest, AVideoLifeAtFourLivesFillsThemAndStopsTheCountdown) {
    bonusRecord(false);
    GameManager::TotalLife(4);
    gm->LastLifeUsedTime(engine::DateTime::fromCivil(2026, 3, 5, 9, 50, 0).text());
    // Ten of the thirty minutes have passed, so no life is added and a countdown is left running
    // for the reward to stop.
    clock->CheckForLifeUTCTimeCallBack(engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0));
    ASSERT_TRUE(clock->IsInvoking("DecreaseSeconds"));
    life->AddLivesOpenPanel();
    // The reward adds one life, 4 + 1 = 5. Reaching full also has to empty the stored time, stop
    // the timer and close the panel opened just before.
    life->GetRewardForBuyMoreLife();
    EXPECT_EQ(GameManager::TotalLife(), 5);
    EXPECT_EQ(gm->LastLifeUsedTime(), "");
    EXPECT_FALSE(clock->IsInvoking("DecreaseSeconds"));
    EXPECT_EQ(clock->lifeTimer->text, "Full");
    EXPECT_FALSE(life->AddLIfe->activeSelf());
}

// Both refill buttons: 100 coins fill the lives and close their panel; too
// few coins open the shop and change nothing else.
TEST_F(LivesTest, CoinRefill) {
    bonusRecord(false);
    // The price is flat: at 4 lives the refill still takes all 100 coins for a single life. The
    // 99-coin rows sit one below the price, so they pin the limit from the refusing side.
    struct Case {
        bool addLivesPanel;
        int lives, coins;
        int livesAfter, coinsAfter;
        bool panelAfter, shopOpens, lockCleared;
    } cases[] = {
        {false, 0, 100, 5, 0, false, false, true},  {false, 3, 100, 5, 0, false, false, true},
        {false, 4, 100, 5, 0, false, false, true},  {false, 3, 99, 3, 99, true, true, false},
        {true, 0, 100, 5, 0, false, false, true},   {true, 3, 100, 5, 0, false, false, true},
        {true, 4, 100, 5, 0, false, false, true},   {true, 3, 99, 3, 99, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.addLivesPanel ? "add-lives" : "no-more-lives") << " " << c.lives
                                        << " lives " << c.coins << " coins");
        GameManager::TotalLife(c.lives);
        GameManager::TotalCoin(c.coins);
        // Ten minutes are less than one refill, so the callback leaves the lives as set but starts
        // the countdown. A purchase then has something to stop, and a refusal something to leave
        // alone.
        const std::string running = engine::DateTime::fromCivil(2026, 3, 5, 9, 50, 0).text();
        gm->LastLifeUsedTime(running);
        clock->CheckForLifeUTCTimeCallBack(engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0));
        StoreManagerU::Instance->ShopPopup->SetActive(false);
        bool lockCleared = false;
        life->neighbours.ClearLevelLock = [&] { lockCleared = true; };
        // Each panel has its own open and buy methods, and the checks below look at the panel that
        // belongs to the chosen pair.
        engine::GameObject* panel = c.addLivesPanel ? life->AddLIfe.get() : life->MS_RefilLifePanel.get();
        if (c.addLivesPanel) {
            life->AddLivesOpenPanel();
            life->AddLIfePurchess();
        } else {
            life->OpenPanel();
            life->PurchessByAountLife();
        }
        EXPECT_EQ(GameManager::TotalLife(), c.livesAfter);
        EXPECT_EQ(GameManager::TotalCoin(), c.coinsAfter);
        EXPECT_EQ(panel->activeSelf(), c.panelAfter);
        EXPECT_EQ(StoreManagerU::Instance->ShopPopup->activeSelf(), c.shopOpens);
        EXPECT_EQ(lockCleared, c.lockCleared);
        // A full refill empties the stored time. A refused one must keep it, or the player would
        // lose the ten minutes already waited.
        EXPECT_EQ(gm->LastLifeUsedTime(), c.livesAfter == 5 ? "" : running);
        EXPECT_EQ(clock->IsInvoking("DecreaseSeconds"), c.livesAfter < 5);
        if (c.livesAfter == 5) {
            EXPECT_EQ(clock->lifeTimer->text, "Full");
        }
        // A refused purchase leaves the panel open and the timer running. Both are reset so the
        // next row starts from the same state.
        panel->SetActive(false);
        clock->CancleInvokeEvent();
    }
}

TEST_F(LivesTest, HomeLifeButtonOpensTheAddLivesPanelOrSaysTheLivesAreFull) {
    bonusRecord(false);
    life->OnHomeLife();
    EXPECT_FALSE(life->AddLIfe->activeSelf());
    EXPECT_TRUE(life->LifeFullNotification->activeSelf());
    // The notice takes itself down after a short while, with no further tap.
    e.advance(0.6);
    EXPECT_FALSE(life->LifeFullNotification->activeSelf());

    GameManager::TotalLife(4);
    gm->LastLifeUsedTime(engine::DateTime::fromCivil(2026, 3, 5, 9, 50, 0).text());
    // Ten of thirty minutes are gone, so the countdown starts at 20:00. Two seconds later both
    // timers must read 19:58.
    clock->CheckForLifeUTCTimeCallBack(engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0));
    life->OnHomeLife();
    EXPECT_TRUE(life->AddLIfe->activeSelf());
    EXPECT_EQ(life->TotalLife->text, "4");
    e.advance(2);  // the panel's countdown follows the home one
    EXPECT_EQ(life->Timertxt->text, clock->lifeTimer->text);
    EXPECT_EQ(life->Timertxt->text, "19:58");
}

TEST_F(LivesTest, BonusLifeCheckStoresTheRecordAndRunsTheStartCheck) {
    backend->transport->results["CheckIfExpired"] =
        engine::Json{{"startTime", "03/05/2026 09:00:00"}, {"endTime", "03/05/2026 11:00:00"}, {"useBonusLife", true}};
    gm->LevelReached(5);
    // A close time left from a level would cost a life in the start check, so the five lives at
    // the end show that the check already saw the running period.
    LifeManager::closeData("03/05/2026 09:59:00");
    InfiniteLivesController::Instance->CheckIfBonusLifeExpired();
    frames();
    ASSERT_TRUE(InfiniteLivesController::Instance->bonusLifeTimer);
    EXPECT_TRUE(InfiniteLivesController::Instance->bonusLifeTimer->useBonusLife);
    EXPECT_EQ(LifeManager::closeData(), "");
    EXPECT_EQ(GameManager::TotalLife(), 5);  // a bonus period runs: the closed level costs no life
}
