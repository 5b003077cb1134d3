// Attacks a device could try against the back-end, a row each, sent as text
// through the server's entry as a device sends it: each is refused and
// leaves the store as it was, or answers without granting anything.
#include <atomic>
#include <thread>

#include "server/ChatBroker.h"
#include "server/Store.h"
#include "server/TeamFunctions.h"
#include "tests/backend/DeviceFixture.h"

using namespace devicetest;

namespace {

// One call that must be refused. `caller` is a player's name, turned into a device by p() when the
// row runs; `what` labels the row in a failure. A table may leave off the last member, which then
// stays empty.
struct Row {
    const char* what;
    std::string caller;
    std::string function;
    Json args;
    std::string because = {};  // when set, the refusal says so: the row meets the check it means
};

// Why a player outside a team is refused its team's writes.
const std::string kNotAMember = "the caller is not a member of the team";

// Adds what the tables share: running rows, building a chat line, reading the team's notices back,
// and setting up a life gift. The gift and the history go through call() like the attacks do, so
// set-up is held to the server's own checks and needs players with the right to make those calls.
class AttackTest : public DeviceTest {
protected:
    // Runs the rows in order against one store, so the state one row leaves is what the next one
    // meets. A row with an empty `because` passes on any refusal; otherwise the whole text must
    // match, not a part of it. The comparison is an EXPECT, so one wrong reason does not stop the
    // rows after it.
    void refusedRows(const std::vector<Row>& rows) {
        for (const auto& r : rows) {
            const Answer a = expectRefused(p(r.caller), r.function, r.args, r.what);
            if (!r.because.empty()) {
                EXPECT_EQ(a.why(), r.because) << r.what << ": " << r.function;
            }
        }
    }
    // Returns the line as JSON text, since both the message store and the live channel take it as
    // a string. The player id is the device's own while `sender` is free, so a test can pair a
    // player's true id with another's name: chatLine(me, "Co", "hi") does that.
    std::string chatLine(const Device& who, const std::string& sender, const std::string& line) {
        return Json{{"senderName", sender}, {"senderPlayfabId", who.titleId}, {"message", line},
                    {"messageTimestampstr", "01/01/2024 12:00:00"}, {"islifeRequest", false}}
            .dump();
    }
    // Reads as the leader, so "lead" must still be in the team when this is called. An answer
    // without a result becomes an empty array, which a caller sees as missing messages rather than
    // as a crash.
    Json history() {
        Answer a = call(p("lead"), "DownloadMessagesFromSharedGroupObject", {{"SharedGroupId", tigers}});
        return a.result ? (*a.result)["Messages"] : Json::array();
    }
    // Picks out the messages sent under "adminSend" and keeps them in the order of the history, so
    // a test can compare the whole list, order included.
    std::vector<std::string> notices() {
        std::vector<std::string> out;
        for (const auto& m : history())
            if (m.value("senderName", "") == "adminSend") out.push_back(m.value("message", ""));
        return out;
    }
    // A life from `giver` to `asker` of the Tigers: the asker asks, the giver gives.
    void giveLife(const std::string& giver, const std::string& asker) {
        // The request has to come first, as the award answers it. The two functions spell the team
        // argument differently, "groupID" here and "GroupID" in awardLife, and the spelling is
        // part of what a device sends.
        expectOk(call(p(asker), "createLifeRequest", {{"groupID", tigers}, {"myGroupName", "x"}}));
        expectOk(call(p(giver), "awardLife", {{"ToPlayerID", p(asker).playerId}, {"OtherPlayerUsername", "x"}, {"GroupID", tigers}}));
    }
};

// The player "outsider" leads another team: nothing of the Tigers is its to write or read.
TEST_F(AttackTest, AnOutsiderWritesNothingOfAnotherTeam) {
    const std::string t = tigers;
    const Device& lead = p("lead");
    const Device& member = p("member");
    const Device& app1 = p("app1");
    giveLife("admin", "member");  // the member has an open request the outsider could answer
    const std::string info = Json{{"ImageId", "3"}, {"Description", "ours"}, {"RequiredLevel", 0}, {"isOpen", true}}.dump();
    // Rows that name kNotAMember must fail on the membership check itself. Those for joining,
    // applying, the application row and the message store's lines and history leave the reason
    // open. One row has "member" as its caller instead, to try a second team from inside the
    // Tigers.
    refusedRows({
        {"roles of another team", "outsider", "CreateRequiredRolesOnGroupCreation", {{"GroupId", t}}, kNotAMember},
        {"the admin step of another team", "outsider", "addTeamAdminOnGroupCreation", {{"GroupId", t}}, kNotAMember},
        {"another team's information", "outsider", "AddSpecifiedObjectInGroupObjects", {{"GroupId", t}, {"Key", "GroupInformation"}, {"Data", info}}, kNotAMember},
        {"a row in another team's members", "outsider", "AddSpecifiedObjectInGroupObjects", {{"GroupId", t}, {"Key", "Members"}, {"Data", "[]"}}, kNotAMember},
        {"another team's applications object", "outsider", "AddUserApplicationInGroupObjects", {{"GroupId", t}}, kNotAMember},
        {"another team's objects", "outsider", "AddObjectInGroup", {{"GroupId", t}, {"ObjectName", "Members"}}, kNotAMember},
        {"a second team, joined", "outsider", "AddMemberToOpenGroup", {{"GroupId", t}}},
        {"a second team, open, joined", "member", "AddMemberToOpenGroup", {{"GroupId", umbra}}},
        {"a second team, applied to", "outsider", "ApplyToGroup", {{"GroupId", t}}},
        {"an application row without applying", "outsider", "GetGroupDataApplicationsOnthisUserApplication", {{"GroupId", t}, {"PlayerTitleId", p("outsider").titleId}}},
        {"a member row without membership", "outsider", "AddMembertoMembersDataObject", {{"GroupId", t}, {"PlayerTitleId", p("outsider").titleId}}, kNotAMember},
        {"accepting into another team", "outsider", "AcceptGroupApplication", {{"GroupId", t}, {"PlayerId", app1.titleId}}, kNotAMember},
        {"moving another team's rows", "outsider", "MoveFromApplicationsToMembers", {{"GroupId", t}, {"ID", member.titleId}}, kNotAMember},
        {"rejecting for another team", "outsider", "RejectGroupApplication", {{"GroupId", t}, {"PlayerId", app1.titleId}}, kNotAMember},
        {"a role in another team", "outsider", "ChangeMemberRole", {{"GroupId", t}, {"PlayerId", member.titleId}, {"OldRoleid", "members"}, {"newRoleid", "subLeader"}}, kNotAMember},
        {"a kick in another team", "outsider", "BlockMemberFromGroup", {{"GroupId", t}, {"MemberId", member.titleId}}, kNotAMember},
        {"leaving a team it is not in", "outsider", "leaveGroup", {{"groupId", t}, {"userId", p("outsider").titleId}}, kNotAMember},
        {"editing another team", "outsider", "EditGroupInformation", {{"GroupId", t}, {"ImageId", "2"}, {"Description", "x"}, {"RequiredLevel", 0}, {"isOpen", true}}, kNotAMember},
        {"renaming another team", "outsider", "ChangeGroupName", {{"GroupId", t}, {"NewGroupName", "Mine"}}, kNotAMember},
        {"a help in another team", "outsider", "AddPlayerHelp", {{"GroupId", t}}, kNotAMember},
        {"another team's message store", "outsider", "CreateSharedGroupObject", {{"Key", t}, {"Id", p("outsider").playerId}}, kNotAMember},
        {"itself into another team's store", "outsider", "AddMemberToSharedGroupObject", {{"Key", t}, {"Id", p("outsider").playerId}}, kNotAMember},
        {"a line in another team's store", "outsider", "UploadMessageToSharedGroupObject", {{"SharedGroupId", t}, {"Message", chatLine(p("outsider"), "Outsider", "hi")}}},
        {"another team's history", "outsider", "DownloadMessagesFromSharedGroupObject", {{"SharedGroupId", t}}},
        {"a life request in another team", "outsider", "createLifeRequest", {{"groupID", t}, {"myGroupName", "Outsider"}}, kNotAMember},
        {"another team's life requests", "outsider", "getLifeRequests", {{"groupID", t}}, kNotAMember},
        {"another team's energy requests", "outsider", "getEnergyRequests", {{"groupID", t}}, kNotAMember},
        {"a life to another team's member", "outsider", "awardLife", {{"ToPlayerID", member.playerId}, {"OtherPlayerUsername", "Outsider"}, {"GroupID", t}}, kNotAMember},
        {"another team's event", "outsider", "GetTeamEvent", {{"groupId", t}}, kNotAMember},
        {"another team's chest", "outsider", "ClaimTeamEventChest", {{"groupId", t}}, kNotAMember},
        {"stars for another team", "outsider", "AddScoreToTeamEventAndPlyer", {{"groupId", t}, {"stars", 3}}, kNotAMember},
    });
    // Reads answer, but hold nothing of the team's that is not public.
    Answer list = call(p("outsider"), "ListApplicationsForThisGroup", {{"GroupId", t}});
    // Stops the test before the result is dereferenced. The Tigers do have applicants, app1 and
    // app2, so the empty list below means their rows were withheld and not that there were none.
    ASSERT_FALSE(list.refused()) << list.why();
    EXPECT_TRUE((*list.result)["Applications"].empty()) << list.result->dump();
    // The same applications asked for by object key: a second way to the same rows, which has to
    // come back just as empty.
    Answer rows = call(p("outsider"), "GetSpecifiedDataObjectForTheGroup", {{"GroupId", t}, {"Key", "Applications"}});
    ASSERT_FALSE(rows.refused()) << rows.why();
    EXPECT_TRUE(rows.result->empty()) << rows.result->dump();
    (void)lead;
}

// Below the role a write needs: a plain member, an admin, a co-leader.
TEST_F(AttackTest, AMemberWritesNothingAboveItsRole) {
    const std::string t = tigers;
    const Device& app1 = p("app1");
    const std::string info = Json{{"ImageId", "3"}, {"Description", "ours"}, {"RequiredLevel", 0}, {"isOpen", true}}.dump();
    std::vector<Row> rows;
    // Seven functions that even a co-leader may not use, each tried by all three roles below the
    // leader: 21 rows. With the 12 of the next loop and the single row after it, the table holds
    // 34.
    for (const char* who : {"member", "admin", "co"}) {
        // The unnamed vector lives until the loop ends because the range-for binds it, and each
        // row is copied out of it into `rows`.
        for (Row r : std::vector<Row>{
                 {"the creation's roles", who, "CreateRequiredRolesOnGroupCreation", {{"GroupId", t}}},
                 {"the creation's admin step", who, "addTeamAdminOnGroupCreation", {{"GroupId", t}}},
                 {"the team's information object", who, "AddSpecifiedObjectInGroupObjects", {{"GroupId", t}, {"Key", "GroupInformation"}, {"Data", info}}},
                 {"the applications object", who, "AddUserApplicationInGroupObjects", {{"GroupId", t}}},
                 {"a missing object", who, "AddObjectInGroup", {{"GroupId", t}, {"ObjectName", "Applications"}}},
                 {"renaming the team", who, "ChangeGroupName", {{"GroupId", t}, {"NewGroupName", "Renamed"}}},
                 {"setting up the store", who, "CreateSharedGroupObject", {{"Key", t}, {"Id", p(who).playerId}}},
             })
            rows.push_back(r);
    }
    // "co" is left out because a co-leader does hold some of these rights, as its kick and role
    // change in OneRuleForEveryMemberAction show. For the caller "member" the promotion and the
    // kick aim at itself, for "admin" at another player.
    for (const char* who : {"member", "admin"}) {
        for (Row r : std::vector<Row>{
                 {"accepting an applicant", who, "AcceptGroupApplication", {{"GroupId", t}, {"PlayerId", app1.titleId}}},
                 {"moving rows", who, "MoveFromApplicationsToMembers", {{"GroupId", t}, {"ID", p("co").titleId}}},
                 {"rejecting an applicant", who, "RejectGroupApplication", {{"GroupId", t}, {"PlayerId", app1.titleId}}},
                 {"a promotion", who, "ChangeMemberRole", {{"GroupId", t}, {"PlayerId", p("member").titleId}, {"OldRoleid", "members"}, {"newRoleid", "subLeader"}}},
                 {"a kick", who, "BlockMemberFromGroup", {{"GroupId", t}, {"MemberId", p("member").titleId}}},
                 {"store access for a mate", who, "AddMemberToSharedGroupObject", {{"Key", t}, {"Id", p("co").playerId}}},
             })
            rows.push_back(r);
    }
    // Editing is tried by the plain member alone, so this table settles nothing about what an
    // admin or a co-leader may edit.
    rows.push_back({"editing the team", "member", "EditGroupInformation", {{"GroupId", t}, {"ImageId", "2"}, {"Description", "x"}, {"RequiredLevel", 0}, {"isOpen", true}}});
    refusedRows(rows);
}

// One rule for every member action: the leader acts on any other member, a
// co-leader on members and admins only; no one acts on itself or the leader.
TEST_F(AttackTest, OneRuleForEveryMemberAction) {
    const std::string t = tigers;
    // Both helpers take a player's name and look up its title id, the id these functions expect;
    // the playerId used by the life and duel calls is a different field.
    auto kick = [&](const std::string& target) { return Json{{"GroupId", t}, {"MemberId", p(target).titleId}}; };
    // `from` is sent as the role the target holds now, and the new role is "members" in every
    // case. For the applicant that gives "members" to "members", from a player who is not in the
    // team at all.
    auto demote = [&](const std::string& target, const char* from) {
        return Json{{"GroupId", t}, {"PlayerId", p(target).titleId}, {"OldRoleid", from}, {"newRoleid", "members"}};
    };
    // Kick and role change are tried side by side against an equal, the leader and oneself, so the
    // two functions cannot drift apart unnoticed. The last rows have the leader as caller: its
    // rank gives it no hold on an applicant and does not let it make a second leader.
    refusedRows({
        {"a co-leader kicks a co-leader", "co", "BlockMemberFromGroup", kick("co2")},
        {"a co-leader demotes a co-leader", "co", "ChangeMemberRole", demote("co2", "subLeader")},
        {"a co-leader kicks the leader", "co", "BlockMemberFromGroup", kick("lead")},
        {"a co-leader demotes the leader", "co", "ChangeMemberRole", demote("lead", "leader")},
        {"a co-leader kicks itself", "co", "BlockMemberFromGroup", kick("co")},
        {"a co-leader demotes itself", "co", "ChangeMemberRole", demote("co", "subLeader")},
        {"the leader kicks itself", "lead", "BlockMemberFromGroup", kick("lead")},
        {"the leader demotes itself", "lead", "ChangeMemberRole", demote("lead", "leader")},
        {"a role for an applicant", "lead", "ChangeMemberRole", demote("app1", "members")},
        {"a kick of an applicant", "lead", "BlockMemberFromGroup", kick("app1")},
        {"a promotion to leader", "lead", "ChangeMemberRole",
         {{"GroupId", t}, {"PlayerId", p("member").titleId}, {"OldRoleid", "members"}, {"newRoleid", "leader"}}},
    });
    // What the rule allows.
    expectOk(call(p("co"), "ChangeMemberRole", demote("admin", "admins")));
    // The allowed actions come last because they change the team: "member" and "co2" are gone
    // afterwards. Run earlier, the refusals aimed at "co2" would no longer test rank, since the
    // target would have left.
    expectOk(call(p("co"), "BlockMemberFromGroup", kick("member")));
    expectOk(call(p("lead"), "BlockMemberFromGroup", kick("co2")));
}

// "GetGroupDataApplicationsOnthisUserApplication" answers the caller's own
// row, whoever applied after it.
TEST_F(AttackTest, AnApplicantReadsOnlyItsOwnRow) {
    // app1 asks twice, before and after app2. A lookup that returned the first row, the latest row
    // or the row read last would give one of the three calls the wrong player.
    for (const char* who : {"app1", "app2", "app1"}) {
        Answer a = call(p(who), "GetGroupDataApplicationsOnthisUserApplication", {{"GroupId", tigers}, {"PlayerTitleId", p(who).titleId}});
        ASSERT_FALSE(a.refused()) << a.why();
        EXPECT_EQ(a.result->value("ID", ""), p(who).titleId) << who << " got " << a.result->dump();
        // Wrapping one side in std::string makes this compare the characters; two plain `const
        // char*` would compare addresses.
        EXPECT_EQ(a.result->value("GroupUsername", ""), who == std::string("app1") ? "App1" : "App2");
    }
    // A player without a row is refused rather than given an empty row or someone else's.
    expectRefused(p("loner"), "GetGroupDataApplicationsOnthisUserApplication",
                  {{"GroupId", tigers}, {"PlayerTitleId", p("loner").titleId}}, "a player that has not applied");
}

// Another player's balances, gifts, duels and revenge list stay theirs.
TEST_F(AttackTest, AnotherPlayersEconomyStaysTheirs) {
    giveLife("admin", "member");
    // The owner lists its own gifts to get a real instance id. The loner then tries that id, so
    // the refusal is about whose gift it is and not about an id that does not exist. The two
    // ASSERTs guard the access to element 0.
    Answer gifts = call(p("member"), "CheckForCoinsGift", Json::object());
    ASSERT_FALSE(gifts.refused()) << gifts.why();
    ASSERT_FALSE(gifts.result->empty()) << "every new account has the welcome gift";
    const std::string theirGift = (*gifts.result)[0].value("InstanceId", "");
    // Several of these calls name the victim in an argument while the session belongs to someone
    // else. The life to oneself is the reverse case: the caller is in the team, but giver and
    // receiver are the same player.
    refusedRows({
        {"opening another's gift", "loner", "OpenCoinsGift", {{"InstanceId", theirGift}}},
        {"another's duel result", "loner", "OnPVPFinish",
         {{"playerId", p("member").playerId}, {"masterLeaderboardName", "ArenaMMR"}, {"leaderboardCategory", "Country_US"}, {"result", "Win"}}},
        {"another's revenge list", "loner", "UpdateRevengeList",
         {{"PlayerPlayFabId", p("member").playerId}, {"OpponentPlayFabId", p("loner").playerId}, {"didWin", false}}},
        {"a life to a player of no shared team", "loner", "awardLife",
         {{"ToPlayerID", p("member").playerId}, {"OtherPlayerUsername", "Loner"}, {"GroupID", tigers}}},
        {"a life to oneself", "member", "awardLife",
         {{"ToPlayerID", p("member").playerId}, {"OtherPlayerUsername", "Member"}, {"GroupID", tigers}}},
        {"another country's board", "loner", "GetLocalLeaderboard", {{"LeaderboardId", "Country_FR"}}},
        {"another country's friends", "loner", "GetLeaderboardOfFriends", {{"LeaderboardId", "Country_FR"}}},
        {"leaving for another", "co", "leaveGroup", {{"groupId", tigers}, {"userId", p("member").titleId}}},
    });
    // Another's private data is not read, and a write lands in the caller's own.
    expectOk(api(p("member"), "UpdateUserData", {{"data", {{"Secret", "mine"}}}}));
    // The member has just stored "Secret", so the key does exist. Asking for it by the member's id
    // is not an error: the call succeeds with empty data, and the value does not come through.
    Answer read = api(p("loner"), "GetUserData", {{"playerId", p("member").playerId}, {"keys", {"Secret"}}});
    ASSERT_TRUE(read.apiOk) << read.why();
    EXPECT_TRUE(read.body["data"].empty()) << read.body.dump();
}

// Amounts are whole numbers within the server's bounds; a wide value is out
// of range, never wrapped into one.
TEST_F(AttackTest, HostileAmountsAreRefusedNotWrapped) {
    giveLife("admin", "member");  // the member holds received-life message 1
    // Narrowed to 32 bits this becomes 1, which is a coin amount the server accepts and the number
    // of a message the member holds. A wrapped value would therefore go through, and the row would
    // fail.
    const long long wraps = 4294967297LL;  // 2^32 + 1: 1 when narrowed
    std::vector<Row> rows;
    // Each refusal is the bound's own: a later check (the spend's, the round's) must not stand in for it.
    for (const Json& v : {Json(0), Json(-1), Json(wraps), Json(1.5), Json("5"), Json(201)}) {
        // 0, -1, 201 and the wide value are integers and must meet the range check. 1.5 and the
        // string "5" are not, so they must be turned down for their type before any range is
        // looked at.
        const std::string because = v.is_number_integer() ? "amount is out of range" : "amount must be a whole number";
        // The text matters most for 201: the member has 200 coins, so a missing upper bound would
        // still end in a refusal, but for lack of coins.
        rows.push_back({"coins", "member", "deductCoins", {{"amount", v}}, because});
        rows.push_back({"darts", "member", "deductDarts", {{"amount", v}}, because});
    }
    // 0 and 4 probe both ends, so no more than 1 to 3 stars can pass. Only the IncreaseStars row
    // fixes the reason; the tournament and team event rows accept any refusal.
    for (const Json& v : {Json(0), Json(4), Json(-3), Json(wraps)}) {
        rows.push_back({"tournament stars", "member", "addValueToPersonalTournament", {{"StarsToAdd", v}}});
        rows.push_back({"member stars", "member", "IncreaseStars", {{"StarsToAdd", v}}, "StarsToAdd is out of range"});
        rows.push_back({"team event stars", "member", "AddScoreToTeamEventAndPlyer", {{"groupId", tigers}, {"stars", v}}});
    }
    // 0 and 100001 probe the ends of the range. The negative wide value narrows to -1, so it
    // covers the sign as well as the width.
    for (const Json& v : {Json(0), Json(100001), Json(wraps), Json(-wraps)}) rows.push_back({"a level", "member", "SetPlayerLevel", {{"level", v}}});
    // The low end is -1 here and not 0, because a required level of 0 is valid: other tests in
    // this table open the team with it.
    for (const Json& v : {Json(-1), Json(100001), Json(wraps)}) {
        rows.push_back({"a required level", "lead", "EditGroupInformation",
                        {{"GroupId", tigers}, {"ImageId", "1"}, {"Description", "d"}, {"RequiredLevel", v}, {"isOpen", false}}});
        // The same level by another path: here it sits inside text that the function has to parse
        // itself, so the bound must hold there too. The leader makes both calls, which keeps the
        // caller's role from being the reason.
        rows.push_back({"a required level in the object", "lead", "AddSpecifiedObjectInGroupObjects",
                        {{"GroupId", tigers}, {"Key", "GroupInformation"},
                         {"Data", Json{{"ImageId", "1"}, {"Description", "d"}, {"RequiredLevel", v}, {"isOpen", false}}.dump()}}});
    }
    // Message 1 exists, so the wide value is the telling one: cut down to 1 it would name a real
    // message, to be removed or claimed.
    for (const Json& v : {Json(0), Json(wraps), Json(-1)}) {
        rows.push_back({"a message number", "member", "removeUserLifeMessage", {{"messageNumber", v}}});
        rows.push_back({"a claim of a message never sent", "member", "consumeLife", {{"messageNumber", v}}});
    }
    for (const Json& v : {Json(-1), Json(wraps)}) rows.push_back({"an offer level", "member", "MakePlayerEligibleForThisDiscountedProduct", {{"Level", v}}});
    refusedRows(rows);
    // The member's 200 coins are all there after every refused spend.
    EXPECT_EQ(balance(p("member"), "CO"), 200);
}

// A grant needs the store's signature over that product, and a transaction
// grants once: to the player it was granted to, and to no one else.
TEST_F(AttackTest, ReceiptsGrantOnceAndOnlyTheirProduct) {
    const Device& buyer = p("loner");
    const std::string product = "com.mirevale.coins500";
    Json forged = signer.receipt(product, "T-forged");
    // Only the signature is replaced. Product and transaction stay as the signer wrote them, so
    // nothing but the signature can give the receipt away.
    forged["signature"] = std::string(128, '0');
    ReceiptSigner otherStore;
    // Each receipt has a transaction id of its own, so no row can be refused as a repeat of
    // another. The last three are signed by the fixture's own signer: there the product is at
    // fault, not the signature.
    refusedRows({
        {"no receipt", "loner", "award500Coins", Json::object()},
        {"a forged signature", "loner", "award500Coins", {{"receipt", forged}}},
        {"another store's key", "loner", "award500Coins", {{"receipt", otherStore.receipt(product, "T-other")}}},
        {"another product's receipt", "loner", "award500Coins", {{"receipt", signer.receipt("com.mirevale.coins150", "T-150")}}},
        {"a shop product not sold", "loner", "awardDynamicProduct", {{"productId", "com.mirevale.nothing"}, {"receipt", signer.receipt("com.mirevale.nothing", "T-x")}}},
        {"an offer not offered", "loner", "awardLimitedTimeOfferProduct", {{"productId", product}, {"receipt", signer.receipt(product, "T-offer")}}},
    });
    // One receipt is sent three times. The first adds 500 to the starting 200, the second is
    // answered as a success but leaves 700, and the third, from another player, is refused. The
    // second must not be a refusal, or the game could not finish a purchase whose first answer was
    // lost.
    const Json good = signer.receipt(product, "T-1");
    expectOk(call(buyer, "award500Coins", {{"receipt", good}}));
    EXPECT_EQ(balance(buyer, "CO"), 700);
    expectOk(call(buyer, "award500Coins", {{"receipt", good}}));  // the game sends an unfinished receipt again
    EXPECT_EQ(balance(buyer, "CO"), 700) << "a replay grants nothing";
    expectRefused(p("member"), "award500Coins", {{"receipt", good}}, "another player's receipt");
    EXPECT_EQ(balance(p("member"), "CO"), 200);
}

// Spends racing from several threads take each coin once and never more than the balance.
TEST_F(AttackTest, RacingSpendsTakeTheBalanceOnce) {
    const Device& spender = p("loner");
    std::atomic<int> granted{0};
    std::vector<std::thread> threads;
    // Eight threads make 40 spends each, 320 in all, against 200 coins: 200 must be granted and
    // 120 refused. The counter is atomic because all the threads raise it.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            for (int n = 0; n < 40; ++n)
                if (!call(spender, "deductCoins", {{"amount", 1}}).refused()) ++granted;
        });
    // All threads must be done before the counter and the balance are read, and before the locals
    // they hold by reference go away.
    for (auto& t : threads) t.join();
    // The two checks catch different errors. More than 200 grants would mean a coin was spent
    // twice; a balance left above 0 after 200 grants would mean one spend overwrote another.
    EXPECT_EQ(granted.load(), 200);
    EXPECT_EQ(balance(spender, "CO"), 0);
}

