// The outside services as the program wires them: the economy's lives-full
// reminder reaches the push service, and a reload keeps one rating prompt.
#include <gtest/gtest.h>

#include <string>

#include "app/Game.h"
#include "game/economy/DayAndHoursCheck.h"
#include "game/play/GameManager.h"
#include "game/shell/RatingManager.h"
#include "game/shell/services/OneSignalNotificationManagerScript.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/push/Push.h"
#include "tests/app/GameFixture.h"

namespace {

// Runs the assembled game under a fixed device clock and checks two links between its parts. Using
// a life through the economy leads, some frames later, to a change in the push service's lists of
// pending and deleted notifications, and loading the scene again leaves the rating prompt as it
// was. Frames have to be stepped between an action and its check.
struct Services : apptest::GameTest {
    void SetUp() override {
        // Set before the game is built, so the start already reads this time; the reset comes
        // after the game's teardown.
        engine::DeviceClock::set(engine::DateTime::fromCivil(2026, 12, 28, 10, 0, 0), -5 * 3600);
        GameTest::SetUp();
        steps(3);
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::DeviceClock::reset();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) game->engine().step(1.0f / 60);
    }
};

TEST_F(Services, ALifeUsedAtFiveLivesPostsTheLivesFullPushHalfAnHourOut) {
    auto* days = DayAndHoursCheck::instance;
    ASSERT_TRUE(days);
    push::PushService& service = push::PushService::instance();
    GameManager::TotalLife(5);
    days->DecreaseLife();
    steps(3);
    ASSERT_EQ(service.pending().size(), 1u);
    const engine::Json r = service.pending()[0].record;
    EXPECT_EQ(r["headings"]["en"], OneSignalNotificationManagerScript::kLifeTitle);
    EXPECT_EQ(r["contents"]["en"], OneSignalNotificationManagerScript::kLifeMessage);
    EXPECT_EQ(r["include_player_ids"], engine::Json::array({service.deviceId}));
    // 10:00 plus half an hour; the clock's offset of -5 hours does not shift the text.
    EXPECT_EQ(r["send_after"], "Monday, 28 December 2026 10:30:00");

    // The next life used leaves 3: lives are not full by then, so it goes.
    days->DecreaseLife();
    steps(3);
    EXPECT_TRUE(service.pending().empty());
    // The cancelled push shows up as one delete, answered with 200.
    ASSERT_EQ(service.deletes().size(), 1u);
    EXPECT_EQ(service.deletes()[0].status, 200);
}

TEST_F(Services, AReloadKeepsTheFirstRatingPrompt) {
    RatingManager* first = RatingManager::Instance;
    ASSERT_TRUE(first);
    game->engine().loadScene("HiddenObj");
    steps(3);
    EXPECT_EQ(RatingManager::Instance, first);
    // The same pointer alone would not reveal a second prompt, so the objects are counted too.
    EXPECT_EQ(game->engine().scene().FindObjectsOfType<RatingManager>(true).size(), 1u);
}

}  // namespace
