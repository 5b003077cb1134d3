// The my-team screen over a scripted back-end: the member list kept row by
// row, its labels, medals and tap rule, the 15 s refresh, the member actions,
// leaving and the reset after it, and the lives screen's tab buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/common/SceneKit.h"
#include "game/economy/TradeSystemController.h"
#include "game/play/GameManager.h"
#include "game/teams/ChatManager.h"
#include "game/teams/ChatScreenManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/Install.h"
#include "game/teams/Install_chat.h"
#include "game/teams/Install_myteam.h"
#include "game/teams/KickPromoteScreenManager.h"
#include "game/teams/LifeRequests.h"
#include "game/teams/MyTeamScreenManager.h"
#include "game/teams/TeamItemManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"
#include "tests/economy/ScriptedBackend.h"

namespace {

// One player as the scripted server knows it. Tests edit the roster of these and the next request
// answers with the change; the defaults make a plain member of level 1 with no helps.
struct Mate {
    std::string id, name;
    int level = 1;
    std::string role = "members";
    int helps = 0;
};

// Serves both as the configured title id and as the first account in each member reply, so the
// screen can recognise that account and leave it out.
const char* const kTitle = "TITLE";

// Puts the member screens over a back-end whose answers are computed from the roster. The player
// is Ann, leader of the team "Owls" with id "G1", unless a test gives her another role.
class MyTeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = std::make_unique<ScriptedBackend>(e);
        engine::Settings settings(engine::Json::object(), "test");
        e.build([&](engine::Scene& s) {
            gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
            pf = s.CreateObject("PlayFabManager")->AddComponent<PlayFabManager>();
            engine::GameObject* root = s.CreateObject("PlayPabUiController");
            ui = root->AddComponent<PlayPabUiController>();
            s.CreateObject("TradeSystemController")->AddComponent<TradeSystemController>();
            engine::GameObject* team = scenekit::node(s, root, "TeamContent");
            auto make = [&](const char* name, bool on) {
                engine::GameObject* g = scenekit::node(s, team, name, on);
                return g;
            };
            ui->createAndTeamButtonObj = make("createAndTeamButtonObj", true);
            ui->chatAndMyTeamButtonObj = make("chatAndMyTeamButtonObj", false);
            ui->teamAllScreen = make("teamAllScreen", false);
            ui->createGroupScreen = make("createGroupScreen", true);
            ui->searchScreen = make("searchScreen", false);
            ui->myTeamScreen = make("myTeamScreen", false);
            ui->chatSreen = make("chatSreen", false);
            ui->teamInfoScreen = make("teamInfoScreen", false);
            ui->teamLoaderObj = make("teamLoaderObj", false);
            ui->teamCommanLoaderObj = make("teamCommanLoaderObj", false);
            ui->groupsListPanel = make("groupsListPanel", true);
            InstallTeams(s, settings);
            // Takes the all-teams screen made above, so the panels have to be assigned before this
            // call.
            InstallTeamList(s, ui->teamAllScreen.get(), *ui);
            InstallTeamChatAndLives(s, settings);
            InstallMyTeam(s);
        });
        // Lets the components start before their instances are read and their hooks replaced.
        frames();
        clan = ClanSystemController::Instance;
        screen = ui->myTeamScreenManager.get();
        ASSERT_TRUE(clan && screen && ChatScreenManager::instance);
        // Three of each: image id "2" in the scripted team information selects the last badge, and
        // the medals serve ranks 1 to 3.
        for (int i = 0; i < 3; ++i) {
            ui->AllIcon.push_back(scenekit::solidSprite("badge" + std::to_string(i), {1, 1, 1, 1}));
            ui->rankSprite.push_back(scenekit::solidSprite("medal" + std::to_string(i), {1, 1, 0, 1}));
        }
        // The first colour is for the three medal ranks and the second for the ranks below them.
        ui->rankTextColor = {{1, 0.8f, 0, 1}, {1, 1, 1, 1}};
        pf->PlayFabTitleId = kTitle;
        pf->PlayFabUserId = "P-ann";
        // The id "ann" is what ties the player to a roster entry. Once no entry carries it, the
        // next refresh treats the player as out of the team.
        pf->currentMember = Key("ann", "P-ann", 5, 0, 64, 0, kTitlePlayerAccount, kTitlePlayerAccount);
        pf->currentMember.setGroupUsername("Ann");
        Group g = owls();
        pf->currentMember.setRoleAndGroup(Role("leader", "Leader"), g, "Owls");
        // Returns the address of the live record, so a role or team set later by a test is seen
        // without a new hook.
        clan->neighbours.CurrentMember = [this] { return &pf->currentMember; };
        clan->neighbours.PlayFabUserId = [this] { return pf->PlayFabUserId; };
        ChatManager::Instance->neighbours.CurrentMember = [this]() -> const Key* { return &pf->currentMember; };
        ui->teams.ShowNotification = [this](const std::string& t) { toasts.push_back(t); };
        ui->myteam.MainTeamTabOnclick = [this](int index) { tabs.push_back(index); };
        // The lives screen test sits on either side of this threshold, with levels 9 and 10.
        gm->TeamFeaturesEnableAfterCompleteLevel = 10;

