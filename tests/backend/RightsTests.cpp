#include <gtest/gtest.h>

#include "server/Rights.h"
#include "server/Server.h"

namespace {

// Server functions guarded by the shared rights checks, called as one player
// who leads team "A", is a plain member of team "B" and is not in team "C".
class RightsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server::ServerConfig cfg;
        cfg.passwordIterations = 1000;
        srv = std::make_unique<server::Server>(cfg);
        auto r = srv->handle({"LoginWithCustomId", "", server::Json{{"customId", "me"}, {"createAccount", true}}});
        ASSERT_TRUE(r.ok) << r.errorMessage;
        ticket = r.body.value("sessionTicket", "");
        playerId = r.body.value("playerId", "");
        entityId = r.body.value("titlePlayerId", "");
        srv->withStore([&](server::Store& s) {
            for (const char* name : {"A", "B", "C"}) {
                auto g = s.createGroup(name);
                teams[name] = g.groupId;
                s.createRole(g.groupId, "leader", "Leader");
                s.createRole(g.groupId, "members", "Members");
            }
            s.addMember(teams["A"], entityId, "leader");
            s.addMember(teams["B"], entityId, "members");
            s.addMember(teams["C"], "someone-else", "leader");
        });
        srv->registerFunction("Member", [](server::FunctionContext& ctx, const server::Json& a) {
            return server::FunctionResult::text(server::requireMember(ctx, a.value("Team", "")));
        });
        srv->registerFunction("Leader", [](server::FunctionContext& ctx, const server::Json& a) {
            ctx.store.setTitleData("touched", "yes");  // written first: a refusal must roll it back
            server::requireLeader(ctx, a.value("Team", ""));
            return server::FunctionResult::text("ok");
        });
        srv->registerFunction("Owner", [](server::FunctionContext& ctx, const server::Json& a) {
            server::requireOwner(ctx, a.value("Owner", ""));
            return server::FunctionResult::text("ok");
        });
        srv->registerFunction("Amount", [](server::FunctionContext& ctx, const server::Json& a) {
            (void)ctx;
            return server::FunctionResult::text(std::to_string(server::requireIntIn(a, "Amount", 1, 100)));
        });
    }
    // The function's text result; "" when it was refused.
    std::string call(const std::string& name, server::Json args) {
        auto r = srv->handle({"ExecuteEntityFunction", ticket,
                              server::Json{{"functionName", name}, {"functionParameter", args}}});
        EXPECT_TRUE(r.ok) << r.errorMessage;
        auto it = r.body.find("functionResult");
        return it != r.body.end() && it->is_string() ? it->get<std::string>() : "";
    }

    std::unique_ptr<server::Server> srv;
    std::string ticket, playerId, entityId;
    std::map<std::string, std::string> teams;
};

TEST_F(RightsTest, EachCheckAdmitsItsCallerAndRefusesTheRest) {
    struct Case {
        const char* what;
        std::string function;
        server::Json args;
        std::string expected;  // "" refused
    };
    const Case cases[] = {
        {"member of the team it leads", "Member", {{"Team", teams["A"]}}, "leader"},
        {"plain member", "Member", {{"Team", teams["B"]}}, "members"},
        {"not a member", "Member", {{"Team", teams["C"]}}, ""},
        {"no team named", "Member", server::Json::object(), ""},
        {"leader", "Leader", {{"Team", teams["A"]}}, "ok"},
        {"member but not leader", "Leader", {{"Team", teams["B"]}}, ""},
        {"another team's leader", "Leader", {{"Team", teams["C"]}}, ""},
        {"own master account", "Owner", {{"Owner", playerId}}, "ok"},
        {"own title account", "Owner", {{"Owner", entityId}}, "ok"},
        {"someone else's", "Owner", {{"Owner", "someone-else"}}, ""},
        {"no owner", "Owner", server::Json::object(), ""},
        {"lowest", "Amount", {{"Amount", 1}}, "1"},
        {"highest", "Amount", {{"Amount", 100}}, "100"},
        {"below", "Amount", {{"Amount", 0}}, ""},
        {"above", "Amount", {{"Amount", 101}}, ""},
        {"past the int range", "Amount", {{"Amount", 4294967297LL}}, ""},
        {"not whole", "Amount", {{"Amount", 2.5}}, ""},
        {"text", "Amount", {{"Amount", "5"}}, ""},
        {"missing", "Amount", server::Json::object(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(call(c.function, c.args), c.expected) << c.what;
}

TEST_F(RightsTest, ARefusedCallChangesNothing) {
    EXPECT_EQ(call("Leader", {{"Team", teams["B"]}}), "");
    EXPECT_TRUE(srv->withStore([](server::Store& s) { return s.titleData({"touched"}); }).empty());
    EXPECT_EQ(call("Leader", {{"Team", teams["A"]}}), "ok");
    EXPECT_EQ(srv->withStore([](server::Store& s) { return s.titleData({"touched"}); }).at("touched"), "yes");
}

}  // namespace
