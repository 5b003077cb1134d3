// The star tournament's, team event's and leaderboard's screens over a
// scripted back-end: countdown, tables, own row, rewards, joining, the claim
// button and the refresh chain.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/backend/PlayPabUiController.h"
#include "game/common/SceneKit.h"
#include "game/play/GameManager.h"
#include "game/play/Install.h"
#include "game/rankings/Install.h"
#include "game/rankings/TournamentSystem.h"
#include "game/teams/TeamItemManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "tests/economy/ScriptedBackend.h"

namespace {

using engine::Json;

// Joins the tournament system and the screens' controller through hooks, so a test can follow a
// reply the whole way: the system reads it, calls a hook, and the hook makes the controller
// redraw.
class TournamentScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // Preferences outlive a single test, so a joined flag or a level left by an earlier one
        // would change which buttons and popups show.
        engine::PlayerPrefs::DeleteAll();
        backend = std::make_unique<ScriptedBackend>(e);
        engine::Settings settings(Json::object(), "test");
        e.build([&](engine::Scene& s) {
            InstallPlay(s, settings);
            ui = s.CreateObject("PlayPabUiController")->AddComponent<PlayPabUiController>();
            // The controller and these three bare nodes are made ahead of the tournament screens'
            // installer, so they exist by the time it runs.
            scenekit::node(s, nullptr, "mainscreen");
            scenekit::node(s, nullptr, "EventsTabPanel");
            scenekit::node(s, nullptr, "RanksTabPanel");
            InstallRankings(s, settings);
            InstallTournamentScreens(s, settings);
        });
        ts = TournamentSystem::Instace;
        ASSERT_NE(ts, nullptr);
        gm = GameManager::Instance;
        gm->isStarTurnamentEnable = true;
        gm->starTournamentEnableAfterLevel = 15;
        // Equal to the threshold set just above, which counts as reached, so the tests start with
        // the tournament open to the player.
        engine::PlayerPrefs::SetInt("LEVELREACHED", 15);
        // What the program's wiring connects.
        auto& n = ts->neighbours;
        n.StartTournamentCountdown = [this](int s) { ui->StartPersonalTournamentCountdown(s); };
        n.RedrawTournament = [this] { ui->populatePersonalTournament(); };
        n.HideTournamentLoaders = [this] { setActiveIf(ui->tournamentLoaderObj, false); };
        n.ShowLeaderboardLoader = [this](bool on) { setActiveIf(ui->leaderBoardLoaderobj, on); };
        n.RedrawTeamEvent = [this] { ui->populateGroupTournament(); };
        n.TeamEventClaimButton = [this](bool on) { ui->TeamEventClaimButton(on); };
        // group and lastStars are read at each call, so a test can change the team or the last win
        // after SetUp.
        n.MyGroupId = [this] { return group; };
        ui->rankings.LastWinStars = [this] { return lastStars; };
    }
    // Rounds to whole frames of 0.1 s: 1.05 gives 11 frames, or 1.1 s, which lies safely past a
    // one-second tick and well before the next. 0.1 gives a single frame, enough to deliver a
    // reply.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 10 + 0.5); ++i) e.step(0.1f);
    }
    int sent(const std::string& name) {
        int n = 0;
        for (const auto& [f, args] : backend->functions()) n += f == name;
        return n;
    }
    // Each pair is a star count and whether the row is the player's own. Names follow the reply
    // order, P0, P1 and so on, so after sorting a test can still tell where a row came from. The
    // last frame delivers the table, so the screens are redrawn on return.
    void replyTable(std::vector<std::pair<int, bool>> rows) {
        Json list = Json::array();
        int i = 0;
        for (auto [value, mine] : rows)
            list.push_back({{"DisplayName", "P" + std::to_string(i++)}, {"Value", value}, {"IsthisCurrentPlayer", mine}});
        backend->transport->results["GetPersonalMiniTournamentForPlayer"] = Json{{"singlePlayerData", list}};
        ts->getPersonalTournament();
        seconds(0.1);
    }
    std::string text(const std::string& name) {
        engine::GameObject* g = e.scene().FindIncludingInactive(name);
        auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // The n-th row (from 1) of a list.
    TeamItemManager* row(const std::string& list, int n) {
        engine::GameObject* g = e.scene().FindIncludingInactive(list + "Row" + std::to_string(n));
        return g ? g->GetComponent<TeamItemManager>() : nullptr;
    }
    bool homeShown() { return ui->starTurnamnetHomeBtn->activeSelf(); }
    // The label's parent is what gets shown and hidden, so its state is the one to ask for.
    bool timerShown() { return ui->starTournamentHomeTimer->gameObject()->parent()->activeSelf(); }

    engine::Engine e;
    std::unique_ptr<ScriptedBackend> backend;
    TournamentSystem* ts = nullptr;
    PlayPabUiController* ui = nullptr;
    GameManager* gm = nullptr;
    std::string group = "G1";
    int lastStars = 0;
};

