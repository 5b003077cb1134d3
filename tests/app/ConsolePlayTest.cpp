// A person at the console: every step goes through Console commands only,
// and what to tap is read from what `look` prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "app/Console.h"
#include "game/levels/BoardingSystem.h"
#include "game/play/Brisolde.h"
#include "game/play/IsHiddenObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "server/Server.h"
#include "platform/engine/UI.h"
#include "tests/app/GameFixture.h"
#include "tests/app/ListCheck.h"

namespace fs = std::filesystem;

namespace {

struct Player : apptest::GameTest {
    std::unique_ptr<Console> console;
    void SetUp() override {
        GameTest::SetUp();
        console = std::make_unique<Console>(game->engine());
    }
    void TearDown() override {
        console.reset();
        GameTest::TearDown();
    }
    // One command line, then the frames it asks for (one frame for any other command).
    std::string run(const std::string& line) {
        Console::Result r = console->execute(line);
        frames(r.waitSeconds > 0 ? r.waitSeconds : 1.0 / 60.0);
        return r.output;
    }
    std::string look() { return run("look"); }
    // The point of the first pointer of a kind `look` shows ("TapFinger at 400 1153").
    static bool pointer(const std::string& screen, const std::string& kind, int& x, int& y) {
        std::smatch m;
        if (!std::regex_search(screen, m, std::regex(kind + " at (-?\\d+) (-?\\d+)"))) return false;
        x = std::stoi(m[1]);
        y = std::stoi(m[2]);
        return true;
    }
    std::string tapPointer(const std::string& kind) {
        int x = 0, y = 0;
        std::string screen = look();
        if (!pointer(screen, kind, x, y)) return "no " + kind + " in:\n" + screen;
        return run("tap " + std::to_string(x) + " " + std::to_string(y));
    }
    static std::string line(const std::string& screen, const std::string& head) {
        std::istringstream in(screen);
        std::string l;
        while (std::getline(in, l))
            if (l.rfind(head, 0) == 0) return l;
        return "";
    }
    static bool lists(const std::string& screen, const std::string& head, const std::string& name) {
        std::istringstream words(line(screen, head));
        std::string w;
        while (words >> w)
            if (w == name) return true;
        return false;
    }
    // Closes what the end of a level shows (the win, its chest, the
    // introductions that follow) until the home screen has stood still with
    // its play button for eight seconds (the stars' count-in and the
    // introductions after it take a few).
    bool home() {
        int still = 0;
        for (int i = 0; i < 90 && still < 8; ++i) {
            bool pressed = false;
            for (const char* next : {"WinContinue", "CloseWinningChest", "LifeTutorialClose", "StarInfoCloseBtn", "LimitedOfferClose"})
                if (lists(look(), "buttons:", next)) {
                    run(std::string("press ") + next);
                    pressed = true;
                    break;
                }
            still = !pressed && lists(look(), "buttons:", "PlayLevelBtn") ? still + 1 : 0;
            run("wait 1");
        }
        return still >= 8;
    }
    int count(const std::string& screen, const std::string& label) {
        std::smatch m;
        if (!std::regex_search(screen, m, std::regex("  " + label + ": (\\d+)"))) return -1;
        return std::stoi(m[1]);
    }
    // A corner of the upper picture far from every hit area ("X Y"), or "".
    std::string emptySpot() {
        const engine::GameObject* picture = game->engine().scene().Find("ViewportUpper");
        if (!picture) return "";
        const ScreenRect p = screenRectOf(picture);
        const auto areas = differences(true);
        for (float fx : {0.05f, 0.95f})
            for (float fy : {0.05f, 0.95f}) {
                const int x = static_cast<int>(p.x + p.w * fx), y = static_cast<int>(p.y + p.h * fy);
                bool far = true;
                for (auto [ax, ay] : areas) far = far && std::hypot(ax - x, ay - y) > 200;
                if (far) return std::to_string(x) + " " + std::to_string(y);
            }
        return "";
    }
    // The centres of the round's hit areas on the board, read from the level's
    // own areas: the upper picture's, or the hidden-object picture's (not found
    // yet, or all).
    std::vector<std::pair<int, int>> differences(bool found = false) {
        std::vector<std::pair<int, int>> at;
        for (auto* area : game->engine().scene().FindObjectsOfType<IsHiddenObject>()) {
            const bool upper = area->parentCollider == "ViewportUpper" || area->parentCollider == "ViewportUpperHidden";
            if ((area->isFound() && !found) || !upper || !isVisible(area->gameObject())) continue;
            ScreenRect r = screenRectOf(area->gameObject());
            if (r.x + r.w / 2 < 0 || r.x + r.w / 2 > 1080) continue;  // a set waiting off the board
            at.emplace_back(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
        }
        return at;
    }
    // The first level's tutorial from the welcome screen, with `pause` before
    // each step, up to the player's own search for the rest.
    void playTutorial(const std::string& pause) {
        run("wait 20");
        ASSERT_TRUE(lists(look(), "buttons:", "WelcomeConfirm")) << look();
        ASSERT_EQ(run("press WelcomeConfirm"), "pressed WelcomeConfirm\n");
        run("wait 3");
        std::string screen = look();
        int x = 0, y = 0;
        ASSERT_TRUE(pointer(screen, "TapFinger", x, y)) << screen;
        EXPECT_NE(screen.find("Tap here"), std::string::npos) << screen;
        run(pause);
        run("tap " + std::to_string(x) + " " + std::to_string(y));
        run("wait 1");
        screen = look();
        EXPECT_EQ(count(screen, "FindByYou"), 1) << screen;
        ASSERT_TRUE(pointer(screen, "PinchHand", x, y)) << screen;
        EXPECT_NE(screen.find("Zoom in on the picture"), std::string::npos) << screen;
        run(pause);
        EXPECT_EQ(run("zoom " + std::to_string(x) + " " + std::to_string(y) + " 2"), "zoomed ViewportUpper\n");
        run("wait 1");
        tapPointer("TapFinger");
        run("wait 1");
        screen = look();
        EXPECT_EQ(count(screen, "FindByYou"), 2) << screen;
        EXPECT_NE(screen.find("Press the hint button"), std::string::npos) << screen;
        run(pause);
        ASSERT_EQ(run("press HintBtn"), "pressed HintBtn\n") << look();
        run("wait 1");
        tapPointer("Hints");
        run("wait 2");
        screen = look();
        EXPECT_EQ(count(screen, "FindByYou"), 3) << screen;
        ASSERT_TRUE(lists(screen, "panels:", "FindOwnWay")) << screen;
        EXPECT_EQ(run("press FindOwnWayBtn"), "pressed FindOwnWayBtn\n");
    }
};

// The whole first level's tutorial by hand, with a long pause before each step:
// each step waits for the player, and the zoom it asks for is a console command.
TEST_F(Player, FinishesTheTutorialByTapsAndTheZoomWaitingAsLongAsItLikes) {
    // Longer than any hint clock of the round: the finger stays where it was read.
    playTutorial("wait 60");
}

// Panels a player sees, not the containers that hold the scene's parts.
TEST_F(Player, LookListsShownPanelsNotContainers) {
    run("wait 20");
    std::string screen = look();
    EXPECT_TRUE(lists(screen, "panels:", "welcomScreen")) << screen;
    for (const char* container : {"LevelSystem", "Parent1", "Parent2", "splaceLoadingScreen"})
        EXPECT_FALSE(lists(screen, "panels:", container)) << container << "\n" << screen;
}

TEST_F(Player, ZoomNeedsAPictureUnderThePointAndAFactor) {
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"zoom 540 960", "usage: zoom X Y FACTOR (FACTOR above 0: 2 zooms in twice as far, 0.5 back out)\n"},
        {"zoom 540 960 0", "usage: zoom X Y FACTOR (FACTOR above 0: 2 zooms in twice as far, 0.5 back out)\n"},
        {"zoom 540 960 2", "no picture to zoom at 540 960\n"},
        {"zoom 1900 1264 2", "1900 1264 is outside the 1080 x 1920 screen (x 0 to 1079, y 0 to 1919)\n"},
    };
    run("wait 20");
    for (auto& c : cases) EXPECT_EQ(run(c.line), c.expected) << c.line;
}