// A disk that fills up: a shim over SQLite's default file system whose
// writes fail with "disk full" while `full` is set. Databases opened while it
// lives use it, and must close before it goes.
class FillingDisk {
public:
    // Starts from a copy of the default file system, so deleting, path handling, time and the rest
    // keep its functions, and then replaces only what opening a file needs. Registering with 1
    // makes this the default, so a database opened without naming a file system gets it.
    FillingDisk() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "filling-disk";
        // SQLite allocates this many bytes for each file handle. The sum leaves room for our File
        // and, directly behind it, the handle of the underlying file system; with sizeof(File)
        // alone, real() would point past the allocation.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FillingDisk::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // SQLite keeps a pointer to vfs_, which is a member of this object, so it has to be taken off
    // the list before the object's memory goes.
    ~FillingDisk() { sqlite3_vfs_unregister(&vfs_); }
    // A copy would carry a pAppData that still points at the first object, and SQLite knows only
    // that one's address.
    FillingDisk(const FillingDisk&) = delete;
    FillingDisk& operator=(const FillingDisk&) = delete;
    // Read at every write on whichever thread SQLite writes, hence atomic. It takes effect at once
    // for files that are already open.
    std::atomic<bool> full{false};

private:
    // The handle SQLite holds for an open file. `base` must stay the first member, because SQLite
    // passes around a pointer to it and self() casts that pointer back to File.
    struct File {
        sqlite3_file base;
        // A table for each file rather than one shared table, since it starts as a copy of the
        // real file's own.
        sqlite3_io_methods methods;
        FillingDisk* disk;
        // The underlying handle begins right after this struct, in the extra bytes that szOsFile
        // asked for.
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return self(f)->real(); }
    // Opens the real file in the second part of the handle, then puts a table of forwarding
    // functions in front of it. The base is called with its own sqlite3_vfs and not ours, so it
    // finds its own pAppData there.
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* disk = static_cast<FillingDisk*>(vfs->pAppData);
        File* f = self(file);
        // SQLite closes a handle whose pMethods is set even when the open failed. Null until the
        // end means a failed open leaves nothing to close through a half-filled table.
        f->base.pMethods = nullptr;
        const int rc = disk->base_->xOpen(disk->base_, name, f->real(), flags, outFlags);
        if (rc != SQLITE_OK || !f->real()->pMethods) return rc;
        f->disk = disk;
        // The copy also brings the table's version number. SQLite goes by it before using the
        // shared-memory and mapping functions, so the forwards set for those below are not called
        // on a file whose own table is too old to have them.
        f->methods = *f->real()->pMethods;
        // These lambdas capture nothing, as they must turn into plain C function pointers;
        // whatever they need they reach through the handle. Each passes on real(p), because the
        // underlying functions expect their own handle and not ours.
        f->methods.xClose = [](sqlite3_file* p) { return real(p)->pMethods->xClose(real(p)); };
        f->methods.xRead = [](sqlite3_file* p, void* b, int n, sqlite3_int64 o) { return real(p)->pMethods->xRead(real(p), b, n, o); };
        // The one function that does more than forward. While the flag is set it fails before any
        // byte reaches the file; reading, syncing, truncating and locking go on, so SQLite can
        // still roll back.
        f->methods.xWrite = [](sqlite3_file* p, const void* b, int n, sqlite3_int64 o) {
            return self(p)->disk->full ? SQLITE_FULL : real(p)->pMethods->xWrite(real(p), b, n, o);
        };
        f->methods.xTruncate = [](sqlite3_file* p, sqlite3_int64 n) { return real(p)->pMethods->xTruncate(real(p), n); };
        f->methods.xSync = [](sqlite3_file* p, int fl) { return real(p)->pMethods->xSync(real(p), fl); };
        f->methods.xFileSize = [](sqlite3_file* p, sqlite3_int64* n) { return real(p)->pMethods->xFileSize(real(p), n); };
        f->methods.xLock = [](sqlite3_file* p, int l) { return real(p)->pMethods->xLock(real(p), l); };
        f->methods.xUnlock = [](sqlite3_file* p, int l) { return real(p)->pMethods->xUnlock(real(p), l); };
        f->methods.xCheckReservedLock = [](sqlite3_file* p, int* r) { return real(p)->pMethods->xCheckReservedLock(real(p), r); };
        f->methods.xFileControl = [](sqlite3_file* p, int op, void* a) { return real(p)->pMethods->xFileControl(real(p), op, a); };
        f->methods.xSectorSize = [](sqlite3_file* p) { return real(p)->pMethods->xSectorSize(real(p)); };
        f->methods.xDeviceCharacteristics = [](sqlite3_file* p) { return real(p)->pMethods->xDeviceCharacteristics(real(p)); };
        f->methods.xShmMap = [](sqlite3_file* p, int pg, int sz, int w, void volatile** m) {
            return real(p)->pMethods->xShmMap(real(p), pg, sz, w, m);
        };
        f->methods.xShmLock = [](sqlite3_file* p, int o, int n, int fl) { return real(p)->pMethods->xShmLock(real(p), o, n, fl); };
        f->methods.xShmBarrier = [](sqlite3_file* p) { real(p)->pMethods->xShmBarrier(real(p)); };
        f->methods.xShmUnmap = [](sqlite3_file* p, int d) { return real(p)->pMethods->xShmUnmap(real(p), d); };
        f->methods.xFetch = [](sqlite3_file* p, sqlite3_int64 o, int n, void** pp) { return real(p)->pMethods->xFetch(real(p), o, n, pp); };
        f->methods.xUnfetch = [](sqlite3_file* p, sqlite3_int64 o, void* q) { return real(p)->pMethods->xUnfetch(real(p), o, q); };
        // Set last, once the table is complete: from here on SQLite uses the file through it.
        f->base.pMethods = &f->methods;
        return rc;
    }
    // Belongs to SQLite and is only borrowed; vfs_ is our own copy of it.
    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
};

