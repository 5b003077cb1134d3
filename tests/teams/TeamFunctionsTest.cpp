// The team server functions on the embedded back-end: who may do what, and
// that a refused call changes nothing.
#include <functional>
#include <map>
#include <string>

#include "server/EconomyFunctions.h"
#include "server/SessionFunctions.h"
#include "server/TeamFunctions.h"
#include "tests/backend/BackendFixture.h"

using namespace backendtest;

namespace {

class TeamFunctionsTest : public BackendTest {
public:
    server::Server& back() { return srv(); }
    void SetUp() override {
        BackendTest::SetUp();
        server::registerSessionFunctions(srv());
        server::registerEconomyFunctions(srv());
        server::registerTeamFunctions(srv());
        srv().withStore([](server::Store& s) { s.setTitleData("BadWords", R"(["idiot"])"); });
    }

    // Logs in as a player of this world ("L", "S", ...), creating it once.
    backend::LoginResult as(const std::string& who) {
        auto r = loginCustom(prefix + who);
        players[who] = r;
        return r;
    }
    std::string title(const std::string& who) { return players.at(who).titlePlayerId; }
    std::string master(const std::string& who) { return players.at(who).playerId; }

    backend::FunctionReply call(const std::string& who, const std::string& fn, engine::Json args) {
        as(who);
        return callEntity(fn, std::move(args));
    }
    void ok(const std::string& who, const std::string& fn, engine::Json args) {
        auto r = call(who, fn, std::move(args));
        ASSERT_TRUE(r.hasResult()) << who << " " << fn << ": " << r.errorMessage;
    }
    void name(const std::string& who, const std::string& groupUsername) {
        auto r = call(who, "UpdateUserReadOnlyData", {{"PlayerData", engine::Json{{"GroupUsername", groupUsername}}.dump()}});
        ASSERT_TRUE(r.errorMessage.empty()) << r.errorMessage;
    }
    engine::Json messageFrom(const std::string& senderName, const std::string& senderId, const std::string& text,
                             bool ping = false) {
        return engine::Json{{"senderName", senderName}, {"senderPlayfabId", senderId}, {"message", text},
                            {"messageTimestampstr", "01/02/2026 10:00:00"}, {"islifeRequest", ping}};
    }

    // A closed team "T<prefix>" led by L, with S its co-leader and M a member;
    // O applied and waits; K is in no team. Every player has a team user name.
    void world(const std::string& p) {
        prefix = p;
        for (const char* who : {"L", "S", "M", "O", "K"}) {
            as(who);
            name(who, std::string(who) + "name");
        }
        auto created = call("L", "CreateGroup", {{"groupName", "T" + p}});
        ASSERT_TRUE(created.hasResult()) << created.errorMessage;
        team = (*created.functionResult)["Group"]["Id"].get<std::string>();
        ok("L", "CreateSharedGroupObject", {{"Key", team}, {"Id", master("L")}, {"Username", "L"}});
        ok("L", "EditGroupInformation", {{"GroupId", team}, {"ImageId", "1"}, {"Description", "d"}, {"RequiredLevel", 0},
                                         {"isOpen", false}});
        for (const char* who : {"S", "M", "O"}) ok(who, "ApplyToGroup", {{"GroupId", team}});
        for (const char* who : {"S", "M"}) ok("L", "AcceptGroupApplication", {{"GroupId", team}, {"PlayerId", title(who)}});
        ok("L", "ChangeMemberRole", {{"GroupId", team}, {"PlayerId", title("S")}, {"OldRoleid", "members"},
                                     {"newRoleid", "subLeader"}});
    }

    // Everything a team function may touch, as one text.
    std::string state() {
        return srv().withStore([this](server::Store& s) {
            engine::Json j;
            for (auto& g : s.listGroups()) {
                auto& t = j["groups"][g.groupId];
                t["name"] = g.groupName;
                for (auto& m : s.members(g.groupId)) t["members"][m.entityId] = m.roleId;
                for (const char* key : {"Members", "Applications", "GroupInformation", "PendingApplications", "Blocked"})
                    if (auto v = s.groupObject(g.groupId, key)) t[key] = *v;
                if (s.sharedGroupExists(g.groupId)) {
                    t["store"] = s.sharedGroupMembers(g.groupId);
                    t["history"] = s.sharedGroupData(g.groupId);
                }
            }
            for (auto& [who, login] : players) {
                j["coins"][who] = s.balance(login.playerId, "CO");
                for (auto& [key, rec] : s.getData(login.playerId, server::DataSpace::ReadOnly)) j["data"][who][key] = rec.value;
            }
            return j.dump();
        });
    }