TEST_F(Player, ShotWritesOnlyIntoAFolderThatExists) {
    const fs::path missing = dir.path / "no-such-folder";
    const std::string file = (missing / "x.png").string();
    EXPECT_EQ(run("shot " + file), "could not write " + file + ": its folder does not exist\n");
    EXPECT_FALSE(fs::exists(missing));
}

// Every command has one line in help, and the README's console section names each.
TEST(ConsoleHelp, ListsEveryCommandOnceAndTheReadmeAgrees) {
    const std::string help = Console::help();
    std::ifstream readmeFile(std::string(MIREVALE_SOURCE_DIR) + "/README.md");
    std::stringstream readme;
    readme << readmeFile.rdbuf();
    for (const char* command : {"look", "press NAME", "tap X Y", "zoom X Y FACTOR", "type NAME TEXT", "type keyboard TEXT",
                                "scroll NAME ROWS", "wait SECONDS", "shot FILE.png", "help", "quit"}) {
        SCOPED_TRACE(command);
        std::size_t at = help.find("\n  " + std::string(command) + " ");
        ASSERT_NE(at, std::string::npos) << help;
        EXPECT_EQ(help.find("\n  " + std::string(command) + " ", at + 1), std::string::npos);
        EXPECT_NE(readme.str().find("`" + std::string(command) + "`"), std::string::npos);
    }
}

}  // namespace

namespace {

struct LevelTwo : Player {
    std::string homeScreen;  // what look showed at home after level 1
    std::string nameScreen;  // what look showed under the name popup
    std::string toast;       // the feedback of a name left empty
    // Level 1 by the bot, then home and into level 2's round (its name popup
    // pressed once with no name).
    void SetUp() override {
        Player::SetUp();
        {
            Autoplay bot(game->engine(), 1, std::cout);
            for (int i = 0; i < 60 * 600 && !bot.finished(); ++i) {
                frames(1.0 / 60.0);
                bot.tick();
            }
            ASSERT_TRUE(bot.finished());
            ASSERT_EQ(bot.exitCode(), 0) << bot.reason();
        }
        // The win's screens lead home.
        ASSERT_TRUE(home()) << look();
        homeScreen = look();
        ASSERT_EQ(run("press PlayLevelBtn"), "pressed PlayLevelBtn\n") << look();
        run("wait 1");
        nameScreen = look();
        ASSERT_TRUE(lists(nameScreen, "buttons:", "UserNameContinue")) << nameScreen;
        run("press UserNameContinue");
        run("wait 0.5");
        toast = look();
        run("type UserNameInputField Pat");
        run("press UserNameContinue");
        run("wait 15");
    }
};

// The home screen's counters are listed; what a command changed shows in the
// next look: a toast, a find, a wrong tap.
TEST_F(LevelTwo, LookListsTheCountersAndTellsWhatTheLastCommandChanged) {
    for (const char* counter : {"  CoinTxt: 200", "  MS_totalLife: 5"})
        EXPECT_NE(homeScreen.find(counter), std::string::npos) << counter << "\n" << homeScreen;
    EXPECT_NE(line(toast, "feedback:").find("toast \"enter user name\""), std::string::npos) << toast;
    auto found = differences();
    ASSERT_FALSE(found.empty()) << look();
    run("tap " + std::to_string(found[0].first) + " " + std::to_string(found[0].second));
    run("wait 1");  // a second tap sooner would be a double tap, a zoom
    std::string screen = look();
    EXPECT_NE(line(screen, "feedback:").find("you found one (FindByYou 1)"), std::string::npos) << screen;
    EXPECT_EQ(line(look(), "feedback:"), "") << "told once";
    const std::string miss = emptySpot();
    ASSERT_FALSE(miss.empty());
    run("tap " + miss);
    run("wait 0.2");
    screen = look();
    EXPECT_NE(line(screen, "feedback:").find("wrong tap at " + miss), std::string::npos) << screen;
}

// From level 2 on the round can be paused: the pause screen's own buttons lead
// back, and nothing under it (or under the name popup) is listed.
TEST_F(LevelTwo, PauseScreenHasItsOwnButtonsAndCoversTheRound) {
    for (const char* home : {"PlayLevelBtn", "PrevLevelBtn", "NextLevelBtn"})
        EXPECT_FALSE(lists(nameScreen, "buttons:", home)) << home << "\n" << nameScreen;
    std::string screen;
    ASSERT_EQ(run("press PauseBtn"), "pressed PauseBtn\n") << look();
    run("wait 1");
    screen = look();
    EXPECT_EQ(line(screen, "buttons:"), "buttons: PauseResumeBtn PauseLeaveBtn") << screen;
    EXPECT_EQ(line(screen, "panels:"), "panels: PauseScreenPanel") << screen;
    EXPECT_EQ(run("press StarCloseBtn"), "\"StarCloseBtn\" is covered by PauseScreenPanel\n");
    ASSERT_EQ(run("press PauseResumeBtn"), "pressed PauseResumeBtn\n");
    run("wait 1");
    screen = look();
    EXPECT_FALSE(lists(screen, "panels:", "PauseScreenPanel")) << screen;
    EXPECT_TRUE(lists(screen, "buttons:", "PauseBtn")) << screen;
    for (const char* under : {"StarPlayBtn", "StarInfoBtn", "StarCloseBtn", "PlayLevelBtn"})
        EXPECT_FALSE(lists(screen, "buttons:", under)) << under << "\n" << screen;
}

}  // namespace