// With the disk full, a write answers "storage full" and keeps nothing of
// the call, whether its first statement or its commit meets the full disk;
// once there is room again the same call goes through, once.
TEST_F(AttackTest, AFullDiskAnswersStorageFullAndKeepsNothing) {
    FillingDisk disk;
    // Opens the database anew. It has to follow the disk's construction, because a connection
    // stays with the file system it was opened on.
    reopen();
    // Writes, then a value that needs pages of its own: the database is
    // capped at the pages it has, so the last write meets a full store.
    srv->registerFunction("WritesThenABigValue", [](server::FunctionContext& ctx, const Json&) {
        // The first two writes are small and the third needs 256 KB. When that one fails, the
        // value "First" and the 1000 coins must be undone with it, which shows that a call is kept
        // whole or not at all.
        ctx.store.setData(ctx.playerId, server::DataSpace::ReadOnly, "First", "a");
        ctx.store.addCurrency(ctx.playerId, "CO", 1000);
        ctx.store.setData(ctx.playerId, server::DataSpace::ReadOnly, "Big", std::string(256 * 1024, 'x'));
        return server::FunctionResult::text("done");
    });
    const Device& who = p("loner");
    // A request held as a closure, so that exactly the same one can be sent twice: first with the
    // store full, then with room again.
    struct Write {
        const char* what;
        std::function<Answer()> send;
        bool capped;  // the store is out of pages rather than the disk out of room
    } writes[] = {
        {"writes, then a page too many", [&] { return call(who, "WritesThenABigValue", Json::object()); }, true},
        {"player data", [&] { return api(who, "UpdateUserData", {{"data", {{"Note", "x"}}}}); }, false},
        {"a team", [&] { return call(who, "CreateGroup", {{"groupName", "Fullhouse"}}); }, false},
        {"a chat line", [&] { return call(p("member"), "UploadMessageToSharedGroupObject",
                                          {{"SharedGroupId", tigers}, {"Message", chatLine(p("member"), "Member", "hi")}}); }, false},
        {"a spend", [&] { return call(who, "deductCoins", {{"amount", 5}}); }, false},
        {"a new account", [&] { return api(Device{}, "LoginWithCustomId", {{"customId", "device-new"}, {"createAccount", true}}); }, false},
    };
    // Turning the cap on reads the present page count and makes it the maximum, so the file cannot
    // grow by a single page; turning it off sets a very high maximum again. The limit belongs to a
    // connection and not to the file, so it is set on the server's own handle.
    auto cap = [&](bool on) {
        srv->withStore([&](server::Store& s) {
            sqlite3_stmt* q = nullptr;
            sqlite3_prepare_v2(s.db(), "PRAGMA page_count", -1, &q, nullptr);
            sqlite3_step(q);
            const std::string pages = on ? std::to_string(sqlite3_column_int64(q, 0)) : "1073741823";
            sqlite3_finalize(q);
            sqlite3_exec(s.db(), ("PRAGMA max_page_count=" + pages).c_str(), nullptr, nullptr, nullptr);
        });
    };
    for (const auto& w : writes) {
        if (w.capped) cap(true);
        // Each write meets exactly one of the two limits: the page cap, or the disk that refuses
        // to write.
        disk.full = !w.capped;
        const auto before = storeState();
        const Answer a = w.send();
        // Both limits are lifted before anything is checked, so a failed expectation cannot leave
        // the next write with a full store.
        disk.full = false;
        if (w.capped) cap(false);
        // A full store is an error of the request itself, unlike a function's refusal, where apiOk
        // stays true.
        EXPECT_FALSE(a.apiOk) << w.what << ": " << a.why();
        EXPECT_EQ(a.errorCode, wire::ErrorCode::ServiceUnavailable) << w.what;
        EXPECT_EQ(a.errorMessage, "storage full: the request changed nothing") << w.what;
        EXPECT_EQ(changed(before, storeState()), "") << w.what;
    }
    // The same requests once more, with room. A team name, an account or a coin left over from the
    // failed attempt would show here or in the balance below.
    for (const auto& w : writes) {
        const Answer a = w.send();
        EXPECT_TRUE(a.apiOk && !a.refused()) << w.what << ": " << a.why();
    }
    // 200 to start with, 1000 from the test function, less 100 for the team and 5 for the spend:
    // 1095. A failed attempt that had counted after all would shift the sum.
    EXPECT_EQ(balance(who, "CO"), 200 + 1000 - 100 - 5) << "each write counted once";
    // `disk` is a local and would be destroyed when the test body ends, before the fixture lets go
    // of the server.
    srv.reset();  // the database closes while its file system stands
}