        auto& t = *backend->transport;
        // Entries in answers are worked out when a request arrives, while those in results are
        // fixed. No value stands for a failed request, which listFails switches on.
        t.answers["GetListGroupMembers"] = [this](const engine::Json&) -> std::optional<engine::Json> {
            if (listFails) return std::nullopt;
            // The reply is a JSON string that itself holds JSON text, so it is written out first
            // and then wrapped.
            return engine::Json(engine::toJsonText(members()));
        };
        t.answers["GetSpecifiedDataObjectForTheGroup"] = [this](const engine::Json& a) -> std::optional<engine::Json> {
            // Any other data object reads as an empty array, so the member rows are given for
            // their own key alone.
            if (a.value("Key", "") != "Members") return engine::Json("[]");
            engine::Json rows = engine::Json::array();
            for (const Mate& m : roster)
                rows.push_back({{"ID", m.id}, {"Level", "Level:" + std::to_string(m.level)}, {"GroupUsername", m.name},
                                {"TotalHelps", m.helps}});
            return engine::Json(rows.dump());
        };
        t.answers["GetGroupInformation"] = [](const engine::Json&) -> std::optional<engine::Json> {
            NewGroupInformation info;
            info.ImageId = "2";
            info.GroupType = "Closed";
            return engine::Json(engine::toJsonText(info));
        };
        t.results["leaveGroup"] = engine::Json("{\"GroupId\":\"G1\"}");
        t.results["BlockMemberFromGroup"] = engine::Json("{}");
        t.results["ChangeMemberRole"] = engine::Json("{}");
        t.results["ListMembershipRequestForLoggedinMember"] = engine::Json("{\"Groups\":[]}");
    }

    static Group owls() { return Group{"G1", "group", "group", "Owls"}; }

    // The member list reply: the title's own account first, then the roster by role.
    AllMembers members() const {
        AllMembers all;
        Member title{"Admins", "admins", {}};
        MemberClass t;
        t.Key.Id = kTitle;
        title.Members.push_back(t);
        all.Members.push_back(title);
        // Groups the roster by role in this fixed order and keeps the roster's order within a
        // role. The rows therefore follow role first: a leader listed last in the roster still
        // comes out on top.
        for (const char* role : {"leader", "subLeader", "admins", "members"}) {
            Member bucket{role == std::string("leader") ? "Leader" : role, role, {}};
            for (const Mate& m : roster)
                if (m.role == role) {
                    MemberClass c;
                    c.Key.Id = m.id;
                    bucket.Members.push_back(c);
                }
            // Roles that nobody holds are left out of the reply.
            if (!bucket.Members.empty()) all.Members.push_back(bucket);
        }
        return all;
    }

    // Eight frames are about 0.13 s, enough for a request, its reply and a follow-up, yet far too
    // short to reach the 15 s refresh by themselves.
    void frames(int n = 8) {
        for (int i = 0; i < n; ++i) e.step(1.0f / 60);
    }
    // Advances in steps of 0.1 s and then adds the eight short frames, so the time that passes is
    // a little more than the number asked for.
    void seconds(float s) {
        for (float t = 0; t < s; t += 0.1f) e.step(0.1f);
        frames();
    }
    // The player's membership names the team: the member screens open on it.
    void openMyTeam() {
        Groups g;
        g.GroupName = "Owls";
        g.Group = owls();
        clan->playFabClanData.thisPlayerGroupData.Groups = {g};
        ui->JoinAfterSecondTimeOpenGameCallThis();
    }
    // The team's information, then its member list, as a membership load asks them.
    void load() {
        clan->GetGroupInformation("G1");
        clan->GetListGroupMembers("G1");
        frames();
    }
    // Reads the rows in screen order from the content panel. Rows waiting for destruction are
    // skipped, so a removal can be checked before the engine has carried it out.
    std::vector<TeamItemManager*> rows() const {
        std::vector<TeamItemManager*> out;
        for (auto* child : screen->content->children())
            if (!child->pendingDestroy())
                if (auto* r = child->GetComponent<TeamItemManager>()) out.push_back(r);
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto* r : rows()) out.push_back(r->GroupName->text);
        return out;
    }
    // Finds a row by the name it shows, not by id, so after a rename the new name must be used.
    // Gives null when no row matches.
    TeamItemManager* row(const std::string& name) const {
        for (auto* r : rows())
            if (r->GroupName->text == name) return r;
        return nullptr;
    }
    // Counts over the whole log, so a test notes a starting count and compares the difference. The
    // comparison adds 1 for a match and 0 otherwise.
    int sent(const std::string& fn) const {
        int n = 0;
        for (auto& [name, args] : backend->functions()) n += name == fn;
        return n;
    }
    // Empty when the function was never called; otherwise the arguments of the latest call as
    // text, in which the order of the keys counts.
    std::string lastArgs(const std::string& fn) const {
        std::string out;
        for (auto& [name, args] : backend->functions())
            if (name == fn) out = args;
        return out;
    }
    // Ann comes first as leader, followed by plain members m1, m2 and so on at level 10 + i. A
    // team of 12 thus ends with Player11 at level 21.
    static std::vector<Mate> team(int players) {
        std::vector<Mate> out{{"ann", "Ann", 5, "leader"}};
        for (int i = 1; i < players; ++i) out.push_back({"m" + std::to_string(i), "Player" + std::to_string(i), 10 + i});
        return out;
    }

    engine::Engine e;
    std::unique_ptr<ScriptedBackend> backend;
    GameManager* gm = nullptr;
    PlayFabManager* pf = nullptr;
    PlayPabUiController* ui = nullptr;
    ClanSystemController* clan = nullptr;
    MyTeamScreenManager* screen = nullptr;
    // Read anew at each member request, so a change made here reaches the screen with the next
    // load or refresh.
    std::vector<Mate> roster;
    bool listFails = false;
    std::vector<std::string> toasts;
    std::vector<int> tabs;
};

