// The back-end test panel in the assembled game: hidden from the console
// unless the program runs with its developer option.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/Console.h"
#include "app/Game.h"
#include "game/backend/PlayFabManager.h"
#include "platform/backend/Embedded.h"
#include "platform/engine/Engine.h"
#include "server/Store.h"

namespace fs = std::filesystem;

namespace {

struct DeveloperPanelTest : ::testing::TestWithParam<bool> {
    fs::path dir;
    std::unique_ptr<Game> game;
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "mv-dev-XXXXXX").string();
        dir = mkdtemp(t.data());
        GameOptions o;
        o.dataFolder = dir.string();
        o.seeded = true;
        o.seed = 3;
        o.developer = GetParam();
        game = std::make_unique<Game>(o);
        game->start();
    }
    // Frames until pred holds, letting the back-end answer before each frame,
    // so a slow machine does not run out of game time first.
    bool settle(const std::function<bool()>& pred, double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            game->backend().transport().waitIdle();
            game->engine().step(1.0f / 60.0f);
            if (pred()) return true;
        }
        return pred();
    }
    void TearDown() override {
        game.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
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