// A request nested past the bound is refused when its text is read.
TEST_F(AttackTest, ADeeplyNestedRequestIsInvalidParams) {
    // The first depth is far past the bound. The second is the bound itself for the brackets
    // alone, but they sit inside the request object and its body, two levels more, which puts the
    // whole text just over.
    for (int depth : {50000, wire::kMaxJsonDepth}) {
        const std::string nested = std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
        const std::string text = "{\"api\":\"ExecuteEntityFunction\",\"sessionTicket\":\"" + p("member").ticket +
                                 "\",\"body\":{\"functionName\":\"SetPlayerLevel\",\"functionParameter\":" + nested + "}}";
        // The text goes straight to the server's entry. apiOk is false because the request fails
        // before any function is called.
        const Answer a = read(srv->handleText(text));
        EXPECT_FALSE(a.apiOk) << depth;
        EXPECT_EQ(a.errorCode, wire::ErrorCode::InvalidParams) << depth << " " << a.errorMessage;
    }
    // Arguments well inside the bound reach the function, which refuses them.
    const std::string nested = std::string(400, '[') + std::string(400, ']');
    // 400 brackets inside three objects make 403 levels. The request is read and the function
    // runs, so the answer is a refusal with apiOk true, where the cases above end in an error.
    const Answer a = read(srv->handleText("{\"api\":\"ExecuteEntityFunction\",\"sessionTicket\":\"" + p("member").ticket +
                                          "\",\"body\":{\"functionName\":\"SetPlayerLevel\",\"functionParameter\":{\"level\":" +
                                          nested + "}}}"));
    EXPECT_TRUE(a.apiOk) << a.why();
    EXPECT_TRUE(a.refused());
}

