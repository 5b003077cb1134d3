// The team controller against a scripted back-end: the records, the requests
// it sends, and what each reply does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/backend/PlayPabUiController.h"
#include "game/teams/ChatManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/Install.h"
#include "platform/engine/Engine.h"
#include "tests/economy/ScriptedBackend.h"

// ---- records ----

TEST(TeamRecordsTest, LevelTextsConvertOrFail) {
    // An empty `level` means that the conversion has to throw. "Level:3:1" gives 3, the number
    // between the first and second colon, while a text without a colon, without a number or with a
    // letter in its place fails.
    struct Case {
        const char* text;
        std::optional<int> level;
    } cases[] = {{"Level:7", 7}, {"Level:3:1", 3}, {"Level:12", 12}, {"7", std::nullopt}, {"Level:", std::nullopt},
                 {"Level:x", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.level)
            EXPECT_EQ(PlayFabClanData::LevelConversion(c.text), *c.level);
        else
            EXPECT_ANY_THROW(PlayFabClanData::LevelConversion(c.text));
    }
}

TEST(TeamRecordsTest, RowConversionStartsAFreshListAndKeepsRowsBeforeABadOne) {
    PlayersDataListClass target;
    target.groupMembers.emplace_back("OLD", "Old", 1, 0);
    // The old row must be gone even when there is nothing to copy, so the target is emptied before
    // the rows are read.
    PlayFabClanData::LevelCoversion(PlayersDataDummyListClass{}, target);
    EXPECT_TRUE(target.groupMembers.empty()) << "an empty row array leaves an empty list";

    // The second row's level "7" lacks the prefix and throws. The first row has been added by then
    // and stays, and the good third row is never reached.
    PlayersDataDummyListClass rows{{{"E1", "Level:4", "Ann", 2}, {"E2", "7", "Bob", 0}, {"E3", "Level:2", "Cy", 0}}};
    EXPECT_ANY_THROW(PlayFabClanData::LevelCoversion(rows, target));
    ASSERT_EQ(target.groupMembers.size(), 1u);
    const MemberData& m = target.groupMembers[0];
    EXPECT_EQ(m.ID, "E1");
    EXPECT_EQ(m.Level, 4);
    EXPECT_EQ(m.GroupUsername, "Ann");
    EXPECT_EQ(m.TotalHelps, 2);
    // The row carries no required experience or chat flag; the conversion fills in 64 and true.
    EXPECT_EQ(m.RequiredExperience, 64);
    EXPECT_TRUE(m.ChatEnabled);
}

TEST(TeamRecordsTest, RecordsWriteTheirKeysInOrder) {
    // The numbers are level, experience, required experience and stars, as the JSON below shows.
    Key account("E1", "E1", 1, 0, 64, 0, kTitlePlayerAccount, kTitlePlayerAccount);
    // The whole text is compared, so the order of the keys and the absence of spaces are part of
    // what is checked.
    EXPECT_EQ(engine::toJsonText(*account.MemberPersonalData),
              R"({"ID":"E1","Level":1,"Experience":0,"RequiredExperience":64,"Stars":0,"GroupUsername":"","TotalHelps":0,"ChatEnabled":true})");
    // A new record has its badge as the text "0", not a number, and is open with no level limit.
    EXPECT_EQ(engine::toJsonText(GroupInformation{}), R"({"ImageId":"0","Description":"","RequiredLevel":0,"isOpen":true})");
    // The level is written back with its prefix, the form that LevelConversion() reads: 5 becomes
    // "Level:5".
    EXPECT_EQ(engine::toJsonText(MemberDataRequestClass("E1", 5, "Ann")), R"({"ID":"E1","Level":"Level:5","GroupUsername":"Ann"})");
    Role r("subLeader", "Co-Leader");
    EXPECT_EQ(r.RoleId, "subLeader");
    EXPECT_EQ(r.RoleName, "Co-Leader");
    // The text has a key the record does not know and lacks RequiredLevel. The first is ignored
    // and the second keeps its default of 0, so neither makes the read fail.
    auto info = engine::fromJsonText<NewGroupInformation>(
        R"({"ImageId":"3","GroupType":"Closed","MemberCount":4,"WeeklyEnergies":{"TotalEnergies":9},"extra":1})");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->getGroupType(), "Closed");
    EXPECT_EQ(info->getMemberCount(), 4);
    EXPECT_EQ(info->WeeklyEnergies.TotalEnergies, 9);
    EXPECT_EQ(info->RequiredLevel, 0);
}