#include "app/ConsoleText.h"
#include "platform/engine/Texture.h"

namespace {

// A shot shows the texts: where the welcome title stands, the picture drawn
// with text differs from the one drawn without.
// The pixels in a screen rectangle where a shot with the texts differs from
// one without them (-1 when a shot cannot be written or read).
// A shot the console wrote, decoded (null when it cannot be read).
std::shared_ptr<engine::Texture2D> readShot(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return engine::Texture2D::decode(bytes.str());
}

int textPixelsIn(const Console& console, const fs::path& folder, const ScreenRect& r) {
    const fs::path with = folder / "with.png", without = folder / "without.png";
    std::string error;
    if (!console.screenshot(with.string(), &error, true) || !console.screenshot(without.string(), &error, false))
        return -1;
    auto a = readShot(with), b = readShot(without);
    if (!a || !b) return -1;
    int differing = 0;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(a->height(), static_cast<int>(r.y + r.h)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(a->width(), static_cast<int>(r.x + r.w)); ++x) {
            engine::Color p = a->GetPixel(x, a->height() - 1 - y), q = b->GetPixel(x, b->height() - 1 - y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.1f) ++differing;
        }
    return differing;
}

TEST_F(Player, ShotDrawsTheTextsWhereTheyStand) {
    ASSERT_TRUE(consoletext::available()) << "fonts-dejavu-core is not installed";
    run("wait 20");
    ASSERT_TRUE(lists(look(), "panels:", "welcomScreen")) << look();
    engine::GameObject* title = game->engine().scene().Find("WelcomeTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_GT(textPixelsIn(*console, dir.path, screenRectOf(title)), 50);
}

// The first level's tutorial zoomed from the console: both pictures grow
// together inside their frames (the scene clips them there, and a shot draws
// nothing of them outside), the tap finger stays on its item and is listed
// only while that item is in view, and a tap off the screen is refused.
TEST_F(Player, TheTutorialsZoomStaysInsideThePicturesFramesWithThePointerOnItsItem) {
    run("wait 20");
    ASSERT_EQ(run("press WelcomeConfirm"), "pressed WelcomeConfirm\n");
    run("wait 3");
    ASSERT_EQ(tapPointer("TapFinger").rfind("tapped", 0), 0u) << look();
    run("wait 1");
    int x = 0, y = 0;
    ASSERT_TRUE(pointer(look(), "PinchHand", x, y)) << look();
    const fs::path before = dir.path / "before.png", after = dir.path / "after.png";
    ASSERT_TRUE(console->screenshot(before.string(), nullptr));
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    ASSERT_EQ(run("zoom " + at + " 2"), "zoomed ViewportUpper\n");
    run("wait 1");

    // The scene: the two pictures on the board, each twice as large, over its
    // whole frame and clipped by it; the frames apart.
    std::vector<ScreenRect> frames;
    for (auto* view : game->engine().scene().FindObjectsOfType<Brisolde>()) {
        const ScreenRect f = screenRectOf(view->gameObject());
        if (f.x + f.w / 2 > 1080) continue;  // the second set, waiting beside the board
        SCOPED_TRACE(view->gameObject()->name);
        frames.push_back(f);
        engine::GameObject* content = view->content.get();
        ASSERT_NE(content, nullptr);
        EXPECT_FLOAT_EQ(content->transform.localScale.x, 2);
        const ScreenRect c = screenRectOf(content);
        EXPECT_TRUE(c.x <= f.x && c.y <= f.y && c.x + c.w >= f.x + f.w && c.y + c.h >= f.y + f.h) << "no gap in the frame";
        engine::Rect clip;
        ASSERT_TRUE(engine::RectMask2D::ClipOf(*content->Find("Picture"), clip));
        EXPECT_NEAR(clip.x, f.x, 0.01f);
        EXPECT_NEAR(clip.y, f.y, 0.01f);
        EXPECT_NEAR(clip.width, f.w, 0.01f);
        EXPECT_NEAR(clip.height, f.h, 0.01f);
    }
    ASSERT_EQ(frames.size(), 2u);
    std::sort(frames.begin(), frames.end(), [](const ScreenRect& a, const ScreenRect& b) { return a.y < b.y; });
    const ScreenRect &lower = frames[0], &upper = frames[1];
    ASSERT_LT(lower.y + lower.h, upper.y) << "the frames lie apart";

    // The shot: around the frames (the margins beside them and the gap between
    // them) it is the same as before the zoom.
    ASSERT_TRUE(console->screenshot(after.string(), nullptr));
    auto a = readShot(before), b = readShot(after);
    ASSERT_TRUE(a && b);
    int spilled = 0;
    for (int py = static_cast<int>(lower.y); py < static_cast<int>(upper.y + upper.h); ++py)
        for (int px = 0; px < 1080; ++px) {
            const bool inFrame = px >= upper.x && px < upper.x + upper.w &&
                                 ((py >= lower.y && py < lower.y + lower.h) || (py >= upper.y && py < upper.y + upper.h));
            if (inFrame) continue;
            const engine::Color p = a->GetPixel(px, 1919 - py), q = b->GetPixel(px, 1919 - py);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.05f) ++spilled;
        }
    EXPECT_EQ(spilled, 0) << "pixels of a zoomed picture outside its frame";

    // The finger shows the next item where the zoom left it, under the zoom's point.
    std::string screen = look();
    int fx = 0, fy = 0;
    ASSERT_TRUE(pointer(screen, "TapFinger", fx, fy)) << screen;
    EXPECT_NEAR(fx, x, 1);
    EXPECT_NEAR(fy, y, 1);
    std::smatch m;
    for (std::string rest = line(screen, "pointers:"); std::regex_search(rest, m, std::regex(" at (-?\\d+) (-?\\d+)"));
         rest = m.suffix()) {
        EXPECT_GE(std::stoi(m[1]), 0) << screen;
        EXPECT_LT(std::stoi(m[1]), 1080) << screen;
    }

    // Zoomed in at the far corner, the item leaves the view and its finger is
    // not listed, though the tutorial still shows it; back out, it is.
    const std::string corner = std::to_string(static_cast<int>(upper.x) + 5) + " " +
                               std::to_string(static_cast<int>(upper.y + upper.h) - 5);
    ASSERT_EQ(run("zoom " + corner + " 1.5"), "zoomed ViewportUpper\n");
    run("wait 1");
    screen = look();
    EXPECT_FALSE(pointer(screen, "TapFinger", fx, fy)) << screen;
    EXPECT_TRUE(BoardingSystem::Instance->Parent1->GetChild(1)->activeSelf());
    ASSERT_EQ(run("zoom " + corner + " 0.1"), "zoomed ViewportUpper\n");
    run("wait 1");
    screen = look();
    ASSERT_TRUE(pointer(screen, "TapFinger", fx, fy)) << screen;

    // Off the screen nothing is tapped: no find and no miss.
    for (const char* point : {"-1 960", "1080 960", "540 -1", "540 1920", "1280 1258"}) {
        SCOPED_TRACE(point);
        EXPECT_EQ(run(std::string("tap ") + point),
                  std::string(point) + " is outside the 1080 x 1920 screen (x 0 to 1079, y 0 to 1919)\n");
    }
    run("wait 1");
    screen = look();
    EXPECT_EQ(count(screen, "FindByYou"), 1) << screen;
    EXPECT_EQ(screen.find("wrong tap"), std::string::npos) << screen;
    run("tap " + std::to_string(fx) + " " + std::to_string(fy));
    run("wait 1");
    EXPECT_EQ(count(look(), "FindByYou"), 2);
}

// One small label, drawn the same way every time.
TEST(ShotText, ASmallLabelMatchesItsGolden) {
    ASSERT_TRUE(consoletext::available()) << "fonts-dejavu-core is not installed";
    const int w = 64, h = 24;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0);
    consoletext::drawLabel(px, w, h, 0, 0, w, h, "Level 2", 16, {1, 1, 1, 1});
    std::uint64_t sum = 1469598103934665603ull;  // FNV-1a over the red channel
    int lit = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        sum = (sum ^ px[i]) * 1099511628211ull;
        if (px[i] > 127) ++lit;
    }
    EXPECT_GT(lit, 40);
    EXPECT_EQ(sum, 4996520836505053566ull) << "golden of \"Level 2\" at 16 px";
}

}  // namespace