// Player data is bounded per value, per call and per player, with a clear error.
TEST_F(AttackTest, PlayerDataIsBounded) {
    const Device& who = p("loner");
    Json manyKeys = Json::object();
    // Tiny values, so that the number of keys is the only thing out of bounds.
    for (int i = 0; i < 20000; ++i) manyKeys["k" + std::to_string(i)] = "v";
    Json removals = Json::array();
    // One more than the 50 allowed. None of these keys exists yet, so the limit is on what the
    // request names and not on what it would remove.
    for (int i = 0; i < 51; ++i) removals.push_back("k" + std::to_string(i));
    struct Case {
        const char* what;
        Json body;
        const char* says;
    } cases[] = {
        {"a 20 MB value", {{"data", {{"Big", std::string(20 * 1024 * 1024, 'x')}}}}, "at most 32768 bytes"},
        {"20,000 keys", {{"data", manyKeys}}, "at most 50 keys"},
        {"51 removals", {{"keysToRemove", removals}}, "at most 50 keys"},
    };
    for (const auto& c : cases) {
        const auto before = storeState();
        const Answer a = api(who, "UpdateUserData", c.body);
        EXPECT_EQ(a.errorCode, wire::ErrorCode::InvalidParams) << c.what;
        // Looks for the limit within the message, so the wording around it may change but the
        // number told to the player may not.
        EXPECT_NE(a.errorMessage.find(c.says), std::string::npos) << c.what << ": " << a.errorMessage;
        EXPECT_EQ(changed(before, storeState()), "") << c.what;
    }
    // The largest value and 200 keys are taken; a 201st key is not, and nothing of that call stays.
    expectOk(api(who, "UpdateUserData", {{"data", {{"Big", std::string(32 * 1024, 'x')}}}}));
    // Four calls of 50, 50, 50 and 49 keys, k0 to k198, since none may carry more than 50. With
    // "Big" from before that makes 199 + 1 = 200. The loop variable hides the fixture's call() in
    // here; the body uses api().
    for (int call = 0; call < 4; ++call) {
        Json batch = Json::object();
        for (int i = 0; i < 50 && call * 50 + i < 199; ++i) batch["k" + std::to_string(call * 50 + i)] = "v";
        expectOk(api(who, "UpdateUserData", {{"data", batch}}));
    }
    const auto before = storeState();
    // k199 would be the 201st key. The smaller "Big" would be fine by itself, so the unchanged
    // store shows that the valid half of a refused call is dropped too.
    const Answer over = api(who, "UpdateUserData", {{"data", {{"k199", "v"}, {"Big", "small"}}}});
    EXPECT_EQ(over.errorCode, wire::ErrorCode::InvalidParams);
    EXPECT_NE(over.errorMessage.find("at most 200 data keys"), std::string::npos) << over.errorMessage;
    EXPECT_EQ(changed(before, storeState()), "");
    // Adds one key and removes one in the same call: 200 + 1 - 1. It passes because the limit
    // applies to what the player holds afterwards, not to a moment in between.
    expectOk(api(who, "UpdateUserData", {{"data", {{"k199", "v"}}}, {"keysToRemove", {"Big"}}}));
}

