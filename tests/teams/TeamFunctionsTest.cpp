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

// Runs the registered team functions against one embedded server and compares both their answers
// and the stored records. world() builds a standard team through the server functions, call() logs
// in as the acting player and sends one function, and state() flattens the records into text so
// two moments can be compared. The two table tests build a new world for each row, prepare it, and
// demand identical state after a refusal. The other tests walk through longer flows. prefix, team
// and players always describe the latest world, so world() has to run before title(), master() or
// team are used.
class TeamFunctionsTest : public BackendTest {
public:
    // Lets the table lambdas, which get the fixture as their argument t, reach the server for its
    // store and clock.
    server::Server& back() { return srv(); }
    // The base set-up goes first because the lines after it already use srv(). The word list is
    // stored as JSON text; its one lower-case entry serves both the refused team name "Idiot" and
    // the masked "IDIOT" in a message.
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
        // Each login overwrites the entry, so title() and master() give the ids of the current
        // world's player and not those of an earlier row.
        players[who] = r;
        return r;
    }
    // Most team functions take this title-level id, while the shared store and the life gifts take
    // the one from master(). Both helpers throw from at() if the player has not logged in yet.
    std::string title(const std::string& who) { return players.at(who).titlePlayerId; }
    std::string master(const std::string& who) { return players.at(who).playerId; }

    // callEntity() is not told who is calling, so the login just before it decides that. In the
    // tables this login falls between the two state() readings, so it must not itself change
    // coins, read-only data or team records.
    backend::FunctionReply call(const std::string& who, const std::string& fn, engine::Json args) {
        as(who);
        return callEntity(fn, std::move(args));
    }
    // For steps that have to succeed. ASSERT_TRUE only returns from this helper: the failure is
    // recorded, but the calling test goes on with its next line.
    void ok(const std::string& who, const std::string& fn, engine::Json args) {
        auto r = call(who, fn, std::move(args));
        ASSERT_TRUE(r.hasResult()) << who << " " << fn << ": " << r.errorMessage;
    }
    // Stores the team user name that later shows up in member rows, notices and gifts. PlayerData
    // is itself JSON text inside the JSON arguments, hence the inner dump(). Success is judged by
    // an empty error message here, not by a result.
    void name(const std::string& who, const std::string& groupUsername) {
        auto r = call(who, "UpdateUserReadOnlyData", {{"PlayerData", engine::Json{{"GroupUsername", groupUsername}}.dump()}});
        ASSERT_TRUE(r.errorMessage.empty()) << r.errorMessage;
    }
    // Builds the message object; callers dump() it, because the upload takes Message as text. Name
    // and id are separate parameters so that a case can forge one and leave the other honest or
    // empty.
    engine::Json messageFrom(const std::string& senderName, const std::string& senderId, const std::string& text,
                             bool ping = false) {
        return engine::Json{{"senderName", senderName}, {"senderPlayfabId", senderId}, {"message", text},
                            {"messageTimestampstr", "01/02/2026 10:00:00"}, {"islifeRequest", ping}};
    }

    // A closed team "T<prefix>" led by L, with S its co-leader and M a member;
    // O applied and waits; K is in no team. Every player has a team user name.
    void world(const std::string& p) {
        // Set before the first login, since as() puts it in front of every player's login id. With
        // "w0" the leader logs in as "w0L" and the team is called "Tw0".
        prefix = p;
        for (const char* who : {"L", "S", "M", "O", "K"}) {
            as(who);
            name(who, std::string(who) + "name");
        }
        auto created = call("L", "CreateGroup", {{"groupName", "T" + p}});
        ASSERT_TRUE(created.hasResult()) << created.errorMessage;
        // Group ids are handed out by the server, so the tests learn the id only here. If the
        // creation fails, the assertion above leaves world() early and team keeps its former
        // value.
        team = (*created.functionResult)["Group"]["Id"].get<std::string>();
        // The store has to exist before the acceptances below, which write their "Joined the Team"
        // notices into it.
        ok("L", "CreateSharedGroupObject", {{"Key", team}, {"Id", master("L")}, {"Username", "L"}});
        ok("L", "EditGroupInformation", {{"GroupId", team}, {"ImageId", "1"}, {"Description", "d"}, {"RequiredLevel", 0},
                                         {"isOpen", false}});
        // All three apply, but only S and M are accepted, in that order. That leaves O waiting and
        // fixes the order of the two notices in the history.
        for (const char* who : {"S", "M", "O"}) ok(who, "ApplyToGroup", {{"GroupId", team}});
        for (const char* who : {"S", "M"}) ok("L", "AcceptGroupApplication", {{"GroupId", team}, {"PlayerId", title(who)}});
        // S joins as an ordinary member like M and is promoted afterwards; OldRoleid has to name
        // the role S holds at that moment.
        ok("L", "ChangeMemberRole", {{"GroupId", team}, {"PlayerId", title("S")}, {"OldRoleid", "members"},
                                     {"newRoleid", "subLeader"}});
    }

    // Everything a team function may touch, as one text.
    std::string state() {
        // Reads the store directly, so no caller's rights limit what is seen. It lists the groups
        // of all rows so far, so damage to an earlier row's team shows up too.
        return srv().withStore([this](server::Store& s) {
            engine::Json j;
            for (auto& g : s.listGroups()) {
                auto& t = j["groups"][g.groupId];
                t["name"] = g.groupName;
                for (auto& m : s.members(g.groupId)) t["members"][m.entityId] = m.roleId;
                // An object that does not exist leaves no key in the text, so a refused call that
                // creates one, even an empty one, still makes a difference.
                for (const char* key :
                     {"Members", "Applications", "GroupInformation", "PendingApplications", "Blocked", "LifeRequests"})
                    if (auto v = s.groupObject(g.groupId, key)) t[key] = *v;
                if (s.sharedGroupExists(g.groupId)) {
                    t["store"] = s.sharedGroupMembers(g.groupId);
                    t["history"] = s.sharedGroupData(g.groupId);
                }
            }
            // Covers the players of the current world, since each world() replaces the entries
            // under the same five letters. Coins are included so that a refused CreateGroup which
            // still took its price would be noticed.
            for (auto& [who, login] : players) {
                j["coins"][who] = s.balance(login.playerId, "CO");
                for (auto& [key, rec] : s.getData(login.playerId, server::DataSpace::ReadOnly)) j["data"][who][key] = rec.value;
            }
            return j.dump();
        });
    }

    // Must differ from row to row: all rows of a table share one server, and a repeated prefix
    // would bring back the old players with their old team.
    std::string prefix;
    std::string team;
    // Latest login by short name, not by id; filled by as().
    std::map<std::string, backend::LoginResult> players;
};

