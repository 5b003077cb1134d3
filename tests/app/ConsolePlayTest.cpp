// A person at the console: every step goes through Console commands only,
// and what to tap is read from what `look` prints.
#include <gtest/gtest.h>

#include <ctime>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "app/Console.h"
#include "game/play/IsHiddenObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "server/Server.h"
#include "tests/app/GameFixture.h"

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
};

// The whole first level's tutorial by hand, with a long pause before each step:
// each step waits for the player, and the zoom it asks for is a console command.
TEST_F(Player, FinishesTheTutorialByTapsAndTheZoomWaitingAsLongAsItLikes) {
    run("wait 20");
    ASSERT_TRUE(lists(look(), "buttons:", "WelcomeConfirm")) << look();
    ASSERT_EQ(run("press WelcomeConfirm"), "pressed WelcomeConfirm\n");
    run("wait 3");
    std::string screen = look();
    int x = 0, y = 0;
    ASSERT_TRUE(pointer(screen, "TapFinger", x, y)) << screen;
    EXPECT_NE(screen.find("Tap here"), std::string::npos) << screen;
    run("wait 60");  // longer than any hint clock of the round: the finger stays where it was read
    run("tap " + std::to_string(x) + " " + std::to_string(y));
    run("wait 1");
    screen = look();
    EXPECT_EQ(count(screen, "FindByYou"), 1) << screen;
    ASSERT_TRUE(pointer(screen, "PinchHand", x, y)) << screen;
    EXPECT_NE(screen.find("Zoom in on the picture"), std::string::npos) << screen;
    run("wait 60");
    EXPECT_EQ(run("zoom " + std::to_string(x) + " " + std::to_string(y) + " 2"), "zoomed ViewportUpper\n");
    run("wait 1");
    tapPointer("TapFinger");
    run("wait 1");
    screen = look();
    EXPECT_EQ(count(screen, "FindByYou"), 2) << screen;
    EXPECT_NE(screen.find("Press the hint button"), std::string::npos) << screen;
    run("wait 60");
    ASSERT_EQ(run("press HintBtn"), "pressed HintBtn\n") << look();
    run("wait 1");
    tapPointer("Hints");
    run("wait 2");
    screen = look();
    EXPECT_EQ(count(screen, "FindByYou"), 3) << screen;
    ASSERT_TRUE(lists(screen, "panels:", "FindOwnWay")) << screen;
    EXPECT_EQ(run("press FindOwnWayBtn"), "pressed FindOwnWayBtn\n");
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
    for (const char* command : {"look", "press NAME", "tap X Y", "zoom X Y FACTOR", "type NAME TEXT", "wait SECONDS",
                                "shot FILE.png", "help", "quit"}) {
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
    // The centres of the round's hit areas in the upper picture (not found yet, or all).
    std::vector<std::pair<int, int>> differences(bool found = false) {
        std::vector<std::pair<int, int>> at;
        for (auto* area : game->engine().scene().FindObjectsOfType<IsHiddenObject>()) {
            if ((area->isFound() && !found) || area->parentCollider != "ViewportUpper" || !isVisible(area->gameObject())) continue;
            ScreenRect r = screenRectOf(area->gameObject());
            at.emplace_back(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
        }
        return at;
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
TEST_F(Player, ShotDrawsTheTextsWhereTheyStand) {
    ASSERT_TRUE(consoletext::available()) << "fonts-dejavu-core is not installed";
    run("wait 20");
    ASSERT_TRUE(lists(look(), "panels:", "welcomScreen")) << look();
    const fs::path with = dir.path / "with.png", without = dir.path / "without.png";
    std::string error;
    ASSERT_TRUE(console->screenshot(with.string(), &error, true)) << error;
    ASSERT_TRUE(console->screenshot(without.string(), &error, false)) << error;
    auto read = [](const fs::path& f) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return engine::Texture2D::decode(bytes.str());
    };
    auto a = read(with), b = read(without);
    ASSERT_TRUE(a && b);
    engine::GameObject* title = game->engine().scene().Find("WelcomeTitle");
    ASSERT_NE(title, nullptr);
    ScreenRect r = screenRectOf(title);
    int differing = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
            engine::Color p = a->GetPixel(x, a->height() - 1 - y), q = b->GetPixel(x, b->height() - 1 - y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.1f) ++differing;
        }
    EXPECT_GT(differing, 50);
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
    for (const char* text : {"CHAPTER 3:", "Sunken Temple", "Lvl 21-30", "CHAPTER 2:", "Lvl 11-20"})
        EXPECT_NE(map.find(text), std::string::npos) << text << "\n" << map;
    EXPECT_FALSE(lists(map, "buttons:", "PlayLevelBtn")) << "the map covers the home screen";
    EXPECT_EQ(run("press LevelMapCloseBtn"), "pressed LevelMapCloseBtn\n");
    run("wait 0.2");
    EXPECT_TRUE(lists(look(), "buttons:", "PlayLevelBtn")) << look();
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
