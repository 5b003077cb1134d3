// The back-end test panel in the assembled game: hidden from the console
// unless the program runs with its developer option.
#include <gtest/gtest.h>

#include <functional>

#include "app/Console.h"
#include "app/Game.h"
#include "game/backend/PlayFabManager.h"
#include "game/play/GameManager.h"
#include "game/shell/effects/VFX_CoinSpawner.h"
#include "game/shell/effects/VFX_RewardsAttractor.h"
#include "platform/backend/Embedded.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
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

// The debug keys can be pressed from the console (`key`, in help) only with the
// developer option, and only then do they act: L makes the player eligible for
// level 1's offers, Delete resets the saved progress, PageUp opens the star box.
TEST_P(DeveloperPanelTest, TheDebugKeysActOnlyWithTheDeveloperOption) {
    const bool developer = GetParam();
    Console console(game->engine(), developer);
    EXPECT_EQ(console.execute("help").output.find("\n  key NAME ") != std::string::npos, developer);
    auto loggedIn = [] { return PlayFabManager::Instance && !PlayFabManager::Instance->PlayFabUserId.empty(); };
    ASSERT_TRUE(settle(loggedIn, 60));
    apptest::fastFrames(*game, 2);
    auto key = [&](const std::string& name) {
        const std::string out = console.execute("key " + name).output;
        if (developer) {
            EXPECT_EQ(out, "pressed key " + name + "\n");
        } else {
            EXPECT_NE(out.find("unknown command"), std::string::npos) << out;
            engine::Input::pressKey(engine::keyFromName(name));  // a keyboard's press, which the game ignores
        }
        apptest::fastFrames(*game, 2.0 / 60);
    };

    game->backend().transport().clearSentRequests();
    key("L");
    int eligible = 0;
    for (const auto& f : game->backend().transport().sentFunctions())
        eligible += f.functionName == "MakePlayerEligibleForThisDiscountedProduct" && f.argsText == R"({"Level":1})";
    EXPECT_EQ(eligible, developer ? 1 : 0);

    GameManager* gm = GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    gm->userData = UserGameData{};
    gm->userData->Coin = 999;
    key("Delete");
    ASSERT_TRUE(gm->userData);
    EXPECT_EQ(gm->userData->Coin, developer ? 200 : 999);

    // The star box's spawner wakes with the level end's stars.
    auto* box = game->engine().scene().FindObjectOfType<VFX_StarBoxSpawner>(true);
    ASSERT_TRUE(box && box->RewardVFX);
    box->gameObject()->SetActive(true);
    ASSERT_FALSE(box->RewardVFX->gameObject()->activeSelf());
    key("PageUp");
    EXPECT_EQ(box->RewardVFX->gameObject()->activeSelf(), developer);
    EXPECT_EQ(console.execute("key Home").output, developer ? "usage: key NAME (PageUp, PageDown, Delete or L)\n"
                                                            : "unknown command \"key\"; type help\n");
}

INSTANTIATE_TEST_SUITE_P(Program, DeveloperPanelTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Developer" : "Normal"; });

}  // namespace