TEST_F(TournamentScreens, TheCountdownShowsHoursMinutesAndSecondsLeft) {
    engine::PlayerPrefs::SetInt("IsStarTournamnetStarted", 1);
    // One tick has passed when the text is read, so each reply shows one second less. 3661 leaves
    // 3660, which is 1 h 1 min 0 s. 360001 leaves 360000, shown as 100 hours because hours do not
    // roll over into days. 2 leaves a single second.
    struct Case {
        int reply;
        const char* shown;
    } cases[] = {{3661, "01:01:00"}, {100 * 3600 + 1, "100:00:00"}, {2, "00:00:01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        backend->transport->results["GetPersonalTournamentEndTime"] = std::to_string(c.reply);
        // The second and third case arrive while a countdown is still running, so a new reply has
        // to replace the old remaining time.
        ts->GetPersonalTournamentEndTime();
        seconds(1.05);
        EXPECT_EQ(ui->starTournamentHomeTimer->text, c.shown);
        EXPECT_EQ(ui->starTournamentTimerText->text, c.shown);
        EXPECT_TRUE(homeShown());
        EXPECT_TRUE(timerShown());
        EXPECT_TRUE(ui->isPersonalTournamentStarted);
    }
}

TEST_F(TournamentScreens, AtZeroTheButtonGoesAndEveryTwentiethTickAsksOnceAndStops) {
    engine::PlayerPrefs::SetInt("IsStarTournamnetStarted", 1);
    backend->transport->results["GetPersonalTournamentEndTime"] = "5";
    ts->GetPersonalTournamentEndTime();
    seconds(2.05);
    ASSERT_TRUE(homeShown());
    // A reply of 0 still starts the countdown, and its first tick then finds no time left. That
    // tick hides the button and timer and is the first of the zero ticks counted below.
    backend->transport->results["GetPersonalTournamentEndTime"] = "0";
    ts->GetPersonalTournamentEndTime();
    seconds(1.05);
    EXPECT_FALSE(homeShown());
    EXPECT_FALSE(timerShown());
    EXPECT_FALSE(ui->isPersonalTournamentStarted);
    // Drops the two requests this test made itself, so the counts below hold only what the tick
    // sends.
    backend->transport->clearSentRequests();
    // No request may leave yet: one zero tick has passed before and 18 more make 19, one short of
    // the twentieth.
    seconds(18);  // 19 zero ticks
    EXPECT_EQ(sent("GetPersonalTournamentEndTime"), 0);
    backend->transport->results["GetPersonalTournamentEndTime"] = "not yet";  // an unreadable reply starts nothing
    seconds(1);
    EXPECT_EQ(sent("GetPersonalTournamentEndTime"), 1);
    // Long enough for another twenty ticks, so an unchanged count shows that the ticking ended and
    // did not merely start a new round. The counter rests at 20.
    seconds(30);
    EXPECT_EQ(sent("GetPersonalTournamentEndTime"), 1) << "the tick stopped";
    EXPECT_EQ(ui->TempCountToStarTournamnet, 20);
}

TEST_F(TournamentScreens, RowsRankByStarsKeepingTheReplyOrderOfEqualOnes) {
    // P0 and P2 both have 7 stars. Sorting puts P1 with 9 first and keeps P0 ahead of P2 as in the
    // reply, so the player's own row P2 ends at rank 3.
    replyTable({{7, false}, {9, false}, {7, true}});
    const auto& rows = ts->personalTournament.singlePlayerData;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(text("starPersonalTournamentContainerRow1Name"), "P1");
    EXPECT_EQ(text("starPersonalTournamentContainerRow2Name"), "P0");
    EXPECT_EQ(text("starPersonalTournamentContainerRow3Name"), "P2");
    // One reply fills three lists, so the first and last row are checked in each of them.
    for (const char* list : {"starPersonalTournamentContainer", "tournamentmyTeamContainer", "playerLearderBoardPanelParent"}) {
        SCOPED_TRACE(list);
        EXPECT_EQ(text(std::string(list) + "Row1Stars"), "9");
        EXPECT_EQ(text(std::string(list) + "Row3Rank"), "3");
    }
    EXPECT_EQ(ui->starTournamentMainRankText->text, "3");
    EXPECT_EQ(ui->starTournamentClimPopupRankText->text, "#3");
    EXPECT_FALSE(ui->starTournamentEmptyTextObj->activeSelf());

    // A later reply replaces the rows; an empty table shows the note.
    replyTable({});
    EXPECT_EQ(ui->starPersonalTournamentContainer->childCount(), 0);
    EXPECT_TRUE(ui->starTournamentEmptyTextObj->activeSelf());
}

TEST_F(TournamentScreens, TheSeparateOwnRowIsFilledFromRankFive) {
    auto* mine = ui->starTournamentMySeletedObj->GetComponent<TeamItemManager>();
    // The rank 4 table comes first, while the separate row is still blank. After it has been
    // filled once, old text could be mistaken for a new fill.
    replyTable({{9, false}, {8, false}, {7, false}, {6, true}, {5, false}});
    EXPECT_EQ(mine->GroupName->text, "");
    EXPECT_EQ(ui->starTournamentHomeMainRankText->text, "4");
    // P4 is the fifth row because names count from 0 and ranks from 1. Rank and stars both read 5
    // here.
    replyTable({{9, false}, {8, false}, {7, false}, {6, false}, {5, true}});
    EXPECT_EQ(mine->GroupName->text, "P4");
    EXPECT_EQ(mine->rankText->text, "5");
    EXPECT_EQ(mine->tournamentStarText->text, "5");
}

// The popup's rows are the team screens' rows: ranks 1 to 3 show the coin icon
// and their coins, 4 and 5 the hint icon at 65 by 65 and "X 1", the others no
// reward; the player's own row is lit and outlined. The other lists show none.
TEST_F(TournamentScreens, ThePopupRowsShowTheRewardOfTheirRankAndLightThePlayersOwn) {
    replyTable({{9, false}, {8, false}, {7, false}, {6, true}, {5, false}, {4, false}});
    struct Case {
        int rank;
        const char* reward;  // nullptr: none shown
        // Index into coinAndHintIconList, 0 for the coin and 1 for the hint. For rank 6 no sprite
        // is compared, as no reward shows.
        std::size_t icon;
    } cases[] = {{1, "500", 0}, {2, "200", 0}, {3, "100", 0}, {4, "X 1", 1}, {5, "X 1", 1}, {6, nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        TeamItemManager* r = row("starPersonalTournamentContainer", c.rank);
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(r->tournamentCoinObj && r->coinIconImg && r->tournamentCoinText);
        EXPECT_EQ(r->tournamentCoinObj->activeSelf(), c.reward != nullptr);
        if (c.reward) {
            EXPECT_EQ(r->tournamentCoinText->text, c.reward);
            EXPECT_EQ(r->coinIconImg->sprite, ui->coinAndHintIconList[c.icon]);
        }
        if (c.icon == 1) {
            EXPECT_FLOAT_EQ(r->coinIconImg->gameObject()->transform.sizeDelta.x, 65);
            EXPECT_FLOAT_EQ(r->coinIconImg->gameObject()->transform.sizeDelta.y, 65);
        }
        // The outline component is present on each of the six rows and is switched on or off, so
        // the test asks for its enabled state and not for its presence.
        auto* outline = r->mainBGImg->gameObject()->GetComponent<engine::Outline>();
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->enabled(), c.rank == 4) << "only the player's own row";
        if (c.rank == 4) {
            EXPECT_EQ(r->mainBGImg->color, r->mySelectedColor);
        }
    }
    // This row holds the same best player who gets 500 in the popup, so the hidden coin object
    // comes from the list it is in and not from the rank.
    TeamItemManager* screenRow = row("tournamentmyTeamContainer", 1);
    ASSERT_NE(screenRow, nullptr);
    EXPECT_FALSE(screenRow->tournamentCoinObj->activeSelf()) << "the tournament screen's rows carry no reward";
    // The leaderboard list shows the stars in its level label as well: 9 is the top row's star
    // count.
    EXPECT_EQ(row("playerLearderBoardPanelParent", 1)->levelText->text, "9");
}

TEST_F(TournamentScreens, TheClaimPanelShowsTheRewardOfTheRank) {
    struct Case {
        int rank;
        const char* reward;
        std::size_t icon;
    } cases[] = {{1, "500", 0}, {2, "200", 0}, {3, "100", 0}, {4, "X 1", 1}, {5, "X 1", 1}, {6, "X 1", 1}, {0, "X 1", 1}};
    // The same panel is filled again in each case, so the order of the cases matters. 6 and 0 come
    // after 5 because they leave the panel's text and icon untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        ui->StarTournamentClaimPopupSetData(c.rank);  // rank 6 and 0 keep rank 5's
        EXPECT_EQ(ui->starTournamentClimPopupRewardText->text, c.reward);
        EXPECT_EQ(ui->starTournamentClimPopupRewardImg->sprite, ui->coinAndHintIconList[c.icon]);
    }
    // Passing false brings in the claim panel, takes away the close button and moves the list to y
    // -150. The button click below must undo this, or the popup would reopen without a way to
    // close it.
    ui->ResetStarTournamnetPopup(false);
    EXPECT_TRUE(ui->starTournamentClimPopup->activeSelf());
    EXPECT_FALSE(ui->starTournamentNotClaimPopup->activeSelf());
    EXPECT_FALSE(ui->starTournamnetCloseBtn->activeSelf());
    EXPECT_FLOAT_EQ(ui->starTournamnetScrollViewObj->transform.localPosition.y, -150.0f);
    ui->StarPersonalTournamentBtnClick();
    EXPECT_TRUE(ui->starTournamentNotClaimPopup->activeSelf());
    EXPECT_TRUE(ui->starTournamnetCloseBtn->activeSelf());
}