TEST_F(TeamFunctionsTest, RightsDecideAndARefusalChangesNothing) {
    // One row is one call with its expected outcome. args is a function because ids such as t.team
    // exist only after world() has run for that row. A nullptr prepare means that the plain world
    // is enough.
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
             // The fillers go straight into the store, which spares 27 logins and applications. L,
             // S and M plus 27 make 30 players, so O would be number 31.
             t.back().withStore([&](server::Store& s) {
                 for (int i = 0; i < 27; ++i) s.addMember(t.team, "filler-" + std::to_string(i), "members");
             });
         }, "L", "AcceptGroupApplication",
         [](auto& t) { return engine::Json{{"GroupId", t.team}, {"PlayerId", t.title("O")}}; }, false},
        {"the 30th member", [](auto& t) {
             t.back().withStore([&](server::Store& s) {
                 // One filler fewer than in the row before: 3 + 26 = 29, so O becomes the 30th and
                 // is still let in. The two rows together pin the limit from both sides.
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
             // M is raised to co-leader first, so that S and M hold equal rank when S tries to
             // demote M.
             t.ok("L", "ChangeMemberRole", {{"GroupId", t.team}, {"PlayerId", t.title("M")}, {"OldRoleid", "members"},
                                           {"newRoleid", "subLeader"}});
         }, "S", "ChangeMemberRole",
         [](auto& t) {
             // OldRoleid is M's true role after the preparation, so the refusal cannot be blamed
             // on a stale role.
             return engine::Json{{"GroupId", t.team}, {"PlayerId", t.title("M")}, {"OldRoleid", "subLeader"}, {"newRoleid", "members"}};
         }, false},
        {"a stale old role", nullptr, "L", "ChangeMemberRole",
         [](auto& t) {
             // M is in "members", not "admins". Caller and new role are the same as in the
             // promotion that world() carries out for S, so only the wrong old role is left to
             // refuse.
             return engine::Json{{"GroupId", t.team}, {"PlayerId", t.title("M")}, {"OldRoleid", "admins"}, {"newRoleid", "subLeader"}};
         }, false},
        {"a role to leader", nullptr, "L", "ChangeMemberRole",
         [](auto& t) {
             // Here the old role is right and the caller leads the team; the requested role alone
             // makes the difference.
             return engine::Json{{"GroupId", t.team}, {"PlayerId", t.title("M")}, {"OldRoleid", "members"}, {"newRoleid", "leader"}};
         }, false},
        {"a member edits the team", nullptr, "M", "EditGroupInformation",
         [](auto& t) {
             // Image, description and openness all differ from what world() stored, so a write
             // that slipped through would change the text of state().
             return engine::Json{{"GroupId", t.team}, {"ImageId", "2"}, {"Description", "x"}, {"RequiredLevel", 0}, {"isOpen", true}};
         }, false},
        {"the co-leader renames the team", nullptr, "S", "ChangeGroupName",
         [](auto& t) { return engine::Json{{"GroupId", t.team}, {"NewGroupName", "Renamed" + t.prefix}}; }, false},
        {"a kicked member's download", [](auto& t) {
             // M could read the history as a member; the kick must take away access to the store
             // as well as the place in the team.
             t.ok("L", "BlockMemberFromGroup", {{"GroupId", t.team}, {"MemberId", t.title("M")}});
         }, "M", "DownloadMessagesFromSharedGroupObject", [](auto& t) { return engine::Json{{"SharedGroupId", t.team}}; }, false},
        {"a kicked member comes back", [](auto& t) {
             // The kick happens before the state is read, so the comparison covers only the
             // attempt to return.
             t.ok("L", "BlockMemberFromGroup", {{"GroupId", t.team}, {"MemberId", t.title("M")}});
         }, "M", "ApplyToGroup", [](auto& t) { return engine::Json{{"GroupId", t.team}}; }, false},
        {"an upload as another", nullptr, "M", "UploadMessageToSharedGroupObject",
         [](auto& t) {
             // The name is M's own and only the id is forged. The next row does the reverse, with
             // S's name and an empty id, so each field is checked separately.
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
             // The accepted counterpart of the forged uploads: the name matches M's record and the
             // id is M's title id.
             return engine::Json{{"SharedGroupId", t.team}, {"Message", t.messageFrom("Mname", t.title("M"), "hi").dump()}};
         }, true},
        {"store access for an applicant not accepted", nullptr, "L", "AddMemberToSharedGroupObject",
         [](auto& t) { return engine::Json{{"Key", t.team}, {"Id", t.master("O")}}; }, false},
        {"an applicant's row for another", nullptr, "O", "GetGroupDataApplicationsOnthisUserApplication",
         [](auto& t) {
             // O really has an application waiting, so the refusal comes from naming K and not
             // from a missing application.
             return engine::Json{{"GroupId", t.team}, {"PlayerTitleId", t.title("K")}, {"PlayerGroupUserName", "x"},
                                 {"PlayerLevel", "Level:99"}};
         }, false},
        {"a member's row for another", nullptr, "M", "AddMembertoMembersDataObject",
         [](auto& t) {
             // Both M and S are members; what is refused is M writing a row for S.
             return engine::Json{{"GroupId", t.team}, {"PlayerTitleId", t.title("S")}, {"PlayerGroupUserName", "x"},
                                 {"PlayerLevel", "Level:99"}};
         }, false},
        {"a help without a gift", nullptr, "M", "AddPlayerHelp", [](auto& t) { return engine::Json{{"GroupId", t.team}}; }, false},
        {"a level below one", nullptr, "M", "SetPlayerLevel", [](auto&) { return engine::Json{{"level", 0}}; }, false},
        {"a member sets up the store", nullptr, "M", "CreateSharedGroupObject",
         [](auto& t) { return engine::Json{{"Key", t.team}, {"Id", t.master("M")}, {"Username", "M"}}; }, false},
        {"the leader sets up the store for another", nullptr, "L", "CreateSharedGroupObject",
         [](auto& t) { return engine::Json{{"Key", t.team}, {"Id", t.master("S")}, {"Username", "S"}}; }, false},
        {"a second acceptance", [](auto& t) {
             // L has already taken O in, so by the time S tries there is no waiting application
             // left to accept.
             t.ok("L", "AcceptGroupApplication", {{"GroupId", t.team}, {"PlayerId", t.title("O")}});
         }, "S", "AcceptGroupApplication",
         [](auto& t) { return engine::Json{{"GroupId", t.team}, {"PlayerId", t.title("O")}}; }, false},
        {"object writes by a member", nullptr, "M", "AddSpecifiedObjectInGroupObjects",
         [](auto& t) { return engine::Json{{"GroupId", t.team}, {"PlayerStars", 999}, {"Data", "[]"}, {"Key", "Members"}}; },
         false},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for every row, so that kicks, fillers and spent coins of one row cannot
        // decide the next.
        world("w" + std::to_string(row++));
        if (c.prepare) c.prepare(*this);
        // Taken after prepare, so that the row's own preparation does not count as a change made
        // by the call.
        const std::string before = state();
        auto r = call(c.caller, c.function, c.args(*this));
        // An expectation and not an assertion, so a failing row neither hides the rows after it
        // nor skips the clock reset below.
        EXPECT_EQ(r.hasResult(), c.accepted) << r.errorMessage;
        if (!c.accepted) {
            EXPECT_EQ(state(), before) << "a refused call changed something";
        }
        // Undoes a clock moved by prepare; otherwise the row after the expired application would
        // build its world eight days ahead.
        srv().clock().useSystemClock();
    }
}