TEST(TeamRecordsTest, AnApplicationIsFoundByItsApplicantsId) {
    GroupApplications apps;
    // Two applications share one id and differ only in Expires, which shows that the search
    // returns the first match.
    for (const char* expires : {"first", "second"}) {
        PlayerApplication a;
        a.Entity.Key.Id = "E7";
        a.Expires = expires;
        apps.Applications.push_back(a);
    }
    ASSERT_NE(apps.GetEntityFromApplications("E7"), nullptr);
    EXPECT_EQ(apps.GetEntityFromApplications("E7")->Expires, "first");
    // An id without an application gives a null pointer, so callers have to check before they use
    // the result.
    EXPECT_EQ(apps.GetEntityFromApplications("E8"), nullptr);
}

// ---- the controller ----

class ClanControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scripted back-end is set up before the scene is built, so that anything the
        // components send from then on reaches it.
        backend = std::make_unique<ScriptedBackend>(e);
        engine::Settings settings(engine::Json::object(), "test");
        e.build([&](engine::Scene& s) {
            // The UI controller is created before the teams are installed, and the check below
            // confirms that the team controller has found it.
            ui = s.CreateObject("PlayPabUiController")->AddComponent<PlayPabUiController>();
            InstallTeams(s, settings);
        });
        clan = ClanSystemController::Instance;
        ASSERT_NE(clan, nullptr);
        ASSERT_EQ(clan->playPabUicontroller.get(), ui);
        // The current player is level 3 with 5 stars and has no team yet. The stars come back as
        // PlayerStars in one of the requests tested below.
        me = Key("E1", "E1", 3, 0, 64, 5, kTitlePlayerAccount, kTitlePlayerAccount);
        me.setGroupUsername("Ada");
        auto& n = clan->neighbours;
        // The controller gets a pointer to `me`, so a change a test makes to `me` is seen at once
        // and what the controller stores can be read back from it.
        n.CurrentMember = [this] { return &me; };
        n.PlayFabUserId = [] { return std::string("P1"); };
        n.Username = [] { return std::string("Ada"); };
        // These three stand for work done outside the controller. Each writes its name to `notes`,
        // so a test can check whether it was asked for and in what order.
        n.SendPlayerData = [this] { notes.push_back("SendPlayerData"); };
        n.GetPhotonDetails = [this] { notes.push_back("GetPhotonDetails"); };
        n.GetLifeRequests = [this] { notes.push_back("GetLifeRequests"); };
        if (auto* chat = ChatManager::Instance) chat->neighbours.CurrentMember = [this] { return &me; };
    }
    void joinTeam(const std::string& id) {
        // Changes only the local player record and sends nothing, which lets a test start inside a
        // team without going through a join.
        Group g{id, "group", "group", "Owls"};
        me.setRoleAndGroup(Role("members", "Members"), g, "Owls");
    }
    void frames(int n = 3) {
        // Replies are handled while the engine steps, not inside the call that sent the request.
        // Before frames() a test sees the first request; after it, the requests that the replies
        // led to.
        for (int i = 0; i < n; ++i) e.step(1.0f / 60);
    }
    std::vector<std::string> sentNames() const {
        std::vector<std::string> out;
        for (auto& [name, args] : backend->functions()) out.push_back(name);
        return out;
    }
    // Forgets the requests recorded so far but not the scripted results, so replies set earlier
    // still answer later calls.
    void clearSent() { backend->transport->clearSentRequests(); }
    // Stores the result as a JSON string even when the text is itself JSON, as the member rows
    // are. For a reply that is an object, pass engine::Json::parse() to the overload below.
    void script(const std::string& name, const char* result) { backend->transport->results[name] = std::string(result); }
    void script(const std::string& name, engine::Json result) { backend->transport->results[name] = std::move(result); }

    // The back-end is built on the engine, so the engine is declared first and destroyed after it.
    engine::Engine e;
    std::unique_ptr<ScriptedBackend> backend;
    PlayPabUiController* ui = nullptr;
    ClanSystemController* clan = nullptr;
    Key me;
    std::vector<std::string> notes;
};