namespace {

// A hidden-object level: each item's caption has a name of its own, and the
// row of items lies within the screen.
TEST_F(Player, HiddenObjectListNamesEachItemWithinTheScreen) {
    {
        Autoplay bot(game->engine(), 4, std::cout);
        for (int i = 0; i < 60 * 2400 && !bot.finished(); ++i) {
            frames(1.0 / 60.0);
            bot.tick();
        }
        ASSERT_TRUE(bot.finished());
        ASSERT_EQ(bot.exitCode(), 0) << bot.reason();
    }
    ASSERT_TRUE(home()) << look();
    ASSERT_EQ(run("press PlayLevelBtn"), "pressed PlayLevelBtn\n") << look();
    for (int i = 0; i < 20 && !lists(look(), "buttons:", "InfoPlayBtn"); ++i) run("wait 1");
    ASSERT_EQ(run("press InfoPlayBtn"), "pressed InfoPlayBtn\n") << look();
    run("wait 8");
    const std::string screen = look();
    for (const char* item : {"  FindFish: Fish", "  FindBoot: Boot", "  FindKite: Kite"})
        EXPECT_NE(screen.find(item), std::string::npos) << item << "\n" << screen;
    EXPECT_EQ(screen.find("Caption"), std::string::npos) << screen;
    const engine::GameObject* row = game->engine().scene().Find("HiddenParentObj");
    ASSERT_NE(row, nullptr);
    for (const engine::GameObject* item : row->children()) {
        const ScreenRect r = screenRectOf(item);
        EXPECT_GE(r.x, 0) << item->name;
        EXPECT_LE(r.x + r.w, 1080) << item->name;
    }
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "HiddenParentObj"));
}

}  // namespace

