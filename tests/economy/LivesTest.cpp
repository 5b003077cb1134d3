#include <string>
#include <vector>

#include "game/economy/DayAndHoursCheck.h"
#include "game/economy/InfiniteLivesController.h"
#include "game/economy/LifeManager.h"
#include "platform/engine/Log.h"
#include "tests/economy/EconomyFixture.h"

using engine::PlayerPrefs;

namespace {
struct PushCall {
    std::string kind;  // "send" or "replace"
    double seconds = 0;
    std::string title, message, type;
};
}  // namespace

class LivesTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        clock = DayAndHoursCheck::instance;
        life = LifeManager::Instance;
        ASSERT_NE(clock, nullptr);
        ASSERT_NE(life, nullptr);
        clock->neighbours.GetTime = [this](engine::Behaviour*, const std::string& kind, float) { timeAsked.push_back(kind); };
        clock->neighbours.SendNotificationForGivenTime = [this](double s, const std::string& t, const std::string& m,
                                                                const std::string& type) {
            pushes.push_back({"send", s, t, m, type});
        };
        clock->neighbours.CancelOlderSendPushNotification = [this](double s) { pushes.push_back({"replace", s, "", "", ""}); };
        life->neighbours.SaveDataAll = [this] { ++snapshots; };
    }
    void bonusRecord(bool running) { InfiniteLivesController::Instance->bonusLifeTimer = BonusLifeTimer{"", "", running}; }

    DayAndHoursCheck* clock = nullptr;
    LifeManager* life = nullptr;
    std::vector<std::string> timeAsked;
    std::vector<PushCall> pushes;
    int snapshots = 0;
};

TEST_F(LivesTest, LifeReduceBelowLevelTwoChangesNothing) {
    bonusRecord(false);
    gm->consicutiveWinInt(4);
    for (int level : {0, 1}) {
        gm->LevelReached(level);
        engine::LogCapture log;
        life->LifeReduce();
        EXPECT_TRUE(log.contains("LifeReduce0000000:" + std::to_string(level)));
        EXPECT_FALSE(log.contains("LifeReduce1111111:"));
    }
    EXPECT_EQ(GameManager::TotalLife(), 5);
    EXPECT_EQ(gm->consicutiveWinInt(), 4);
    EXPECT_EQ(snapshots, 0);
}

TEST_F(LivesTest, LifeReduceWaitsForTheBonusLifeRecord) {
    gm->LevelReached(5);
    gm->consicutiveWinInt(3);
    engine::LogCapture log;
    life->LifeReduce();
    EXPECT_TRUE(log.contains("LifeReduce1111111:5"));
    EXPECT_EQ(GameManager::TotalLife(), 5);
    EXPECT_EQ(gm->consicutiveWinInt(), 3);
    EXPECT_EQ(snapshots, 0);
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
        EXPECT_EQ(life->IsFull, c.livesAfter > 4);
        EXPECT_EQ(snapshots, 1);
    }
}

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
    gm->LastLifeUsedTime(engine::DeviceClock::nowLocal().text());
    clock->DecreaseLife();
    EXPECT_EQ(timeAsked.size(), 1u);
    GameManager::TotalLife(0);
    clock->DecreaseLife();
    EXPECT_EQ(GameManager::TotalLife(), 0);
}

TEST_F(LivesTest, RegenerationAgainstTheServerTime) {
    bonusRecord(false);
    const engine::DateTime start = engine::DateTime::fromCivil(2026, 3, 5, 8, 0, 0);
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
        clock->CancleInvokeEvent();
    }
}

TEST_F(LivesTest, AnUnreadableLastLifeTimeChangesNothing) {
    GameManager::TotalLife(2);
    gm->LastLifeUsedTime("2026-13-45 junk");
    clock->CheckForLifeUTCTimeCallBack(engine::DeviceClock::nowLocal());
    EXPECT_EQ(GameManager::TotalLife(), 2);
    EXPECT_EQ(gm->LastLifeUsedTime(), "2026-13-45 junk");
    EXPECT_FALSE(clock->IsInvoking("DecreaseSeconds"));
}

TEST_F(LivesTest, ALevelLeftByClosingTheAppCostsALifeAtTheNextStart) {
    bonusRecord(false);
    gm->LevelReached(5);
    LifeManager::closeData(engine::DeviceClock::nowLocal().text());
    life->StartCheckUserCloseWhilePlaying();
    EXPECT_EQ(GameManager::TotalLife(), 4);
    EXPECT_EQ(LifeManager::closeData(), "");
    EXPECT_TRUE(gm->IsInvoking("LifeReduceDataSaveWhilePlaying"));
}

TEST_F(LivesTest, ResumingDuringALevelCostsNoLifeWhileItGoesOn) {
    bonusRecord(false);
    gm->LevelReached(5);
    gm->IsGamplay = true;
    gm->StartInvokeAfterLogin();
    e.advance(3.1);  // the heartbeat marks the level as in play
    ASSERT_FALSE(LifeManager::closeData().empty());
    // Back from the background: the bonus-life check answers and runs the start check.
    life->StartCheckUserCloseWhilePlaying();
    EXPECT_EQ(GameManager::TotalLife(), 5);
    EXPECT_FALSE(LifeManager::closeData().empty());
    // The level ends: the heartbeat clears the mark.
    gm->IsGamplay = false;
    e.advance(3.1);
    EXPECT_EQ(LifeManager::closeData(), "");
}

TEST_F(LivesTest, VideoLifeOncePerDayOfTheMonth) {
    std::vector<std::string> videos, toasts;
    life->neighbours.ShowRewardVideo = [&](const std::string& k) { videos.push_back(k); };
    life->neighbours.ShowNotification = [&](const std::string& t) { toasts.push_back(t); };
    life->OpenPanel();
    life->WatchToAddForNoMoreLifeBtnClick();
    life->WatchToAddForBuyMoreLifeBtnClick();
    EXPECT_EQ(videos, std::vector<std::string>{"NoMoreLife"});
    EXPECT_EQ(toasts, std::vector<std::string>{"you have already used"});
    EXPECT_EQ(LifeManager::LastShowDate1(), 5);
}

TEST_F(LivesTest, BonusLifeCheckStoresTheRecordAndRunsTheStartCheck) {
    backend->transport->results["CheckIfExpired"] =
        engine::Json{{"startTime", "03/05/2026 09:00:00"}, {"endTime", "03/05/2026 11:00:00"}, {"useBonusLife", true}};
    gm->LevelReached(5);
    LifeManager::closeData("03/05/2026 09:59:00");
    InfiniteLivesController::Instance->CheckIfBonusLifeExpired();
    frames();
    ASSERT_TRUE(InfiniteLivesController::Instance->bonusLifeTimer);
    EXPECT_TRUE(InfiniteLivesController::Instance->bonusLifeTimer->useBonusLife);
    EXPECT_EQ(LifeManager::closeData(), "");
    EXPECT_EQ(GameManager::TotalLife(), 5);  // a bonus period runs: the closed level costs no life
}