TEST_F(ClanControllerTest, EveryOperationSendsItsFunctionArgumentsAndFlag) {
    // The player's team is G1, the viewed team G2 and the newly created one N1. The three ids
    // differ so that the arguments show which one an operation reads: AddPlayerHelp sends G1,
    // AddMemberToOpenGroup G2 and MakeAdmin N1.
    joinTeam("G1");
    clan->playFabClanData.currentGroupData = Group{"G2", "group", "group", "Hawks"};
    clan->playFabClanData.newGroupsData.Group.Id = "N1";
    MemberData row("E1", "Ada", 3, 0);
    // Each case makes one call and gives the function name and the exact argument text. The first
    // two show a choice: the player's own id P1 asks for the logged-in member, and a different id,
    // here the empty one, asks for any player.
    struct Case {
        std::function<void()> call;
        std::string function;
        std::string args;
    } cases[] = {
        {[&] { clan->GetCurrentPlayerDataForGroup("P1"); }, "ListMembershipRequestForLoggedinMember", "{}"},
        {[&] { clan->GetCurrentPlayerDataForGroup(""); }, "ListMembershipForAnyPlayer", R"({"MemberId":""})"},
        {[&] { clan->ListMembershipRequestForCurrentMember(); }, "ListMembershipRequestForCurrentMember", "{}"},
        {[&] { clan->GetAllGroups(); }, "makeEntityListMembershipAPICallTest", "{}"},
        {[&] { clan->CreateGroup("Owls"); }, "CreateGroup", R"({"groupName":"Owls"})"},
        {[&] { clan->CreateRequiredRolesOnGroupCreation("N1"); }, "CreateRequiredRolesOnGroupCreation", R"({"GroupId":"N1"})"},
        {[&] { clan->MakeAdmin(); }, "addTeamAdminOnGroupCreation", R"({"GroupId":"N1"})"},
        {[&] { clan->AddSpecifiedObjectInGroupObjects("N1", "Applications", "[]"); }, "AddSpecifiedObjectInGroupObjects",
         R"({"GroupId":"N1","PlayerStars":5,"Data":"[]","Key":"Applications"})"},
        {[&] { clan->AddUserApplicationInGroupObjects(); }, "AddUserApplicationInGroupObjects", R"({"GroupId":"N1","Data":"[]"})"},
        {[&] { clan->AddObjectInGroup("N1", "Members"); }, "AddObjectInGroup", R"({"GroupId":"N1","Data":"","ObjectName":"Members"})"},
        {[&] { clan->GetSpecifiedDataObjectForTheGroup("G1", "Members"); }, "GetSpecifiedDataObjectForTheGroup",
         R"({"GroupId":"G1","Key":"Members"})"},
        {[&] { clan->AddMemberToOpenGroup(); }, "AddMemberToOpenGroup", R"({"GroupId":"G2"})"},
        {[&] { clan->ApplyToGroup("G3"); }, "ApplyToGroup", R"({"GroupId":"G3"})"},
        {[&] { clan->AddPlayerApplicationDataToApplicationsObject("G2", row); }, "GetGroupDataApplicationsOnthisUserApplication",
         R"({"GroupId":"G2","PlayerTitleId":"E1","PlayerGroupUserName":"Ada","PlayerLevel":"Level:3"})"},
        {[&] { clan->AddMembertoMembersDataObject("G2", row); }, "AddMembertoMembersDataObject",
         R"({"GroupId":"G2","PlayerTitleId":"E1","PlayerGroupUserName":"Ada","PlayerLevel":"Level:3"})"},
        {[&] { clan->HasPlayerAppliedAlready("G2", nullptr); }, "HasPlayerAppliedAlready", R"({"GroupId":"G2"})"},
        {[&] { EXPECT_FALSE(clan->IsPlayerBlockedFromThisGroup("G2", nullptr)); }, "IsPlayerBlockedFromThisGroup",
         R"({"GroupId":"G2"})"},
        {[&] { clan->ListApplicationsForThisGroup("G1"); }, "ListApplicationsForThisGroup", R"({"GroupId":"G1"})"},
        {[&] { clan->AcceptGroupApplication("G1", "E9"); }, "AcceptGroupApplication", R"({"GroupId":"G1","PlayerId":"E9"})"},
        {[&] { clan->MoveFromApplicationsToMembers("G1", "E9"); }, "MoveFromApplicationsToMembers", R"({"GroupId":"G1","ID":"E9"})"},
        {[&] { clan->RejectGroupApplication("G1", "E9"); }, "RejectGroupApplication", R"({"GroupId":"G1","PlayerId":"E9"})"},
        {[&] { clan->ListGroupMembers(Group{"G2", "group", "group", "Hawks"}); }, "GetGroupsMembersAPICall",
         R"({"groupId":"G2","groupType":"group","groupString":"group"})"},
        {[&] { clan->GetListGroupMembers("G1"); }, "GetListGroupMembers", R"({"GroupId":"G1"})"},
        {[&] { clan->GetGroupInformation("G1"); }, "GetGroupInformation", R"({"GroupId":"G1"})"},
        {[&] { clan->EditGroupInformation("G1", "2", "Hi", 4, false); }, "EditGroupInformation",
         R"({"GroupId":"G1","ImageId":"2","Description":"Hi","RequiredLevel":4,"isOpen":false})"},
        {[&] { clan->ChangeGroupName("G1", "Larks"); }, "ChangeGroupName", R"({"GroupId":"G1","NewGroupName":"Larks"})"},
        {[&] { clan->ChangeMemberRole("G1", "E5", "members", "admins"); }, "ChangeMemberRole",
         R"({"GroupId":"G1","PlayerId":"E5","OldRoleid":"members","newRoleid":"admins"})"},
        {[&] { clan->BanMemberFromGroup("G1", "E9"); }, "BlockMemberFromGroup", R"({"GroupId":"G1","MemberId":"E9"})"},
        {[&] { clan->leaveGroup("G1", "E1"); }, "leaveGroup", R"({"groupId":"G1","userId":"E1"})"},
        {[&] { clan->AddPlayerHelp(); }, "AddPlayerHelp", R"({"GroupId":"G1"})"},
        {[&] { clan->SetPlayerLevel(12); }, "SetPlayerLevel", R"({"level":12})"},
        {[&] { clan->getGroupMemberData(); }, "GetPlayerData", R"({"PlayerId":"P1"})"},
        {[&] { clan->CreateSharedGroupObjectAndAddMember("N1", "P1"); }, "CreateSharedGroupObject",
         R"({"Key":"N1","Id":"P1","Username":"Ada"})"},
        {[&] { clan->AddMemberToSharedGroupObject("G1", "P9"); }, "AddMemberToSharedGroupObject", R"({"Key":"G1","Id":"P9"})"},
        {[&] { clan->UploadMessageToSharedGroupObject("G1", "m"); }, "UploadMessageToSharedGroupObject",
         R"({"SharedGroupId":"G1","Message":"m"})"},
        {[&] { clan->DownloadMessagesFromSharedGroupObject("G1"); }, "DownloadMessagesFromSharedGroupObject",
         R"({"SharedGroupId":"G1"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        clearSent();
        c.call();
        auto sent = backend->transport->sentFunctions();
        // No frame is stepped, so no reply has been handled and the only request on record is the
        // one the call made itself.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].api, "ExecuteEntityFunction");
        EXPECT_EQ(sent[0].functionName, c.function);
        EXPECT_EQ(sent[0].argsText, c.args);
        // Of the operations in the table, SetPlayerLevel alone asks for no play stream event.
        const bool stream = c.function != "SetPlayerLevel";
        // The flag is part of the request body and not of the function's arguments, so it is
        // searched for there.
        EXPECT_NE(sent[0].bodyText.find(std::string("\"generatePlayStreamEvent\":") + (stream ? "true" : "false")),
                  std::string::npos);
    }
}

TEST_F(ClanControllerTest, APlayerInNoTeamIsPolledEveryTenSecondsUntilAccepted) {
    const char* none = R"({"Groups":[]})";
    // Both membership functions answer with an empty list: the first is asked at the start and the
    // second afterwards and on each poll.
    script("ListMembershipRequestForLoggedinMember", engine::Json::parse(none));
    script("ListMembershipRequestForCurrentMember", engine::Json::parse(none));
    clan->GetCurrentPlayerDataForGroup("P1");
    frames();
    EXPECT_FALSE(me.MemberRole);
    EXPECT_FALSE(me.MemberGroup);
    EXPECT_EQ(notes, std::vector<std::string>{"GetLifeRequests"}) << "life messages are asked without a team too";
    EXPECT_TRUE(ui->isRefreshForNotAnyGroupInJoin);
    clearSent();
    // With the 1 second that follows, this brackets the ten-second mark: nothing is sent after
    // about 9.5 s, and one poll has gone out by about 10.5 s.
    e.advance(9.5);
    EXPECT_TRUE(sentNames().empty());
    e.advance(1.0);
    EXPECT_EQ(sentNames(), std::vector<std::string>{"ListMembershipRequestForCurrentMember"});

    // Accepted meanwhile: the next poll finds the team and the load starts over.
    const char* owls = R"({"Groups":[{"GroupName":"Owls","Group":{"Id":"G1","Type":"group","TypeString":"group","GroupName":"Owls"},
                          "ProfileVersion":0,"Roles":[{"RoleName":"Members","RoleId":"members"}]}]})";
    script("ListMembershipRequestForLoggedinMember", engine::Json::parse(owls));
    script("ListMembershipRequestForCurrentMember", engine::Json::parse(owls));
    clearSent();
    // About 10.5 s have passed since the load, so this reaches about 20.7 s and takes in the
    // second poll, due near 20 s.
    e.advance(10.2);
    ASSERT_TRUE(me.MemberGroup);
    EXPECT_EQ(me.MemberGroup->Id, "G1");
    EXPECT_EQ(me.MemberGroup->GroupName, "Owls");
    EXPECT_EQ(me.MemberRole->RoleId, "members");
    EXPECT_FALSE(ui->isRefreshForNotAnyGroupInJoin);
    // The first name is the poll. It finds the team, and the full load then runs from its first
    // request: both membership calls, the member list, the member rows and the team information.
    const std::vector<std::string> expected = {"ListMembershipRequestForCurrentMember", "ListMembershipRequestForLoggedinMember",
                                               "ListMembershipRequestForCurrentMember", "GetListGroupMembers",
                                               "GetSpecifiedDataObjectForTheGroup", "GetGroupInformation"};
    auto sent = sentNames();
    ASSERT_GE(sent.size(), expected.size());
    // Only the beginning is compared, because the load may send more requests after these.
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + expected.size()), expected);
    clearSent();
    // Long enough for two more polls, had the polling gone on.
    e.advance(25);
    EXPECT_TRUE(sentNames().empty()) << "the poll stops once a team is found";
}