TEST_F(TournamentScreens, JoiningSendsTheLastWinsStarsBeforeTheEndTimeReply) {
    // Set before the popup is used, because the stars of the last win are fetched through the hook
    // when the player joins.
    lastStars = 3;
    ui->ShowStarTournamentInfoPopup();
    ASSERT_TRUE(ui->starTournamentInfoPopup->activeSelf());
    ui->StarTournamnetInfoOnContinueButtonClick();  // no frame: no reply has arrived
    // The comparison covers the order too: the end time is asked first, then the stars are sent.
    // No reply has been delivered yet, so sending the stars cannot depend on the countdown having
    // started.
    EXPECT_EQ(backend->functions(), (std::vector<std::pair<std::string, std::string>>{
                                        {"GetPersonalTournamentEndTime", ""},
                                        {"addValueToPersonalTournament", R"({"StarsToAdd":3})"}}));
    EXPECT_FALSE(ui->starTournamentInfoPopup->activeSelf());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IsStarTournamnetStarted", 0), 1);
    // The home button appears on joining, without waiting for the end time.
    EXPECT_TRUE(homeShown());
    ui->ShowStarTournamentInfoPopup();  // joined: not offered again
    EXPECT_FALSE(ui->starTournamentInfoPopup->activeSelf());
}