namespace {

// A returning player on a server day whose daily task is "NoOfClearedLevel"
// (the first of the title's task table), at 10:00 server time.
struct DailyPlayer : Player {
    void SetUp() override {
        game = std::make_unique<Game>(apptest::optionsFor(dir.path));
        engine::PlayerPrefs::SetInt("IsWelcomeScreen", 1);
        engine::PlayerPrefs::SetInt("LEVELREACHED", 1);
        engine::DateTime now = engine::DateTime::fromUnix(std::time(nullptr));
        engine::DateTime day = engine::DateTime::fromUnix((now.dayNumber() - now.dayNumber() % 9) * 86400 + 10 * 3600);
        game->backend().server().clock().set(day);
        game->start();
        console = std::make_unique<Console>(game->engine());
    }
    bool waitFor(const std::string& button, double seconds) {
        for (double t = 0; t < seconds; t += 0.5) {
            if (lists(look(), "buttons:", button)) return true;
            run("wait 0.5");
        }
        return false;
    }
    // The daily popup from the home button, as `look` shows it; closed again.
    std::string dailyPopup() {
        if (run("press DailyEventHomeButtonObj") != "pressed DailyEventHomeButtonObj\n") return "no daily button:\n" + look();
        run("wait 1");
        std::string screen = look();
        run("press dailyEventCloseButton");
        run("wait 0.2");
        return screen;
    }
};

TEST_F(DailyPlayer, TheHomeButtonShowsTodaysTaskAWonLevelMovesItOnAndTheMapListsTheChapters) {
    ASSERT_TRUE(waitFor("DailyEventHomeButtonObj", 60)) << look();
    std::string popup = dailyPopup();
    EXPECT_NE(popup.find("dailyEventTitleText: Daily Challenge"), std::string::npos) << popup;
    EXPECT_NE(popup.find("dailyTaskNameText: Clear levels"), std::string::npos) << popup;
    EXPECT_NE(popup.find("dailyEventSliderText: 0/3"), std::string::npos) << popup;
    EXPECT_FALSE(lists(popup, "buttons:", "dailyEventTestingButton")) << popup;
    EXPECT_FALSE(lists(popup, "buttons:", "PlayLevelBtn")) << "the popup covers the home screen";

    {
        Autoplay bot(game->engine(), 1, std::cout);
        for (int i = 0; i < 60 * 600 && !bot.finished(); ++i) {
            frames(1.0 / 60.0);
            bot.tick();
        }
        ASSERT_TRUE(bot.finished());
        ASSERT_EQ(bot.exitCode(), 0) << bot.reason();
    }
    ASSERT_TRUE(home()) << look();
    popup = dailyPopup();
    EXPECT_NE(popup.find("dailyEventSliderText: 1/3"), std::string::npos) << popup;

    ASSERT_EQ(run("press LevelMapBtn"), "pressed LevelMapBtn\n") << look();
    run("wait 0.5");
    const std::string map = look();
    for (const char* text : {"CHAPTER 3:", "Sunken Temple", "Lvl 21-30", "CHAPTER 2:"})
        EXPECT_NE(map.find(text), std::string::npos) << text << "\n" << map;
    EXPECT_EQ(map.find("Lvl 11-20"), std::string::npos) << "below the view\n" << map;
    EXPECT_EQ(run("scroll ChapterList 1"), "scrolled ChapterList shows rows 2-3 of 3\n");
    EXPECT_NE(look().find("Lvl 11-20"), std::string::npos) << look();
    EXPECT_FALSE(lists(map, "buttons:", "PlayLevelBtn")) << "the map covers the home screen";
    EXPECT_EQ(run("press LevelMapCloseBtn"), "pressed LevelMapCloseBtn\n");
    run("wait 0.2");
    EXPECT_TRUE(lists(look(), "buttons:", "PlayLevelBtn")) << look();
}

// The settings panel from the home screen, and the team tab before the team level.
TEST_F(DailyPlayer, TheSettingsShowTheVersionTheIdAndTheChatAndTheTeamTabIsLockedBeforeItsLevel) {
    ASSERT_TRUE(waitFor("DailyEventHomeButtonObj", 60)) << look();  // logged in, the member record loaded
    ASSERT_EQ(run("press SettingBtn"), "pressed SettingBtn\n") << look();
    run("wait 0.5");
    std::string panel = look();
    EXPECT_NE(panel.find("versionText: Version "), std::string::npos) << panel;
    EXPECT_NE(panel.find("playerIdText: Player ID - "), std::string::npos) << panel;
    EXPECT_NE(panel.find("chatEnableText: Chat : Enabled"), std::string::npos) << panel;
    ASSERT_EQ(run("press ChatEnableBtn"), "pressed ChatEnableBtn\n");
    run("wait 0.5");
    EXPECT_NE(look().find("chatEnableText: Chat : disabled"), std::string::npos);
    run("press CloseSettingScreen");
    run("wait 0.5");

    ASSERT_EQ(run("press TeamTab"), "pressed TeamTab\n") << look();
    run("wait 0.5");
    const std::string team = look();
    EXPECT_NE(team.find("TeamLockedText: Teams open at level 11"), std::string::npos) << team;
    EXPECT_FALSE(lists(team, "buttons:", "PlayLevelBtn")) << team;
    run("press HomeTab");
    run("wait 0.5");
    EXPECT_TRUE(lists(look(), "buttons:", "PlayLevelBtn")) << look();
}

}  // namespace

#include "platform/engine/Preferences.h"

namespace {

// A player who has reached level index 9: the win that reaches 10 asks
// whether they enjoy the game; the new chapter's popup comes beside it.
struct LevelTen : Player {
    void SetUp() override {
        game = std::make_unique<Game>(apptest::optionsFor(dir.path));
        engine::PlayerPrefs::SetInt("LEVELREACHED", 9);
        game->start();
        console = std::make_unique<Console>(game->engine());
    }
};

TEST_F(LevelTen, TheWinReachingLevelTenAsksForARatingAndEachAnswerLeadsHome) {
    {
        Autoplay bot(game->engine(), 1, std::cout);
        bot.leadingButtons.erase(std::remove(bot.leadingButtons.begin(), bot.leadingButtons.end(), "EnjoyNotNow"),
                                 bot.leadingButtons.end());
        for (int i = 0; i < 60 * 600 && !bot.finished(); ++i) {
            frames(1.0 / 60.0);
            bot.tick();
        }
        ASSERT_TRUE(bot.finished());
        ASSERT_EQ(bot.exitCode(), 0) << bot.reason();
    }
    std::string screen;
    for (int i = 0; i < 60; ++i) {
        screen = look();
        if (lists(screen, "buttons:", "EnjoyNotNow")) break;
        for (const char* next : {"WinContinue", "CloseWinningChest", "LifeTutorialClose", "StarInfoCloseBtn"})
            if (lists(screen, "buttons:", next)) {
                run(std::string("press ") + next);
                break;
            }
        run("wait 1");
    }
    ASSERT_TRUE(lists(screen, "buttons:", "EnjoyNotNow")) << screen;
    for (const char* b : {"EnjoyYes", "EnjoyNotReally"}) EXPECT_TRUE(lists(screen, "buttons:", b)) << b << "\n" << screen;
    EXPECT_TRUE(lists(screen, "panels:", "enjoySceen")) << screen;
    EXPECT_FALSE(lists(screen, "buttons:", "PlayLevelBtn")) << "the home screen is under the prompt\n" << screen;
    EXPECT_NE(screen.find("EnjoyTitle: Are you enjoying Mirevale?"), std::string::npos) << screen;

    ASSERT_EQ(run("press EnjoyNotReally"), "pressed EnjoyNotReally\n");
    screen = look();
    EXPECT_TRUE(lists(screen, "buttons:", "FeedbackOkSure")) << screen;
    ASSERT_EQ(run("press FeedbackNoThanks"), "pressed FeedbackNoThanks\n") << screen;
    // The new chapter's popup comes with the prompt; its close does not ask again.
    for (int i = 0; i < 10 && !lists(screen = look(), "buttons:", "EpisodeUnlockClose"); ++i) run("wait 0.5");
    ASSERT_TRUE(lists(screen, "buttons:", "EpisodeUnlockClose")) << screen;
    run("press EpisodeUnlockClose");
    run("wait 2");
    EXPECT_FALSE(lists(look(), "buttons:", "EnjoyNotNow")) << "asked twice at one level end";
    ASSERT_TRUE(home()) << look();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RateInfo", 0), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalShowCount", 0), 1);
}

}  // namespace