// ---- the list ----

TEST_F(MyTeamTest, TheTitleAccountIsNeitherShownNorCounted) {
    roster = team(12);
    openMyTeam();
    EXPECT_TRUE(ui->myTeamScreen->activeSelf());
    EXPECT_TRUE(ui->chatAndMyTeamButtonObj->activeSelf());
    load();
    // The reply holds 13 accounts, the title's and twelve players, so 12 shows that the title's
    // was taken out of the count as well as the rows.
    EXPECT_EQ(screen->memberCount->text, "12/30");
    ASSERT_EQ(rows().size(), 12u);
    EXPECT_EQ(names().front(), "Ann");
    EXPECT_EQ(row("Player11")->levelText->text, "21");
    EXPECT_EQ(ui->AllMemberListObj.size(), 12u);
    EXPECT_EQ(screen->groupName->text, "Owls");
    EXPECT_EQ(screen->groupIcon->sprite, ui->AllIcon[2]);
    EXPECT_EQ(ChatScreenManager::instance->teamIconImg->sprite, ui->AllIcon[2]);
    EXPECT_EQ(ChatScreenManager::instance->teamNameText->text, "Owls");
    // The scripted information says "Closed", which the flag holds as false.
    EXPECT_FALSE(ui->teamTypeOperOrClose);
    EXPECT_FALSE(ui->teamCommanLoaderObj->activeSelf());
}

TEST_F(MyTeamTest, RowsAreKeptAppendedAndRemovedWithRanksFollowingPositions) {
    struct Step {
        const char* what;
        std::vector<Mate> roster;
        std::vector<std::string> shown;
    };
    // Apart from Ann they are all plain members, so the reply lists them in roster order and the
    // expected rows can be read straight from the table.
    const Mate ann{"ann", "Ann", 5, "leader"}, bob{"bob", "Bob", 7}, cy{"cy", "Cy", 8}, di{"di", "Di", 9},
        ed{"ed", "Ed", 3}, fay{"fay", "Fay", 4};
    // Bob and Cy stand next to each other and leave together: a removal loop that skipped the
    // entry after a removed one would leave Cy behind. Di then moves from rank 4 to 2 and Ed from
    // 5 to 3.
    const std::vector<Step> steps = {
        {"first fill", {ann, bob, cy, di, ed}, {"Ann", "Bob", "Cy", "Di", "Ed"}},
        {"a member joins: a row at the end", {ann, bob, cy, di, ed, fay}, {"Ann", "Bob", "Cy", "Di", "Ed", "Fay"}},
        {"two neighbours leave before a refresh", {ann, di, ed, fay}, {"Ann", "Di", "Ed", "Fay"}},
    };
    openMyTeam();
    TeamItemManager* annRow = nullptr;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        roster = step.roster;
        load();
        ASSERT_EQ(names(), step.shown);
        ASSERT_EQ(ui->allMemberClassList.size(), step.shown.size());
        // The pointer from the first fill is compared at every later step, so rebuilding the rows
        // would be noticed even if they looked the same.
        if (!annRow) annRow = rows().front();
        EXPECT_EQ(rows().front(), annRow) << "a kept member keeps its row";
        for (std::size_t i = 0; i < step.shown.size(); ++i) {
            TeamItemManager* r = rows()[i];
            const int rank = static_cast<int>(i) + 1;
            EXPECT_EQ(r->rankText->text, std::to_string(rank));
            // Medals follow the position, not the row: Ed has none at rank 5 and gets the third
            // one when he moves up.
            EXPECT_EQ(r->rankImg->gameObject()->activeSelf(), rank <= 3) << step.shown[i];
            if (rank <= 3) {
                EXPECT_EQ(r->rankImg->sprite, ui->rankSprite[i]);
            }
            EXPECT_EQ(r->rankText->color, ui->rankTextColor[rank <= 3 ? 0 : 1]);
            // The data list has to stay parallel to the rows, with the same member at the same
            // index.
            EXPECT_EQ(ui->allMemberClassList[i].Id, r->memberClass.Key.Id);
        }
    }
    // Fay's row was made sixth and now stands fourth, so the name of its tap object is renewed
    // along with the rank.
    EXPECT_EQ(row("Fay")->myTeamButtonObj->gameObject()->name, "MemberTap4");
}

