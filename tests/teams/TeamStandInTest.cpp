// Two players meet in a closed team on the embedded back-end, through the
// team controller: A creates the team, B applies, A accepts, B's next
// "no team" poll finds the team, and both read one history.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <memory>
#include <string>

#include "game/backend/PlayPabUiController.h"
#include "game/teams/ChatManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/Install.h"
#include "platform/backend/Embedded.h"
#include "platform/engine/Engine.h"
#include "server/EconomyFunctions.h"
#include "server/SessionFunctions.h"
#include "server/TeamFunctions.h"

namespace {

// One engine and one team controller serve both players in turn. Who is calling depends on the
// client's session, and whose data the controller shows depends on me and playerId; signIn changes
// both, while login changes the session alone.
class TeamStandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        server::ServerConfig cfg;  // in memory
        cfg.seedFiles = {std::string(MIREVALE_SOURCE_DIR) + "/server/data/title_seed.json"};
        cfg.passwordIterations = 1000;
        // The back-end works with the engine's main queue, so a reply arrives while the engine
        // steps. A wait that did not step the engine would not see it.
        backend = std::make_unique<backend::EmbeddedBackend>(e.mainQueue(), cfg);
        server::registerSessionFunctions(backend->server());
        server::registerEconomyFunctions(backend->server());
        server::registerTeamFunctions(backend->server());
        engine::Settings settings(engine::Json::object(), "test");
        e.build([&](engine::Scene& s) {
            ui = s.CreateObject("PlayPabUiController")->AddComponent<PlayPabUiController>();
            InstallTeams(s, settings);
        });
        clan = ClanSystemController::Instance;
        ASSERT_NE(clan, nullptr);
        // These hooks read me and playerId at the moment of the call, so signIn can replace the
        // player without setting them again.
        clan->neighbours.CurrentMember = [this] { return &me; };
        clan->neighbours.PlayFabUserId = [this] { return playerId; };
        clan->neighbours.Username = [this] { return me.GetGroupUsername(); };
        // The record is dereferenced without a check, so me must hold its personal data whenever
        // the controller uploads it.
        clan->neighbours.SendPlayerData = [this] { send("UpdateUserReadOnlyData", {{"PlayerData", engine::toJsonText(*me.MemberPersonalData)}}); };
        ChatManager::Instance->neighbours.CurrentMember = [this] { return &me; };
    }
    // The engine quits while the back-end still exists, and the back-end goes while the engine
    // whose queue it uses is still alive.
    void TearDown() override {
        e.quit();
        backend.reset();
    }

    // Lets up to gameSeconds of game time pass, then waits (in frames of no
    // game time) until pred holds; the wait is bounded in real time.
    template <class Pred>
    bool until(Pred pred, double gameSeconds = 0) {
        // The five real seconds cover both phases. A wait of 10.5 game seconds, about 630 steps,
        // has to fit into them too.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        double passed = 0;
        // Both conditions must be met, so a pred that holds early does not shorten the game time:
        // settle, whose pred is constantly true, still runs its half second.
        while (!pred() || passed < gameSeconds) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (passed < gameSeconds) {
                e.step(1.0f / 60);
                passed += 1.0 / 60;
            } else {
                // A step of 0 hands over waiting replies without moving game timers on, and the
                // short sleep gives work outside this thread time to finish.
                e.step(0);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return true;
    }
    void settle() { until([] { return true; }, 0.5); }

    // Switches the client's session to a player; the controller keeps its view.
    backend::LoginResult login(const std::string& id) {
        std::optional<backend::LoginResult> result;
        backend::LoginWithCustomIdRequest req;
        req.customId = id;
        // The first login with an id creates the account, and a later one with the same id returns
        // to it. That is how the test comes back to both players.
        req.createAccount = true;
        backend->client().loginWithCustomId(req, [&](const backend::LoginResult& r) { result = r; }, nullptr);
        // An ASSERT cannot be used in a function that returns a value, so a timeout is recorded
        // here and an empty result is returned below. With no error callback given, a refused
        // login also ends as a timeout.
        EXPECT_TRUE(until([&] { return result.has_value(); }));
        return result.value_or(backend::LoginResult{});
    }
    // Signs in as a player and gives the controller that player's view.
    void signIn(const std::string& id, const std::string& name) {
        const backend::LoginResult r = login(id);
        playerId = r.playerId;
        me = Key(r.titlePlayerId, r.titlePlayerId, 1, 0, 64, 0, kTitlePlayerAccount, kTitlePlayerAccount);
        me.setGroupUsername(name);
        // What the controller holds about the previous player goes first, and the polling stops
        // with it; otherwise a poll armed for one player could run in the other's session.
        clan->ClearData();
        ui->isRefreshForNotAnyGroupInJoin = false;
        ui->CancelInvokeForNotAnyGroup();
        call("UpdateUserReadOnlyData", {{"PlayerData", engine::toJsonText(*me.MemberPersonalData)}});
    }
    void call(const std::string& fn, engine::Json args) {
        backend::ExecuteEntityFunctionRequest req;
        req.functionName = fn;
        req.functionParameter = std::move(args);
        bool done = false;
        // An error ends the wait just as a reply does, so a refused call shows up in the later
        // checks and not here.
        backend->client().executeEntityFunction(req, [&](const backend::FunctionReply&) { done = true; },
                                                [&](const backend::Error&) { done = true; });
        ASSERT_TRUE(until([&] { return done; }));
    }
    // Unlike call, this returns at once and ignores the outcome; it serves the controller's upload
    // hook, which does not wait.
    void send(const std::string& fn, engine::Json args) {
        backend::ExecuteEntityFunctionRequest req;
        req.functionName = fn;
        req.functionParameter = std::move(args);
        backend->client().executeEntityFunction(req, [](const backend::FunctionReply&) {}, [](const backend::Error&) {});
    }
    // An empty string means no team, so the waits below can compare it with the team's id
    // directly.
    std::string ownTeam() const { return me.MemberGroup ? me.MemberGroup->Id : ""; }

    engine::Engine e;
    std::unique_ptr<backend::EmbeddedBackend> backend;
    PlayPabUiController* ui = nullptr;
    ClanSystemController* clan = nullptr;
    Key me;
    std::string playerId;
};

