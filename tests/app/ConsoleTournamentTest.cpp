// The star tournament played at the console by a returning player at level
// index 15, through the embedded back-end: the intro after a won level, the
// home countdown, the tournament screen's table and the leaderboard screen.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "app/Console.h"
#include "app/Game.h"
#include "platform/engine/Preferences.h"
#include "server/RankingsFunctions.h"
#include "tests/app/GameFixture.h"
#include "tests/app/ListCheck.h"

namespace {

struct ConsoleTournament : ::testing::Test {
    apptest::TempDir dir;
    std::unique_ptr<Game> game;
    std::unique_ptr<Console> console;
    void SetUp() override {
        game = apptest::returningPlayer(dir.path, 15, [](Game& g) {
            // The tournament runs on the server's day: skip its day off.
            auto& clock = g.backend().server().clock();
            const auto now = clock.now();
            if (now.dayNumber() % 7 >= server::kTournamentDaysRunning) clock.set(now.addDays(7 - now.dayNumber() % 7));
        });
        console = std::make_unique<Console>(game->engine());
    }
    void TearDown() override {
        console.reset();
        game.reset();
    }
    std::string look() { return console->look(); }
    bool lists(const std::string& button) {
        const std::string l = look();
        const auto at = l.find("buttons:");
        return (l.substr(at, l.find('\n', at) - at) + " ").find(" " + button + " ") != std::string::npos;
    }
    std::string press(const std::string& name) {
        std::string out = console->execute("press " + name).output;
        apptest::fastFrames(*game, 1.0 / 60);
        return out;
    }
    // The bot wins levels until `done` holds, leaving the tournament's intro to the test.
    bool playUntil(const std::function<bool()>& done, double seconds) {
        std::ostringstream out;
        Autoplay bot(game->engine(), 5, out);
        std::erase(bot.leadingButtons, std::string("StarTournamentContinueBtn"));
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            apptest::fastFrames(*game, 1.0 / 60);
            if (done()) return true;
            bot.tick();
        }
        return done();
    }
};

TEST_F(ConsoleTournament, TheIntroAfterAWinJoinsAndTheTournamentScreenListsThePlayersStars) {
    // Before a win nothing is offered; home after the win offers the intro.
    apptest::fastFrames(*game, 5);
    EXPECT_FALSE(lists("StarTournamentContinueBtn"));
    EXPECT_FALSE(lists("starTurnamnetHomeBtn"));
    ASSERT_TRUE(playUntil([&] { return lists("StarTournamentContinueBtn"); }, 400)) << look();
    const int firstWinStars = engine::PlayerPrefs::GetInt("Lv15", 0);
    ASSERT_GE(firstWinStars, 1);
    EXPECT_NE(look().find("Win levels, collect stars"), std::string::npos);
    ASSERT_EQ(press("StarTournamentContinueBtn"), "pressed StarTournamentContinueBtn\n");
    apptest::fastFrames(*game, 2);
    // The lives tutorial of the same level end covers the home screen until it is closed.
    if (lists("LifeTutorialClose")) press("LifeTutorialClose");
    const std::string home = look();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(home, m, std::regex(R"(starTournamentHomeTimer: (\d\d+):(\d\d):(\d\d))"))) << home;
    EXPECT_TRUE(lists("starTurnamnetHomeBtn")) << home;

    // The popup lists the player's row with the first win's stars.
    ASSERT_EQ(press("starTurnamnetHomeBtn"), "pressed starTurnamnetHomeBtn\n");
    apptest::fastFrames(*game, 1);
    const std::string popup = look();
    EXPECT_NE(popup.find("starTournamentTimerText: "), std::string::npos) << popup;
    EXPECT_TRUE(std::regex_search(popup, std::regex("starPersonalTournamentContainerRow\\d+Stars: " +
                                                    std::to_string(firstWinStars) + "\\b")))
        << popup;
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "starPersonalTournamentContainer"));
    ASSERT_EQ(press("starTournamnetCloseBtn"), "pressed starTournamnetCloseBtn\n");

    // Another win: its stars are added on the server, the tournament screen shows the sum.
    const int reached = engine::PlayerPrefs::GetInt("LEVELREACHED", 0);
    ASSERT_TRUE(playUntil([&] { return engine::PlayerPrefs::GetInt("LEVELREACHED", 0) > reached && lists("EventsTab"); }, 400))
        << look();
    const int total = firstWinStars + engine::PlayerPrefs::GetInt("Lv16", 0);
    // The level end's popups (the win streak's chest, the tutorials) cover the
    // home screen and its tabs until they are closed.
    for (int i = 0, still = 0; i < 120 && still < 8; ++i) {
        apptest::fastFrames(*game, 0.5);
        bool closed = false;
        for (const char* close : {"CloseWinningChest", "LifeTutorialClose", "StarInfoCloseBtn"})
            if (lists(close)) {
                press(close);
                closed = true;
            }
        still = !closed && lists("PlayLevelBtn") ? still + 1 : 0;
    }
    ASSERT_TRUE(lists("EventsTab")) << look();
    ASSERT_EQ(press("EventsTab"), "pressed EventsTab\n");
    apptest::fastFrames(*game, 1);
    const std::string screen = look();
    std::smatch row;
    ASSERT_TRUE(std::regex_search(screen, row, std::regex("tournamentmyTeamContainerRow(\\d+)Stars: " + std::to_string(total) + "\\b")))
        << screen;
    EXPECT_NE(screen.find("TournamentPersonalTab"), std::string::npos);
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "tournamentmyTeamContainer"));
    // The page a tab shows is named among the panels, and its caption says which it is.
    auto panels = [&] {
        const std::string l = look();
        const auto at = l.find("panels:");
        return l.substr(at, l.find('\n', at) - at) + " ";
    };
    EXPECT_NE(panels().find(" TournamentPersonalPage "), std::string::npos) << panels();
    ASSERT_EQ(press("TournamentTeamTab"), "pressed TournamentTeamTab\n");
    EXPECT_NE(panels().find(" TournamentTeamPage "), std::string::npos) << panels();
    EXPECT_EQ(panels().find(" TournamentPersonalPage "), std::string::npos) << panels();
    EXPECT_NE(look().find("TournamentTeamPageCaption: Team event"), std::string::npos) << look();

    // The ranks tab shows the same table.
    ASSERT_EQ(press("RanksTab"), "pressed RanksTab\n");
    apptest::fastFrames(*game, 1);
    const std::string ranks = look();
    EXPECT_TRUE(std::regex_search(ranks, std::regex("playerLearderBoardPanelParentRow\\d+Stars: " + std::to_string(total) + "\\b")))
        << ranks;
    EXPECT_TRUE(apptest::listLaysOut(game->engine().scene(), "playerLearderBoardPanelParent"));
    EXPECT_NE(panels().find(" playerLeaderBoardScreen "), std::string::npos) << panels();
    ASSERT_EQ(press("GroupBoardTab"), "pressed GroupBoardTab\n");
    EXPECT_FALSE(lists("leaderBoardLoaderobj"));
    EXPECT_NE(panels().find(" groupLeaderBoardScreen "), std::string::npos) << panels();
    EXPECT_NE(look().find("groupLeaderBoardScreenCaption: Teams"), std::string::npos) << look();
}

}  // namespace