TEST_F(TournamentScreens, StarsOfAWinGoOnlyWhileTheTournamentRuns) {
    // No countdown has started, so the stars are dropped and not kept for later: the count at the
    // end of the test is 1, not 2.
    ui->AddStarOnPersonalTournament(2);
    EXPECT_EQ(sent("addValueToPersonalTournament"), 0);
    engine::PlayerPrefs::SetInt("IsStarTournamnetStarted", 1);
    backend->transport->results["GetPersonalTournamentEndTime"] = "100";
    ts->GetPersonalTournamentEndTime();
    // The first tick of the countdown marks the tournament as running, so time has to pass before
    // stars are accepted.
    seconds(1.05);
    ui->AddStarOnPersonalTournament(2);
    // One frame is enough for the chain: it delivers the reply to the addition, and handling that
    // reply sends the request for the table.
    seconds(0.1);
    EXPECT_EQ(sent("addValueToPersonalTournament"), 1);
    EXPECT_EQ(sent("GetPersonalMiniTournamentForPlayer"), 1) << "the addition's reply asks for the table";
}

TEST_F(TournamentScreens, TheTournamentScreensTabsAskOncePerOpening) {
    // Without a team the team tab has nothing to ask.
    group = "";
    ui->TournamentChangeTabAndScreen();
    // Opening the screen has already asked for the table. Switching to this tab must not ask
    // again, so the count stays at 1 until the screen is opened anew.
    ui->TournnametMyTeamButtonClick();
    EXPECT_EQ(sent("GetPersonalMiniTournamentForPlayer"), 1);
    EXPECT_TRUE(ui->tournamentmyTeamContainer->parent()->activeSelf());
    EXPECT_FALSE(ui->tournametContainer->parent()->activeSelf());
    ui->TournamentTeamButtonClick();
    // The loader is normally hidden when a reply comes in, and here no request went out, so the
    // tab has to hide it by itself.
    EXPECT_FALSE(ui->tournamentLoaderObj->activeSelf()) << "no team: nothing answers, the loader goes";
    EXPECT_TRUE(ui->tournametContainer->parent()->activeSelf());
    ui->TournamentChangeTabAndScreen();
    EXPECT_EQ(sent("GetPersonalMiniTournamentForPlayer"), 2);
}