TEST_F(ClanControllerTest, AMembershipWhoseTeamHasNoRoleStopsBeforeTheLifeRequests) {
    // The group is there but its Roles array is empty. Unlike a reply with no group at all, this
    // ends the load: no life requests are asked for and no second membership request is sent.
    script("ListMembershipRequestForLoggedinMember",
           engine::Json::parse(R"({"Groups":[{"GroupName":"Owls","Group":{"Id":"G1"},"Roles":[]}]})"));
    clan->GetCurrentPlayerDataForGroup("P1");
    frames();
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(sentNames(), std::vector<std::string>{"ListMembershipRequestForLoggedinMember"});
}

TEST_F(ClanControllerTest, TheMemberListTakesNamesAndLevelsFromTheRowsThenAsksForTheChatToken) {
    joinTeam("G1");
    // The team's title entity, two leaders and an empty role. The count of 3 below is 1 + 2 + 0,
    // so the title entity is counted as well.
    script("GetListGroupMembers", engine::Json::parse(R"({"Members":[
        {"RoleName":"Administrators","RoleId":"admins","Members":[{"Key":{"Id":"TITLE"}}]},
        {"RoleName":"Leader","RoleId":"leader","Members":[{"Key":{"Id":"E1"}},{"Key":{"Id":"E2"}}]},
        {"RoleName":"Members","RoleId":"members","Members":[]}]})"));
    // The rows arrive as a text that holds JSON. Both are for E2 and there is none for E1, which
    // covers the repeated and the missing row in one read.
    script("GetSpecifiedDataObjectForTheGroup",
           R"([{"ID":"E2","Level":"Level:4","GroupUsername":"Bo","TotalHelps":0},
               {"ID":"E2","Level":"Level:9","GroupUsername":"Bob","TotalHelps":1}])");
    clan->GetListGroupMembers("G1");
    frames();
    EXPECT_EQ(clan->GetSelectedMembersCount(), 3);
    // Index 1 is the leader role, with E1 first and E2 second as in the scripted list.
    const auto& leaders = clan->playFabClanData.allMembersInSelectedGroup.Members[1].Members;
    EXPECT_EQ(leaders[1].Key.GetGroupUsername(), "Bob") << "the later row of one id wins";
    EXPECT_EQ(leaders[1].Key.GetLevelInt(), 9);
    EXPECT_FALSE(leaders[0].Key.MemberPersonalData) << "a member without a row keeps what the list gave";
    auto sent = backend->functions();
    ASSERT_EQ(sent.size(), 2u);
    // The rows come from a second request, sent after the member list has answered.
    EXPECT_EQ(sent[1].second, R"({"GroupId":"G1","Key":"Members"})");
    // The chat details are asked for once, after the names and levels have been merged into the
    // list.
    EXPECT_EQ(notes, std::vector<std::string>{"GetPhotonDetails"});

    // A row that does not convert ends the read before the merge: no chat token.
    notes.clear();
    // The level has no "Level:" prefix, so LevelConversion() throws on it.
    script("GetSpecifiedDataObjectForTheGroup", R"([{"ID":"E2","Level":"9","GroupUsername":"Bob"}])");
    clan->GetListGroupMembers("G1");
    frames();
    EXPECT_TRUE(notes.empty());
}