// Lives between team mates: asks, gifts and claims.
TEST_F(TeamFunctionsTest, LifeGiftsFollowTheirRules) {
    // A fixed start makes the waiting times exact. An ask at 12:00 is repeated at 15:59 and
    // refused, or at 16:01 and accepted, which places the wait at about four hours.
    const auto t0 = wire::DateTime::fromCivil(2026, 3, 1, 12, 0, 0);
    auto asked = [t0](TeamFunctionsTest& t) {
        t.back().clock().set(t0);
        t.ok("M", "createLifeRequest", {{"groupID", t.team}, {"myGroupName", "forged"}});
    };
    // Returns a prepare step for the chosen giver. It needs an open request, so the rows call
    // asked() before it.
    auto gift = [](const char* giver) {
        return [giver](TeamFunctionsTest& t) {
            t.ok(giver, "awardLife", {{"ToPlayerID", t.master("M")}, {"OtherPlayerUsername", "x"}, {"GroupID", t.team}});
        };
    };
    // Builds the arguments when the row runs, not when the table is made, because master() needs
    // that row's logins.
    auto award = [](const char* to) {
        return [to](TeamFunctionsTest& t) {
            return engine::Json{{"ToPlayerID", t.master(to)}, {"OtherPlayerUsername", "x"}, {"GroupID", t.team}};
        };
    };
    struct Case {
        const char* what;
        std::function<void(TeamFunctionsTest&)> prepare;
        const char* caller;
        const char* function;
        std::function<engine::Json(TeamFunctionsTest&)> args;
        bool accepted;
    } cases[] = {
        {"asking 3 h 59 min after", [&](auto& t) { asked(t); t.back().clock().advance(3 * 3600 + 59 * 60); }, "M",
         "createLifeRequest", [](auto& t) { return engine::Json{{"groupID", t.team}, {"myGroupName", "M"}}; }, false},
        {"asking 4 h 1 min after", [&](auto& t) { asked(t); t.back().clock().advance(4 * 3600 + 60); }, "M",
         "createLifeRequest", [](auto& t) { return engine::Json{{"groupID", t.team}, {"myGroupName", "M"}}; }, true},
        {"asking outside the team", nullptr, "K", "createLifeRequest",
         [](auto& t) { return engine::Json{{"groupID", t.team}, {"myGroupName", "K"}}; }, false},
        {"a gift to an open request", asked, "S", "awardLife", award("M"), true},
        {"a gift to oneself", asked, "M", "awardLife", award("M"), false},
        {"a second gift by one giver", [&](auto& t) { asked(t); gift("S")(t); }, "S", "awardLife", award("M"), false},
        {"a sixth life", [&](auto& t) {
             // The world has only two possible givers besides M, too few to reach five by real
             // gifts, so the count is written by hand. L is not added to the request's givers, so
             // the refusal comes from the count and not from a repeated gift.
             asked(t);
             t.back().withStore([&](server::Store& st) {
                 // This is a copy out of the store; without the setGroupObject() below, the new
                 // count would be lost.
                 auto requests = *st.groupObject(t.team, "LifeRequests");
                 requests[0]["lifeReceived"] = 5;
                 st.setGroupObject(t.team, "LifeRequests", requests);
             });
         }, "L", "awardLife", award("M"), false},
        {"a gift from outside the team", asked, "K", "awardLife", award("M"), false},
        {"a gift without a request", nullptr, "S", "awardLife", award("M"), false},
        {"requests read from outside", asked, "K", "getLifeRequests", [](auto& t) { return engine::Json{{"groupID", t.team}}; },
         false},
        {"a claim without a message", nullptr, "M", "consumeLife", [](auto&) { return engine::Json::object(); }, false},
        {"a claim of a received life", [&](auto& t) { asked(t); gift("S")(t); }, "M", "consumeLife",
         [](auto&) { return engine::Json::object(); }, true},
        {"a second claim of one life", [&](auto& t) {
             // One ask, one gift and one claim: the message is still there, but its life has been
             // taken, so an unnamed claim finds nothing more.
             asked(t);
             gift("S")(t);
             t.ok("M", "consumeLife", engine::Json::object());
         }, "M", "consumeLife", [](auto&) { return engine::Json::object(); }, false},
        {"removing a message one does not have", [&](auto& t) { asked(t); gift("S")(t); }, "S", "removeUserLifeMessage",
         [](auto&) { return engine::Json{{"messageNumber", 1}}; }, false},
        {"removing a message no claim took", [&](auto& t) { asked(t); gift("S")(t); }, "M", "removeUserLifeMessage",
         [](auto&) { return engine::Json{{"messageNumber", 1}}; }, false},
        {"claiming a message number not given yet", [&](auto& t) { asked(t); gift("S")(t); }, "M", "consumeLife",
         [](auto&) { return engine::Json{{"messageNumber", 2}}; }, false},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world("g" + std::to_string(row++));
        if (c.prepare) c.prepare(*this);
        const std::string before = state();
        auto r = call(c.caller, c.function, c.args(*this));
        EXPECT_EQ(r.hasResult(), c.accepted) << r.errorMessage;
        if (!c.accepted) {
            EXPECT_EQ(state(), before) << "a refused call changed something";
        }
        // asked() pins the clock to t0, and the next world must not start from there.
        srv().clock().useSystemClock();
    }
}

