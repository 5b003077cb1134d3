// The back-end test panel in the assembled game: hidden from the console
// unless the program runs with its developer option.
#include <gtest/gtest.h>

#include <functional>

#include "app/Console.h"
#include "app/Game.h"
#include "game/backend/PlayFabManager.h"
#include "platform/backend/Embedded.h"
#include "platform/engine/Engine.h"
#include "server/Store.h"
#include "tests/app/GameFixture.h"

namespace {

struct DeveloperPanelTest : ::testing::TestWithParam<bool> {
    apptest::TempDir dir{"mv-dev"};
    std::unique_ptr<Game> game;
    void SetUp() override {
        game = std::make_unique<Game>(apptest::optionsFor(dir.path, 3, GetParam()));
        game->start();
    }
    // Frames until pred holds, letting the back-end answer before each frame,
    // so a slow machine does not run out of game time first.
    bool settle(const std::function<bool()>& pred, double seconds) { return apptest::fastUntil(*game, pred, seconds); }
    void TearDown() override { game.reset(); }
};

TEST_P(DeveloperPanelTest, ThePanelsButtonsAreListedOnlyWithTheDeveloperOption) {
    const bool developer = GetParam();
    Console console(game->engine());
    auto loggedIn = [] { return PlayFabManager::Instance && !PlayFabManager::Instance->PlayFabUserId.empty(); };
    ASSERT_TRUE(settle(loggedIn, 60));
    const std::string me = PlayFabManager::Instance->PlayFabUserId;
    const int coins = game->backend().server().withStore([&](server::Store& s) { return s.balance(me, "CO"); });
    ASSERT_GT(coins, 0);
    // The session's copy of the balance arrives with the loads after the login.
    ASSERT_TRUE(settle([&] { return PlayFabManager::Instance->Coins == coins; }, 30));
    std::string look = console.look();
    for (const char* name : {"TestUpdateCurrencyButton", "TestStartSpinButton", "TestLoginButton", "TestInboxButton"})
        EXPECT_EQ(look.find(name) != std::string::npos, developer) << name;
    auto pressed = console.execute("press TestUpdateCurrencyButton");
    if (!developer) {
        EXPECT_NE(pressed.output.find("no button named"), std::string::npos);
        EXPECT_EQ(console.look().find("Coins "), std::string::npos);
        return;
    }
    EXPECT_EQ(pressed.output, "pressed TestUpdateCurrencyButton\n");
    EXPECT_NE(console.look().find("TestCoins: Coins " + std::to_string(coins) + "\n"), std::string::npos)
        << console.look();
}

INSTANTIATE_TEST_SUITE_P(Program, DeveloperPanelTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Developer" : "Normal"; });

}  // namespace