TEST_F(ClanControllerTest, MembersAreReadFromTheViewedTeamWhenThePlayerHasNone) {
    script("GetListGroupMembers", engine::Json::parse(R"({"Members":[]})"));
    int drawn = 0;
    // The player has no team here, so the team to read comes from the selected row. The argument
    // "X" does not appear in the rows request.
    clan->screens.SelectedTeamRowId = [] { return std::string("ROW"); };
    clan->screens.CrateGroupInfoPopupAllMamberInfo = [&] { ++drawn; };
    clan->playFabClanData.newGroupsData.Group.Id = "NEW";
    clan->GetListGroupMembers("X");
    frames();
    EXPECT_EQ(backend->functions().back().second, R"({"GroupId":"ROW","Key":"Members"})");
    // With no row selected, the id of the newly created team is used instead.
    clan->screens.SelectedTeamRowId = [] { return std::string(); };
    clan->GetListGroupMembers("X");
    frames();
    EXPECT_EQ(backend->functions().back().second, R"({"GroupId":"NEW","Key":"Members"})");
    // No rows reply is scripted in this test, so both reads come back without a result, and each
    // still redraws once.
    EXPECT_EQ(drawn, 2) << "a read without a result still redraws from the rows kept";
}

TEST_F(ClanControllerTest, JoiningPicksTheFunctionByTheTeamsOwnInformation) {
    clan->playFabClanData.currentGroupData.Id = "G2";
    struct Case {
        // `open` is set on the stored team information, and `withName` decides whether a closed
        // team's application is followed by the player's row for the applications list.
        bool open;
        bool withName;
        std::vector<std::string> sent;
    } cases[] = {
        {true, true, {"AddMemberToOpenGroup", "AddMembertoMembersDataObject", "AddMemberToSharedGroupObject"}},
        {false, true, {"ApplyToGroup", "GetGroupDataApplicationsOnthisUserApplication"}},
        {false, false, {"ApplyToGroup"}},
    };
    // The later requests are sent only after a join or application has been answered, so both
    // functions need a result.
    script("AddMemberToOpenGroup", engine::Json::parse(R"({"Groups":[]})"));
    script("ApplyToGroup", engine::Json::parse(R"({"GroupId":"G2"})"));
    // This says closed throughout, yet the case marked open must still join directly. What decides
    // is isOpen in playFabClanData.groupInformation.
    clan->groupInfo.GroupType = "Closed";  // the information reply does not decide
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent.front() + (c.withName ? " with name" : ""));
        clearSent();
        notes.clear();
        clan->playFabClanData.groupInformation.isOpen = c.open;
        clan->applyWithName = c.withName;
        clan->ApplyToGroup();
        frames();
        auto sent = sentNames();
        ASSERT_GE(sent.size(), c.sent.size());
        EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + c.sent.size()), c.sent);
        // After a direct join other requests may follow, so only the start is compared there. An
        // application ends with the listed requests, and the count must match exactly.
        if (!c.open) {
            EXPECT_EQ(sent.size(), c.sent.size());
        }
        // The player's own data is sent before any of the other outside work.
        EXPECT_EQ(notes.front(), "SendPlayerData");
    }
    EXPECT_TRUE(ChatManager::Instance->NewMember);
    // A refused join goes no further.
    backend->transport->results.erase("AddMemberToOpenGroup");
    clan->playFabClanData.groupInformation.isOpen = true;
    clearSent();
    // With no scripted result, the reply has none either. The member row and the shared group must
    // then not be written, so the join is the only request.
    clan->ApplyToGroup();
    frames();
    EXPECT_EQ(sentNames(), std::vector<std::string>{"AddMemberToOpenGroup"});
}