namespace {

// A whole game as a person plays it, through console commands only: what to
// press and where to tap comes from what look prints and from the level's own
// hit areas.
struct Session : Player {
    // From home into a running round: the start popup, the name popup of the
    // second level, the mode's popup, then the countdown.
    void startRound() {
        ASSERT_TRUE(lists(look(), "buttons:", "PlayLevelBtn")) << look();
        ASSERT_EQ(run("press PlayLevelBtn"), "pressed PlayLevelBtn\n") << look();
        for (int i = 0; i < 40; ++i) {
            const std::string screen = look();
            if (lists(screen, "buttons:", "UserNameContinue")) {
                run("type UserNameInputField Pat");
                run("press UserNameContinue");
            } else if (lists(screen, "buttons:", "ConfirmPlayBtn")) {
                run("press ConfirmPlayBtn");
            } else if (lists(screen, "buttons:", "InfoPlayBtn")) {
                run("press InfoPlayBtn");
            } else if (lists(screen, "buttons:", "PauseBtn") && !lists(screen, "panels:", "CountDownScreen")) {
                run("wait 1");  // the round takes taps once its countdown is gone
                return;
            }
            run("wait 1");
        }
        FAIL() << "no round started:\n" << look();
    }
    // Taps each difference still to find, a second apart (sooner would be a
    // double tap, a zoom), until the round ends.
    void winRound() {
        for (int i = 0; i < 30; ++i) {
            const auto left = differences();
            const std::string screen = look();
            if (left.empty() || !lists(screen, "panels:", "GameplayScreen") || lists(screen, "buttons:", "WinContinue")) break;
            run("tap " + std::to_string(left[0].first) + " " + std::to_string(left[0].second));
            run("wait 1");
        }
        for (int i = 0; i < 20 && !lists(look(), "buttons:", "WinContinue"); ++i) run("wait 1");
        ASSERT_TRUE(lists(look(), "buttons:", "WinContinue")) << look();
    }
    // What the shot draws in the round (its texts, the names of buttons without
    // a caption, the check boxes) lies within the screen, and no two labels
    // overlap but a caption on its own button.
    std::string layoutFaults() {
        std::vector<const engine::GameObject*> labels;
        std::string faults;
        auto inside = [](const ScreenRect& r) {
            return r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= 1080.5f && r.y + r.h <= 1920.5f;
        };
        auto describe = [](const engine::GameObject* g) {
            const ScreenRect r = screenRectOf(g);
            return g->name + " at " + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) +
                   " size " + std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h));
        };
        std::function<void(const engine::GameObject*)> walk = [&](const engine::GameObject* g) {
            if (!isVisible(g)) return;
            const bool boxRow = g->parent() && g->parent()->name.rfind("FindObjParent", 0) == 0;
            if (boxRow && !inside(screenRectOf(g))) faults += "off the screen: " + describe(g) + "\n";
            const auto* t = g->GetComponent<engine::Text>();
            const bool text = t && t->isActiveAndEnabled() && !t->visibleText().empty();
            const auto* b = g->GetComponent<engine::Button>();
            bool captioned = false;
            if (b)
                for (auto* c : g->GetComponentsInChildren<engine::Text>())
                    captioned = captioned || (c->isActiveAndEnabled() && !c->visibleText().empty());
            if ((text || (b && b->isActiveAndEnabled() && !captioned)) && !coveredBy(g)) labels.push_back(g);
            for (auto* c : g->children()) walk(c);
        };
        const engine::GameObject* round = nullptr;
        std::function<void(const engine::GameObject*)> find = [&](const engine::GameObject* g) {
            if (round || !isVisible(g)) return;
            if (g->name == "GameplayScreen") round = g;
            for (auto* c : g->children()) find(c);
        };
        for (auto* r : game->engine().scene().roots()) find(r);
        if (!round) return "no round is shown";
        walk(round);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const ScreenRect a = screenRectOf(labels[i]);
            if (!inside(a)) faults += "off the screen: " + describe(labels[i]) + "\n";
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                if (labels[i]->IsChildOf(labels[j]) || labels[j]->IsChildOf(labels[i])) continue;
                const ScreenRect b = screenRectOf(labels[j]);
                const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
                const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
                if (w > 1 && h > 1) faults += "overlap: " + describe(labels[i]) + " and " + describe(labels[j]) + "\n";
            }
        }
        return faults;
    }
};

