// Server functions, the transport's delivery rules and fault injection, and
// the group stores that functions build on.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/backend/BackendFixture.h"

using namespace backendtest;
namespace ErrorCode = backend::ErrorCode;

// Checks how server functions run, how their replies and injected faults reach the client, and how
// the store keeps groups. The set-up registers four small handlers, which the tests call as the
// logged-in player. A client call only starts a request: its answer lands in a `Reply` once the
// main thread drains the queue, so a test waits before it reads one. The group tests skip the
// client and work on the store directly inside `withStore`.
class FunctionTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The handler checks nothing itself: refusing a negative amount, an unknown code or an
        // overdraft is left to `subtractCurrency`. A missing code means coins and a missing amount
        // means 0.
        srv().registerFunction("Spend", [](server::FunctionContext& ctx, const engine::Json& args) {
            int left = ctx.store.subtractCurrency(ctx.playerId, args.value("code", "CO"), args.value("amount", 0));
            return server::FunctionResult::json({{"balance", left}});
        });
        // Writes to two parts of the store before it throws, so a test can tell whether both
        // writes are undone.
        srv().registerFunction("WriteThenFail", [](server::FunctionContext& ctx, const engine::Json&) {
            ctx.store.setData(ctx.playerId, server::DataSpace::ReadOnly, "Partial", "x");
            ctx.store.addCurrency(ctx.playerId, "CO", 1000);
            throw server::FunctionFailure("gave up half way");
            // Never reached, but it makes the lambda return a `FunctionResult` like the other
            // handlers; without it the deduced return type would be void.
            return server::FunctionResult::none();
        });
        // Hands back what the handler was given, so that a test can compare it with what was sent.
        // A revision of -1 means the call named none.
        srv().registerFunction("Echo", [](server::FunctionContext& ctx, const engine::Json& args) {
            return server::FunctionResult::json({{"player", ctx.playerId},
                                                 {"entity", ctx.entityCall},
                                                 {"revision", ctx.revision.value_or(-1)},
                                                 {"args", args}});
        });
        srv().registerFunction("Available", [](server::FunctionContext&, const engine::Json&) {
            return server::FunctionResult::text("Not Available Today");
        });
    }
    // Reads the balance of the player now logged in, through the client. The wait must come before
    // the return, because the callbacks write into the local `r`. If the request failed, `value()`
    // throws and the test fails.
    int balance(const std::string& code) {
        Reply<backend::GetUserInventoryResult> r;
        client().getUserInventory({}, r.ok(), r.fail());
        wait(r);
        return r.value.value().virtualCurrency[code];
    }
};

TEST_F(FunctionTest, CurrenciesCannotGoNegativeThroughASpend) {
    loginCustom("spender");
    // One more than the seeded 200 is refused whole: nothing is taken, so the next spend can still
    // use exactly 200.
    auto refused = callEntity("Spend", {{"code", "CO"}, {"amount", 201}});
    EXPECT_FALSE(refused.hasResult());
    EXPECT_NE(refused.errorMessage.find("Insufficient"), std::string::npos);
    EXPECT_EQ(balance("CO"), 200);

    auto spent = callEntity("Spend", {{"code", "CO"}, {"amount", 200}});
    ASSERT_TRUE(spent.hasResult());
    EXPECT_EQ((*spent.functionResult)["balance"], 0);
    EXPECT_FALSE(callEntity("Spend", {{"code", "CO"}, {"amount", 1}}).hasResult());
    EXPECT_FALSE(callEntity("Spend", {{"code", "CO"}, {"amount", -5}}).hasResult());  // no minting by sign
    EXPECT_FALSE(callEntity("Spend", {{"code", "XX"}, {"amount", 1}}).hasResult());   // unknown currency
    // Still 0 after three refusals. Subtracting -5 would have left 5.
    EXPECT_EQ(balance("CO"), 0);
}

TEST_F(FunctionTest, AFailingFunctionAnswersWithNoResultAndLeavesNothingBehind) {
    auto me = loginCustom("failer");
    auto reply = callEntity("WriteThenFail");
    EXPECT_EQ(reply.functionName, "WriteThenFail");
    EXPECT_FALSE(reply.hasResult());
    EXPECT_FALSE(reply.resultText().has_value());
    EXPECT_EQ(reply.errorMessage, "gave up half way");
    // The handler had added 1000 before it threw, so 200 rather than 1200 shows that the write was
    // rolled back.
    EXPECT_EQ(balance("CO"), 200);
    // Looks in the store itself, since the reply says nothing about the data write made before the
    // failure.
    srv().withStore([&](server::Store& s) { EXPECT_TRUE(s.getData(me.playerId, server::DataSpace::ReadOnly).empty()); });
}