    std::string prefix;
    std::string team;
    std::map<std::string, backend::LoginResult> players;
};

TEST_F(TeamFunctionsTest, RightsDecideAndARefusalChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(TeamFunctionsTest&)> prepare;
        const char* caller;
        const char* function;
        std::function<engine::Json(TeamFunctionsTest&)> args;
        bool accepted;
    } cases[] = {
        {"a member kicks the leader", nullptr, "M", "BlockMemberFromGroup",
         [](auto& t) { return engine::Json{{"GroupId", t.team}, {"MemberId", t.title("L")}}; }, false},
        {"the co-leader kicks a member", nullptr, "S", "BlockMemberFromGroup",
         [](auto& t) { return engine::Json{{"GroupId", t.team}, {"MemberId", t.title("M")}}; }, true},
        {"the leader kicks itself", nullptr, "L", "BlockMemberFromGroup",
         [](auto& t) { return engine::Json{{"GroupId", t.team}, {"MemberId", t.title("L")}}; }, false},
        {"leaving in another's name", nullptr, "M", "leaveGroup",
         [](auto& t) { return engine::Json{{"groupId", t.team}, {"userId", t.title("S")}}; }, false},
        {"leaving for oneself", nullptr, "M", "leaveGroup",
         [](auto& t) { return engine::Json{{"groupId", t.team}, {"userId", t.title("M")}}; }, true},
        {"joining a closed team at once", nullptr, "K", "AddMemberToOpenGroup",
         [](auto& t) { return engine::Json{{"GroupId", t.team}}; }, false},
        {"applying from a team", nullptr, "M", "ApplyToGroup", [](auto& t) { return engine::Json{{"GroupId", t.team}}; },
         false},
        {"a 31st member", [](auto& t) {
             t.back().withStore([&](server::Store& s) {
                 for (int i = 0; i < 27; ++i) s.addMember(t.team, "filler-" + std::to_string(i), "members");
             });
         }, "L", "AcceptGroupApplication",
         [](auto& t) { return engine::Json{{"GroupId", t.team}, {"PlayerId", t.title("O")}}; }, false},
        {"the 30th member", [](auto& t) {
             t.back().withStore([&](server::Store& s) {
                 for (int i = 0; i < 26; ++i) s.addMember(t.team, "filler-" + std::to_string(i), "members");
             });
         }, "L", "AcceptGroupApplication",
         [](auto& t) { return engine::Json{{"GroupId", t.team}, {"PlayerId", t.title("O")}}; }, true},
        {"an expired application", [](auto& t) { t.back().clock().advance(8 * 24 * 3600.0); }, "L",
         "AcceptGroupApplication", [](auto& t) { return engine::Json{{"GroupId", t.team}, {"PlayerId", t.title("O")}}; },
         false},
        {"a member accepts", nullptr, "M", "AcceptGroupApplication",
         [](auto& t) { return engine::Json{{"GroupId", t.team}, {"PlayerId", t.title("O")}}; }, false},
        {"99 coins", [](auto& t) { t.back().withStore([&](server::Store& s) { s.subtractCurrency(t.master("K"), "CO", 101); }); },
         "K", "CreateGroup", [](auto& t) { return engine::Json{{"groupName", "New" + t.prefix}}; }, false},
        {"100 coins", [](auto& t) { t.back().withStore([&](server::Store& s) { s.subtractCurrency(t.master("K"), "CO", 100); }); },
         "K", "CreateGroup", [](auto& t) { return engine::Json{{"groupName", "New" + t.prefix}}; }, true},
        {"a taken name", nullptr, "K", "CreateGroup", [](auto& t) { return engine::Json{{"groupName", "t" + t.prefix}}; }, false},
        {"an empty name", nullptr, "K", "CreateGroup", [](auto&) { return engine::Json{{"groupName", ""}}; }, false},
        {"a bad word", nullptr, "K", "CreateGroup", [](auto&) { return engine::Json{{"groupName", "Idiot"}}; }, false},
        {"a second team", nullptr, "M", "CreateGroup", [](auto& t) { return engine::Json{{"groupName", "Other" + t.prefix}}; },
         false},
        {"a co-leader on a co-leader", [](auto& t) {
             t.ok("L", "ChangeMemberRole", {{"GroupId", t.team}, {"PlayerId", t.title("M")}, {"OldRoleid", "members"},
                                           {"newRoleid", "subLeader"}});
         }, "S", "ChangeMemberRole",
         [](auto& t) {
             return engine::Json{{"GroupId", t.team}, {"PlayerId", t.title("M")}, {"OldRoleid", "subLeader"}, {"newRoleid", "members"}};
         }, false},
        {"a stale old role", nullptr, "L", "ChangeMemberRole",
         [](auto& t) {
             return engine::Json{{"GroupId", t.team}, {"PlayerId", t.title("M")}, {"OldRoleid", "admins"}, {"newRoleid", "subLeader"}};
         }, false},
        {"a role to leader", nullptr, "L", "ChangeMemberRole",
         [](auto& t) {
             return engine::Json{{"GroupId", t.team}, {"PlayerId", t.title("M")}, {"OldRoleid", "members"}, {"newRoleid", "leader"}};
         }, false},
        {"a member edits the team", nullptr, "M", "EditGroupInformation",
         [](auto& t) {
             return engine::Json{{"GroupId", t.team}, {"ImageId", "2"}, {"Description", "x"}, {"RequiredLevel", 0}, {"isOpen", true}};
         }, false},
        {"the co-leader renames the team", nullptr, "S", "ChangeGroupName",
         [](auto& t) { return engine::Json{{"GroupId", t.team}, {"NewGroupName", "Renamed" + t.prefix}}; }, false},
        {"a kicked member's download", [](auto& t) {
             t.ok("L", "BlockMemberFromGroup", {{"GroupId", t.team}, {"MemberId", t.title("M")}});
         }, "M", "DownloadMessagesFromSharedGroupObject", [](auto& t) { return engine::Json{{"SharedGroupId", t.team}}; }, false},
        {"a kicked member comes back", [](auto& t) {
             t.ok("L", "BlockMemberFromGroup", {{"GroupId", t.team}, {"MemberId", t.title("M")}});
         }, "M", "ApplyToGroup", [](auto& t) { return engine::Json{{"GroupId", t.team}}; }, false},
        {"an upload as another", nullptr, "M", "UploadMessageToSharedGroupObject",
         [](auto& t) {
             return engine::Json{{"SharedGroupId", t.team}, {"Message", t.messageFrom("Mname", t.title("S"), "hi").dump()}};
         }, false},
        {"an upload under another's name", nullptr, "M", "UploadMessageToSharedGroupObject",
         [](auto& t) {
             return engine::Json{{"SharedGroupId", t.team}, {"Message", t.messageFrom("Sname", "", "hi").dump()}};
         }, false},
        {"a ping", nullptr, "M", "UploadMessageToSharedGroupObject",
         [](auto& t) { return engine::Json{{"SharedGroupId", t.team}, {"Message", t.messageFrom("", "", "", true).dump()}}; },
         false},
        {"an outsider's upload", nullptr, "K", "UploadMessageToSharedGroupObject",
         [](auto& t) { return engine::Json{{"SharedGroupId", t.team}, {"Message", t.messageFrom("Kname", "", "hi").dump()}}; },
         false},
        {"an own line", nullptr, "M", "UploadMessageToSharedGroupObject",
         [](auto& t) {
             return engine::Json{{"SharedGroupId", t.team}, {"Message", t.messageFrom("Mname", t.title("M"), "hi").dump()}};
         }, true},
        {"store access for an applicant not accepted", nullptr, "L", "AddMemberToSharedGroupObject",
         [](auto& t) { return engine::Json{{"Key", t.team}, {"Id", t.master("O")}}; }, false},
        {"an applicant's row for another", nullptr, "O", "GetGroupDataApplicationsOnthisUserApplication",
         [](auto& t) {
             return engine::Json{{"GroupId", t.team}, {"PlayerTitleId", t.title("K")}, {"PlayerGroupUserName", "x"},
                                 {"PlayerLevel", "Level:99"}};
         }, false},
        {"a member's row for another", nullptr, "M", "AddMembertoMembersDataObject",
         [](auto& t) {
             return engine::Json{{"GroupId", t.team}, {"PlayerTitleId", t.title("S")}, {"PlayerGroupUserName", "x"},
                                 {"PlayerLevel", "Level:99"}};
         }, false},
        {"a help without a gift", nullptr, "M", "AddPlayerHelp", [](auto& t) { return engine::Json{{"GroupId", t.team}}; }, false},
        {"a level below one", nullptr, "M", "SetPlayerLevel", [](auto&) { return engine::Json{{"level", 0}}; }, false},
        {"object writes by a member", nullptr, "M", "AddSpecifiedObjectInGroupObjects",
         [](auto& t) { return engine::Json{{"GroupId", t.team}, {"PlayerStars", 999}, {"Data", "[]"}, {"Key", "Members"}}; },
         false},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world("w" + std::to_string(row++));
        if (c.prepare) c.prepare(*this);
        const std::string before = state();
        auto r = call(c.caller, c.function, c.args(*this));
        EXPECT_EQ(r.hasResult(), c.accepted) << r.errorMessage;
        if (!c.accepted) {
            EXPECT_EQ(state(), before) << "a refused call changed something";
        }
        srv().clock().useSystemClock();
    }
}

}  // namespace