TEST_F(TeamFunctionsTest, AGiftBecomesAMessageInTheGiversNameAndOneClaim) {
    world("flow");
    // Both the ask and the gift carry "forged" as the name. The replies below must show Mname and
    // Sname, the names kept by the server.
    ok("M", "createLifeRequest", {{"groupID", team}, {"myGroupName", "forged"}});
    ok("S", "awardLife", {{"ToPlayerID", master("M")}, {"OtherPlayerUsername", "forged"}, {"GroupID", team}});
    auto requests = call("L", "getLifeRequests", {{"groupID", team}});
    ASSERT_TRUE(requests.hasResult());
    // unallowedMembers starts with the asker and gains each giver, which rules out both a gift to
    // oneself and a second one by S. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(*requests.functionResult,
              (engine::Json{{"lifeRequests",
                             {{{"name", "Mname"}, {"playfabID", master("M")}, {"lifeReceived", 1},
                               {"unallowedMembers", {master("M"), master("S")}}}}}}));
    auto messages = call("M", "getUserLifeMessages", engine::Json::object());
    ASSERT_TRUE(messages.hasResult());
    EXPECT_EQ(*messages.functionResult,
              (engine::Json{{"messages", {{{"senderName", "Sname"}, {"message", "sent you a life!"}, {"messageNumber", 1}}}}}));
    // The claim has to come before the removal, since a message that no claim took cannot be
    // removed.
    ok("M", "consumeLife", engine::Json::object());
    auto left = call("M", "removeUserLifeMessage", {{"messageNumber", 1}});
    ASSERT_TRUE(left.hasResult());
    EXPECT_TRUE((*left.functionResult)["messages"].empty());
    EXPECT_FALSE(call("M", "consumeLife", engine::Json::object()).hasResult());
    // The giver's help is counted once.
    ok("S", "AddPlayerHelp", {{"GroupId", team}});
    // S's one recorded gift was used up by the help just above, so a second help has nothing to
    // count.
    EXPECT_FALSE(call("S", "AddPlayerHelp", {{"GroupId", team}}).hasResult());
}