TEST_F(FunctionTest, AnUnknownFunctionIsAnError) {
    loginCustom("caller");
    // Both ways of calling a function must report the unknown name alike.
    for (bool entity : {true, false}) {
        Reply<backend::FunctionReply> r;
        if (entity)
            client().executeEntityFunction({"NoSuchFunction", std::nullopt, false}, r.ok(), r.fail());
        else
            client().executeLegacyFunction({"NoSuchFunction", std::nullopt, false, std::nullopt}, r.ok(), r.fail());
        wait(r);
        // An unknown name reaches the failure callback as an API error. A function that throws is
        // different: its request succeeds, and the reply carries an `errorMessage` and no result.
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->code, ErrorCode::FunctionNotFound);
        EXPECT_EQ(r.error->name, "FunctionNotFound");
    }
}

TEST_F(FunctionTest, CallerIdentityComesFromTheSessionNeverFromArguments) {
    auto me = loginCustom("me");
    auto reply = callEntity("Echo", {{"playerId", "SOMEONEELSE"}});
    ASSERT_TRUE(reply.hasResult());
    EXPECT_EQ((*reply.functionResult)["player"], me.playerId);
    // The argument still reaches the handler unchanged; it just has no bearing on `ctx.playerId`.
    EXPECT_EQ((*reply.functionResult)["args"]["playerId"], "SOMEONEELSE");
}

TEST_F(FunctionTest, ResultsAreJsonOrPlainTextAndFormsReachTheHandler) {
    loginCustom("forms");
    auto text = callEntity("Available");
    ASSERT_TRUE(text.hasResult());
    EXPECT_EQ(text.resultText().value(), "Not Available Today");

    Reply<backend::FunctionReply> legacy;
    backend::ExecuteLegacyFunctionRequest req;
    req.functionName = "Echo";
    req.functionParameter = engine::Json{{"b", 1}, {"a", 2}};
    req.generatePlayStreamEvent = true;
    req.specificRevision = 7;
    client().executeLegacyFunction(req, legacy.ok(), legacy.fail());
    wait(legacy);
    ASSERT_TRUE(legacy.value.value().hasResult());
    // A reference into `legacy`, so it is valid only as long as that reply is kept.
    auto& result = *legacy.value->functionResult;
    EXPECT_EQ(result["entity"], false);
    EXPECT_EQ(result["revision"], 7);
    // A JSON result is given as its serialised text, which starts with a brace, while the plain
    // text above came back without quotes.
    EXPECT_EQ(legacy.value->resultText().value().substr(0, 1), "{");
    auto events = srv().events();
    // The single event belongs to the call that set `generatePlayStreamEvent`; the earlier
    // "Available" call left none.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "Echo");
    EXPECT_EQ((*callEntity("Echo").functionResult)["entity"], true);
}

TEST_F(FunctionTest, TheTransportRecordsRequestsWithArgumentKeysInOrder) {
    loginCustom("recorded");
    // Drops the login's own request, so that the count of three below covers just the calls made
    // from here on.
    transport().clearSentRequests();
    // The keys are deliberately out of alphabetical order: a sorting Json type would send Alpha
    // first and fail the text comparison.
    callEntity("Echo", engine::Json{{"Zeta", 1}, {"Alpha", "x"}});
    Reply<backend::LoginResult> r;
    // Whether this login succeeds does not matter. The request is recorded either way, and only
    // its stored body is examined.
    client().loginWithUsername({"someone", "hunter2", ""}, r.ok(), r.fail());
    wait(r);
    Reply<backend::LoginResult> social;
    backend::LoginWithSocialTokenRequest token;
    token.accessToken = "social-secret";
    client().loginWithSocialToken(token, social.ok(), social.fail());
    wait(social);
    auto sent = transport().sentRequests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].api, "ExecuteEntityFunction");
    EXPECT_EQ(sent[0].functionName, "Echo");
    EXPECT_EQ(sent[0].argsText, R"({"Zeta":1,"Alpha":"x"})");
    EXPECT_EQ(sent[1].bodyText.find("hunter2"), std::string::npos);  // secrets are not kept
    EXPECT_EQ(sent[2].bodyText.find("social-secret"), std::string::npos);
    // Of the three requests only "Echo" called a server function; the two logins are not counted
    // here.
    ASSERT_EQ(transport().sentFunctions().size(), 1u);
}