TEST_F(ClanControllerTest, AcceptingMovesTheRowOnlyAfterTheAcceptanceAnswers) {
    script("AcceptGroupApplication", "ok");
    clan->AcceptGroupApplication("G1", "E9");
    // Checked before any frame is stepped: the move must not go out together with the acceptance.
    EXPECT_EQ(sentNames(), std::vector<std::string>{"AcceptGroupApplication"});
    frames();
    auto sent = backend->functions();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].first, "MoveFromApplicationsToMembers");
    // The same applicant is named `PlayerId` in the first request and `ID` in the second.
    EXPECT_EQ(sent[1].second, R"({"GroupId":"G1","ID":"E9"})");
}

TEST_F(ClanControllerTest, APromotionSendsTheStoredAndTheNewRole) {
    // Stores who is to be promoted, with the present role and the team. The short
    // ChangeMemberRole() below is given only the new role and takes the other three values from
    // here, so this has to be called first.
    clan->PopulatePromotionPlayer("E5", Role("members", "Members"), Group{"G1", "group", "group", "Owls"});
    clan->ChangeMemberRole("subLeader");
    auto sent = backend->functions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second, R"({"GroupId":"G1","PlayerId":"E5","OldRoleid":"members","newRoleid":"subLeader"})");
}

TEST_F(ClanControllerTest, TheSecondMemberIsPromotedWhileTheTeamIsSmall) {
    // The promotion needs the player's team and the id of the member just accepted; both are set
    // directly, without running the accept.
    clan->playFabClanData.thisPlayerGroupData.Groups = {Groups{"Owls", Group{"G1", "group", "group", "Owls"}, 0, {}}};
    clan->playFabClanData.acceptedApplicationMember.Id = "E9";
    // The two sizes lie on either side of the limit: a team of three still promotes the accepted
    // member, and a team of four does not.
    for (int members : {3, 4}) {
        SCOPED_TRACE(members);
        engine::Json list = engine::Json::array();
        for (int i = 0; i < members; ++i) list.push_back({{"Key", {{"Id", "E" + std::to_string(i)}}}});
        // The extra braces make the outer "Members" an array with one role, whose own "Members" is
        // the list built above. E9 is not in it, so the size decides and not who is listed.
        script("GetListGroupMembers", engine::Json{{"Members", {{{"RoleId", "members"}, {"Members", list}}}}});
        clearSent();
        clan->ToPromoteIfSecondMember();
        frames();
        auto sent = sentNames();
        // The request is looked for anywhere in the list, since the member list has to be fetched
        // before the size is known.
        const bool promoted = std::find(sent.begin(), sent.end(), "ChangeMemberRole") != sent.end();
        EXPECT_EQ(promoted, members <= 3);
    }
}