TEST_F(TeamStandInTest, AnApplicantAcceptedWhilePollingJoinsAndSharesTheHistory) {
    // A creates a closed team.
    signIn("player-a", "Ann");
    clan->CreateGroup("Owls");
    // The id comes with the reply to the creation, and everything below depends on it.
    ASSERT_TRUE(until([&] { return !clan->playFabClanData.newGroupsData.Group.Id.empty(); }));
    const std::string team = clan->playFabClanData.newGroupsData.Group.Id;
    // The creation chain writes its three objects 1 s apart: every reply is
    // answered before each frame, so the chain ends within these frames.
    for (int i = 0; i < 4 * 60; ++i) {
        // The loop covers 240 frames of 1/60 s, or 4 s, for writes that are 1 s apart. Waiting for
        // the transport before each frame keeps real delays from stretching the chain.
        backend->transport().waitIdle();
        e.step(1.0f / 60);
    }
    // The last argument closes the team, which makes B go through an application instead of
    // joining at once.
    clan->EditGroupInformation(team, "0", "Night birds", 0, false);
    clan->GetCurrentPlayerDataForGroup(playerId);
    ASSERT_TRUE(until([&] { return ownTeam() == team; }));
    EXPECT_EQ(me.MemberRole->RoleId, "leader");
    settle();
    // The id is copied because the next signIn overwrites me.
    const std::string annId = me.Id;

    // B applies and polls.
    signIn("player-b", "Bob");
    const std::string bobId = me.Id;
    clan->GetCurrentPlayerDataForGroup(playerId);
    ASSERT_TRUE(until([&] { return ui->isRefreshForNotAnyGroupInJoin; }));
    // ApplyToGroup takes its target from currentGroupData and its function from
    // groupInformation.isOpen, so both have to be in place before it is called.
    clan->playFabClanData.currentGroupData = Group{team, "group", "group", "Owls"};
    clan->GetSpecifiedDataObjectForTheGroup(team, "GroupInformation");
    ASSERT_TRUE(until([&] { return !clan->playFabClanData.groupInformation.isOpen; }));
    clan->ApplyToGroup();
    settle();

    // A accepts while B's poll waits.
    const std::string bobMaster = playerId;
    ASSERT_TRUE(ui->isRefreshForNotAnyGroupInJoin);
    // Until B is back, the waits use frames of no game time. B's poll timer therefore stands still
    // and cannot fire in A's session, while me still describes B.
    login("player-a");
    // The order of these calls sets the order of the history: the acceptance writes the joining
    // notice before A's welcome is uploaded.
    call("AcceptGroupApplication", {{"GroupId", team}, {"PlayerId", bobId}});
    call("MoveFromApplicationsToMembers", {{"GroupId", team}, {"ID", bobId}});
    call("UploadMessageToSharedGroupObject",
         {{"SharedGroupId", team}, {"Message", MessageItem(false, "Ann", "Welcome", annId).MakeJson()}});

    // B's next poll finds the team; both read one history.
    login("player-b");
    EXPECT_TRUE(ownTeam().empty());
    // Polls are 10 s apart, so 10.5 s of game time is sure to contain one.
    ASSERT_TRUE(until([&] { return ownTeam() == team; }, 10.5)) << "the poll did not find the team";
    EXPECT_EQ(me.MemberRole->RoleId, "members");
    EXPECT_FALSE(ui->isRefreshForNotAnyGroupInJoin);
    clan->UploadMessageToSharedGroupObject(team, MessageItem(false, "Bob", "Hello", bobId).MakeJson());
    // The three messages are the joining notice, A's "Welcome" and B's "Hello".
    ASSERT_TRUE(until([&] { return ChatManager::Instance->DownloadedMessages.Messages.size() == 3; }));
    // B's view is kept as text, because the same chat manager is emptied and filled again for A.
    const auto bobSees = engine::toJsonText(ChatManager::Instance->DownloadedMessages);

    signIn("player-a", "Ann");
    // Without this, B's three messages could satisfy the wait below before A's download arrived.
    ChatManager::Instance->DownloadedMessages = MessageList{};
    clan->DownloadMessagesFromSharedGroupObject(team);
    ASSERT_TRUE(until([&] { return ChatManager::Instance->DownloadedMessages.Messages.size() == 3; }));
    EXPECT_EQ(engine::toJsonText(ChatManager::Instance->DownloadedMessages), bobSees);
    const auto& history = ChatManager::Instance->DownloadedMessages.Messages;
    EXPECT_EQ(history[0].senderName, "adminSend");
    EXPECT_EQ(history[0].message, "Bob Joined the Team") << "the acceptance wrote its notice";
    EXPECT_EQ(history[1].message, "Welcome");
    EXPECT_EQ(history[2].senderName, "Bob");
    (void)bobMaster;
}

}  // namespace