// Sessions and chat tokens run out; a fresh login or token works again.
TEST_F(AttackTest, SessionsAndChatTokensRunOut) {
    server::ChatBroker broker(*srv);
    Answer token = api(p("member"), "GetChatToken", {{"appId", "chat"}});
    ASSERT_TRUE(token.apiOk) << token.why();
    const std::string chatToken = token.body.value("token", "");
    // The server's clock is moved instead of waiting. One second before the end the token still
    // connects; the further two seconds put it one second past.
    srv->clock().advance(server::kChatTokenSeconds - 1);
    EXPECT_TRUE(broker.connect("chat", chatToken, {}).has_value()) << "a token within its hour";
    srv->clock().advance(2);
    EXPECT_FALSE(broker.connect("chat", chatToken, {}).has_value()) << "a token past its hour";

    // A whole session length on top of the time already gone, so the ticket from the fixture's
    // login has run out by now.
    srv->clock().advance(server::kSessionSeconds);
    const Answer stale = call(p("member"), "GetPlayerCountry", Json::object());
    EXPECT_EQ(stale.errorCode, wire::ErrorCode::NotAuthorized) << stale.why();
    // With createAccount false the login must find the existing account; it cannot succeed by
    // making a new one.
    Answer again = api(Device{}, "LoginWithCustomId", {{"customId", "device-member"}, {"createAccount", false}});
    ASSERT_TRUE(again.apiOk) << again.why();
    // A copy of the device takes the new ticket, while the fixture's own "member" keeps the old
    // one.
    Device renewed = p("member");
    renewed.ticket = again.body.value("sessionTicket", "");
    EXPECT_FALSE(call(renewed, "GetPlayerCountry", Json::object()).refused());
}