// ---- delivery ---------------------------------------------------------------------

TEST_F(FunctionTest, RepliesNeverArriveInsideTheCall) {
    loginCustom("patient");
    Reply<backend::FunctionReply> r;
    client().executeEntityFunction({"Echo", std::nullopt, false}, r.ok(), r.fail());
    EXPECT_FALSE(r.done());
    transport().waitIdle();  // served and answered on the worker...
    EXPECT_FALSE(r.done());  // ...but only the main thread's drain delivers it
    // `drain` returns how many replies it delivered, here the one that was waiting.
    EXPECT_EQ(queue_.drain(), 1u);
    EXPECT_TRUE(r.done());

    // A call made from inside a reply is not answered within the same drain,
    // even when refused at once for want of a session.
    Reply<backend::GetTimeResult> inner, refused;
    client().getTime(
        {},
        [&](const backend::GetTimeResult&) {
            client().getTime({}, inner.ok(), inner.fail());
            // The order matters: `inner` is sent while the session still holds, and `refused`
            // after it has ended. So the first succeeds although its reply comes after the
            // sign-out, and the second gets NotAuthorized.
            client().signOut();
            client().getTime({}, refused.ok(), refused.fail());
        },
        nullptr);
    transport().waitIdle();
    // Delivers the outer reply, whose callback starts the two inner calls. Were their answers
    // delivered in this same drain, a callback that calls again could keep the drain going.
    queue_.drain();
    EXPECT_FALSE(inner.done());
    EXPECT_FALSE(refused.done());
    wait(inner);
    wait(refused);
    EXPECT_TRUE(inner.value);
    EXPECT_EQ(refused.error.value().code, ErrorCode::NotAuthorized);
}

TEST_F(FunctionTest, RepliesForADestroyedClientAreDropped) {
    loginCustom("leaving");
    Reply<backend::GetTimeResult> r;
    client().getTime({}, r.ok(), r.fail());
    // Lets the server answer first, so the reply is already on its way when the client is
    // destroyed.
    transport().waitIdle();
    backend_.reset();
    // The late reply must be discarded here without running the callbacks of the client that is
    // gone.
    queue_.drain();
    EXPECT_FALSE(r.done());
}

TEST_F(FunctionTest, InjectedFaultsReachTheFailureCallback) {
    loginCustom("faulty");
    // A lost reply and one that is later than the time-out look the same to the caller: both end
    // as ConnectionError. The injected codes come through unchanged, with the matching name.
    struct Case {
        const char* name;
        backend::Fault fault;
        int code;
        const char* errorName;
    } cases[] = {
        {"service unavailable", backend::Fault::error(1123), 1123, "ServiceUnavailable"},
        {"other code", backend::Fault::error(1001), 1001, "AccountNotFound"},
        {"dropped reply", backend::Fault::dropReply(), ErrorCode::ConnectionError, "ConnectionError"},
        {"delay past the time-out", backend::Fault::delay(5), ErrorCode::ConnectionError, "ConnectionError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        transport().setFault("ExecuteEntityFunction", c.fault);
        Reply<backend::FunctionReply> r;
        client().executeEntityFunction({"Echo", std::nullopt, false}, r.ok(), r.fail());
        wait(r);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->code, c.code);
        EXPECT_EQ(r.error->name, c.errorName);
        // One request gives one callback, whichever way it failed.
        EXPECT_EQ(r.calls, 1);
        // Without this the fault would stay set after its case.
        transport().clearFaults();
    }
}

TEST_F(FunctionTest, FaultsAreScopedByApiAndCount) {
    loginCustom("scoped");
    // The second argument limits the fault to one request: the first GetTime uses it up, the
    // second succeeds, and the function call is never touched because it is another API.
    transport().setFault("GetTime", backend::Fault::error(1123, 1));
    Reply<backend::GetTimeResult> first, second;
    Reply<backend::FunctionReply> other;
    client().getTime({}, first.ok(), first.fail());
    client().getTime({}, second.ok(), second.fail());
    client().executeEntityFunction({"Echo", std::nullopt, false}, other.ok(), other.fail());
    wait(first);
    wait(second);
    wait(other);
    EXPECT_TRUE(first.error);
    EXPECT_TRUE(second.value);
    EXPECT_TRUE(other.value);

    // The star stands for any API, and with no count given the fault is not limited to one
    // request.
    transport().setFault("*", backend::Fault::error(2));
    Reply<backend::GetTimeResult> any;
    client().getTime({}, any.ok(), any.fail());
    wait(any);
    EXPECT_EQ(any.error.value().code, 2);
}

