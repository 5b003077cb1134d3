/*
 * Runs the session's server functions by handing requests straight to a server object, with no
 * client, transport or engine in between. SetUp builds a fresh server for each test, registers the
 * functions and logs in a new account, which yields the ticket that later calls carry. A test then
 * calls a function by name and, where the call changes the member record, reads the record back
 * through GetUserReadOnlyData, so the stored state is checked as well as the reply. The tests of
 * wins and stars play a round on the server before each claim.
 */
#include <gtest/gtest.h>

#include "platform/engine/Clock.h"
#include "platform/engine/Json.h"
#include "server/Server.h"
#include "server/SessionFunctions.h"
#include "tests/backend/PlayedRound.h"

namespace {

// Calls the session's server functions as one logged-in player.
class SessionFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server::ServerConfig cfg;
        cfg.passwordIterations = 1000;
        srv = std::make_unique<server::Server>(cfg);
        server::registerSessionFunctions(*srv);
        auto r = srv->handle({"LoginWithCustomId", "", engine::Json{{"customId", "me"}, {"createAccount", true}}});
        ASSERT_TRUE(r.ok) << r.errorMessage;
        ticket = r.body.value("sessionTicket", "");
        playerId = r.body.value("playerId", "");
        // Two ids for one account: the member record's ID is compared with this one, while the
        // store and playedRound take playerId.
        titleId = r.body.value("titlePlayerId", "");
    }
    // The function's result (null when it failed inside).
    engine::Json call(const std::string& name, engine::Json args = engine::Json::object()) {
        auto r = srv->handle({"ExecuteEntityFunction", ticket,
                              engine::Json{{"functionName", name}, {"functionParameter", args}}});
        // A function that refuses its input still gives an ok response; the refusal shows only as
        // a null result, so callers test for null.
        EXPECT_TRUE(r.ok) << r.errorMessage;
        auto it = r.body.find("functionResult");
        if (it == r.body.end() || it->is_null()) return nullptr;
        if (!it->is_string()) return *it;
        // With exceptions off, a failed parse gives a discarded value instead of throwing. The
        // record's text therefore comes back as an object, while US, which is not valid JSON,
        // comes back as the string it was.
        auto parsed = engine::Json::parse(it->get<std::string>(), nullptr, false);
        return parsed.is_discarded() ? *it : parsed;  // a plain text stays text
    }
    engine::Json member() { return call("GetUserReadOnlyData"); }
    void playRound() { roundtest::playedRound(*srv, playerId); }

    std::unique_ptr<server::Server> srv;
    std::string ticket, playerId, titleId;
};

TEST_F(SessionFunctionsTest, ClientMaySetOnlyTheChatSwitchAndTeamUserName) {
    EXPECT_TRUE(member().is_null());  // a new account has no record yet
    // Every field is sent with a value that differs from a new record's, so a field taken from the
    // client by mistake would show. Only GroupUsername and ChatEnabled come through; Level stays 1
    // rather than 99.
    engine::Json sent{{"ID", "someone-else"}, {"Level", 99},         {"Experience", 5000}, {"RequiredExperience", 1},
                      {"Stars", 1000},        {"GroupUsername", "Ann"}, {"TotalHelps", 77},  {"ChatEnabled", false}};
    call("UpdateUserReadOnlyData", {{"PlayerData", sent.dump()}});
    engine::Json m = member();
    ASSERT_TRUE(m.is_object());
    // Comparing whole dumps also catches an extra or missing field, which checks of single values
    // would pass over.
    EXPECT_EQ(m.dump(), engine::Json({{"ID", titleId}, {"Level", 1}, {"Experience", 0}, {"RequiredExperience", 64},
                                      {"Stars", 0}, {"GroupUsername", "Ann"}, {"TotalHelps", 0},
                                      {"ChatEnabled", false}})
                            .dump());

    // Not a record: refused, nothing changes.
    EXPECT_TRUE(call("UpdateUserReadOnlyData", {{"PlayerData", "[1,2"}}).is_null());
    EXPECT_EQ(member()["GroupUsername"], "Ann");
    // A team user name over 64 characters: refused, nothing changes.
    engine::Json tooLong{{"GroupUsername", std::string(65, 'x')}, {"ChatEnabled", true}};
    call("UpdateUserReadOnlyData", {{"PlayerData", tooLong.dump()}});
    EXPECT_EQ(member()["GroupUsername"], "Ann");
    // The switch in the refused update was valid in itself, yet it stays false: one bad field
    // rejects the whole update.
    EXPECT_EQ(member()["ChatEnabled"], false);
}

