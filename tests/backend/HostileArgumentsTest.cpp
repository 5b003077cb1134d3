// Every server function the game registers, fed argument records no device
// of ours sends: each call returns, the server keeps serving, and a refused
// call leaves the store as it was. Another player's records stay untouched.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "tests/backend/DeviceFixture.h"

using namespace devicetest;

namespace {

// The argument keys the server functions read, from their sources: a key a
// function starts to read is fed hostile values without a change here.
std::set<std::string> argumentKeys() {
    std::set<std::string> keys;
    const std::regex read(R"re(\b(?:args|\*sent|sent)\s*(?:,\s*|\.find\(|\.value\(|\[)"(\w+)")re");
    for (const char* file : {"ArenaFunctions.cpp", "DailyEventFunctions.cpp", "EconomyFunctions.cpp", "RankingsFunctions.cpp",
                             "SessionFunctions.cpp", "TeamFunctions.cpp"}) {
        std::ifstream in(std::string(MIREVALE_SOURCE_DIR) + "/server/" + file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), read), end; it != end; ++it) keys.insert((*it)[1]);
    }
    return keys;
}

Json nested(int depth) {
    Json v = Json::array();
    for (int i = 1; i < depth; ++i) v = Json::array({std::move(v)});
    return v;
}

class HostileArgumentsTest : public DeviceTest {
protected:
    // What of the victim a call could reach: its data, balances, statistics,
    // inventory, team and team history.
    std::string victimState(const Device& victim, const std::string& team) {
        return srv->withStore([&](server::Store& s) {
            Json j;
            for (auto space : {server::DataSpace::User, server::DataSpace::ReadOnly})
                for (auto& [key, rec] : s.getData(victim.playerId, space)) j["data"][key] = rec.value;
            for (auto& [code, n] : s.balances(victim.playerId)) j["balances"][code] = n;
            for (auto& st : s.statistics(victim.playerId)) j["statistics"][st.name] = st.value;
            j["inventory"] = s.inventory(victim.playerId).size();
            for (auto& m : s.members(team)) j["members"][m.entityId] = m.roleId;
            for (const char* key : {"Members", "Applications", "GroupInformation", "PendingApplications", "Blocked", "LifeRequests", "TeamEvent"})
                if (auto v = s.groupObject(team, key)) j["objects"][key] = *v;
            j["history"] = s.sharedGroupData(team);
            return j.dump();
        });
    }
};

TEST_F(HostileArgumentsTest, EveryFunctionSurvivesHostileArguments) {
    // The attacker leads a team of its own; the victim leads a closed one and
    // has a received life, a gift and a duel of its own.
    const Device& attacker = p("outsider");
    const Device& victim = p("lead");
    const std::set<std::string> keys = argumentKeys();
    ASSERT_GT(keys.size(), 40u) << "the argument keys were not found in the sources";

    std::vector<std::pair<std::string, Json>> records = {
        {"null", Json()}, {"a number", Json(42)}, {"a text", Json("GroupId")}, {"an array", Json::array({1, 2})},
        {"an empty record", Json::object()}, {"deep nesting", nested(wire::kMaxJsonDepth - 8)},
    };
    const std::string huge(16 * 1024, 'A');  // past every bound a function keeps, in every key at once
    const std::pair<const char*, Json> values[] = {
        {"nulls", Json()}, {"trues", Json(true)}, {"minus ones", Json(-1)}, {"the largest integer", Json(INT64_MAX)},
        {"the smallest integer", Json(INT64_MIN)}, {"unsigned past int64", Json(UINT64_MAX)}, {"1e308", Json(1e308)},
        {"halves", Json(0.5)}, {"empty texts", Json("")}, {"16 KB texts", Json(huge)},
        {"NUL-bearing texts", Json(std::string("Tig\0ers", 7))}, {"control characters", Json("\x01\x1b[2J\x7f")},
        {"arrays", Json::array({"a"})}, {"records", Json::object({{"a", 1}})}, {"deep values", nested(wire::kMaxJsonDepth - 8)},
        {"the victim's master id", Json(victim.playerId)}, {"the victim's title id", Json(victim.titleId)},
        {"the victim's team", Json(tigers)},
    };
    for (const auto& [what, value] : values) {
        Json record = Json::object();
        for (const auto& key : keys) record[key] = value;
        records.emplace_back(std::string("every key set to ") + what, record);
    }

    const std::vector<std::string> functions = srv->functionNames();
    ASSERT_GT(functions.size(), 100u);
    const std::string victimBefore = victimState(victim, tigers);
    auto current = storeState();
    int calls = 0;
    for (const auto& function : functions) {
        for (const auto& [what, args] : records) {
            SCOPED_TRACE(function + " with " + what);
            const Answer a = call(attacker, function, args);
            ++calls;
            EXPECT_TRUE(a.apiOk || a.errorCode != wire::ErrorCode::InternalServerError) << a.why();
            auto after = storeState();
            if (a.refused()) {
                EXPECT_EQ(changed(current, after), "") << "a refused call changed the store";
            }
            current = std::move(after);
        }
        // Text nested past the bound never reaches the function.
        const std::string text = "{\"api\":\"ExecuteEntityFunction\",\"sessionTicket\":\"" + attacker.ticket +
                                 "\",\"body\":{\"functionName\":\"" + function + "\",\"functionParameter\":" +
                                 std::string(50000, '[') + std::string(50000, ']') + "}}";
        EXPECT_EQ(read(srv->handleText(text)).errorCode, wire::ErrorCode::InvalidParams) << function;
    }
    EXPECT_EQ(calls, static_cast<int>(functions.size() * records.size()));
    EXPECT_EQ(victimState(victim, tigers), victimBefore) << "a hostile call reached another player";
    // And the server still serves the attacker's own ordinary calls.
    expectOk(call(attacker, "loadVirtualCurrency", Json::object()));
}

}  // namespace