// A claim names its message, so that a claim or a removal whose answer was
// lost can go again: each repeat answers as the first did and changes nothing.
TEST_F(TeamFunctionsTest, AClaimOrRemovalSentAgainAnswersAsTheFirstAndChangesNothing) {
    // Two gifts give M messages 1 and 2. Number 1 is claimed and removed, while number 2 stays as
    // a witness that repeats do not reach the wrong message.
    world("again");
    ok("M", "createLifeRequest", {{"groupID", team}, {"myGroupName", ""}});
    ok("S", "awardLife", {{"ToPlayerID", master("M")}, {"OtherPlayerUsername", ""}, {"GroupID", team}});
    ok("L", "awardLife", {{"ToPlayerID", master("M")}, {"OtherPlayerUsername", ""}, {"GroupID", team}});
    const engine::Json first{{"messageNumber", 1}};
    // The second consumeLife is already a repeat, sent while the message still exists.
    for (const char* step : {"consumeLife", "consumeLife", "removeUserLifeMessage"}) ok("M", step, first);
    const std::string after = state();
    // Now message 1 is gone, yet both its removal and its claim must still be answered with a
    // result. Were the repeated claim to take the next free life instead, message 2 would be used
    // up and state() would differ.
    for (const char* step : {"removeUserLifeMessage", "consumeLife"}) {
        SCOPED_TRACE(step);
        auto r = call("M", step, first);
        ASSERT_TRUE(r.hasResult()) << r.errorMessage;
        EXPECT_EQ(state(), after);
    }
    auto left = call("M", "getUserLifeMessages", engine::Json::object());
    ASSERT_TRUE(left.hasResult());
    EXPECT_EQ(*left.functionResult, (engine::Json{{"messages", {{{"senderName", "Lname"}, {"message", "sent you a life!"},
                                                                 {"messageNumber", 2}}}}}))
        << "the other gift is still there, unclaimed";
    // A claim without a name takes that other one, once.
    ok("M", "consumeLife", engine::Json::object());
    // Message 2 was only claimed, not removed, so this shows that an unnamed claim passes over
    // messages already taken.
    EXPECT_FALSE(call("M", "consumeLife", engine::Json::object()).hasResult());
}

