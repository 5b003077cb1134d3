// Two players and the my-team screen on the embedded back-end: the leader
// kicks the other, whose next 15 s refresh finds its own row gone.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "game/backend/PlayPabUiController.h"
#include "game/common/SceneKit.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/Install.h"
#include "game/teams/Install_myteam.h"
#include "game/teams/MyTeamScreenManager.h"
#include "game/teams/TeamItemManager.h"
#include "platform/backend/Embedded.h"
#include "platform/engine/Engine.h"
#include "server/EconomyFunctions.h"
#include "server/SessionFunctions.h"
#include "server/TeamFunctions.h"

namespace {

// Runs the screens against a server inside the process, with one scene used for both players in
// turn. The clan controller's hooks read me and playerId, so changing those two fields changes who
// the screens act for.
class MyTeamStandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        server::ServerConfig cfg;  // in memory
        cfg.seedFiles = {std::string(MIREVALE_SOURCE_DIR) + "/server/data/title_seed.json"};
        cfg.passwordIterations = 1000;
        backend = std::make_unique<backend::EmbeddedBackend>(e.mainQueue(), cfg);
        // The server functions are registered before anyone logs in, since the screens and the
        // tests call them by name.
        server::registerSessionFunctions(backend->server());
        server::registerEconomyFunctions(backend->server());
        server::registerTeamFunctions(backend->server());
        engine::Settings settings(engine::Json::object(), "test");
        e.build([&](engine::Scene& s) {
            engine::GameObject* root = s.CreateObject("PlayPabUiController");
            ui = root->AddComponent<PlayPabUiController>();
            engine::GameObject* team = scenekit::node(s, root, "TeamContent");
            auto make = [&](const char* name, bool on) { return scenekit::node(s, team, name, on); };
            // The panels start in the no-team state, with creation on and the member screens off,
            // so each later switch can be seen.
            ui->createAndTeamButtonObj = make("createAndTeamButtonObj", true);
            ui->chatAndMyTeamButtonObj = make("chatAndMyTeamButtonObj", false);
            ui->teamAllScreen = make("teamAllScreen", false);
            ui->createGroupScreen = make("createGroupScreen", true);
            ui->searchScreen = make("searchScreen", false);
            ui->myTeamScreen = make("myTeamScreen", false);
            ui->chatSreen = make("chatSreen", false);
            ui->teamCommanLoaderObj = make("teamCommanLoaderObj", false);
            InstallTeams(s, settings);
            InstallMyTeam(s);
        });
        clan = ClanSystemController::Instance;
        ASSERT_NE(clan, nullptr);
        // The hooks look up the fixture's fields when they are called, so signIn() can change the
        // player without setting them again.
        clan->neighbours.CurrentMember = [this] { return &me; };
        clan->neighbours.PlayFabUserId = [this] { return playerId; };
        clan->neighbours.Username = [this] { return me.GetGroupUsername(); };
        clan->neighbours.SendPlayerData = [this] {
            // Sent without waiting: call() steps the engine until the reply comes, which would run
            // frames from inside whatever invoked this hook.
            send("UpdateUserReadOnlyData", {{"PlayerData", engine::toJsonText(*me.MemberPersonalData)}});
        };
    }
    // The engine quits while the back-end still exists, and the back-end goes before the engine,
    // whose main queue it was given.
    void TearDown() override {
        e.quit();
        backend.reset();
    }

    // Lets gameSeconds of game time pass, then steps frames of no game time
    // until pred holds; the wait is bounded in real time.
    template <class Pred>
    bool until(Pred pred, double gameSeconds = 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        double passed = 0;
        // Both conditions must hold: with 4 game seconds asked for, a pred that is true at once
        // still lets all 4 pass.
        while (!pred() || passed < gameSeconds) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Waits for the back-end's work before each frame, so game time does not run ahead of
            // the replies.
            backend->transport().waitIdle();
            if (passed < gameSeconds) {
                e.step(1.0f / 60);
                passed += 1.0 / 60;
            } else {
                // A step of 0 gives frames a chance to deliver replies without bringing timers
                // such as the 15 s refresh any closer.
                e.step(0);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return true;
    }
    // Changes the session on the back-end and nothing else: me, playerId and the screens stay as
    // they were. A refused login sets no result, so it shows up as the wait running out.
    backend::LoginResult login(const std::string& id) {
        std::optional<backend::LoginResult> result;
        backend::LoginWithCustomIdRequest req;
        req.customId = id;
        req.createAccount = true;
        backend->client().loginWithCustomId(req, [&](const backend::LoginResult& r) { result = r; }, nullptr);
        EXPECT_TRUE(until([&] { return result.has_value(); }));
        return result.value_or(backend::LoginResult{});
    }
    // Makes the scene the new player's: log in for the ids, replace the member record, clear the
    // team data and pending work of the player before, then store the new player's data.
    void signIn(const std::string& id, const std::string& name) {
        const backend::LoginResult r = login(id);
        playerId = r.playerId;
        // Replacing the whole record also drops the role and team of the player who was signed in
        // before.
        me = Key(r.titlePlayerId, r.titlePlayerId, 1, 0, 64, 0, kTitlePlayerAccount, kTitlePlayerAccount);
        me.setGroupUsername(name);
        clan->ClearData();
        ui->isRefreshForNotAnyGroupInJoin = false;
        ui->CancelInvokeForNotAnyGroup();
        call("UpdateUserReadOnlyData", {{"PlayerData", engine::toJsonText(*me.MemberPersonalData)}});
    }
    // An error ends the wait too and gives a default reply, so a refused call returns promptly and
    // the test decides what to expect of it.
    backend::FunctionReply call(const std::string& fn, engine::Json args) {
        backend::ExecuteEntityFunctionRequest req;
        req.functionName = fn;
        req.functionParameter = std::move(args);
        std::optional<backend::FunctionReply> reply;
        bool done = false;
        backend->client().executeEntityFunction(
            req,
            [&](const backend::FunctionReply& r) {
                reply = r;
                done = true;
            },
            [&](const backend::Error&) { done = true; });
        EXPECT_TRUE(until([&] { return done; }));
        return reply.value_or(backend::FunctionReply{});
    }
    void send(const std::string& fn, engine::Json args) {
        backend::ExecuteEntityFunctionRequest req;
        req.functionName = fn;
        req.functionParameter = std::move(args);
        backend->client().executeEntityFunction(req, [](const backend::FunctionReply&) {}, [](const backend::Error&) {});
    }
    // Gives an empty text both for no group at all and for a group whose id was blanked by a
    // reset.
    std::string ownTeam() const { return me.MemberGroup ? me.MemberGroup->Id : ""; }
    // A handle may outlive its row, so dead ones are skipped before the shown name is compared.
    bool listsRowOf(const std::string& name) const {
        for (auto& h : ui->AllMemberListObj)
            if (auto* g = h.get())
                if (auto* r = g->GetComponent<TeamItemManager>(); r && r->GroupName->text == name) return true;
        return false;
    }

    engine::Engine e;
    std::unique_ptr<backend::EmbeddedBackend> backend;
    PlayPabUiController* ui = nullptr;
    ClanSystemController* clan = nullptr;
    // The hooks hand out this object's address, so signIn() assigns to it in place.
    Key me;
    std::string playerId;
};