// Each a round the server knows of (server/RoundClaims.h).
TEST_F(SessionFunctionsTest, WonRoundsRaiseTheLevel) {
    // The steps add up on one record, and a win is worth 16. One win gives 16 of 64; three more
    // reach 64, so level 2 starts at 0 of 96; six more make 96, so level 3 starts at 0 of 128.
    struct Step {
        int wins;
        int level, exp, required;
    } steps[] = {{1, 1, 16, 64}, {3, 2, 0, 96}, {6, 3, 0, 128}};
    for (const auto& s : steps) {
        engine::Json m;
        for (int i = 0; i < s.wins; ++i) {
            playRound();
            m = call("WinRound");
        }
        EXPECT_EQ(m["Level"], s.level);
        EXPECT_EQ(m["Experience"], s.exp);
        EXPECT_EQ(m["RequiredExperience"], s.required);
    }
    // The loop checks the replies; this checks that the last level was also stored.
    EXPECT_EQ(member()["Level"], 3);
}

TEST_F(SessionFunctionsTest, StarsComeInAwardsOfOneToThree) {
    struct Case {
        engine::Json args;
        bool accepted;
        // The running total after the case, not the award: 3, then 3 + 1 = 4, and each refused
        // case leaves 4.
        int stars;
    } cases[] = {
        {{{"StarsToAdd", 3}}, true, 3},  {{{"StarsToAdd", 1}}, true, 4},     {{{"StarsToAdd", 0}}, false, 4},
        {{{"StarsToAdd", 4}}, false, 4}, {{{"StarsToAdd", -2}}, false, 4},   {{{"StarsToAdd", "2"}}, false, 4},
        {engine::Json::object(), false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.dump());
        // A new round for each case, so that a refusal comes from the amount and not from the lack
        // of a round to claim.
        playRound();
        engine::Json r = call("IncreaseStars", c.args);
        EXPECT_EQ(!r.is_null(), c.accepted);
        EXPECT_EQ(member()["Stars"], c.stars);
    }
}

TEST_F(SessionFunctionsTest, CountryIsTheAccountsOwnOrTheDefault) {
    EXPECT_EQ(call("GetPlayerCountry"), "US");
    // Written straight into the store, since the account's country is read from its read-only
    // data.
    srv->withStore([&](server::Store& st) { st.setData(playerId, server::DataSpace::ReadOnly, "Country", "IN"); });
    EXPECT_EQ(call("GetPlayerCountry"), "IN");
}

TEST_F(SessionFunctionsTest, BonusLifeRecordStartsAtTheServersNow) {
    engine::DateTime now = engine::DateTime::fromCivil(2024, 5, 1, 10, 0, 0);
    // The server's clock is set by hand so that the start time can be compared exactly.
    srv->clock().set(now);
    // bonusLifeRecord needs a function context, so a small function registered for this test
    // supplies one and passes the optional end time on.
    srv->registerFunction("CheckBonus", [](server::FunctionContext& ctx, const engine::Json& args) {
        std::optional<engine::DateTime> end;
        if (args.contains("end")) end = engine::DateTime::parse(args["end"].get<std::string>());
        return server::FunctionResult::json(server::bonusLifeRecord(ctx, end));
    });
    engine::Json running = call("CheckBonus", {{"end", "05/01/2024 10:01:30"}});
    EXPECT_EQ(running.dump(), R"({"startTime":"05/01/2024 10:00:00","endTime":"05/01/2024 10:01:30","useBonusLife":true})");
    // An end time an hour before now and a missing end time both give a record with the bonus
    // switched off.
    EXPECT_EQ(call("CheckBonus", {{"end", "05/01/2024 09:00:00"}})["useBonusLife"], false);
    EXPECT_EQ(call("CheckBonus")["useBonusLife"], false);
}

}  // namespace