// What the accepted calls leave behind.
TEST_F(TeamFunctionsTest, TheTeamsRecordsFollowItsMembers) {
    world("life");
    // Reads an object straight from the store, past any filtering by caller; a missing object
    // becomes a null Json. The data() helper below asks through the server function instead and so
    // gets that caller's view.
    auto snapshot = [this](const char* key) {
        return srv().withStore([&](server::Store& s) { return s.groupObject(team, key).value_or(engine::Json()); });
    };
    // The creator paid and leads; the rows come from the server's records.
    auto data = [this](const std::string& who, const std::string& key) {
        auto r = call(who, "GetSpecifiedDataObjectForTheGroup", {{"GroupId", team}, {"Key", key}});
        // The lambda returns a value, so ASSERT_TRUE, which returns nothing, cannot be used here.
        // After a failure the caller gets a null Json.
        EXPECT_TRUE(r.hasResult()) << r.errorMessage;
        return r.functionResult.value_or(engine::Json());
    };
    // Players start with 200 coins, as the 99-coin and 100-coin rows imply, and creating the team
    // cost 100.
    EXPECT_EQ(srv().withStore([&](server::Store& s) { return s.balance(master("L"), "CO"); }), 100);
    engine::Json members = data("K", "Members");
    // L, S and M have rows; O is still waiting and has none. K is outside the team but may read
    // this object.
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0], (engine::Json{{"ID", title("L")}, {"Level", "Level:1"}, {"GroupUsername", "Lname"}, {"TotalHelps", 0}}));
    EXPECT_EQ(data("K", "GroupInformation")["isOpen"], false);

    // Applications: the leader sees every row, the applicant its own, others none.
    ok("O", "GetGroupDataApplicationsOnthisUserApplication",
       {{"GroupId", team}, {"PlayerTitleId", title("O")}, {"PlayerGroupUserName", "forged"}, {"PlayerLevel", "Level:99"}});
    EXPECT_EQ(data("L", "Applications").size(), 1u);
    EXPECT_EQ(data("O", "Applications")[0]["GroupUsername"], "Oname") << "the row comes from the server's record";
    EXPECT_EQ(data("O", "Applications")[0]["Level"], "Level:1");
    EXPECT_TRUE(data("M", "Applications").empty());
    auto listed = call("M", "ListApplicationsForThisGroup", {{"GroupId", team}});
    // A plain member is not refused here but gets an empty list, unlike the co-leader in the next
    // call.
    EXPECT_TRUE((*listed.functionResult)["Applications"].empty());
    listed = call("S", "ListApplicationsForThisGroup", {{"GroupId", team}});
    ASSERT_EQ((*listed.functionResult)["Applications"].size(), 1u);
    EXPECT_EQ((*listed.functionResult)["Applications"][0]["Entity"]["Lineage"]["master_player_account"]["Id"], master("O"));
    // The answer is the text "True" or "False", not a JSON boolean.
    EXPECT_EQ(call("O", "HasPlayerAppliedAlready", {{"GroupId", team}}).functionResult, engine::Json("True"));
    EXPECT_EQ(call("K", "HasPlayerAppliedAlready", {{"GroupId", team}}).functionResult, engine::Json("False"));

    // The member list counts the title's own account among the admins.
    auto list = call("K", "GetListGroupMembers", {{"GroupId", team}});
    ASSERT_TRUE(list.hasResult());
    int count = 0;
    for (auto& role : (*list.functionResult)["Members"]) count += static_cast<int>(role["Members"].size());
    // L, S and M make three and the title's account the fourth, although that account has no row
    // in the Members object.
    EXPECT_EQ(count, 4);
    EXPECT_EQ((*list.functionResult)["Members"][0]["Members"][0]["Key"]["Id"], "title");

    // A help counts once for each gift the server recorded; the row shows the
    // member's level, which follows its saved progress at level 7.
    srv().withStore([&](server::Store& s) {
        // A saved LevelReached of 6 goes with being at level 7, so the SetPlayerLevel call below
        // agrees with the save.
        s.setData(master("M"), server::DataSpace::User, "GameData", R"({"LevelReached":6})");
    });
    ok("M", "SetPlayerLevel", {{"level", 7}});
    srv().withStore([&](server::Store& s) {
        auto p = s.findPlayer(master("M"));
        // Filled by position, so the values must stay in the order of the context's fields. It
        // lets the test record a gift for M directly, without an ask and an award.
        server::FunctionContext ctx{p->playerId, p->titlePlayerId, s, srv().clock(), srv().clock().now(), "", true, false, {}};
        server::recordTeamGift(ctx, team);
    });
    ok("M", "AddPlayerHelp", {{"GroupId", team}});
    EXPECT_FALSE(call("M", "AddPlayerHelp", {{"GroupId", team}}).hasResult()) << "a repeated help counts nothing";
    // Fetches the object anew on each call, so it shows the row after the latest change. A player
    // without a row gives a null Json, which fails the comparison.
    auto row = [&](const std::string& who) {
        for (auto& r : snapshot("Members"))
            if (r["ID"] == title(who)) return r;
        return engine::Json();
    };
    EXPECT_EQ(row("M"), (engine::Json{{"ID", title("M")}, {"Level", "Level:7"}, {"GroupUsername", "Mname"}, {"TotalHelps", 1}}));

    // Messages: bad words are masked; store members read one history.
    ok("M", "UploadMessageToSharedGroupObject",
       {{"SharedGroupId", team}, {"Message", messageFrom("Mname", title("M"), "you IDIOT").dump()}});
    // L leads the team and can use the store, so the sender name "adminSend" is what gets this
    // upload refused.
    EXPECT_FALSE(call("L", "UploadMessageToSharedGroupObject",
                      {{"SharedGroupId", team}, {"Message", messageFrom("adminSend", "", "Oname Joined the Team").dump()}})
                     .hasResult())
        << "a notice is the server's to write";
    auto history = call("S", "DownloadMessagesFromSharedGroupObject", {{"SharedGroupId", team}});
    ASSERT_TRUE(history.hasResult());
    const auto& messages = (*history.functionResult)["Messages"];
    // Two acceptance notices and M's line; the refused notice must not be among them.
    ASSERT_EQ(messages.size(), 3u) << messages.dump();
    EXPECT_EQ(messages[0]["senderName"], "adminSend");
    EXPECT_EQ(messages[0]["message"], "Sname Joined the Team") << "the acceptances wrote their notices";
    EXPECT_EQ(messages[1]["message"], "Mname Joined the Team");
    // The mask keeps the length, five stars for five letters, and ignores case.
    EXPECT_EQ(messages[2]["message"], "you *****");

    // The leader leaves: the co-leader leads; the last one out removes the team and its store.
    ok("L", "leaveGroup", {{"groupId", team}, {"userId", title("L")}});
    EXPECT_EQ(srv().withStore([&](server::Store& s) { return s.memberRole(team, title("S")); }), std::optional<std::string>("leader"));
    // Leaving closes the store to L just as a kick does.
    EXPECT_FALSE(call("L", "DownloadMessagesFromSharedGroupObject", {{"SharedGroupId", team}}).hasResult());
    // M goes first, so that S, now the leader, is the last one out and its leaving has to clear
    // everything.
    ok("M", "leaveGroup", {{"groupId", team}, {"userId", title("M")}});
    ok("S", "leaveGroup", {{"groupId", team}, {"userId", title("S")}});
    // Joined with "or" under EXPECT_FALSE, so the line fails if either the group or its store is
    // left over.
    EXPECT_FALSE(srv().withStore([&](server::Store& s) { return s.findGroup(team).has_value() || s.sharedGroupExists(team); }));
    // A team that is gone is reported as an ordinary result with this text, so the check compares
    // the result instead of expecting an error.
    EXPECT_EQ(call("K", "GetGroupInformation", {{"GroupId", team}}).functionResult, engine::Json("Wrong Input"));
}

}  // namespace