// A fault for a share of the requests hits about that share, and the same
// requests again under the same seed.
TEST_F(FunctionTest, AFaultForAShareOfRequestsFollowsItsSeed) {
    loginCustom("sometimes");
    // Seeds again on each run, so a run does not depend on the draws made before it. Waiting for
    // each reply before the next request keeps the order fixed, so entry i belongs to request i.
    auto failures = [&](std::uint64_t seed) {
        transport().seedFaults(seed);
        transport().setFault("GetTime", backend::Fault::error(1123).sometimes(0.3));
        std::vector<bool> failed;
        for (int i = 0; i < 100; ++i) {
            Reply<backend::GetTimeResult> r;
            client().getTime({}, r.ok(), r.fail());
            wait(r);
            failed.push_back(r.error.has_value());
        }
        transport().clearFaults();
        return failed;
    };
    const auto first = failures(5);
    const auto hits = std::count(first.begin(), first.end(), true);
    // A share of 0.3 over 100 requests gives about 30 failures. The bounds accept 16 to 44, wide
    // enough for chance but far from none or all.
    EXPECT_GT(hits, 15);
    EXPECT_LT(hits, 45);
    // Compares request by request, not just the number of failures. Another seed must give another
    // pattern.
    EXPECT_EQ(failures(5), first);
    EXPECT_NE(failures(6), first);
}

TEST_F(FunctionTest, ADroppedReplyStillRanOnTheServerAndADelayedOneArrivesLate) {
    loginCustom("dropper");
    // Only the first function call loses its reply. The request itself still reaches the server.
    transport().setFault("ExecuteEntityFunction", backend::Fault::dropReply(1));
    Reply<backend::FunctionReply> dropped;
    client().executeEntityFunction({"Spend", engine::Json{{"code", "CO"}, {"amount", 10}}, false}, dropped.ok(),
                                   dropped.fail());
    wait(dropped);
    EXPECT_TRUE(dropped.error);
    // 200 - 10 = 190: the client saw an error, yet the coins are spent. A ConnectionError
    // therefore does not tell a caller that nothing happened, and sending the spend again could
    // take the amount twice.
    EXPECT_EQ(balance("CO"), 190);

    // A delay of 0.1 stays within the time-out, so this reply arrives late as a success, unlike
    // the delay of 5 in the fault cases.
    transport().setFault("GetTime", backend::Fault::delay(0.1, 1));
    Reply<backend::GetTimeResult> late;
    Reply<backend::GetTitleDataResult> quick;
    client().getTime({}, late.ok(), late.fail());
    client().getTitleData({}, quick.ok(), quick.fail());
    wait(quick);  // a held reply does not hold up the next request
    EXPECT_FALSE(late.done());
    wait(late);
    EXPECT_TRUE(late.value);
}

// ---- groups -------------------------------------------------------------------------

TEST_F(FunctionTest, EntityGroupsKeepRolesMembersAndObjects) {
    srv().withStore([](server::Store& s) {
        auto g = s.createGroup("Finders");
        // Group names are unique regardless of case.
        EXPECT_THROW(s.createGroup("finders"), server::ApiError);
        for (auto [id, name] : {std::pair{"leader", "Leader"}, {"members", "Members"}}) s.createRole(g.groupId, id, name);
        s.addMember(g.groupId, "E1", "leader");
        s.addMember(g.groupId, "E2", "members");
        EXPECT_THROW(s.addMember(g.groupId, "E3", "nobody"), server::ApiError);
        // E2 takes over the leader role before E1 leaves, so the one member left below must show
        // the new role and not the one it joined with.
        s.setMemberRole(g.groupId, "E2", "leader");
        s.removeMember(g.groupId, "E1");
        auto members = s.members(g.groupId);
        ASSERT_EQ(members.size(), 1u);
        EXPECT_EQ(members[0].entityId, "E2");
        EXPECT_EQ(members[0].roleId, "leader");
        EXPECT_EQ(s.groupsOf("E2").at(0).groupName, "Finders");
        s.setGroupObject(g.groupId, "GroupInformation", {{"MemberCount", 1}});
        EXPECT_EQ((*s.groupObject(g.groupId, "GroupInformation"))["MemberCount"], 1);
        // Deleting the group takes its memberships and its stored objects with it, as the next two
        // checks show.
        s.deleteGroup(g.groupId);
        EXPECT_TRUE(s.groupsOf("E2").empty());
        EXPECT_FALSE(s.groupObject(g.groupId, "GroupInformation"));
    });
}