// Team notices come from the server where the change happens; a player can
// neither store nor publish one.
TEST_F(AttackTest, OnlyTheServerWritesTeamNotices) {
    server::ChatBroker broker(*srv);
    std::vector<std::string> heard;
    // Connects a player to the chat with a token of its own, subscribes it to the Tigers and
    // returns the connection's id for publishing. Only message events are recorded, and all
    // listeners write to the same `heard`.
    auto listen = [&](const Device& who) {
        Answer token = api(who, "GetChatToken", {{"appId", "chat"}});
        auto id = broker.connect("chat", token.body.value("token", ""), [&](const server::ChatEvent& e) {
            if (e.kind == server::ChatEvent::Kind::Message) heard.push_back(e.text);
        });
        EXPECT_TRUE(id.has_value());
        broker.subscribe(*id, {tigers});
        return *id;
    };
    const auto memberLine = listen(p("member"));
    listen(p("lead"));
    // A notice in the very form of a chat line, under the notices' sender name and with no player
    // id. Nothing is wrong with its shape, so it must be refused for its sender.
    const std::string notice = Json{{"senderName", "adminSend"}, {"senderPlayfabId", ""}, {"message", "Lead was kicked from the team"},
                                    {"messageTimestampstr", ""}, {"islifeRequest", false}}
                                   .dump();
    expectRefused(p("member"), "UploadMessageToSharedGroupObject", {{"SharedGroupId", tigers}, {"Message", notice}}, "a notice stored by a player");
    // The second route: the store refused the notice above, and now the live channel must. Both
    // listeners share `heard`, so it staying empty also covers the sender's own connection.
    EXPECT_FALSE(broker.publish(memberLine, tigers, notice));
    EXPECT_TRUE(heard.empty());

    // One change of each kind, each made by a player with the right to it. Their order is the
    // order of the last three notices expected below, and "lead" stays in the team because
    // notices() reads the history as that player.
    expectOk(call(p("lead"), "AcceptGroupApplication", {{"GroupId", tigers}, {"PlayerId", p("app1").titleId}}));
    expectOk(call(p("co"), "BlockMemberFromGroup", {{"GroupId", tigers}, {"MemberId", p("member").titleId}}));
    expectOk(call(p("admin"), "leaveGroup", {{"groupId", tigers}, {"userId", p("admin").titleId}}));
    // The first four come from the fixture's own set-up, in the order the players joined; the last
    // three from the calls above. The list is compared whole, so a doubled notice fails as well as
    // a missing one.
    const std::vector<std::string> expected = {"Co Joined the Team", "Co2 Joined the Team", "Admin Joined the Team",
                                               "Member Joined the Team", "App1 Joined the Team",
                                               "Member was kicked from the team", "Admin Left the Team"};
    EXPECT_EQ(notices(), expected);
}