TEST_F(MyTeamTest, LabelsHelpsAndTheLevelWrittenWhenTheRowWasMade) {
    // The last member has no name, which the screen replaces with "Default User", and Sue's 2
    // helps differ from the zeroes of the others.
    roster = {{"ann", "Ann", 5, "leader"}, {"sub", "Sue", 6, "subLeader", 2}, {"adm", "Al", 7, "admins"},
              {"mem", "", 8, "members", 0}};
    openMyTeam();
    load();
    struct Case {
        const char* name;
        bool label;
        const char* text;
    };
    // The two leading roles carry a label. Admins and members have the label object switched off,
    // so its text is not checked.
    for (const Case& c : {Case{"Ann", true, "Leader"}, Case{"Sue", true, "Co-Leader"}, Case{"Al", false, ""},
                          Case{"Default User", false, ""}}) {
        SCOPED_TRACE(c.name);
        TeamItemManager* r = row(c.name);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->leaderTextObj->activeSelf(), c.label);
        if (c.label) {
            EXPECT_EQ(r->leaderTextObj->GetComponent<engine::Text>()->text, c.text);
        }
    }
    EXPECT_TRUE(row("Sue")->helpObj->activeSelf());
    EXPECT_EQ(row("Sue")->helpText->text, "2");
    // Zero helps are shown as "0"; the help object is not hidden for them.
    EXPECT_TRUE(row("Al")->helpObj->activeSelf());
    EXPECT_EQ(row("Al")->helpText->text, "0");

    // A refresh takes the new role and name, not the new level.
    roster[1].role = "members";
    roster[1].level = 40;
    roster[1].name = "Susan";
    load();
    EXPECT_FALSE(row("Susan")->leaderTextObj->activeSelf());
    EXPECT_EQ(row("Susan")->levelText->text, "6");
}

