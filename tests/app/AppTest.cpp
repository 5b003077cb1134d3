/*
 * Checks the game from the outside and from within. Some tests start the built binary as a child
 * process on a temporary data folder, then judge it by its exit status, its "level ..." lines and
 * the files it left there. The others build a Game in this process, step its engine by hand and
 * drive it through Console text commands or the Autoplay bot, reading results from the console's
 * screen text and the stored preferences. Where a test needs a returning player, it writes the
 * preferences after constructing the Game and before start(). Nothing moves between steps, so a
 * command's effect is looked for after some frames have been run.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Console.h"
#include "app/Game.h"
#include "platform/ads/Ads.h"
#include "platform/backend/Embedded.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/UI.h"
#include "platform/engine/Preferences.h"
#include "server/Server.h"
#include "server/Store.h"
#include "tests/app/GameFixture.h"

namespace fs = std::filesystem;

namespace {

using apptest::TempDir;

// Result of one child run. exitCode stays -1 when the program could not be started or did not exit
// by itself, for example when a signal ended it, so a check against a real status fails in those
// cases.
struct ProgramRun {
    int exitCode = -1;
    // Holds standard output and standard error together, in the order they reached the pipe.
    std::string out;
};

// Runs the program with arguments, standard input from /dev/null, and collects what it prints.
ProgramRun runProgram(const std::vector<std::string>& args) {
    // MIREVALE_BINARY is a macro the build must define as a string with the program's path.
    std::string cmd = std::string(MIREVALE_BINARY);
    // The single quotes keep an argument with spaces in one piece for the shell; an argument must
    // not itself contain a single quote.
    for (auto& a : args) cmd += " '" + a + "'";
    // Joining standard error to the pipe lets the tests find usage and stop messages in out as
    // well.
    cmd += " </dev/null 2>&1";
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // The pipe is read to its end before this call, so a child with much output is never left
    // blocked on a full pipe. pclose then waits for the child and returns its wait status, which
    // is not yet the exit code.
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Picks the lines that begin with "level " and keeps their order, so index i is the i-th level
// reported in the run. rfind with position 0 can match only at the start, which makes it a prefix
// test.
std::vector<std::string> levelLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string l;
    while (std::getline(in, l))
        if (l.rfind("level ", 0) == 0) lines.push_back(l);
    return lines;
}

// Three runs show where progress lives: two on one folder continue from level 3 to level 4, while
// a run on another folder starts at level 1 with the same seed.
TEST(Program, AutoplayWinsThreeLevelsThenContinuesAndASecondFolderIsASecondPlayer) {
    TempDir first, second;
    ProgramRun a = runProgram({"--data", first.path.string(), "--autoplay", "3", "--fast", "--seed", "1"});
    ASSERT_EQ(a.exitCode, 0) << a.out;
    auto lines = levelLines(a.out);
    ASSERT_EQ(lines.size(), 3u) << a.out;
    for (int i = 0; i < 3; ++i) {
        // The space after the number matters: "level 1 " does not match a line for level 10.
        EXPECT_EQ(lines[i].rfind("level " + std::to_string(i + 1) + " ", 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find("result won"), std::string::npos) << lines[i];
    }
    // The login asks the back-end balances, and a new player gets the title's starting ones.
    std::ifstream logFile(first.path / "mirevale.log");
    // Reads the whole log at once, since the text looked for may be anywhere in it.
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    // The text stops after the second balance, so further currencies in the answer do not affect
    // the check.
    EXPECT_NE(log.find(R"(Successfully executed loadVirtualCurrency {"response":{"CO":"200","LF":"5",)"),
              std::string::npos);
    EXPECT_EQ(log.find("TradeSystemController request failed"), std::string::npos);

    // Same folder and seed as the first run; only the saved data can make this one begin at level
    // 4.
    ProgramRun b = runProgram({"--data", first.path.string(), "--autoplay", "1", "--fast", "--seed", "1"});
    ASSERT_EQ(b.exitCode, 0) << b.out;
    auto again = levelLines(b.out);
    ASSERT_EQ(again.size(), 1u) << b.out;
    EXPECT_EQ(again[0].rfind("level 4 ", 0), 0u) << again[0];

    ProgramRun c = runProgram({"--data", second.path.string(), "--autoplay", "1", "--fast", "--seed", "1"});
    ASSERT_EQ(c.exitCode, 0) << c.out;
    auto fresh = levelLines(c.out);
    ASSERT_EQ(fresh.size(), 1u) << c.out;
    EXPECT_EQ(fresh[0].rfind("level 1 ", 0), 0u) << fresh[0];
}

// Under --fast the back-end's clock runs with game time, so each won level's
// claims (the member level, the saved progress) are taken as the rounds are
// played, in a run and in the next one on the same folder.
TEST(Program, TheBackEndTakesTheLevelsAFastRunWins) {
    TempDir dir;
    // Opens the server on the folder after the child has exited and reads the member level it
    // stored. It gives -1 when no listed player has a Device identity, and 0 when that player's
    // data is no JSON object or has no "Level", so each failure differs from the expected 4 and 6.
    auto serverLevels = [&] {
        server::Server srv(server::ServerConfig::inDataFolder(dir.path.string()));
        return srv.withStore([](server::Store& s) {
            std::vector<std::string> ids;
            // The leaderboard serves as the list of player ids here; at most its first 100 entries
            // are looked at.
            for (const auto& e : s.leaderboard("ArenaMMR", 0, 100)) ids.push_back(e.playerId);
            for (const auto& [id, kinds] : s.identityKindsOf(ids)) {
                // Players without a Device identity are passed over; the first one that has it is
                // taken as the program's player.
                if (!kinds.count(server::IdentityKind::Device)) continue;
                auto data = s.getData(id, server::DataSpace::ReadOnly, {"PlayerData"});
                // Parsing without exceptions turns missing or broken text into a value that is not
                // an object, which the next line maps to 0.
                auto member = engine::Json::parse(data["PlayerData"].value, nullptr, false);
                return member.is_object() ? member.value("Level", 0) : 0;
            }
            return -1;
        });
    };
    ASSERT_EQ(runProgram({"--data", dir.path.string(), "--autoplay", "3", "--fast", "--seed", "1"}).exitCode, 0);
    // The stored level is one above the levels won: 3 wins give 4, and the 2 wins of the next run
    // give 6.
    EXPECT_EQ(serverLevels(), 4);
    ASSERT_EQ(runProgram({"--data", dir.path.string(), "--autoplay", "2", "--fast", "--seed", "2"}).exitCode, 0);
    EXPECT_EQ(serverLevels(), 6);
}

// A stuck bot must end the process with a status of its own, 3, which differs from success (0) and
// from a refused option (2).
TEST(Program, AutoplayThatCannotGoOnExitsWithStatusThreeAndSaysWhy) {
    TempDir dir;
    ProgramRun r = runProgram({"--data", dir.path.string(), "--offline", "--autoplay", "1", "--fast", "--seed", "1"});
    EXPECT_EQ(r.exitCode, 3) << r.out;
    EXPECT_NE(r.out.find("autoplay stopped: no progress for 120 s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("restartBtn"), std::string::npos) << r.out;  // what the screen showed
}

// Reads the number after " coins " in a level line, or -1 when the line has none. The 7 is the
// length of " coins ", and stoi stops at the first character after the digits: "... coins 220 ..."
// gives 220.
int coinsOf(const std::string& line) {
    const auto at = line.find(" coins ");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + 7));
}

// Plays far enough to pass both chests, then compares the coins the program printed with what it
// saved.
TEST(Program, AutoplayPastTheStarChestAndTheLevelChestKeepsItsCoinsInTheStore) {
    TempDir dir;
    ProgramRun run = runProgram({"--data", dir.path.string(), "--autoplay", "12", "--fast", "--seed", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto lines = levelLines(run.out);
    ASSERT_EQ(lines.size(), 12u) << run.out;
    for (const auto& l : lines) EXPECT_NE(l.find("result won"), std::string::npos) << l;

    // The star chest opens once 20 stars are in (after the seventh level):
    // its prize is the only change of the coins in this run.
    std::vector<int> rises;
    // Compares each line with the one before, so the list holds changes and not balances: 200,
    // 200, 250 gives one entry, 50. A loss would be listed too, as a negative number, and fail the
    // checks below.
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (coinsOf(lines[i]) != coinsOf(lines[i - 1])) rises.push_back(coinsOf(lines[i]) - coinsOf(lines[i - 1]));
    ASSERT_EQ(rises.size(), 1u) << run.out;
    // The prize may be any of these three amounts, so the test does not depend on which one the
    // seed draws.
    EXPECT_TRUE(rises[0] == 20 || rises[0] == 50 || rises[0] == 100) << rises[0];

    // Opens the preferences file directly once the child has ended, so only values that were
    // really written to disk count.
    engine::Preferences store((dir.path / "prefs.sqlite").string());
    EXPECT_EQ(store.GetInt("TotalCoin", -1), coinsOf(lines.back()));
    // The default is 0, so a missing key passes as well as a stored zero.
    EXPECT_EQ(store.GetInt("CoinCountUpOwed", 0), 0);
    EXPECT_EQ(store.GetInt("LEVELREACHED", -1), 12);
    // The level chest at index 11 was offered, claimed and granted once.
    EXPECT_EQ(store.GetString("isLvlChestClaim", ""), "YES");
    // The closing bracket right after 11 makes this match only a list with that single index; a
    // second grant in the list would break it.
    EXPECT_NE(store.GetString("boardingDataString123", "").find("\"levelStars\":[11]"), std::string::npos);
}

TEST(Program, UnknownOptionIsRefusedWithUsage) {
    ProgramRun r = runProgram({"--bogus"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("usage:"), std::string::npos);
}

using ConsoleFixture = apptest::GameTest;

// First start with nothing saved: the welcome button must appear within 30 seconds of game time
// and be gone one second after it is pressed.
TEST_F(ConsoleFixture, LookShowsTheWelcomeScreenOfAFirstRunAndPressLeadsOn) {
    Console console(game->engine());
    ASSERT_TRUE(game->engine().advanceUntil([&] { return console.look().find("WelcomeConfirm") != std::string::npos; }, 30));
    auto r = console.execute("press WelcomeConfirm");
    EXPECT_EQ(r.output, "pressed WelcomeConfirm\n");
    game->engine().advance(1);
    EXPECT_EQ(console.look().find("WelcomeConfirm"), std::string::npos);
}

// Checks the exact answer to bad input, including both sides of the allowed wait range, and that
// none of it alters the screen.
TEST_F(ConsoleFixture, UnknownCommandsAndNamesChangeNothing) {
    Console console(game->engine());
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"dance", "unknown command \"dance\"; type help\n"},
        {"press NoSuchButton", "no button named \"NoSuchButton\" is shown; try look\n"},
        {"type NoSuchField abc", "no input field named \"NoSuchField\" is shown; try look\n"},
        {"tap x y", "usage: tap X Y\n"},
        {"wait -1", "usage: wait SECONDS (0 to 3600)\n"},
        {"wait 3601", "usage: wait SECONDS (0 to 3600)\n"},
    };
    // Taken before the bad commands and compared after them; a refused wait that let time pass
    // could show up here as well.
    std::string before = console.look();
    for (auto& c : cases) EXPECT_EQ(console.execute(c.line).output, c.expected) << c.line;
    EXPECT_EQ(console.look(), before);
    EXPECT_TRUE(console.execute("quit").quit);
}

// A press by name obeys what lies on top: the covered button is refused with the cover's name, and
// look leaves it out too.
TEST_F(ConsoleFixture, AButtonUnderTheSplashCoverCannotBePressedThroughIt) {
    Console console(game->engine());
    // Short enough for the loading cover to be still up when the press is tried.
    game->engine().advance(0.2);
    EXPECT_EQ(console.execute("press PlayLevelBtn").output, "\"PlayLevelBtn\" is covered by splaceLoadingScreen\n");
    EXPECT_EQ(console.look().find("PlayLevelBtn"), std::string::npos);
}

// Notes what each released touch lands on, the way the game's own tap handlers look.
struct TouchProbe : engine::Behaviour {
    // One entry per release, in order; an empty string means the touch landed on nothing.
    std::vector<std::string> hits;
    void Update() override {
        // True only in the frame of the release, so one tap adds one entry however many frames
        // run.
        if (!engine::Input::GetMouseButtonUp(0)) return;
        auto* cam = engine::Camera::main();
        if (!cam) return;
        auto world = cam->ScreenToWorldPoint(engine::Vector3(engine::Input::mousePosition()));
        // A ray with no direction tests just the point itself.
        auto hit = engine::Physics2D::Raycast(world.xy(), engine::Vector2{0, 0});
        hits.push_back(hit ? hit.name() : "");
    }
};

TEST_F(ConsoleFixture, TapTouchesTheHitAreaAtThatScreenPointAndTypeDropsTheSeparatingSpace) {
    Console console(game->engine());
    game->engine().advance(1);
    auto* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    engine::GameObject* area = game->engine().scene().CreateObject("ProbeArea");
    // Placed by converting the same screen point that is tapped below, so the area lies under the
    // tap whatever the camera shows.
    area->transform.localPosition = cam->ScreenToWorldPoint(engine::Vector3(200, 700));
    auto* box = area->AddComponent<engine::BoxCollider2D>();
    box->size = {40, 40};
    // A high order puts the probe in front of the screen's own hit areas at that point.
    box->sortingOrder = 1000;
    auto* probe = area->AddComponent<TouchProbe>();
    EXPECT_EQ(console.execute("tap 200 700").output, "tapped 200 700\n");
    // The tap is seen by behaviours only when frames run, so the probe is read after this step.
    game->engine().advance(0.1);
    EXPECT_EQ(probe->hits, std::vector<std::string>{"ProbeArea"});

    auto* field = game->engine().scene().CreateObject("ProbeField")->AddComponent<engine::InputField>();
    // Only the space after the field's name separates; the one inside "Ann Lee" belongs to the
    // text.
    EXPECT_EQ(console.execute("type ProbeField Ann Lee").output, "ProbeField now reads \"Ann Lee\"\n");
    EXPECT_EQ(field->text(), "Ann Lee");
}

TEST_F(ConsoleFixture, ShotWritesAPictureOfTheScreen) {
    Console console(game->engine());
    game->engine().advance(1);
    fs::path png = dir.path / "shot.png";
    auto r = console.execute("shot " + png.string());
    EXPECT_EQ(r.output, "wrote " + png.string() + "\n");
    ASSERT_TRUE(fs::exists(png));
    // Guards against an empty or cut-off file; the picture's content is not examined.
    EXPECT_GT(fs::file_size(png), 100u);
}

// Out of lives at level 4, the bot does what the no-lives panel lets a player
// do: refill with coins when it has enough, else watch the day's video, else
// wait for the next life while the countdown runs; then it plays on.
TEST(AutoplayOutOfLives, RefillsWithCoinsOrTheDaysVideoOrWaitsForTheNextLife) {
    // One starting state and its expected end. The refill costs 100 coins, so 200 leaves 100,
    // while 50 is too few and stays untouched in the other two cases.
    struct Case {
        const char* name;
        int coins;
        bool videoUsedToday;
        int minutesSinceLifeUsed;  // the next life comes 30 minutes after
        int coinsAfter;
        bool video;
    } cases[] = {
        {"coins", 200, false, 0, 100, false},
        {"video", 50, false, 0, 50, true},
        {"wait", 50, true, 29, 50, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;  // each game's engine has an ad service of its own
        Game game(apptest::optionsFor(dir.path));
        const engine::DateTime now = engine::DeviceClock::nowLocal();
        engine::PlayerPrefs::SetInt("IsWelcomeScreen", 1);
        // Three levels reached makes level 4 the next one, which the bot's output line must name.
        engine::PlayerPrefs::SetInt("LEVELREACHED", 3);
        engine::PlayerPrefs::SetInt("TotalLife", 0);
        engine::PlayerPrefs::SetInt("TotalCoin", c.coins);
        // The time is stored as text, counted back in seconds: 29 minutes is 1740 seconds ago,
        // which leaves about one minute of the 30 to wait.
        engine::PlayerPrefs::SetString("LastLifeUsedTime",
                                       engine::DateTime::fromUnix(std::time(nullptr) - 60 * c.minutesSinceLifeUsed).text());
        // The day is stored as one number, year, month, day: 7 March 2025 gives 20250000 + 300 + 7
        // = 20250307. Today's number marks the video as used up.
        if (c.videoUsedToday) engine::PlayerPrefs::SetInt("LastShowDate1", now.year() * 10000 + now.month() * 100 + now.day());
        game.start();
        std::ostringstream out;
        Autoplay bot(game.engine(), 1, out);
        // Well short of the half hour to the next life, unless it was nearly due.
        for (int i = 0; i < 60 * 300 && !bot.finished(); ++i) {
            // Frame first, then tick, so the bot decides on the screen as it now stands. The loop
            // allows 60 * 300 = 18000 frames, 300 seconds of game time.
            apptest::fastFrames(game, 1.0 / 60.0);
            bot.tick();
        }
        ASSERT_TRUE(bot.finished()) << Console(game.engine()).look();
        ASSERT_EQ(bot.exitCode(), 0) << bot.reason();
        EXPECT_EQ(out.str().rfind("level 4 ", 0), 0u) << out.str();
        EXPECT_NE(out.str().find("result won"), std::string::npos) << out.str();
        EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalCoin", -1), c.coinsAfter);
        // A life must be left after the win, whichever way it was gained.
        EXPECT_GE(engine::PlayerPrefs::GetInt("TotalLife", -1), 1);
        const auto& calls = ads::AdService::instance().calls();
        // Exact count, so the coin and wait cases also prove that no such video was shown.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowRewardedVideo NoMoreLife"), c.video ? 1 : 0);
    }
}

// A returning player with 4 lives and 200 coins: the home life button opens
// the add-lives panel with its countdown, and the coin refill fills the lives.
TEST(ConsoleLives, TheHomeLifeButtonOpensTheAddLivesPanelAndCoinsRefillTheLives) {
    TempDir dir;
    Game game(apptest::optionsFor(dir.path));
    engine::PlayerPrefs::SetInt("IsWelcomeScreen", 1);
    engine::PlayerPrefs::SetInt("LEVELREACHED", 3);
    engine::PlayerPrefs::SetInt("TotalLife", 4);
    engine::PlayerPrefs::SetInt("TotalCoin", 200);
    // Used 300 seconds ago, so about 25 of the 30 minutes remain. The timer checks match just the
    // leading "2", which holds while the test's own seconds pass.
    engine::PlayerPrefs::SetString("LastLifeUsedTime", engine::DateTime::fromUnix(std::time(nullptr) - 300).text());
    game.start();
    Console console(game.engine());
    auto shows = [&](const std::string& what) { return console.look().find(what) != std::string::npos; };
    ASSERT_TRUE(game.engine().advanceUntil([&] { return shows("HomeLifeBtn") && shows("lifeTimer: 2"); }, 60))
        << console.look();
    EXPECT_EQ(console.execute("press HomeLifeBtn").output, "pressed HomeLifeBtn\n");
    game.engine().advance(1.5);
    std::string panel = console.look();
    EXPECT_NE(panel.find("TotalLife: 4"), std::string::npos) << panel;
    EXPECT_NE(panel.find("Timertxt: 2"), std::string::npos) << panel;  // about 25 minutes to the next life
    EXPECT_EQ(console.execute("press AddLIfePurchess").output, "pressed AddLIfePurchess\n");
    game.engine().advance(0.5);
    // Full is 5 lives, and the refill takes 100 of the 200 coins though only one life was missing.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalLife", 0), 5);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalCoin", 0), 100);
    std::string home = console.look();
    EXPECT_NE(home.find("lifeTimer: Full"), std::string::npos) << home;
    EXPECT_EQ(home.find("AddLIfePurchess"), std::string::npos);
}

// A returning player at home: the shop button opens the shop page, whose
// tiles look lists; a coin tile buys its product through the app store and
// the grant's continue counts its coins in.
TEST(ConsoleShop, TheShopPageSellsACoinTileAndContinueCountsItsCoinsIn) {
    TempDir dir;
    GameOptions o;
    o.dataFolder = dir.path.string();
    o.seeded = true;
    o.seed = 1;
    Game game(o);
    engine::PlayerPrefs::SetInt("IsWelcomeScreen", 1);
    engine::PlayerPrefs::SetInt("LEVELREACHED", 3);
    engine::PlayerPrefs::SetInt("TotalCoin", 200);
    game.start();
    Console console(game.engine());
    // Frames with the back-end answering between them, for at most `seconds` of game time.
    auto until = [&](const std::function<bool()>& pred, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            game.backend().transport().waitIdle();
            game.engine().step(1.0f / 60);
            if (pred()) return true;
        }
        return false;
    };
    auto shows = [&](const std::string& what) { return console.look().find(what) != std::string::npos; };
    // The leading space keeps a longer name that merely ends in "ShopBtn" from matching.
    ASSERT_TRUE(until([&] { return shows(" ShopBtn"); }, 60)) << console.look();
    EXPECT_EQ(console.execute("press ShopBtn").output, "pressed ShopBtn\n");
    ASSERT_TRUE(until([&] { return shows("com.mirevale.coins500"); }, 5)) << console.look();
    const std::string page = console.look();
    EXPECT_NE(page.find("panels: ShopPage"), std::string::npos) << page;
    EXPECT_NE(page.find("coinText#1: 500"), std::string::npos) << page;
    EXPECT_NE(page.find("costText#5: $4.99"), std::string::npos) << page;
    EXPECT_NE(page.find("com.mirevale.bundle1"), std::string::npos) << page;

    EXPECT_EQ(console.execute("press com.mirevale.coins500").output, "pressed com.mirevale.coins500\n");
    ASSERT_TRUE(until([&] { return shows("PurchaseSuccessContinue"); }, 5)) << console.look();
    EXPECT_EQ(console.execute("press PurchaseSuccessContinue").output, "pressed PurchaseSuccessContinue\n");
    // Waits for the saved total, 200 + 500 = 700, and for the count on the screen together, since
    // either could be reached in an earlier frame than the other.
    EXPECT_TRUE(until([&] { return engine::PlayerPrefs::GetInt("TotalCoin", 0) == 700 && shows("coins 650 -> 700"); }, 10))
        << console.look();
    EXPECT_EQ(console.execute("press ShopPageClose").output, "pressed ShopPageClose\n");
    // One frame lets the closed page go and the home screen show before it is read.
    game.engine().step(1.0f / 60);
    EXPECT_NE(console.look().find("CoinTxt: 700"), std::string::npos) << console.look();
}

}  // namespace

TEST(ConsoleStory, FromHomeTheStoryButtonPlaysTheOpeningLinesByTapsThenShowsTheCase) {
    TempDir dir;
    // One level played first, so that the next start opens the home screen.
    ASSERT_EQ(runProgram({"--data", dir.path.string(), "--autoplay", "1", "--fast", "--seed", "1"}).exitCode, 0);
    Game game(apptest::optionsFor(dir.path));
    game.start();
    Console console(game.engine());
    // Everything from "buttons:" on, so that a name elsewhere in the screen text does not count.
    // The look must contain that word, or substr throws.
    auto buttons = [&] {
        const std::string look = console.look();
        return look.substr(look.find("buttons:"));
    };
    ASSERT_TRUE(game.engine().advanceUntil([&] { return buttons().find("StoryBtn") != std::string::npos; }, 60));
    EXPECT_EQ(console.execute("press StoryBtn").output, "pressed StoryBtn\n");
    // A tenth of a second leaves the first line half typed: its start is shown, its last word is
    // not yet. The first tap therefore completes the line instead of moving on.
    game.engine().advance(0.1);
    EXPECT_NE(console.look().find("DialogueLine(Clone): The"), std::string::npos);  // typing
    EXPECT_EQ(console.look().find("gone!"), std::string::npos);
    console.execute("tap 540 900");  // the whole line
    game.engine().advance(0.1);
    EXPECT_NE(console.look().find("The harbour clock is gone!"), std::string::npos);
    console.execute("tap 540 900");  // the next line
    // Nothing taps here, so the second line needs this full second to type itself out; the next
    // tap then ends the dialogue.
    game.engine().advance(1);
    EXPECT_NE(console.look().find("Then we look for it."), std::string::npos);
    console.execute("tap 540 900");  // the end
    game.engine().advance(0.1);
    const std::string look = console.look();
    EXPECT_NE(look.find("collectionHome"), std::string::npos) << look;
    EXPECT_NE(look.find("CaseProgressText: 0%"), std::string::npos) << look;
    EXPECT_NE(look.find(": Harbour"), std::string::npos) << look;
    EXPECT_EQ(buttons().find("StoryBtn"), std::string::npos);  // under the case screen
}

// The speakers' pictures carry buttons with nothing of their own to do: the
// dialogue goes on at any press of the pointer. A press of the speaker's
// button is a touch there, so it finishes the line, then goes on to the next.
TEST(ConsoleStory, APressOnTheSpeakersButtonGoesOnWithTheDialogue) {
    TempDir dir;
    Game game(apptest::optionsFor(dir.path));
    engine::PlayerPrefs::SetInt("IsWelcomeScreen", 1);
    engine::PlayerPrefs::SetInt("LEVELREACHED", 1);
    game.start();
    Console console(game.engine());
    // Gives the name of the speaker's button now listed, or an empty string when there is none.
    // Only the "buttons:" line is searched, and the space added at its end lets a name in last
    // place match with a space on both sides.
    auto speaker = [&] {
        const std::string look = console.look();
        const auto at = look.find("buttons:");
        const std::string buttons = look.substr(at, look.find('\n', at) - at) + " ";
        for (const char* name : {"Character1Btn", "Character2Btn"})
            if (buttons.find(std::string(" ") + name + " ") != std::string::npos) return std::string(name);
        return std::string();
    };
    ASSERT_TRUE(apptest::fastUntil(game, [&] { return console.look().find(" StoryBtn") != std::string::npos; }, 60))
        << console.look();
    ASSERT_EQ(console.execute("press StoryBtn").output, "pressed StoryBtn\n");
    apptest::fastFrames(game, 0.1);
    EXPECT_EQ(console.look().find("gone!"), std::string::npos) << "the first line is being typed";
    std::string who = speaker();
    ASSERT_FALSE(who.empty()) << console.look();
    EXPECT_EQ(console.execute("press " + who).output, "pressed " + who + "\n");
    apptest::fastFrames(game, 0.1);
    EXPECT_NE(console.look().find("The harbour clock is gone!"), std::string::npos) << console.look();
    // Asked again because the button shown may have changed since the first press.
    who = speaker();
    ASSERT_FALSE(who.empty()) << console.look();
    console.execute("press " + who);
    // The second press starts the next line, and one second is enough for it to be typed in full.
    apptest::fastFrames(game, 1);
    EXPECT_NE(console.look().find("Then we look for it."), std::string::npos) << console.look();
}
