/*
 * Drives the rankings classes against a scripted back-end in a small engine scene and checks both
 * what they send and what they make of the replies. The fixture creates the back-end, builds the
 * scene through the two installers and then picks up the instance they leave in a static pointer.
 * A typical test puts a reply into the transport's script, calls a method, steps a few frames so
 * the reply is delivered, and reads the resulting state or hook calls. A derived fixture adds the
 * online screens' controller to the same scene, for the entry points that decide whether a request
 * is sent at all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/play/GameManager.h"
#include "game/play/Install.h"
#include "game/rankings/FakePlayerHandler.h"
#include "game/rankings/Install.h"
#include "game/rankings/MatchmakingSystem.h"
#include "game/rankings/TournamentSystem.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "tests/economy/ScriptedBackend.h"

class RankingsTest : public ::testing::Test {
protected:
    // The back-end comes before the scene, so it is in place by the time the installed objects
    // start.
    void SetUp() override {
        backend = std::make_unique<ScriptedBackend>(e);
        engine::Settings settings(engine::Json{{"MatchmakingSystem", {{"masterLeaderboardName", "ArenaMMR"}}}}, "test");
        e.build([&](engine::Scene& s) {
            InstallPlay(s, settings);
            InstallRankings(s, settings);
        });
        ts = TournamentSystem::Instace;
        ASSERT_NE(ts, nullptr);
    }
    // A request goes out within the call, but its reply is seen only after frames have passed, so
    // tests step here before they look at a result.
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i) e.step(1.0f / 60);
    }

    // Declared before the back-end, which is built on it: members are destroyed in reverse order,
    // so the engine outlives the back-end.
    engine::Engine e;
    std::unique_ptr<ScriptedBackend> backend;
    TournamentSystem* ts = nullptr;
};

TEST_F(RankingsTest, TournamentRequestsAreEntityFunctions) {
    // The hook is asked at the time of the call, which lets the end of this test swap the group
    // for an empty one on the same object.
    ts->neighbours.MyGroupId = [] { return std::string("G7"); };
    struct Case {
        std::function<void()> call;
        std::string function;
        std::string args;
    } cases[] = {
        {[this] { ts->GetPersonalTournamentEndTime(); }, "GetPersonalTournamentEndTime", ""},
        {[this] { ts->getPersonalTournament(); }, "GetPersonalMiniTournamentForPlayer", ""},
        {[this] { ts->AddValueToPersonalTournament(3); }, "addValueToPersonalTournament", R"({"StarsToAdd":3})"},
        {[this] { ts->GetTeamEvent(); }, "GetTeamEvent", R"({"groupId":"G7"})"},
    };
    // The log is cleared before each case, so a size of one shows that this call alone sent
    // exactly one request. No frame is stepped, which means the request has to leave inside the
    // call itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        backend->transport->clearSentRequests();
        c.call();
        auto sent = backend->transport->sentFunctions();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].api, "ExecuteEntityFunction");
        EXPECT_EQ(sent[0].functionName, c.function);
        EXPECT_EQ(sent[0].argsText, c.args);
        // The flag lies outside the function's arguments, so it is looked for in the raw body. The
        // search is plain text and relies on compact JSON with no space after the colon.
        EXPECT_NE(sent[0].bodyText.find("\"generatePlayStreamEvent\":false"), std::string::npos);
    }
    backend->transport->clearSentRequests();
    ts->neighbours.MyGroupId = [] { return std::string(); };
    ts->GetTeamEvent();  // no team: nothing is asked
    EXPECT_TRUE(backend->transport->sentFunctions().empty());
}

TEST_F(RankingsTest, EndTimeStartsTheCountdownAndABadReplyIsReported) {
    // -1 stands for "the hook was not called". It is put back before the second reply, as a
    // leftover 3600 would otherwise hide whether the unreadable text started a countdown.
    int started = -1;
    ts->neighbours.StartTournamentCountdown = [&](int s) { started = s; };
    backend->transport->results["GetPersonalTournamentEndTime"] = "3600";
    ts->GetPersonalTournamentEndTime();
    frames();
    EXPECT_EQ(started, 3600);
    started = -1;
    backend->transport->results["GetPersonalTournamentEndTime"] = "soon";
    ts->GetPersonalTournamentEndTime();
    frames();
    EXPECT_EQ(started, -1);
}

TEST_F(RankingsTest, PersonalTableIsSortedByStars) {
    // The rows arrive with 2 stars ahead of 9, the reverse of the expected order, so a table kept
    // as received would fail.
    backend->transport->results["GetPersonalMiniTournamentForPlayer"] = engine::Json{
        {"singlePlayerData", {{{"DisplayName", "a"}, {"Value", 2}}, {{"DisplayName", "b"}, {"Value", 9}}}}};
    ts->getPersonalTournament();
    frames();
    ASSERT_EQ(ts->personalTournament.singlePlayerData.size(), 2u);
    EXPECT_EQ(ts->personalTournament.singlePlayerData[0].DisplayName, "b");
}

TEST_F(RankingsTest, MatchmakerTheFirstInstanceStays) {
    MatchmakingSystem* first = MatchmakingSystem::Instance;
    ASSERT_NE(first, nullptr);
    // SetUp has already installed one matchmaker. Adding a second component must not move the
    // static pointer, or holders of the first would talk to a different object than new callers.
    e.build([](engine::Scene& s) { s.CreateObject("second")->AddComponent<MatchmakingSystem>(); });
    EXPECT_EQ(MatchmakingSystem::Instance, first);
}

TEST_F(RankingsTest, OwnRecordFromTheMasterLeaderboard) {
    FakePlayerHandler* h = FakePlayerHandler::Instance;
    ASSERT_NE(h, nullptr);
    h->neighbours.PlayFabUserId = [] { return std::string("P1"); };
    int lobbies = 0;
    h->neighbours.InitBattleLobby = [&] { ++lobbies; };
    // The player's own row, P1, is deliberately second: taking the first row would give Bo with
    // 900 instead of Ada with 450.
    backend->transport->apiReplies["GetLeaderboardAroundPlayer"] = engine::Json{
        {"leaderboard",
         {{{"playerId", "P2"}, {"displayName", "Bo"}, {"position", 0}, {"statValue", 900}},
          {{"playerId", "P1"}, {"displayName", "Ada"}, {"position", 1}, {"statValue", 450}}}}};
    // GetLeaderboard is a coroutine, so it gets on only while engine time advances; 2.2 s leaves
    // room for its waits and for the reply.
    h->StartCoroutine(h->GetLeaderboard());
    e.advance(2.2);
    ASSERT_TRUE(h->PlayerData);
    EXPECT_EQ(h->PlayerData->name, "Ada");
    EXPECT_EQ(h->PlayerData->mmr, 450);
    EXPECT_EQ(h->PlayerData->position, 1);
    EXPECT_EQ(lobbies, 1);
    auto sent = backend->transport->sentRequests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().api, "GetLeaderboardAroundPlayer");
    // This name was given in the settings of SetUp, so finding it in the body shows that the
    // setting reaches the request.
    EXPECT_NE(sent.back().bodyText.find("ArenaMMR"), std::string::npos);
}

// ---- the online screens' controller: search and tournament entry points ----

#include "game/backend/PlayPabUiController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

class RankingsControllerTest : public RankingsTest {
protected:
    // The base SetUp runs first because the controller is added to a scene that already holds the
    // play and rankings objects. The popup starts inactive, so a test that finds it active knows
    // the controller opened it.
    void SetUp() override {
        RankingsTest::SetUp();
        e.build([this](engine::Scene& s) {
            engine::GameObject* root = s.CreateObject("PlayPabUiController");
            ui = root->AddComponent<PlayPabUiController>();
            engine::GameObject* popup = s.CreateObject("starTournamentInfoPopup", root);
            popup->SetActive(false);
            ui->starTournamentInfoPopup = popup;
        });
    }
    PlayPabUiController* ui = nullptr;
};

TEST_F(RankingsControllerTest, OfflineSearchPlaysAPlaceholderAtOnce) {
    int matched = 0;
    // The name starts as "x", so an empty result can only come from the hook having been called
    // with an empty name.
    std::string name = "x";
    ui->rankings.Matched = [&](engine::SpritePtr picture, const std::string& n) {
        ++matched;
        name = n;
        EXPECT_FALSE(picture);
    };
    engine::LogCapture log;
    ui->SearchForPlayers();  // no connection test in this scene reads as offline
    EXPECT_EQ(matched, 1);
    EXPECT_EQ(name, "");
    EXPECT_FALSE(ui->searchForMatching);  // no search started
    EXPECT_TRUE(log.contains("No internet connection MatchMaking "));
}

TEST_F(RankingsControllerTest, StarsGoToTheTournamentOnlyWhileItRuns) {
    engine::LogCapture log;
    ui->AddStarOnPersonalTournament(2);
    EXPECT_TRUE(log.contains("not avilable personal tournament......."));
    EXPECT_TRUE(backend->transport->sentFunctions().empty());
    // The flag is set by hand here in place of a running countdown; it alone decides between the
    // log message and the request.
    ui->isPersonalTournamentStarted = true;
    ui->AddStarOnPersonalTournament(2);
    EXPECT_TRUE(log.contains("add star on personal tournamnet........:2"));
    auto sent = backend->functions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "addValueToPersonalTournament");
    EXPECT_EQ(sent[0].second, R"({"StarsToAdd":2})");
}

TEST_F(RankingsControllerTest, TournamentIntroShowsWhenEnabledReachedAndNotJoined) {
    GameManager* gm = GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    gm->starTournamentEnableAfterLevel = 15;
    // Level 15 equals the threshold and counts as reached, 14 does not. The last case is enabled
    // and far past the threshold, so only the joined flag can keep its popup closed.
    struct Case {
        bool enabled;
        int level;
        int joined;
        bool shows;
    } cases[] = {{true, 15, 0, true}, {false, 15, 0, false}, {true, 14, 0, false}, {true, 40, 1, false}};
    for (const auto& c : cases) {
        // The first case opens the popup, so it is closed again for each case; otherwise the three
        // hidden cases would see the old state.
        ui->starTournamentInfoPopup->SetActive(false);
        gm->isStarTurnamentEnable = c.enabled;
        gm->LevelReached(c.level);
        PlayPabUiController::IsStarTournamnetStarted(c.joined);
        ui->ShowStarTournamentInfoPopup();
        EXPECT_EQ(ui->starTournamentInfoPopup->activeSelf(), c.shows);
    }
    // Joining is remembered in the preferences under this key; the 1 is what the last case passed
    // in.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IsStarTournamnetStarted"), 1);
}
