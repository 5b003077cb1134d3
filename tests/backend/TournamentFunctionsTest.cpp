// The star tournament's, team event's and boards' server functions over the
// embedded back-end on a fixed server clock: bounds of an addition, the
// caller's own group and row, periods and days off, the chest paid once to
// members of a team that reached its goal, and boards of the caller's own
// country only.
#include "server/RankingsFunctions.h"
#include "server/Store.h"
#include "tests/backend/FunctionFixture.h"

using namespace backendtest;
using engine::Json;

class TournamentFunctionsTest : public TitleSeedTest {
protected:
    // 2024-01-01 is a running day of its week; two days later is the day off.
    const wire::DateTime running = wire::DateTime::fromCivil(2024, 1, 1, 12);
    const wire::DateTime dayOff = wire::DateTime::fromCivil(2024, 1, 3, 12);

    void SetUp() override {
        TitleSeedTest::SetUp();
        server::registerTournamentFunctions(srv());
        srv().clock().set(running);
    }
    // The stars of a round just played.
    bool add(Json stars) {
        playRound();
        return callEntity("addValueToPersonalTournament", Json{{"StarsToAdd", stars}}).errorMessage.empty();
    }
    Json table() {
        auto r = callEntity("GetPersonalMiniTournamentForPlayer");
        EXPECT_TRUE(r.hasResult());
        return r.hasResult() ? (*r.functionResult)["singlePlayerData"] : Json();
    }
    int ownStars() {
        for (const Json& row : table())
            if (row.value("IsthisCurrentPlayer", false)) return row.value("Value", -1);
        return -1;
    }
    int coins(const std::string& playerId) {
        return srv().withStore([&](server::Store& s) { return s.balance(playerId, "CO"); });
    }
    std::string team(const std::string& name, const std::vector<std::string>& titleIds) {
        return srv().withStore([&](server::Store& s) {
            auto g = s.createGroup(name);
            s.createRole(g.groupId, "members", "Members");
            for (const auto& id : titleIds) s.addMember(g.groupId, id, "members");
            return g.groupId;
        });
    }
};

TEST_F(TournamentFunctionsTest, AnAdditionIsOneToThreeWholeStarsWhileAPeriodRuns) {
    loginCustom("player");
    struct Case {
        const char* what;
        Json stars;
        bool accepted;
        int total;
    } cases[] = {
        {"zero", 0, false, -1},  {"one", 1, true, 1},       {"three", 3, true, 4},   {"four", 4, false, 4},
        {"text", "3", false, 4}, {"a fraction", 2.5, false, 4}, {"negative", -1, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(add(c.stars), c.accepted);
        EXPECT_EQ(ownStars(), c.total);
    }
    srv().clock().set(dayOff);
    EXPECT_FALSE(add(1));
    EXPECT_TRUE(table().empty());
    srv().clock().set(running);
    EXPECT_EQ(ownStars(), 4) << "the refused addition changed nothing";
}

TEST_F(TournamentFunctionsTest, EachCallerSeesItsOwnGroupWithOnlyItsOwnRowMarkedAndSeededRivals) {
    loginCustom("first");
    EXPECT_TRUE(table().empty()) << "not in a group before the first addition";
    ASSERT_TRUE(add(2));
    const std::string first = client().playerId();
    loginCustom("second");
    ASSERT_TRUE(add(3));
    const Json rows = table();
    int marked = 0, rivals = 0;
    for (const Json& row : rows) {
        marked += row.value("IsthisCurrentPlayer", false);
        if (row.value("IsthisCurrentPlayer", false)) {
            EXPECT_EQ(row.value("Value", 0), 3);
        }
        if (row.value("Id", "") == first) {
            EXPECT_EQ(row.value("Value", 0), 2);
        }
        rivals += row.value("Id", "").rfind("rival-", 0) == 0;
        EXPECT_GE(row.value("Value", 0), 0);
    }
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(rivals, 4);
    EXPECT_EQ(rows.size(), 6u);
}

TEST_F(TournamentFunctionsTest, TheEndTimeIsTheWholeSecondsLeftAndZeroBetweenPeriods) {
    struct Case {
        wire::DateTime at;
        const char* left;
    } cases[] = {{running, "129600"}, {dayOff, "0"}, {wire::DateTime::fromCivil(2024, 1, 2, 23, 59, 59), "1"}};
    loginCustom("player");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.text());
        srv().clock().set(c.at);
        auto r = callEntity("GetPersonalTournamentEndTime");
        EXPECT_EQ(r.resultText().value_or("?"), c.left);
    }
}