TEST_F(MyTeamStandInTest, AKickedPlayersNextRefreshShowsTheNoTeamScreensAndItsHistoryIsRefused) {
    // A creates an open team.
    signIn("player-a", "Ann");
    clan->CreateGroup("Owls");
    ASSERT_TRUE(until([&] { return !clan->playFabClanData.newGroupsData.Group.Id.empty(); }));
    const std::string team = clan->playFabClanData.newGroupsData.Group.Id;
    // The 4 game seconds run even if the row shows earlier, so that requests delayed after a
    // creation have been made before the player changes.
    ASSERT_TRUE(until([&] { return ownTeam() == team && listsRowOf("Ann"); }, 4)) << "the creation chain";
    EXPECT_EQ(me.MemberRole->RoleId, "leader");
    ui->LeaveGroupThenAfterChangeScreen();  // the device goes to the other player: nothing of A's view stays

    // B joins it and sees both rows.
    signIn("player-b", "Bob");
    const std::string bobId = me.Id;
    // Fills in what picking the team from a list would leave behind. With the team open, B becomes
    // a member without any step by A.
    clan->playFabClanData.currentGroupData = Group{team, "group", "group", "Owls"};
    clan->playFabClanData.groupInformation.isOpen = true;
    clan->ApplyToGroup();
    ASSERT_TRUE(until([&] { return ownTeam() == team && listsRowOf("Bob") && listsRowOf("Ann"); }));
    EXPECT_TRUE(ui->myTeamScreen->activeSelf());
    // Shows that the history can be read while B is a member, which gives the refusal at the end
    // its meaning.
    EXPECT_TRUE(call("DownloadMessagesFromSharedGroupObject", {{"SharedGroupId", team}}).hasResult());

    // A kicks B.
    login("player-a");
    EXPECT_TRUE(call("BlockMemberFromGroup", {{"GroupId", team}, {"MemberId", bobId}}).hasResult());

    // B's next refresh finds its row gone.
    login("player-b");
    EXPECT_TRUE(ui->myTeamScreen->activeSelf());
    // Half a second more than the 15 s period, so one refresh is due and its reply can still
    // arrive afterwards.
    ASSERT_TRUE(until([&] { return ui->createGroupScreen->activeSelf(); }, 15.5)) << "the refresh did not switch";
    EXPECT_FALSE(ui->myTeamScreen->activeSelf());
    EXPECT_TRUE(ui->AllMemberListObj.empty());
    EXPECT_EQ(ownTeam(), "");
    EXPECT_FALSE(call("DownloadMessagesFromSharedGroupObject", {{"SharedGroupId", team}}).hasResult());
}

}  // namespace