TEST_F(Session, PlaysTheWholeGameFromTheConsole) {
    // A new player: the welcome screen, the tutorial by taps and the zoom, then
    // the rest of the first level found alone.
    ASSERT_NO_FATAL_FAILURE(playTutorial("wait 1"));
    run("wait 2");
    ASSERT_NO_FATAL_FAILURE(winRound());
    ASSERT_TRUE(home()) << look();

    // Level 2: a pause and its way back, a wrong tap, then every difference.
    ASSERT_NO_FATAL_FAILURE(startRound());
    EXPECT_EQ(layoutFaults(), "");
    ASSERT_EQ(run("press PauseBtn"), "pressed PauseBtn\n");
    run("wait 1");
    EXPECT_EQ(line(look(), "buttons:"), "buttons: PauseResumeBtn PauseLeaveBtn");
    ASSERT_EQ(run("press PauseResumeBtn"), "pressed PauseResumeBtn\n");
    run("wait 1");
    const std::string miss = emptySpot();
    ASSERT_FALSE(miss.empty());
    run("tap " + miss);
    run("wait 1");
    EXPECT_NE(line(look(), "feedback:").find("wrong tap at " + miss), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(winRound());
    // Home while the win's rewards still count in: the play button says so
    // rather than taking a press it ignores.
    ASSERT_EQ(run("press WinContinue"), "pressed WinContinue\n");
    run("wait 0.5");
    EXPECT_EQ(run("press PlayLevelBtn"), "\"PlayLevelBtn\" cannot be pressed now\n") << look();
    EXPECT_FALSE(lists(look(), "buttons:", "PlayLevelBtn")) << look();
    ASSERT_TRUE(home()) << look();
    EXPECT_NE(look().find("levelBtnText: Level 3"), std::string::npos) << look();

    // Level 3 lost to the opponent, then retried and won.
    ASSERT_NO_FATAL_FAILURE(startRound());
    for (int i = 0; i < 30 && !lists(look(), "buttons:", "FailRetryBtn"); ++i) run("wait 10");
    ASSERT_TRUE(lists(look(), "buttons:", "FailRetryBtn")) << look();
    ASSERT_EQ(run("press FailRetryBtn"), "pressed FailRetryBtn\n");
    for (int i = 0; i < 10 && (!lists(look(), "buttons:", "PauseBtn") || lists(look(), "panels:", "CountDownScreen")); ++i)
        run("wait 1");
    run("wait 1");
    ASSERT_NO_FATAL_FAILURE(winRound());
    ASSERT_TRUE(home()) << look();

    // Level 4, six differences: the board and its check boxes within the screen.
    ASSERT_NO_FATAL_FAILURE(startRound());
    EXPECT_EQ(layoutFaults(), "");
    // Nothing of the start popup under the round shows through it.
    const engine::GameObject* startTitle = game->engine().scene().FindIncludingInactive("CheckWithText");
    ASSERT_NE(startTitle, nullptr);
    EXPECT_EQ(textPixelsIn(*console, dir.path, screenRectOf(startTitle)), 0);
    ASSERT_NO_FATAL_FAILURE(winRound());
    ASSERT_TRUE(home()) << look();

    // Level 5 hides six objects in one picture, each listed by its name.
    ASSERT_NO_FATAL_FAILURE(startRound());
    const std::string screen = look();
    for (const char* item : {"  FindFish: Fish", "  FindKite: Kite"})
        EXPECT_NE(screen.find(item), std::string::npos) << item << "\n" << screen;
    EXPECT_EQ(layoutFaults(), "");
    ASSERT_NO_FATAL_FAILURE(winRound());
    ASSERT_TRUE(home()) << look();
    EXPECT_NE(look().find("levelBtnText: Level 6"), std::string::npos) << look();

    EXPECT_TRUE(console->execute("quit").quit);
}

// A player past the first level with darts in stock and the boosters
// introduced: the dart's markers are rings over the items they mark, which
// look names and a shot draws.
struct DartPlayer : Session {
    void SetUp() override {
        game = std::make_unique<Game>(apptest::optionsFor(dir.path));
        engine::PlayerPrefs::SetInt("IsWelcomeScreen", 1);
        engine::PlayerPrefs::SetInt("LEVELREACHED", 1);
        engine::PlayerPrefs::SetInt("TotalDirt", 3);
        engine::PlayerPrefs::SetInt("TotalTimer", 3);
        engine::PlayerPrefs::SetString(
            "boardingDataString123",
            R"({"isObject":true,"isfingertap":false,"isZoom":true,"isHint":true,"isFindbyown":true,"isStarbox":true,)"
            R"("IfInfoComplete":true,"isTimerInfoPanelShown":true,"IsLockTimer":true,"isDirtInfoPanelShown":true,)"
            R"("IsLockDart":true,"IsLevelChestOpen":false,"IsStarChestOpen":false,"levelStars":[]})");
        game->start();
        console = std::make_unique<Console>(game->engine());
    }
    // The pixels of a shot around a point (a square of `side`) that show the
    // marker's yellow and did not in the shot `before`.
    static int newYellowPixels(const engine::Texture2D& before, const engine::Texture2D& after, int x, int y, int side) {
        auto yellow = [](engine::Color c) { return c.r > 0.78f && c.g > 0.62f && c.b < 0.32f; };
        int n = 0;
        for (int py = std::max(0, y - side / 2); py < std::min(after.height(), y + side / 2); ++py)
            for (int px = std::max(0, x - side / 2); px < std::min(after.width(), x + side / 2); ++px) {
                const int row = after.height() - 1 - py;
                if (yellow(after.GetPixel(px, row)) && !yellow(before.GetPixel(px, row))) ++n;
            }
        return n;
    }
};

TEST_F(DartPlayer, TheDartsMarkersAreListedByLookAndDrawnInAShot) {
    ASSERT_TRUE(apptest::fastUntil(*game, [&] { return lists(look(), "buttons:", "PlayLevelBtn"); }, 90)) << look();
    ASSERT_NO_FATAL_FAILURE(startRound());
    const fs::path before = dir.path / "before.png", after = dir.path / "after.png";
    ASSERT_EQ(run("shot " + before.string()), "wrote " + before.string() + "\n");
    ASSERT_EQ(run("press DirtBtn"), "pressed DirtBtn\n") << look();
    run("wait 0.5");
    std::string screen = look();
    int x = 0, y = 0;
    ASSERT_TRUE(pointer(screen, "Hints", x, y)) << screen;
    ASSERT_EQ(run("shot " + after.string()), "wrote " + after.string() + "\n");
    auto a = readShot(before), b = readShot(after);
    ASSERT_TRUE(a && b);
    EXPECT_GT(newYellowPixels(*a, *b, x, y, 260), 1000) << "the ring about " << x << " " << y;
    // The marked item found, the dart marks the next one a second later.
    run("tap " + std::to_string(x) + " " + std::to_string(y));
    run("wait 1.5");
    screen = look();
    int x2 = 0, y2 = 0;
    ASSERT_TRUE(pointer(screen, "Hints", x2, y2)) << screen;
    EXPECT_TRUE(x2 != x || y2 != y) << screen;
    EXPECT_NE(screen.find("you found one"), std::string::npos) << screen;
}

// A returning player at the butterfly's level: five minutes at home bring a
// butterfly; pressed, it offers coins for a video, and the video pays them.
struct ButterflyPlayer : Player {
    void SetUp() override {
        game = std::make_unique<Game>(apptest::optionsFor(dir.path));
        engine::PlayerPrefs::SetInt("IsWelcomeScreen", 1);
        engine::PlayerPrefs::SetInt("LEVELREACHED", 8);
        game->start();
        console = std::make_unique<Console>(game->engine());
    }
};

TEST_F(ButterflyPlayer, TheButterflysOfferAndRewardAreReachedByPress) {
    std::string screen;
    for (int i = 0; i < 40 && !lists(screen = look(), "buttons:", "Butterfly"); ++i) run("wait 10");
    ASSERT_TRUE(lists(screen, "buttons:", "Butterfly")) << screen;
    const int coins = engine::PlayerPrefs::GetInt("TotalCoin", 200);
    ASSERT_EQ(run("press Butterfly"), "pressed Butterfly\n");
    screen = look();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(screen, m, std::regex("butterFlyRewardCoinText: (\\d+) coins"))) << screen;
    const int reward = std::stoi(m[1]);
    EXPECT_FALSE(lists(screen, "buttons:", "PlayLevelBtn")) << "the offer covers the home screen\n" << screen;
    ASSERT_EQ(run("press ButterflyWatchVideo"), "pressed ButterflyWatchVideo\n") << screen;
    run("wait 1");
    screen = look();
    ASSERT_TRUE(lists(screen, "buttons:", "ButterflyGetReward")) << screen;
    EXPECT_NE(screen.find("getRewardCoinText: " + std::to_string(reward) + " coins"), std::string::npos) << screen;
    run("press ButterflyGetReward");
    run("wait 6");
    screen = look();
    EXPECT_TRUE(lists(screen, "buttons:", "PlayLevelBtn")) << screen;
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalCoin", 200), coins + reward) << screen;
}

}  // namespace