TEST_F(ClanControllerTest, ClearingAfterLeavingKeepsTheListTheInformationAndTheViewedTeam) {
    // A reference to the controller's own data. Each field is given a value first, so that an
    // empty one afterwards shows it was cleared and not merely never filled.
    auto& d = clan->playFabClanData;
    d.groupsData.Groups.resize(2);
    d.groupInformation.Description = "kept";
    d.currentGroupData.Id = "G2";
    d.newGroupsData.GroupName = "Owls";
    d.thisPlayerGroupData.Groups.resize(1);
    d.selectedGroupApplications.Applications.resize(1);
    d.allMembersInSelectedGroup.Members.resize(1);
    d.acceptedApplicationMember.Id = "E9";
    d.promotionMember.Id = "E5";
    d.groupMembers.groupMembers.resize(1);
    d.appliedMembers.groupMembers.resize(1);
    d.MembersFromPlayfab.groupMembers.resize(1);
    clan->MasterPlayerids = {"P9"};
    clan->ClearDataWithoutGroupList();
    EXPECT_EQ(d.groupsData.Groups.size(), 2u);
    EXPECT_EQ(d.groupInformation.Description, "kept");
    // The list, the information and the viewed team are kept, while everything below, including
    // the player's own membership and the newly created team, goes back to empty.
    EXPECT_EQ(d.currentGroupData.Id, "G2");
    EXPECT_EQ(d.newGroupsData.GroupName, "");
    EXPECT_TRUE(d.thisPlayerGroupData.Groups.empty());
    EXPECT_TRUE(d.selectedGroupApplications.Applications.empty());
    EXPECT_TRUE(d.allMembersInSelectedGroup.Members.empty());
    EXPECT_EQ(d.acceptedApplicationMember.Id, "");
    EXPECT_EQ(d.promotionMember.Id, "");
    EXPECT_TRUE(d.groupMembers.groupMembers.empty());
    EXPECT_TRUE(d.appliedMembers.groupMembers.empty());
    EXPECT_TRUE(d.MembersFromPlayfab.groupMembers.empty());
    EXPECT_TRUE(clan->MasterPlayerids.empty());
    // The full clear also takes what the first one kept: the team list is emptied and the
    // information returns to its default badge "0".
    clan->ClearData();
    EXPECT_TRUE(d.groupsData.Groups.empty());
    EXPECT_EQ(d.groupInformation.ImageId, "0");
}

TEST_F(ClanControllerTest, UploadsDownloadTheHistoryOnlyWithChatOn) {
    script("UploadMessageToSharedGroupObject", "ok");
    // `sent` is the full list of requests with their arguments, in order, so an extra download or
    // a wrong team id fails the case.
    struct Case {
        const char* what;
        bool chat;
        std::string ownTeam;
        std::vector<std::pair<std::string, std::string>> sent;
    } cases[] = {
        {"chat off: the upload only", false, "G1", {{"UploadMessageToSharedGroupObject", R"({"SharedGroupId":"G1","Message":"m"})"}}},
        {"own team", true, "G1",
         {{"UploadMessageToSharedGroupObject", R"({"SharedGroupId":"G1","Message":"m"})"},
          {"DownloadMessagesFromSharedGroupObject", R"({"SharedGroupId":"G1"})"}}},
        {"no own team yet: the viewed team", true, "",
         {{"UploadMessageToSharedGroupObject", R"({"SharedGroupId":"G1","Message":"m"})"},
          {"DownloadMessagesFromSharedGroupObject", R"({"SharedGroupId":"G2"})"}}},
    };
    // The viewed team differs from G1, the team of the upload, so the download's argument shows
    // where its id came from.
    clan->playFabClanData.currentGroupData.Id = "G2";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The team from the case before has to be removed, or the last case would still have one.
        me.MemberGroup.reset();
        if (!c.ownTeam.empty()) joinTeam(c.ownTeam);
        me.setChatEnabled(c.chat);
        clearSent();
        // The upload goes to G1 in each case. The download that follows picks its own team: the
        // player's if there is one, otherwise the viewed G2.
        clan->UploadMessageToSharedGroupObject("G1", "m");
        frames();
        EXPECT_EQ(backend->functions(), c.sent);
    }
}