// ---- team event ----

Json teamEvent(bool goal, std::vector<std::pair<int, bool>> stars, bool ownClaimed, bool withOwnRow = true) {
    // Members are named M0, M1 and so on in the given order. Claimed can be set only on the own
    // row. With withOwnRow false the rows stay but none is marked as the player's, as for someone
    // missing from the list.
    Json rows = Json::array();
    int i = 0;
    for (auto [n, own] : stars)
        rows.push_back({{"GroupUsername", "M" + std::to_string(i++)},
                        {"Stars", n},
                        {"Claimed", own && ownClaimed},
                        {"isCurrentPlayer", own && withOwnRow}});
    // The totals do not follow the rows, so the screens' idea of a reached goal has to come from
    // GoalAchieved.
    return Json{{"TotalStars", 0}, {"TargetStars", 30}, {"GoalAchieved", goal}, {"PlayerStats", rows}};
}

TEST_F(TournamentScreens, TheClaimButtonShowsOnlyForAReachedGoalNotYetClaimed) {
    // The button needs three things at once: the goal reached, a row of the player's own, and that
    // row not claimed. The last case has the goal and no claim, yet no own row, so the button
    // stays hidden.
    struct Case {
        bool goal, claimed, ownRow, shown;
    } cases[] = {{true, false, true, true},
                 {true, true, true, false},
                 {false, false, true, false},
                 {false, true, true, false},
                 {true, false, false, false}};
    for (const auto& c : cases) {
        // Reads as three digits in the order goal, claimed, own row, so the first case is traced
        // as 101.
        SCOPED_TRACE(std::to_string(c.goal) + std::to_string(c.claimed) + std::to_string(c.ownRow));
        backend->transport->results["GetTeamEvent"] = teamEvent(c.goal, {{4, false}, {2, true}}, c.claimed, c.ownRow);
        ts->GetTeamEvent();
        seconds(0.1);
        EXPECT_EQ(ui->claimButton->activeSelf(), c.shown);
    }
    // A day off leaves everything as it was.
    backend->transport->results["GetTeamEvent"] = teamEvent(true, {{4, false}, {2, true}}, false);
    // The last case left the button hidden, so a claimable event is read first; only then can the
    // test see that the day off keeps it.
    ts->GetTeamEvent();
    seconds(0.1);
    // Here the reply is a plain text in place of an event object. It must not clear the stored
    // event, so the two rows and the button survive it.
    backend->transport->results["GetTeamEvent"] = "Not Available Today";
    ui->TournamentTeamButtonClick();
    // Checked before a frame passes: the click shows the loader at once, and the reply takes it
    // away.
    EXPECT_TRUE(ui->tournamentLoaderObj->activeSelf());
    seconds(0.1);
    EXPECT_FALSE(ui->tournamentLoaderObj->activeSelf()) << "the reply hides the team tab's loader";
    EXPECT_TRUE(ui->claimButton->activeSelf());
    EXPECT_EQ(ts->teamEvent.PlayerStats.size(), 2u);
}