// After the first won level the level's offer is the player's: the home
// screen lists its button with a running countdown, and its card shows the
// contents and prices.
TEST_F(Player, AfterTheFirstWinTheHomeShowsTheLevelsOfferWithItsCountdownAndPrices) {
    {
        Autoplay bot(game->engine(), 1, std::cout);
        for (int i = 0; i < 60 * 600 && !bot.finished(); ++i) {
            frames(1.0 / 60.0);
            bot.tick();
        }
        ASSERT_TRUE(bot.finished());
    }
    ASSERT_TRUE(home()) << look();  // the card opened by itself after the win and was closed
    std::string screen = look();
    ASSERT_TRUE(lists(screen, "buttons:", "LimitedItemOffer(Clone)")) << screen;
    std::smatch first, later;
    ASSERT_TRUE(std::regex_search(screen, first, std::regex("LimitedItemOfferTimer: (\\d+:\\d\\d:\\d\\d)"))) << screen;
    const std::string before = first[1].str();
    run("wait 2");
    screen = look();
    ASSERT_TRUE(std::regex_search(screen, later, std::regex("LimitedItemOfferTimer: (\\d+:\\d\\d:\\d\\d)"))) << screen;
    EXPECT_LT(later[1].str(), before);  // counting down

    run("press LimitedItemOffer(Clone)");
    const std::string card = look();
    EXPECT_NE(card.find("titleText: Starter Offer"), std::string::npos) << card;
    EXPECT_NE(card.find("coinRewardText: x500"), std::string::npos) << card;
    EXPECT_NE(card.find("OriginalPrice: $9.98"), std::string::npos) << card;
    EXPECT_NE(card.find("DiscountedPrice: $4.99"), std::string::npos) << card;
    EXPECT_TRUE(lists(card, "buttons:", "LimitedOfferBuy")) << card;
}

namespace {

// A member at the console: the team tab opens on the chat screen, a line goes
// out through the touch keyboard and shows after the next history poll.
struct TeamMember : apptest::GameTest {
    std::string run(Console& console, const std::string& line) {
        Console::Result r = console.execute(line);
        frames(r.waitSeconds > 0 ? r.waitSeconds : 1.0 / 60.0);
        return r.output;
    }
};

TEST_F(TeamMember, ChatsAndAsksForLivesFromTheConsole) {
    game.reset();
    game = std::make_unique<Game>(apptest::optionsFor(dir.path, 1, true));
    game->start();
    {
        Console console(game->engine());
        run(console, "wait 20");
        engine::PlayerPrefs::SetInt("LEVELREACHED", 11);
        run(console, "press TestGroupOptionsButton");
        run(console, "type TestGroupName Owls");
        ASSERT_EQ(run(console, "press TestCreateGroupButton"), "pressed TestCreateGroupButton\n");
        run(console, "wait 3");
    }
    // The next start reads the membership and connects the team chat.
    game.reset();
    game = std::make_unique<Game>(apptest::optionsFor(dir.path));
    game->start();
    Console console(game->engine());
    run(console, "wait 20");
    // This player has not confirmed the welcome page, which covers the home screen.
    ASSERT_EQ(run(console, "press WelcomeConfirm"), "pressed WelcomeConfirm\n");
    run(console, "wait 1");
    ASSERT_EQ(run(console, "press TeamTab"), "pressed TeamTab\n");
    run(console, "wait 4");
    ASSERT_EQ(run(console, "press TeamChatTab"), "pressed TeamChatTab\n");
    EXPECT_EQ(run(console, "type keyboard Hi"), "no touch keyboard is open\n");
    ASSERT_EQ(run(console, "press ChatSendButton"), "pressed ChatSendButton\n");
    EXPECT_EQ(run(console, "type keyboard Hello"), "keyboard done with \"Hello\"\n");
    run(console, "wait 4");
    std::string screen = run(console, "look");
    EXPECT_NE(screen.find("msgText: Hello"), std::string::npos) << screen;
    ASSERT_EQ(run(console, "press AskLifeButton"), "pressed AskLifeButton\n");
    run(console, "wait 3");
    screen = run(console, "look");
    EXPECT_NE(screen.find("scoreText: 0/5"), std::string::npos) << screen;
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "chatPanelContentPanrent"));
    EXPECT_TRUE(screen.find("askLifeTimerText: 4h 0mins") != std::string::npos ||
                screen.find("askLifeTimerText: 3h 59mins") != std::string::npos)
        << screen;
}

}  // namespace