// A write into a group, a role or a shared group names one that exists; a
// write that names none stores nothing anywhere.
TEST_F(FunctionTest, GroupWritesNameAGroupARoleAndAStoreThatExist) {
    srv().withStore([](server::Store& s) {
        auto g = s.createGroup("Keepers");
        s.createRole(g.groupId, "members", "Members");
        s.addMember(g.groupId, "E1", "members");
        // The shared group is created under the entity group's id, so both kinds of store exist
        // for `g` and neither exists for "missing".
        s.createSharedGroup(g.groupId);
        // Each error names what is missing.
        const struct {
            // The writes capture `s` and `g` by reference, so they may run only inside this
            // `withStore` callback.
            const char* what;
            std::function<void()> write;
            const char* error;
        } writes[] = {
            {"renaming no group", [&] { s.renameGroup("missing", "Ghosts"); }, "No such group"},
            {"a role of no group", [&] { s.createRole("missing", "members", "Members"); }, "No such group"},
            {"a member of no group", [&] { s.addMember("missing", "E2", "members"); }, "No such group"},
            {"a member of no role", [&] { s.addMember(g.groupId, "E2", "nobody"); }, "No such role: nobody"},
            {"a change to no role", [&] { s.setMemberRole(g.groupId, "E1", "nobody"); }, "No such role: nobody"},
            {"an object of no group", [&] { s.setGroupObject("missing", "Members", server::Json::array()); }, "No such group"},
            {"a member of no store", [&] { s.addSharedGroupMember("missing", "P1"); }, "No such shared group"},
            {"data of no store", [&] { s.setSharedGroupData("missing", "Messages", "[]"); }, "No such shared group"},
        };
        // A write that returns normally is recorded as a failure and the loop goes on, so one run
        // reports every row that stored something. Only `ApiError` is caught; another kind of
        // exception ends the test.
        for (const auto& w : writes) {
            try {
                w.write();
                ADD_FAILURE() << w.what << ": stored";
            } catch (const server::ApiError& e) {
                // Compares the whole message, so an error about the wrong missing thing fails too.
                EXPECT_STREQ(e.what(), w.error) << w.what;
            }
        }
        EXPECT_FALSE(s.findGroupByName("Ghosts"));
        EXPECT_TRUE(s.roles("missing").empty());
        EXPECT_TRUE(s.members("missing").empty());
        // E1 keeps the role it had: the refused change did not clear it first. E2 never became a
        // member.
        EXPECT_EQ(s.memberRole(g.groupId, "E1"), std::optional<std::string>("members"));
        EXPECT_FALSE(s.memberRole(g.groupId, "E2"));
        EXPECT_FALSE(s.groupObject("missing", "Members"));
        EXPECT_TRUE(s.sharedGroupMembers("missing").empty());
        EXPECT_TRUE(s.sharedGroupData("missing").empty());
    });
}

TEST_F(FunctionTest, SharedGroupsKeepMembersAndData) {
    srv().withStore([](server::Store& s) {
        std::string id = s.createSharedGroup("team-msgs");
        EXPECT_THROW(s.createSharedGroup("team-msgs"), server::ApiError);
        s.addSharedGroupMember(id, "P1");
        // Adding P1 twice is accepted but leaves a single membership, so the one removal below
        // takes P1 out entirely.
        s.addSharedGroupMember(id, "P1");
        s.addSharedGroupMember(id, "P2");
        s.removeSharedGroupMember(id, "P1");
        EXPECT_EQ(s.sharedGroupMembers(id), std::vector<std::string>{"P2"});
        s.setSharedGroupData(id, "Messages", "[]");
        s.setSharedGroupData(id, "Other", "1");
        // A list of keys narrows the read to those entries; without one, everything in the group
        // comes back.
        EXPECT_EQ(s.sharedGroupData(id, {"Messages"}).size(), 1u);
        EXPECT_EQ(s.sharedGroupData(id).size(), 2u);
        EXPECT_THROW(s.setSharedGroupData("missing", "k", "v"), server::ApiError);
    });
}