TEST_F(TournamentScreens, TeamRowsKeepTheServersOrder) {
    // The star counts 3, 10, 5, 1 are in no sorted order, so a sort like the one of the personal
    // table would show up here.
    backend->transport->results["GetTeamEvent"] = teamEvent(false, {{3, false}, {10, true}, {5, false}, {1, false}}, false);
    ts->GetTeamEvent();
    seconds(0.1);
    for (const char* list : {"tournametContainer", "grouptLearderBoardPanelParent"}) {
        SCOPED_TRACE(list);
        EXPECT_EQ(text(std::string(list) + "Row1Stars"), "3");
        EXPECT_EQ(text(std::string(list) + "Row2Stars"), "10");
        EXPECT_EQ(text(std::string(list) + "Row3Stars"), "5");
        EXPECT_EQ(text(std::string(list) + "Row2Name"), "M1");
        // The fourth row is drawn without the rank image, and its number takes the second of the
        // rank colours.
        auto* fourth = row(list, 4);
        EXPECT_FALSE(fourth->rankImg->enabled());
        EXPECT_EQ(fourth->rankText->color, ui->rankTextColor[1]);
    }
}

TEST_F(TournamentScreens, ThreeReadsAndOneClickSendOneClaimAndNoTeamSendsNothing) {
    backend->transport->results["GetTeamEvent"] = teamEvent(true, {{30, true}}, false);
    ui->TournamentTeamButtonClick();  // the team page shows
    // Each read redraws the claim button. If a redraw added another click handler on top of the
    // old one, the single click below would send several claims.
    for (int i = 0; i < 3; ++i) {
        ts->GetTeamEvent();
        seconds(0.1);
    }
    backend->transport->clearSentRequests();
    ASSERT_TRUE(ui->claimButton->GetComponent<engine::Button>()->click());
    EXPECT_EQ(sent("ClaimTeamEventChest"), 1);
    EXPECT_EQ(backend->functions()[0].second, R"({"groupId":"G1"})");
    // Both calls carry the group id as their argument, so without a team neither has anything to
    // send.
    group = "";
    backend->transport->clearSentRequests();
    ts->GetTeamEvent();
    ts->ClaimTeamEventChest();
    EXPECT_TRUE(backend->functions().empty());
}

// ---- leaderboards ----

TEST_F(TournamentScreens, ComingSoonLeaderboardsSendNothing) {
    // This flag alone stops the opening: no request leaves, and the loader stays off because no
    // reply would come to hide it.
    gm->comingSoonTeamLifeAndLeaderboard = true;
    ui->LeaderBoardChangeTabAndScreen();
    EXPECT_TRUE(backend->functions().empty());
    EXPECT_FALSE(ui->leaderBoardLoaderobj->activeSelf());
}

TEST_F(TournamentScreens, EachOpeningAsksTheTableAndLeavesOneRefreshChain) {
    // The player has joined and the countdown is running before the leaderboard is opened, and the
    // log is cleared afterwards, so the counts below hold table requests only.
    engine::PlayerPrefs::SetInt("IsStarTournamnetStarted", 1);
    backend->transport->results["GetPersonalTournamentEndTime"] = "1000";
    ts->GetPersonalTournamentEndTime();
    seconds(1.05);
    backend->transport->results["GetPersonalMiniTournamentForPlayer"] = Json{{"singlePlayerData", Json::array()}};
    backend->transport->clearSentRequests();
    // Each opening asks at once and starts its own refresh chain. Half a second lies between them,
    // well below the 10 s period, so none of the three requests is a refresh.
    for (int i = 0; i < 3; ++i) {
        ui->LeaderBoardChangeTabAndScreen();
        EXPECT_TRUE(ui->playerLeaderBoardScreen->activeSelf());
        EXPECT_FALSE(ui->groupLeaderBoardScreen->activeSelf());
        seconds(0.5);
    }
    EXPECT_EQ(sent("GetPersonalMiniTournamentForPlayer"), 3);
    backend->transport->clearSentRequests();
    // A chain that asks every 10 s fits three requests into this time. Had the two earlier
    // openings left their chains running, about nine would be counted.
    seconds(30.2);
    EXPECT_EQ(sent("GetPersonalMiniTournamentForPlayer"), 3) << "one request each 10 s";
}

}  // namespace
