// The bot on a folder a person left behind: level 6 left once by hand from
// the pause screen, with timers from the shop waiting for their free try.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "app/Console.h"
#include "app/Game.h"
#include "game/play/GameManager.h"
#include "platform/engine/Preferences.h"
#include "tests/app/GameFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Whether the buttons `look` lists hold `name`.
bool listed(Console& console, const std::string& name) {
    const std::string look = console.look();
    const auto at = look.find("buttons:");
    return at != std::string::npos && (look.substr(at, look.find('\n', at) - at) + " ").find(" " + name + " ") != std::string::npos;
}

// Presses `name` once it is listed, within `seconds` of game time.
bool pressWhenListed(Game& game, Console& console, const std::string& name, double seconds) {
    if (!apptest::fastUntil(game, [&] { return listed(console, name); }, seconds)) return false;
    const bool pressed = console.execute("press " + name).output == "pressed " + name + "\n";
    apptest::fastFrames(game, 1.0 / 60);
    return pressed;
}

TEST(AutoplayTutorial, PlaysTheTimersFreeTryOnAFolderLeftAtLevelSixLosingNoLife) {
    apptest::TempDir dir;
    int livesAfterLeaving = 0;
    {
        // Level 6 reached, timers bought in the shop (as a pack leaves them: a
        // free try owed), then the level started and left from the pause screen.
        auto game = apptest::returningPlayer(dir.path, 5, [](Game&) {
            engine::PlayerPrefs::SetInt("IsStoreTimerPurchased", 1);
            engine::PlayerPrefs::SetInt("TotalTimer", 3);
        });
        Console console(game->engine());
        ASSERT_TRUE(pressWhenListed(*game, console, "PlayLevelBtn", 90)) << console.look();
        ASSERT_TRUE(pressWhenListed(*game, console, "InfoPlayBtn", 30)) << console.look();
        ASSERT_TRUE(pressWhenListed(*game, console, "PauseBtn", 30)) << console.look();
        for (const char* step : {"PauseLeaveBtn", "ConfirmLeaveBtn", "PauseLifeHomeBtn"})
            ASSERT_TRUE(pressWhenListed(*game, console, step, 10)) << step << "\n" << console.look();
        ASSERT_TRUE(apptest::fastUntil(*game, [&] { return listed(console, "PlayLevelBtn"); }, 30)) << console.look();
        livesAfterLeaving = GameManager::TotalLife();
        ASSERT_EQ(GameManager::IsStoreTimerPurchased(), 1) << "the free try still waits";
    }
    auto game = std::make_unique<Game>(apptest::optionsFor(dir.path));
    game->start();
    std::ostringstream out;
    {
        Autoplay bot(game->engine(), 1, out);
        const auto realLimit = Clock::now() + std::chrono::minutes(3);
        while (!bot.finished() && Clock::now() < realLimit) {
            apptest::fastFrames(*game, 1.0 / 60);
            bot.tick();
        }
        ASSERT_TRUE(bot.finished()) << "no end in 3 minutes\n" << out.str();
        ASSERT_EQ(bot.exitCode(), 0) << bot.reason() << "\n" << out.str();
    }
    EXPECT_NE(out.str().find("level 6 mode 7 opponent"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("result won"), std::string::npos) << out.str();
    EXPECT_EQ(GameManager::IsStoreTimerPurchased(), 2) << "the free try was taken";
    EXPECT_EQ(GameManager::TotalLife(), livesAfterLeaving) << out.str();
    game.reset();
    // The next start finds no level left while in play.
    game = std::make_unique<Game>(apptest::optionsFor(dir.path));
    game->start();
    apptest::fastFrames(*game, 25);
    EXPECT_EQ(GameManager::TotalLife(), livesAfterLeaving);
}

}  // namespace

namespace {

// A bot that stops in the middle of a round (it taps once, then waits past
// its stall limit) leaves no level counted as left while in play.
TEST(AutoplayTutorial, ABotThatStallsInARoundCostsNoLife) {
    apptest::TempDir dir;
    int lives = 0;
    {
        auto game = apptest::returningPlayer(dir.path, 5);
        Autoplay bot(game->engine(), 1, std::cout);
        bot.tapInterval = 1e9;
        bot.stallLimit = 20;
        const auto realLimit = Clock::now() + std::chrono::minutes(2);
        while (!bot.finished() && Clock::now() < realLimit) {
            apptest::fastFrames(*game, 1.0 / 60);
            bot.tick();
        }
        ASSERT_TRUE(bot.finished());
        ASSERT_EQ(bot.exitCode(), 3) << bot.reason();
        ASSERT_TRUE(GameManager::Instance && GameManager::Instance->IsGamplay) << "it stopped in the round";
        lives = GameManager::TotalLife();
    }
    auto game = std::make_unique<Game>(apptest::optionsFor(dir.path));
    game->start();
    apptest::fastFrames(*game, 25);
    EXPECT_EQ(GameManager::TotalLife(), lives);
}

}  // namespace
