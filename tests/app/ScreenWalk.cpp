/*
 * Plays a whole game through the console's text commands and holds the screens it reaches to the
 * screen and list rules. returning or fresh must come first, since they make the game and the
 * console the rest use. A command goes through run, which also lets game time pass, and the look
 * text is read back to learn which buttons or pointers are there. A failed fatal assertion leaves
 * only the method it stands in, so a calling test goes on.
 */
#include "tests/app/ScreenWalk.h"

#include <cctype>
#include <iostream>
#include <regex>
#include <sstream>

#include "app/Autoplay.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "tests/app/ListCheck.h"

namespace apptest {

std::filesystem::path screensFolder() { return MIREVALE_SCREENS_DIR; }

void ScreenWalk::returning(int level, bool developer) {
    game = returningPlayer(dir.path, level);
    if (developer) {
        // The first game is destroyed before the second is built on the same folder; assignment
        // alone would build the new one while the old still lived.
        game.reset();
        game = std::make_unique<Game>(optionsFor(dir.path, 1, true));
        game->start();
    }
    console = std::make_unique<Console>(game->engine());
}

void ScreenWalk::fresh(bool developer) {
    game = std::make_unique<Game>(optionsFor(dir.path, 1, developer));
    game->start();
    console = std::make_unique<Console>(game->engine());
}

bool ScreenWalk::lists(const std::string& button) {
    const std::string l = look();
    const auto at = l.find("buttons:");
    if (at == std::string::npos) return false;
    // The added space lets the last name match too. Names are compared whole: Play does not find
    // PlayLevelBtn.
    const std::string line = l.substr(at, l.find('\n', at) - at) + " ";
    return line.find(" " + button + " ") != std::string::npos;
}

std::string ScreenWalk::run(const std::string& line) {
    Console::Result r = console->execute(line);
    // A command that asks for no wait still gets one frame. The returned output is from before
    // these frames.
    fastFrames(*game, r.waitSeconds > 0 ? r.waitSeconds : 1.0 / 60);
    return r.output;
}

void ScreenWalk::press(const std::string& button) {
    ASSERT_TRUE(until([&] { return lists(button); }, 10)) << "no " << button << " to press:\n" << look();
    ASSERT_EQ(run("press " + button), "pressed " + button + "\n") << look();
    fastFrames(*game, 0.5);
}

bool ScreenWalk::pressOn(const std::vector<std::string>& buttons, const std::function<bool()>& done, double seconds) {
    // At most one button is pressed each round, the earliest in the given order that is listed;
    // done is asked before each press and once more at the end.
    for (double t = 0; t < seconds; t += 0.5) {
        if (done()) return true;
        for (const auto& b : buttons)
            if (lists(b)) {
                run("press " + b);
                break;
            }
        fastFrames(*game, 0.5);
    }
    return done();
}

void ScreenWalk::expectReadsRight(const std::string& name) {
    SCOPED_TRACE("screen " + name);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    char number[16];
    // The third shot of a test Home, named shop, becomes Home-03-shop.png; the padding keeps the
    // files in order.
    std::snprintf(number, sizeof number, "%02d", ++shots);
    std::error_code ec;
    std::filesystem::create_directories(screensFolder(), ec);
    // A walk's first shot clears what its last run left.
    if (shots == 1)
        for (const auto& f : std::filesystem::directory_iterator(screensFolder(), ec))
            if (f.path().filename().string().rfind(std::string(info->name()) + "-", 0) == 0) std::filesystem::remove(f.path(), ec);
    const std::string file = (screensFolder() / (std::string(info->name()) + "-" + number + "-" + name + ".png")).string();
    std::string error;
    EXPECT_TRUE(console->screenshot(file, &error)) << file << ": " << error;
    // These failures do not stop the test, so one run names all the faults found on the screen.
    for (const std::string& fault : screencheck::faults(game->engine(), *console)) ADD_FAILURE() << fault;
    for (const std::string& fault : shownListFaults(game->engine().scene())) ADD_FAILURE() << fault;
}

void ScreenWalk::toHome() {
    const std::vector<std::string> onward = {"WelcomeConfirm",     "WinContinue",       "CloseWinningChest",
                                             "LifeTutorialClose",  "StarInfoCloseBtn",  "LimitedOfferClose",
                                             "CloseSpinWheelBtn",  "EpisodeUnlockClose", "StarTournamentContinueBtn",
                                             "SurpriseCloseButton", "EnjoyNotNow"};
    int still = 0;
    for (int i = 0; i < 120 && still < 6; ++i) {
        bool pressed = false;
        for (const auto& b : onward)
            if (lists(b)) {
                run("press " + b);
                pressed = true;
                break;
            }
        // Six looks in a row must show the play button and nothing to close. After five quiet
        // rounds a late window sets the count back to 0.
        still = !pressed && lists("PlayLevelBtn") ? still + 1 : 0;
        fastFrames(*game, 1);
    }
    ASSERT_GE(still, 6) << "the home screen did not settle:\n" << look();
}

void ScreenWalk::openTab(const std::string& tab) { press(tab); }

namespace {
// The bot's frames until the object named `shown` is seen, before a frame's
// tick, or the game time runs out.
bool botUntil(Game& game, const std::string& shown, double seconds) {
    std::ostringstream quiet;
    Autoplay bot(game.engine(), 1000, quiet);
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        fastFrames(game, 1.0 / 60);
        // Looking before the tick matters: the bot could otherwise press the object away before it
        // was seen.
        if (isVisible(game.engine().scene().Find(shown))) return true;
        bot.tick();
    }
    return false;
}
}  // namespace

bool ScreenWalk::until(const std::function<bool()>& pred, double seconds) {
    if (pred()) return true;
    for (double t = 0; t < seconds; t += 0.25) {
        fastFrames(*game, 0.25);
        if (pred()) return true;
    }
    return false;
}

void ScreenWalk::winRound() {
    ASSERT_TRUE(botUntil(*game, "WinContinue", 300)) << "the round was not won:\n" << look();
    // Being visible is not yet being pressable, so the button gets 5 more seconds to be listed.
    ASSERT_TRUE(until([&] { return lists("WinContinue"); }, 5)) << look();
}

void ScreenWalk::loseRound() {
    // No moves are made: the round is left to run out by itself.
    ASSERT_TRUE(until([&] { return lists("FailRetryBtn"); }, 400)) << "the round did not end:\n" << look();
}

namespace {
bool pointerAt(const std::string& screen, const std::string& kind, std::pair<int, int>& at) {
    std::smatch m;
    // kind becomes part of the pattern, so special characters in it would act as such. The first
    // match counts; without one, at stays as it was.
    if (!std::regex_search(screen, m, std::regex(kind + " at (-?\\d+) (-?\\d+)"))) return false;
    at = {std::stoi(m[1]), std::stoi(m[2])};
    return true;
}
}  // namespace

void ScreenWalk::tapPointer(const std::string& kind) {
    std::pair<int, int> at;
    ASSERT_TRUE(pointerAt(look(), kind, at)) << "no " << kind << ":\n" << look();
    run("tap " + std::to_string(at.first) + " " + std::to_string(at.second));
    fastFrames(*game, 1);
}

void ScreenWalk::zoomAtPointer(const std::string& kind) {
    std::pair<int, int> at;
    ASSERT_TRUE(pointerAt(look(), kind, at)) << "no " << kind << ":\n" << look();
    ASSERT_EQ(run("zoom " + std::to_string(at.first) + " " + std::to_string(at.second) + " 2").rfind("zoomed", 0), 0u) << look();
    fastFrames(*game, 1);
}

}  // namespace apptest