TEST_F(ClanControllerTest, DownloadRepliesAreIgnoredWithChatOffOrWithoutAResult) {
    auto* chat = ChatManager::Instance;
    // One message is in place beforehand. The reply scripted below has an empty list, so if it
    // were applied the count would drop to 0.
    chat->DownloadedMessages.Messages = {MessageItem(false, "Ada", "kept", "E1")};
    me.setChatEnabled(false);
    script("DownloadMessagesFromSharedGroupObject", engine::Json::parse(R"({"Messages":[]})"));
    clan->DownloadMessagesFromSharedGroupObject("G1");
    frames();
    EXPECT_EQ(chat->DownloadedMessages.Messages.size(), 1u);
    me.setChatEnabled(true);
    // With chat on again, the missing result is now the only reason for the reply to be ignored.
    backend->transport->results.erase("DownloadMessagesFromSharedGroupObject");
    clan->DownloadMessagesFromSharedGroupObject("G1");
    frames();
    EXPECT_EQ(chat->DownloadedMessages.Messages.size(), 1u);
    script("DownloadMessagesFromSharedGroupObject",
           engine::Json::parse(R"({"Messages":[{"senderName":"Bo","message":"a"},{"senderName":"Cy","message":"b"}]})"));
    clan->DownloadMessagesFromSharedGroupObject("G1");
    frames();
    // The count is 2 and not 3: a good reply replaces the old messages instead of adding to them.
    ASSERT_EQ(chat->DownloadedMessages.Messages.size(), 2u);
    EXPECT_EQ(chat->DownloadedMessages.Messages[1].senderName, "Cy");
}

TEST_F(ClanControllerTest, FailedTeamInformationIsAskedAgainOnlyAFewTimes) {
    int shown = 0;
    // Starts at -1, a value that neither check below expects, so a callback that never ran cannot
    // pass for a badge or for no badge.
    std::optional<int> badge = -1;
    clan->screens.ShowTeamInformation = [&](const NewGroupInformation&, std::optional<int> b, bool) {
        ++shown;
        badge = b;
    };
    struct Case {
        const char* what;
        std::string ownTeam;
        // In the player's own team a failed request is repeated up to the controller's limit.
        // Without a team it is sent once.
        int requests;  // the first and the ones asked again
    } cases[] = {{"no result, own team", "G1", 1 + ClanSystemController::kMaxGroupInformationRetries},
                 {"no result, no own team", "", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        me.MemberGroup.reset();
        if (!c.ownTeam.empty()) joinTeam(c.ownTeam);
        clearSent();
        clan->GetGroupInformation("G1");
        // More frames than usual, because each repeat waits for the reply before it. The exact
        // count then shows that the repeats stop.
        frames(20);
        EXPECT_EQ(static_cast<int>(sentNames().size()), c.requests);
    }
    EXPECT_EQ(shown, 0);

    // "Wrong Input" keeps the last information and still refreshes the screens;
    // a badge outside the badge list is left out.
    ui->AllIcon.resize(3);
    script("GetGroupInformation", engine::Json::parse(R"({"ImageId":"2","Description":"Owls","GroupType":"Closed"})"));
    clan->GetGroupInformation("G1");
    frames();
    EXPECT_EQ(badge, std::optional<int>(2));
    script("GetGroupInformation", "Wrong Input");
    clan->GetGroupInformation("G1");
    frames();
    // The reply is a plain text and not an information record, so the description from the reply
    // before it has to survive.
    EXPECT_EQ(clan->groupInfo.Description, "Owls");
    // One call for the good reply and one for "Wrong Input". The failed requests in the loop above
    // did not reach the screen at all.
    EXPECT_EQ(shown, 2);
    script("GetGroupInformation", engine::Json::parse(R"({"ImageId":"7"})"));
    clearSent();
    clan->GetGroupInformation("G1");
    frames();
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(badge, std::nullopt);
    EXPECT_EQ(sentNames().size(), 1u) << "an unknown badge is not a failure";
}
