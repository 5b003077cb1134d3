#pragma once
// A walk through the screens of the assembled game at the console: the ways
// a player opens each screen (press, tap, type), and a look at each one that
// writes its shot into the build tree's screens folder and holds it to the
// screen check.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/Game.h"
#include "tests/app/GameFixture.h"
#include "tests/app/ScreenCheck.h"

#ifndef MIREVALE_SCREENS_DIR
#define MIREVALE_SCREENS_DIR "screens"
#endif

namespace apptest {

struct ScreenWalk : ::testing::Test {
    TempDir dir{"mv-walk"};
    std::unique_ptr<Game> game;
    std::unique_ptr<Console> console;
    int shots = 0;

    void TearDown() override {  // before the folder goes
        console.reset();
        game.reset();
    }
    // A returning player at `level` (see GameFixture.h), or a new one.
    void returning(int level, bool developer = false);
    void fresh(bool developer = false);

    std::string look() { return console->look(); }
    bool shows(const std::string& text) { return look().find(text) != std::string::npos; }
    // Whether look lists the button (a whole name).
    bool lists(const std::string& button);
    // Game time until pred holds, looked at every quarter of a second (a look
    // at the whole scene is slow on the sanitizer tree), or the time runs out.
    bool until(const std::function<bool()>& pred, double seconds);
    // A command, then the game time it asks for or one frame.
    std::string run(const std::string& line);
    // Presses a listed button, failing the test when it cannot.
    void press(const std::string& button);
    // Presses the first of `buttons` that is listed, until `done` holds.
    bool pressOn(const std::vector<std::string>& buttons, const std::function<bool()>& done, double seconds);

    // The screen shown now: its shot into the screens folder as
    // "<test>-NN-<name>.png", and every fault the screen check finds.
    void expectReadsRight(const std::string& name);

    // ---- ways to the screens ----
    void toHome();                          // the home screen, all popups of the start gone
    void openTab(const std::string& tab);   // HomeTab, ShopTab, EventsTab, TeamTab, RanksTab
    void winRound();                        // the bot plays the round on to its win screen
    void loseRound();                       // the round's time runs out: its fail screen
    // Taps the point of the first pointer of a kind look shows ("TapFinger at X Y"), or zooms there.
    void tapPointer(const std::string& kind);
    void zoomAtPointer(const std::string& kind);
};

// The folder the walk writes its shots into.
std::filesystem::path screensFolder();

}  // namespace apptest