TEST_F(TournamentFunctionsTest, TheChestIsPaidOnceToAMemberOfATeamThatReachedItsGoal) {
    auto outsider = loginCustom("outsider");
    auto mate = loginCustom("mate");
    auto me = loginCustom("me");
    const std::string mine = team("Stars", {me.titlePlayerId, mate.titlePlayerId});
    const std::string theirs = team("Others", {outsider.titlePlayerId});
    auto claim = [&](const std::string& group) {
        return callEntity("ClaimTeamEventChest", Json{{"groupId", group}}).errorMessage.empty();
    };
    const int before = coins(me.playerId);
    EXPECT_FALSE(claim(mine)) << "before the goal";
    // Accepted tournament stars count for the team: ten additions of three.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(add(3));
    auto event = callEntity("GetTeamEvent", Json{{"groupId", mine}});
    ASSERT_TRUE(event.hasResult());
    EXPECT_TRUE((*event.functionResult)["GoalAchieved"].get<bool>());
    EXPECT_EQ((*event.functionResult)["TotalStars"], 30);
    EXPECT_EQ(coins(me.playerId), before);
    EXPECT_TRUE(claim(mine));
    EXPECT_EQ(coins(me.playerId), before + server::kTeamEventChestCoins);
    EXPECT_FALSE(claim(mine)) << "twice";
    EXPECT_EQ(coins(me.playerId), before + server::kTeamEventChestCoins);
    event = callEntity("GetTeamEvent", Json{{"groupId", mine}});
    for (const Json& row : (*event.functionResult)["PlayerStats"])
        EXPECT_EQ(row["Claimed"].get<bool>(), row["isCurrentPlayer"].get<bool>());

    loginCustom("outsider");
    const int outsiderCoins = coins(outsider.playerId);
    EXPECT_FALSE(claim(mine)) << "by a non-member";
    EXPECT_FALSE(callEntity("GetTeamEvent", Json{{"groupId", mine}}).hasResult()) << "another team's event";
    EXPECT_FALSE(callEntity("AddScoreToTeamEventAndPlyer", Json{{"groupId", mine}, {"stars", 3}}).errorMessage.empty());
    EXPECT_EQ(coins(outsider.playerId), outsiderCoins);
    EXPECT_TRUE(callEntity("GetTeamEvent", Json{{"groupId", theirs}}).hasResult());
    EXPECT_FALSE(claim("")) << "no team named";
}

TEST_F(TournamentFunctionsTest, TheTeamEventIsNotAvailableOnADayOffAndScoresAreOneToThree) {
    auto me = loginCustom("me");
    const std::string mine = team("Stars", {me.titlePlayerId});
    struct Case {
        Json stars;
        bool accepted;
    } cases[] = {{1, true}, {3, true}, {0, false}, {4, false}, {"2", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars.dump());
        playRound();
        EXPECT_EQ(callEntity("AddScoreToTeamEventAndPlyer", Json{{"groupId", mine}, {"stars", c.stars}}).errorMessage.empty(),
                  c.accepted);
    }
    auto event = callEntity("GetTeamEvent", Json{{"groupId", mine}});
    EXPECT_EQ((*event.functionResult)["PlayerStats"][0]["Stars"], 4);
    srv().clock().set(dayOff);
    EXPECT_EQ(callEntity("GetTeamEvent", Json{{"groupId", mine}}).resultText().value_or(""), "Not Available Today");
    EXPECT_FALSE(callEntity("AddScoreToTeamEventAndPlyer", Json{{"groupId", mine}, {"stars", 1}}).errorMessage.empty());
    EXPECT_FALSE(callEntity("ClaimTeamEventChest", Json{{"groupId", mine}}).errorMessage.empty());
}

TEST_F(TournamentFunctionsTest, BoardsAreTheCallersOwnCountryAndTeamMates) {
    auto stranger = loginCustom("stranger");
    ASSERT_TRUE(add(1));
    auto mate = loginCustom("mate");
    ASSERT_TRUE(add(2));
    auto me = loginCustom("me");
    ASSERT_TRUE(add(3));
    team("Stars", {me.titlePlayerId, mate.titlePlayerId});
    struct Case {
        const char* function;
        Json board;
        std::size_t rows;  // 0: refused
    } cases[] = {
        {"GetLocalLeaderboard", "Country_US", 3},    {"GetLocalLeaderboard", "Country_GB", 0},
        {"GetLocalLeaderboard", Json(), 0},          {"GetLeaderboardOfFriends", "Country_US", 2},
        {"GetLeaderboardOfFriends", "Country_DE", 0}, {"GetLeaderboardTop100", Json(), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.board.dump());
        auto r = callEntity(c.function, c.board.is_null() ? Json::object() : Json{{"LeaderboardId", c.board}});
        ASSERT_EQ(r.hasResult(), c.rows > 0) << r.errorMessage;
        if (!r.hasResult()) continue;
        const Json& rows = (*r.functionResult)["Leaderboard"];
        EXPECT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows[0]["StatValue"], 3);
        EXPECT_EQ(rows[0]["PlayFabId"], me.playerId);
    }
    (void)stranger;
}