// A team user name goes through the name checks and is unique in a team;
// "UpdateUserReadOnlyData" changes it only so.
TEST_F(AttackTest, TeamUserNamesAreCheckedAndUniqueInATeam) {
    // "PlayerData" carries an object as text, with the chat switch beside the name. A player who
    // changes only the switch therefore sends its name again too.
    auto rename = [](const std::string& name) {
        return Json{{"PlayerData", Json{{"GroupUsername", name}, {"ChatEnabled", false}}.dump()}};
    };
    // The list of bad words is title data holding a JSON array as text. It must be in place before
    // the rows run; its lower-case word has to catch "Idiot" as well.
    srv->withStore([](server::Store& s) { s.setTitleData("BadWords", R"(["idiot"])"); });
    // The explicit length 3 keeps the NUL in the string: from the bare literal std::string would
    // stop at "Co", and the row would only repeat the team mate's name. The bytes c2 85 are U+0085
    // in UTF-8, a control character that a check for ASCII controls alone would let by.
    refusedRows({
        {"a team mate's name", "member", "UpdateUserReadOnlyData", rename("Co")},
        {"a team mate's name in another case", "member", "UpdateUserReadOnlyData", rename("cO")},
        {"a name with a NUL", "member", "UpdateUserReadOnlyData", rename(std::string("Co\0", 3))},
        {"a name with a line break", "member", "UpdateUserReadOnlyData", rename("Co\nLead")},
        {"a name with a C1 control", "member", "UpdateUserReadOnlyData", rename("Co\xc2\x85")},
        {"the notices' sender", "member", "UpdateUserReadOnlyData", rename("adminSend")},
        {"an empty name", "member", "UpdateUserReadOnlyData", rename("")},
        {"a bad word", "member", "UpdateUserReadOnlyData", rename("Idiot")},
        {"a long name", "member", "UpdateUserReadOnlyData", rename(std::string(65, 'a'))},
    });
    // A name taken in the team it joins keeps the player out.
    expectOk(call(p("loner"), "UpdateUserReadOnlyData", rename("Lead")));  // in no team: no one to clash with
    // The team is opened with a required level of 0, so that neither a closed team nor the
    // player's level keeps the loner out and its name is what remains.
    expectOk(call(p("lead"), "EditGroupInformation",
                  {{"GroupId", tigers}, {"ImageId", "1"}, {"Description", "d"}, {"RequiredLevel", 0}, {"isOpen", true}}));
    expectRefused(p("loner"), "AddMemberToOpenGroup", {{"GroupId", tigers}}, "joining under a member's name");
    expectRefused(p("loner"), "ApplyToGroup", {{"GroupId", tigers}}, "applying under a member's name");
    // The name was free when app2 applied and is taken before app2 is accepted. A check at
    // application time alone would put two players called "App2" in the team, so acceptance has to
    // check again.
    expectOk(call(p("member"), "UpdateUserReadOnlyData", rename("App2")));  // app2 has not joined yet
    expectRefused(p("lead"), "AcceptGroupApplication", {{"GroupId", tigers}, {"PlayerId", p("app2").titleId}},
                  "accepting a name a member took meanwhile");
    // The held name with another switch, and a free one, go through.
    expectOk(call(p("co"), "UpdateUserReadOnlyData", rename("Co")));
    // The line before keeps the name "Co", which must not clash with the player's own entry; this
    // one moves to a name nobody holds.
    expectOk(call(p("co"), "UpdateUserReadOnlyData", rename("Cobalt")));
}

// The live channel holds a line to the message store's rules.
TEST_F(AttackTest, TheChannelTakesWhatTheStoreTakes) {
    server::ChatBroker broker(*srv);
    Answer token = api(p("member"), "GetChatToken", {{"appId", "chat"}});
    auto id = broker.connect("chat", token.body.value("token", ""), {});
    ASSERT_TRUE(id.has_value());
    broker.subscribe(*id, {tigers});
    const Device& me = p("member");
    struct Case {
        const char* what;
        std::string message;
        bool taken;
    } cases[] = {
        {"a line of the store's longest", chatLine(me, "Member", std::string(server::kMaxChatLine, 'a')), true},
        {"a line one byte longer", chatLine(me, "Member", std::string(server::kMaxChatLine + 1, 'a')), false},
        {"a megabyte line", chatLine(me, "Member", std::string(1 << 20, 'a')), false},
        {"under a mate's name", chatLine(me, "Co", "hi"), false},
        {"a notice", chatLine(me, "adminSend", "Co was kicked from the team"), false},
    };
    // Every line goes to the channel and to the store, and both must give the same verdict. If
    // they differed, players could see a line live that is missing from the history, or the
    // reverse. The limit counts the message alone: the longest line passes although the JSON
    // around it makes the whole text longer.
    for (const auto& c : cases) {
        EXPECT_EQ(broker.publish(*id, tigers, c.message), c.taken) << c.what;
        EXPECT_EQ(!call(me, "UploadMessageToSharedGroupObject", {{"SharedGroupId", tigers}, {"Message", c.message}}).refused(), c.taken)
            << c.what;
    }
}

// A former member keeps no right in the team: its uncounted gift counts no
// help there, and its message store access went with it.
TEST_F(AttackTest, AFormerMemberWritesNothing) {
    giveLife("admin", "member");  // the admin holds an uncounted gift in the Tigers
    // The gift has to be given before the admin leaves, since a giver must be in the team.
    // Afterwards there is still a help to count, so the first row below is not refused merely for
    // having none.
    expectOk(call(p("admin"), "leaveGroup", {{"groupId", tigers}, {"userId", p("admin").titleId}}));
    refusedRows({
        {"a help counted after leaving", "admin", "AddPlayerHelp", {{"GroupId", tigers}}},
        {"a line after leaving", "admin", "UploadMessageToSharedGroupObject", {{"SharedGroupId", tigers}, {"Message", chatLine(p("admin"), "Admin", "hi")}}},
        {"store access again", "admin", "AddMemberToSharedGroupObject", {{"Key", tigers}, {"Id", p("admin").playerId}}},
    });
}

}  // namespace