TEST_F(MyTeamTest, OnlyLeadersTapMembersAndAdmins) {
    struct Case {
        const char* own;
        std::map<std::string, bool> tappable;  // row role -> tappable once updated
    };
    // A leader can tap everyone but leaders, a co-leader only admins and members, and a plain
    // member nobody.
    const std::vector<Case> cases = {
        {"leader", {{"leader", false}, {"subLeader", true}, {"admins", true}, {"members", true}}},
        {"subLeader", {{"leader", false}, {"subLeader", false}, {"admins", true}, {"members", true}}},
        {"members", {{"leader", false}, {"subLeader", false}, {"admins", false}, {"members", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        // Removes the rows of the case before, so that each role starts from new ones. It also
        // blanks the player's own role and team, so those must be set after it and not before.
        ui->ClearAllDataAfterLeaveGroup();
        frames();
        Group g = owls();
        pf->currentMember.setRoleAndGroup(Role(c.own, c.own), g, "Owls");
        // Ann takes the role under test, so two cases have a second leader or co-leader. The rows
        // checked below are the other players', never her own.
        roster = {{"lead", "Lea", 1, "leader"}, {"sub", "Sub", 1, "subLeader"}, {"adm", "Adm", 1, "admins"},
                  {"mem", "Mem", 1, "members"}, {"ann", "Ann", 1, c.own}};
        openMyTeam();
        load();
        load();  // once updated
        for (const auto& [role, on] : c.tappable) {
            TeamItemManager* r = row(role == "leader" ? "Lea" : role == "subLeader" ? "Sub" : role == "admins" ? "Adm" : "Mem");
            ASSERT_NE(r, nullptr) << role;
            EXPECT_EQ(r->myTeamButtonObj->interactable, on) << role;
            // The static rule must agree with the state of the buttons, so the two cannot drift
            // apart.
            EXPECT_EQ(PlayPabUiController::CanTapMemberRow(c.own, role), on) << role;
        }
    }
}

TEST_F(MyTeamTest, ACoLeaderReadsItsOwnMembershipAgainAtEachRefresh) {
    Group g = owls();
    pf->currentMember.setRoleAndGroup(Role("subLeader", "subLeader"), g, "Owls");
    roster = {{"lead", "Lea", 1, "leader"}, {"ann", "Ann", 5, "subLeader"}};
    openMyTeam();
    load();
    // Taken after the load, which may already have asked once, so that the refreshes alone are
    // counted.
    const int first = sent("ListMembershipRequestForLoggedinMember");
    // A little over one period, so exactly one refresh falls within each of the two waits.
    seconds(15.2f);
    EXPECT_EQ(sent("ListMembershipRequestForLoggedinMember"), first + 1);
    seconds(15.2f);
    EXPECT_EQ(sent("ListMembershipRequestForLoggedinMember"), first + 2);
    EXPECT_EQ(sent("ListMembershipRequestForCurrentMember"), 0) << "only the role is read again";
}

TEST_F(MyTeamTest, TheRefreshRunsEveryFifteenSecondsWhileTheMemberScreensShow) {
    roster = team(3);
    openMyTeam();
    load();
    const int base = sent("GetListGroupMembers");
    // With the closing frames this comes to about 14.6 s, still short of the refresh; the half
    // second that follows takes it to about 15.3 s.
    seconds(14.5f);
    EXPECT_EQ(sent("GetListGroupMembers"), base);
    seconds(0.5f);
    EXPECT_EQ(sent("GetListGroupMembers"), base + 1);
    EXPECT_EQ(lastArgs("GetListGroupMembers"), "{\"GroupId\":\"G1\"}");
    EXPECT_GE(sent("GetGroupInformation"), 1);

    // The my-team tab arms it again: one pending refresh, 15 s from the press.
    seconds(10);
    // The refresh was armed 10 s ago. If the press left that timer running, it would fire within
    // the next 10 s and the count would rise too soon.
    ui->MyScreenMyTeamButtonClick();
    seconds(10);
    EXPECT_EQ(sent("GetListGroupMembers"), base + 1);
    // Together with the 10 s before, this passes 15 s from the press, and one request shows that
    // the old timer was replaced and not doubled.
    seconds(5.2f);
    EXPECT_EQ(sent("GetListGroupMembers"), base + 2);

    // The no-team set shown: the chain ends at its next tick.
    ui->TeamInfoChangeTabAndScreenAfterLeave();
    // Three whole periods, so a chain that merely skipped one tick would be found out.
    seconds(45);
    EXPECT_EQ(sent("GetListGroupMembers"), base + 2);
}

TEST_F(MyTeamTest, AFailedListKeepsTheRowsAndArmsNoRefresh) {
    roster = team(3);
    openMyTeam();
    load();
    listFails = true;
    // The refresh due here is the one that fails, and asked counts it, so any later rise would be
    // a new request.
    seconds(15.2f);
    const int asked = sent("GetListGroupMembers");
    EXPECT_EQ(rows().size(), 3u);
    // Two periods go by without a request: the next refresh is armed by a list that arrives, and a
    // failure arms none.
    seconds(30);
    EXPECT_EQ(sent("GetListGroupMembers"), asked);
    listFails = false;
    // The press does not ask at once; it arms the timer, and the request comes one period later.
    ui->MyScreenMyTeamButtonClick();
    seconds(15.2f);
    EXPECT_EQ(sent("GetListGroupMembers"), asked + 1) << "the my-team tab starts the chain again";
}

// ---- leaving and the reset ----

TEST_F(MyTeamTest, TheOwnRowGoingAtARefreshResetsAndShowsTheNoTeamScreens) {
    roster = team(3);
    roster.push_back({"dan", "Dan", 2});
    openMyTeam();
    load();
    ASSERT_EQ(rows().size(), 4u);
    // Ann is the first entry that team() makes. The other three stay, so the rows vanish because
    // of her absence and not because the list is empty.
    roster.erase(roster.begin());  // the player was kicked
    seconds(15.2f);
    EXPECT_TRUE(ui->createGroupScreen->activeSelf());
    EXPECT_TRUE(ui->createAndTeamButtonObj->activeSelf());
    EXPECT_FALSE(ui->chatAndMyTeamButtonObj->activeSelf());
    EXPECT_FALSE(ui->myTeamScreen->activeSelf());
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(ui->AllMemberListObj.empty());
    EXPECT_TRUE(ui->allMemberClassList.empty());
    EXPECT_FALSE(ui->isActiveMyTeamChatTab);
    // The reset leaves the role and group objects in place with blank ids, so code that reads them
    // need not expect null.
    ASSERT_TRUE(pf->currentMember.MemberRole && pf->currentMember.MemberGroup);
    EXPECT_EQ(pf->currentMember.MemberRole->RoleId, "");
    EXPECT_EQ(pf->currentMember.MemberGroup->Id, "");
    EXPECT_TRUE(clan->playFabClanData.thisPlayerGroupData.Groups.empty());
    const int asked = sent("GetListGroupMembers");
    // Two periods, enough to show that the reset ended the chain as well as clearing the screen.
    seconds(30);
    EXPECT_EQ(sent("GetListGroupMembers"), asked) << "no refresh after the reset";
}

TEST_F(MyTeamTest, LeavingEmptiesTheFeedAndListsZeroesTheBadgesAndListsTheOldTeamAgain) {
    // A threshold of 0 is met even by a player who has finished no level, so the level does not
    // stand in the way of the badges.
    gm->TeamFeaturesEnableAfterCompleteLevel = 0;
    roster = team(3);
    openMyTeam();
    load();
    auto* chat = ChatScreenManager::instance;
    ChatManager::Instance->DownloadedMessages.Messages = {MessageItem(false, "Bo", "hi", "bo"),
                                                          MessageItem(false, "Bo", "there", "bo")};
    chat->ShowAllPreviousMsgs();
    ASSERT_EQ(chat->chatPanelContentPanrent->childCount(), 2);
    chat->RefreshForNewMsgRqstMember();
    engine::GameObject* requestBadge = chat->newMsgRqstMemberCountText->gameObject()->parent();
    // The badge has to be on before leaving; otherwise the later check that it is off would prove
    // nothing. The lives badge is checked first for the same reason.
    ASSERT_TRUE(requestBadge->activeSelf());
    // Bare nodes are enough here, since the lives badge goes by the number of children under this
    // panel.
    for (int i = 0; i < 2; ++i) scenekit::node(e.scene(), ui->lifeReceivedPanelParent.get(), "ReceivedRow");
    ui->RefreshForNewMsgRqstMember();
    engine::GameObject* livesBadge = ui->newLifeGetCountText->gameObject()->parent();
    ASSERT_TRUE(livesBadge->activeSelf());
    // This text and the count below are only there to be different from their reset values, "" and
    // 0.
    AskLifeHouresCheck::LastPurchaseFor4Hours("03/01/2026 10:00:00");
    ui->lastTotalGroupCount = 2;

    ui->LeaveTeamPopupOpen();
    EXPECT_TRUE(ui->leaveTeamPopup->activeSelf());
    ui->LeaveTeamPopupYesButtonClick();
    EXPECT_FALSE(ui->leaveTeamPopup->activeSelf());
    // The loader is on and the popup closed as soon as yes is pressed; the reply arrives with the
    // frames that follow.
    EXPECT_TRUE(ui->teamCommanLoaderObj->activeSelf());
    // This function spells its argument names with a small first letter, unlike the other group
    // calls, and takes the member id "ann", not the account id "P-ann".
    EXPECT_EQ(lastArgs("leaveGroup"), "{\"groupId\":\"G1\",\"userId\":\"ann\"}");
    frames();

    EXPECT_FALSE(ui->teamCommanLoaderObj->activeSelf());
    EXPECT_EQ(chat->chatPanelContentPanrent->childCount(), 0);
    EXPECT_TRUE(ChatManager::Instance->DownloadedMessages.Messages.empty());
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(requestBadge->activeSelf());
    // The default of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ChatScreenManager::kSeenRowsKey, -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PlayPabUiController::kSeenLivesKey, -1), 0);
    EXPECT_EQ(AskLifeHouresCheck::LastPurchaseFor4Hours(), "");
    EXPECT_EQ(ui->lastTotalGroupCount, 0);
    // The badge works out its number from the rows on screen, so one more tick shows whether the
    // old rows would bring it back.
    ui->RefreshForNewMsgRqstMember();  // the lives badge's next tick
    EXPECT_FALSE(livesBadge->activeSelf()) << "the old team's lives are not counted again";
    EXPECT_EQ(ui->newLifeGetCountText->text, "0");
    EXPECT_TRUE(ui->createGroupScreen->activeSelf());
    EXPECT_FALSE(ui->myTeamScreen->activeSelf());

    // The next team list lists the old team again.
    GroupsData all;
    for (const char* name : {"Owls", "Larks"}) {
        Groups g;
        g.GroupName = name;
        g.Group = Group{std::string("G-") + name, "group", "group", name};
        all.Groups.push_back(g);
    }
    // The list has two teams, as many as the count set before leaving, so a count left over from
    // then would match it. Owls is one of them, to show that the team just left is not filtered
    // out.
    ui->CreateButtonsBaseOnList(all);
    frames();
    std::vector<std::string> listed;
    for (auto* r : ui->TeamRows()) listed.push_back(r->groupNameId);
    EXPECT_EQ(listed, (std::vector<std::string>{"Owls", "Larks"}));

    // The next team's history is drawn from its first entry.
    ChatManager::Instance->DownloadedMessages.Messages = {MessageItem(false, "Cy", "welcome", "cy")};
    chat->ShowAllPreviousMsgs();
    EXPECT_EQ(chat->chatPanelContentPanrent->childCount(), 1);
}

TEST_F(MyTeamTest, ALeaveAnsweredWithoutAResultChangesNothingButTheLoader) {
    roster = team(3);
    openMyTeam();
    load();
    // The request is still answered, but the reply carries no result. The loader must go all the
    // same, or it would stay over the screen.
    backend->transport->results.erase("leaveGroup");
    ui->LeaveTeamPopupOpen();
    ui->LeaveTeamPopupYesButtonClick();
    frames();
    EXPECT_FALSE(ui->teamCommanLoaderObj->activeSelf());
    EXPECT_TRUE(ui->myTeamScreen->activeSelf());
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(pf->currentMember.MemberGroup->Id, "G1");
}

// ---- member actions ----

TEST_F(MyTeamTest, TheKickTextNamesTheMemberInItsColourOnThreeLines) {
    const std::string text = KickPromoteScreenManager::KickText("Mia");
    EXPECT_EQ(engine::richTextVisible(text), "Do you want to\nkick Mia out\nof your team?");
    bool coloured = false;
    // The markup is read as coloured runs, so the name alone may carry a colour and the words
    // around it none.
    for (const auto& run : engine::richTextRuns(text))
        if (run.text == "Mia") {
            coloured = run.hasColor;
            // Each channel is given as a byte and divided by 255, with a small tolerance for the
            // rounding.
            EXPECT_NEAR(run.color.r, 0xE3 / 255.0f, 1e-4);
            EXPECT_NEAR(run.color.g, 0x4C / 255.0f, 1e-4);
            EXPECT_NEAR(run.color.b, 0x4E / 255.0f, 1e-4);
        } else {
            EXPECT_FALSE(run.hasColor) << run.text;
        }
    // Guards the loop above: if no run were exactly the name, its colour checks would be skipped
    // without a failure.
    EXPECT_TRUE(coloured);
    // Tags typed into a name must come out as plain characters and not change how the text looks.
    EXPECT_EQ(engine::richTextVisible(KickPromoteScreenManager::KickText("<b>Bo</b>")),
              "Do you want to\nkick <b>Bo</b> out\nof your team?")
        << "a name is shown as typed";
}

TEST_F(MyTeamTest, ACoLeadersRowAsksToDemoteAndAMembersRowOpensTheActions) {
    roster = {{"ann", "Ann", 5, "leader"}, {"sub", "Sue", 6, "subLeader"}, {"mia", "Mia", 7}};
    openMyTeam();
    load();
    // On a co-leader's row the tap goes straight to the demote question and passes over the kick
    // and promote menu.
    row("Sue")->MyTeamPlayerButtonClick();
    EXPECT_TRUE(ui->demoteTebrinToCoLeaderPopup->activeSelf());
    EXPECT_FALSE(ui->kickAndPromotePopup->activeSelf());
    EXPECT_EQ(ui->demoteUserNameText->text, "Sue");
    // The tap also stores the member in the clan data, and the role change below takes its player
    // id and old role from there, while the new role comes from the button.
    EXPECT_EQ(clan->playFabClanData.promotionMember.Id, "sub");
    TeamAllPromptManager* demote = ui->demoteTebrinToCoLeaderPopup->GetComponent<TeamAllPromptManager>();
    demote->YesDemoteTebrinToCoLeaderPopupButtonClick("members");
    EXPECT_FALSE(ui->demoteTebrinToCoLeaderPopup->activeSelf());
    EXPECT_EQ(lastArgs("ChangeMemberRole"),
              "{\"GroupId\":\"G1\",\"PlayerId\":\"sub\",\"OldRoleid\":\"subLeader\",\"newRoleid\":\"members\"}");
    // Noted before the reply is delivered. The frames that follow are too short for the 15 s
    // refresh, so the extra request comes from the role change.
    const int lists = sent("GetListGroupMembers");
    frames();
    EXPECT_FALSE(ui->isPromoteCheck);
    EXPECT_EQ(sent("GetListGroupMembers"), lists + 1) << "the role change reloads the list";

    // Looked up after the reload, so that the tap goes to the row now in the list.
    TeamItemManager* mia = row("Mia");
    mia->MyTeamPlayerButtonClick();
    EXPECT_TRUE(ui->kickAndPromotePopup->activeSelf());
    EXPECT_EQ(ui->currentSelectedGameKickObject.get(), mia->gameObject());
    // The menu's first child is placed 0.6 units below the tapped row, so it moves with the row
    // the player chose.
    EXPECT_FLOAT_EQ(ui->kickAndPromotePopup->GetChild(0)->position().y, mia->gameObject()->position().y - 0.6f);
    KickPromoteScreenManager* actions = ui->kickPromoteScreenManager.get();
    EXPECT_EQ(actions->userName, "Mia");
    EXPECT_EQ(actions->memberClass.Key.Id, "mia");
    // Promotion takes two steps: this closes the menu and opens a question, and nothing is sent
    // until that is confirmed.
    actions->PromoteButtonClick();
    EXPECT_FALSE(ui->kickAndPromotePopup->activeSelf());
    EXPECT_TRUE(ui->promoteTebrinToCoLeaderPopup->activeSelf());
    EXPECT_EQ(ui->promoteUserNameText->text, "Mia");
    ui->promoteTebrinToCoLeaderPopup->GetComponent<TeamAllPromptManager>()->YesPromoteTebrinToCoLeaderPopupButtonclick("subLeader");
    EXPECT_EQ(lastArgs("ChangeMemberRole"),
              "{\"GroupId\":\"G1\",\"PlayerId\":\"mia\",\"OldRoleid\":\"members\",\"newRoleid\":\"subLeader\"}");
    EXPECT_TRUE(ui->teamCommanLoaderObj->activeSelf());
}

TEST_F(MyTeamTest, AConfirmedKickBlocksTheMemberAndRemovesItsRowAtTheReply) {
    roster = {{"ann", "Ann", 5, "leader"}, {"mia", "Mia", 7}, {"bo", "Bo", 3}};
    openMyTeam();
    load();
    row("Mia")->MyTeamPlayerButtonClick();
    ui->kickPromoteScreenManager->KickButtonClick();
    EXPECT_TRUE(ui->kickTebrinOutOfYourTeam->activeSelf());
    // Compares the visible text, because the stored text carries the colour markup around the
    // name.
    EXPECT_EQ(ui->kickUserNameText->visibleText(), "Do you want to\nkick Mia out\nof your team?");
    ui->kickTebrinOutOfYourTeam->GetComponent<TeamAllPromptManager>()->YesKickTebrinOutOfYourTeamButtonClick();
    EXPECT_FALSE(ui->kickTebrinOutOfYourTeam->activeSelf());
    EXPECT_EQ(lastArgs("BlockMemberFromGroup"), "{\"GroupId\":\"G1\",\"MemberId\":\"mia\"}");
    // Changed before the reply arrives, so that the list asked for afterwards agrees with the kick
    // and does not put the row back.
    roster.erase(roster.begin() + 1);  // the server no longer lists Mia
    e.step(1.0f / 60);  // the kick's reply
    e.step(1.0f / 60);
    // Checked after two frames, when the row is gone and the loader off; the longer wait below
    // then shows that the following list leaves it that way.
    EXPECT_EQ(names(), (std::vector<std::string>{"Ann", "Bo"}));
    EXPECT_FALSE(ui->teamCommanLoaderObj->activeSelf());
    frames();
    EXPECT_EQ(names(), (std::vector<std::string>{"Ann", "Bo"}));
    EXPECT_EQ(screen->memberCount->text, "2/30") << "the count follows with the next list";
    // Bo was third behind Mia, so the rank is worked out again after the removal.
    EXPECT_EQ(rows()[1]->rankText->text, "2");
}

// ---- opening after a creation, the lives screen's buttons ----

TEST_F(MyTeamTest, AJustCreatedTeamOpensTheMemberScreensAndAsksItsMembersASecondLater) {
    // Fills in what a creation reply would leave behind; the screen takes its name and id from
    // here, not from a membership.
    clan->playFabClanData.newGroupsData.GroupName = "Wrens";
    clan->playFabClanData.newGroupsData.Group = Group{"G9", "group", "group", "Wrens"};
    ui->AfterCreateGroupThenShowScreen();
    EXPECT_TRUE(ui->isCreateGroupeSuccess);
    EXPECT_EQ(screen->groupId, "G9");
    EXPECT_EQ(screen->groupName->text, "Wrens");
    EXPECT_EQ(ChatScreenManager::instance->teamNameText->text, "Wrens");
    EXPECT_TRUE(ui->myTeamScreen->activeSelf());
    EXPECT_TRUE(ui->teamCommanLoaderObj->activeSelf());
    EXPECT_EQ(clan->playFabClanData.currentGroupData.Id, "G9");
    EXPECT_EQ(sent("GetGroupsMembersAPICall"), 1);
    // With the closing frames about 0.93 s pass, just under the one-second delay; the 0.4 s below
    // carry it past.
    seconds(0.8f);
    EXPECT_EQ(sent("GetListGroupMembers"), 0);
    seconds(0.4f);
    EXPECT_EQ(lastArgs("GetListGroupMembers"), "{\"GroupId\":\"G9\"}");
}

TEST_F(MyTeamTest, TheLivesScreensButtonsOpenTheTeamTab) {
    struct Case {
        int level;
        bool join;  // the join button, else the ask button
        std::vector<int> tabs;
        std::vector<std::string> toasts;
    };
    // The join button checks the level and counts the threshold itself as enough: 9 is refused and
    // 10 passes. The ask button opens the tab even at level 0.
    const std::vector<Case> cases = {
        {9, true, {}, {"You need to complete at lease 20 levels"}},
        {10, true, {3}, {}},
        {0, false, {3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        tabs.clear();
        toasts.clear();
        // Sets the level for each row, because the one fixture serves all the rows in turn.
        gm->LevelReached(c.level);
        if (c.join)
            ui->LifeEmptyjoinButtonClick(3);
        else
            ui->LifeScreenEmptyAskLivesButtonClick(3);
        EXPECT_EQ(tabs, c.tabs);
        EXPECT_EQ(toasts, c.toasts);
    }
}

// The received-lives badge counts rows that came while the lives screen was
// closed, against the count stored at the last look.
TEST_F(MyTeamTest, TheLivesBadgeCountsRowsReceivedWhileTheLivesScreenWasClosed) {
    gm->TeamFeaturesEnableAfterCompleteLevel = 0;
    // The badge is the object around the count text, so it can be hidden while the text keeps its
    // value.
    engine::GameObject* badge = ui->newLifeGetCountText->gameObject()->parent();
    engine::GameObject* parent = ui->lifeReceivedPanelParent.get();
    auto addRows = [&](int n) {
        for (int i = 0; i < n; ++i) scenekit::node(e.scene(), parent, "ReceivedRow");
    };
    struct Step {
        const char* what;
        int add;
        bool screenOpen;
        bool badgeShown;
        std::string text;
        // The number of rows counted so far, which is saved at each tick and not just when the
        // player looks.
        int stored;
    };
    // The steps build on each other, and the shown number grows until the player looks. Two rows
    // give "2", a tick with nothing new keeps "2", and a third gives "3". Looking clears it with 3
    // stored, so the fourth row gives 4 - 3 = "1".
    const std::vector<Step> steps = {
        {"two lives while closed", 2, false, true, "2", 2},
        {"nothing new", 0, false, true, "2", 2},
        {"one more", 1, false, true, "3", 3},
        {"the lives screen is looked at", 0, true, false, "0", 3},
        {"one after the look", 1, false, true, "1", 4},
    };
    Group g = owls();
    pf->currentMember.setRoleAndGroup(Role("members", "Members"), g, "Owls");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        addRows(s.add);
        // Set again at each step, so that the lives screen is the one thing that differs between
        // them.
        ui->myTeamScreen->SetActive(true);
        ui->LifeScreen->SetActive(s.screenOpen);
        // The look itself: this press clears the number, and the tick after it must not count the
        // same rows again.
        if (s.screenOpen) ui->LifeHomeButtonClick();
        ui->RefreshForNewMsgRqstMember();
        EXPECT_EQ(badge->activeSelf(), s.badgeShown);
        EXPECT_EQ(ui->newLifeGetCountText->text, s.text);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(PlayPabUiController::kSeenLivesKey, 0), s.stored);
    }
}

}  // namespace
