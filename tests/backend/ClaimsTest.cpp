// What a device claims of its rounds, tried the way a device (or someone
// posing as one) would send it: request texts through Server::handleText.
// Every claim of a round is held to a round the server knows of (the duel
// record "SetPVPData" opens), once, not before a level can be over, within the
// rounds an hour holds; levels never outrun the rounds behind them; team
// chests come once a period; statistics that server functions keep are the
// server's, and numbers are never wrapped into range.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "platform/wire/Messages.h"
#include "server/ArenaFunctions.h"
#include "server/DailyEventFunctions.h"
#include "server/RankingsFunctions.h"
#include "server/RoundClaims.h"
#include "server/Server.h"
#include "server/SessionFunctions.h"
#include "server/TeamFunctions.h"

namespace {

using wire::Json;

std::string titleSeed() { return std::string(MIREVALE_SOURCE_DIR) + "/server/data/title_seed.json"; }

// 10:00 on a day whose daily task is the table's first ("NoOfClearedLevel",
// three steps) and on which the star tournament runs.
wire::DateTime claimDay() {
    wire::DateTime t = wire::DateTime::fromCivil(2026, 3, 5, 10);
    while (t.dayNumber() % 9 != 0 || t.dayNumber() % 7 >= server::kTournamentDaysRunning) t = t.addDays(1);
    return t;
}

// One player's device: a session, and the requests it sends.
struct Device {
    server::Server* srv = nullptr;
    std::string ticket, id, titleId;

    wire::Reply api(const std::string& name, Json body) const {
        return wire::parseReply(srv->handleText(wire::requestText({name, ticket, std::move(body)})));
    }
    // A server function's result (null when it answered none), or nullopt when refused.
    std::optional<Json> call(const std::string& function, Json args = Json::object()) const {
        wire::Reply r = api("ExecuteEntityFunction", Json{{"functionName", function}, {"functionParameter", std::move(args)}});
        if (!r.ok || r.body.contains("errorMessage")) return std::nullopt;
        return r.body.value("functionResult", Json());
    }
    int accepted(const std::string& function, const Json& args, int times) const {
        int n = 0;
        for (int i = 0; i < times; ++i) n += call(function, args).has_value();
        return n;
    }
};

class ClaimsTest : public ::testing::Test {
public:
    void SetUp() override {
        server::ServerConfig cfg;
        cfg.seedFiles = {titleSeed()};
        cfg.passwordIterations = 1000;
        srv = std::make_unique<server::Server>(cfg);
        server::registerSessionFunctions(*srv);
        server::registerDailyEventFunctions(*srv);
        server::registerRankingsFunctions(*srv);
        server::registerTournamentFunctions(*srv);
        server::registerTeamFunctions(*srv);
        server::registerArenaFunctions(*srv);
        server::registerRoundClaims(*srv);
        srv->clock().set(claimDay());
        rival = srv->withStore([](server::Store& s) { return s.leaderboard(server::kMasterRatingBoard, 0, 1).front().playerId; });
    }

    Device login(const std::string& customId) {
        Device d;
        d.srv = srv.get();
        wire::Reply r = d.api("LoginWithCustomId", Json{{"customId", customId}, {"createAccount", true}});
        EXPECT_TRUE(r.ok) << r.errorMessage;
        d.ticket = r.body.value("sessionTicket", "");
        d.id = r.body.value("playerId", "");
        d.titleId = r.body.value("titlePlayerId", "");
        return d;
    }
    // A new player past its first level, with no round open: only the rounds
    // a test plays stand behind its claims.
    Device player(const std::string& customId) {
        Device d = login(customId);
        later(60);
        EXPECT_TRUE(d.call("SetPlayerLevel", Json{{"level", 2}}));
        EXPECT_TRUE(d.call("ClearLastOpponent"));
        return d;
    }
    // The opponent search found a rival: a round begins.
    void search(const Device& d) { ASSERT_TRUE(d.call("SetPVPData", Json{{"lastOpponentPlayfabID", rival}})); }
    // A round as the game plays it: the search, then a level's play.
    void playRound(const Device& d) {
        search(d);
        later(60);
    }
    void later(double seconds) { srv->clock().advance(seconds); }

    Json member(const Device& d) {
        auto r = d.call("GetUserReadOnlyData");
        return r && r->is_string() ? wire::parseJson(r->get<std::string>()).value_or(Json()) : Json();
    }
    int statistic(const Device& d, const std::string& name) {
        return srv->withStore([&](server::Store& s) { return s.statistic(d.id, name).value_or(-1); });
    }
    int coins(const Device& d) {
        return srv->withStore([&](server::Store& s) { return s.balance(d.id, "CO"); });
    }
    std::optional<Json> progress(const Device& d) {
        wire::Reply r = d.api("GetUserData", Json{{"keys", {"GameData"}}});
        if (!r.ok || !r.body["data"].contains("GameData")) return std::nullopt;
        return wire::parseJson(r.body["data"]["GameData"]["value"].get<std::string>());
    }
    wire::Reply upload(const Device& d, const std::string& record) {
        return d.api("UpdateUserData", Json{{"data", {{"GameData", record}}}, {"permission", "Private"}});
    }
    // An open team of the leader's with the required level.
    std::string team(const Device& leader, const std::string& name, int requiredLevel = 0) {
        auto made = leader.call("CreateGroup", Json{{"groupName", name}});
        EXPECT_TRUE(made);
        const std::string id = made ? (*made)["Group"]["Id"].get<std::string>() : "";
        EXPECT_TRUE(leader.call("EditGroupInformation", Json{{"GroupId", id}, {"ImageId", "0"}, {"Description", ""},
                                                             {"RequiredLevel", requiredLevel}, {"isOpen", true}}));
        return id;
    }
    Json teamEvent(const Device& d, const std::string& groupId) {
        return d.call("GetTeamEvent", Json{{"groupId", groupId}}).value_or(Json());
    }

    std::unique_ptr<server::Server> srv;
    std::string rival;
};

// Each claim, sent a hundred times: none without a round, one for one round.
TEST_F(ClaimsTest, EachClaimOfARoundIsTakenOnceAndNeverWithoutOne) {
    struct Case {
        const char* function;
        Json args;
        std::function<int(ClaimsTest&, const Device&)> effect;  // what the accepted claims added up to
        int ofOneRound;
    } cases[] = {
        {"addValueToPersonalTournament", Json{{"StarsToAdd", 3}},
         [](ClaimsTest& t, const Device& d) { return t.statistic(d, "TournamentStars"); }, 3},
        {"CompletedSingleObjective", Json::object(),
         [](ClaimsTest&, const Device& d) { return d.call("GetTodayEventDetails").value()["completedTasks"].get<int>(); }, 1},
        {"IncreaseStars", Json{{"StarsToAdd", 3}},
         [](ClaimsTest& t, const Device& d) { return t.member(d)["Stars"].get<int>(); }, 3},
        {"WinRound", Json::object(),
         [](ClaimsTest& t, const Device& d) { return t.member(d)["Experience"].get<int>(); }, 16},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        Device d = player("hundred-" + std::to_string(n++));
        EXPECT_EQ(d.accepted(c.function, c.args, 100), 0);
        playRound(d);
        EXPECT_EQ(d.accepted(c.function, c.args, 100), 1);
        EXPECT_EQ(c.effect(*this, d), c.ofOneRound);
    }
}

// The daily prize: fifty steps in a row are one round's step, and the prize
// waits for the steps the server counted itself.
TEST_F(ClaimsTest, FiftyObjectivesDoNotPayTheDailyPrizeButThreeRoundsDo) {
    Device d = player("daily");
    const int before = coins(d);
    playRound(d);
    EXPECT_EQ(d.accepted("CompletedSingleObjective", Json::object(), 50), 1);
    EXPECT_FALSE(d.call("CompletedAllObjectives"));
    EXPECT_EQ(coins(d), before);

    for (int i = 0; i < 2; ++i) {
        playRound(d);
        EXPECT_TRUE(d.call("CompletedSingleObjective"));
    }
    auto paid = d.call("CompletedAllObjectives");
    ASSERT_TRUE(paid);
    EXPECT_EQ((*paid)["coinsGranted"], server::kDailyEventPrizeCoins);
    EXPECT_EQ(coins(d), before + server::kDailyEventPrizeCoins);
}

// The star task counts a level's stars one by one: three steps of one round.
TEST_F(ClaimsTest, AStarDayCountsUpToThreeStepsARound) {
    srv->clock().set(claimDay().addDays(1));  // the table's second task, "NoOfStar"
    Device d = player("stars");
    ASSERT_EQ(d.call("GetTodayEventDetails").value()["Id"], "NoOfStar");
    playRound(d);
    EXPECT_EQ(d.accepted("CompletedSingleObjective", Json::object(), 10), 3);
}

TEST_F(ClaimsTest, ALevelOfAHundredThousandDoesNotOpenALevelFiveHundredTeam) {
    Device leader = player("leader");
    const std::string high = team(leader, "Summit", 500);
    Device d = player("climber");

    EXPECT_FALSE(d.call("SetPlayerLevel", Json{{"level", 100000}}));  // no round behind it
    playRound(d);
    auto set = d.call("SetPlayerLevel", Json{{"level", 100000}});
    ASSERT_TRUE(set);
    EXPECT_EQ((*set)["level"], 3);  // one level past the stored one
    EXPECT_EQ(member(d)["Level"], 3);
    EXPECT_FALSE(d.call("AddMemberToOpenGroup", Json{{"GroupId", high}}));
    EXPECT_FALSE(d.call("SetPlayerLevel", Json{{"level", 4}}));  // the round's level step is taken
    EXPECT_TRUE(d.call("SetPlayerLevel", Json{{"level", 2}}));   // at or below the stored level it stands
}

// A level never passes the title's catalogue, however many rounds stand behind it.
TEST_F(ClaimsTest, TheLastLevelOfTheCatalogueIsAsFarAsLevelsGo) {
    srv->withStore([](server::Store& s) { s.setTitleData("LevelCount", "3"); });
    Device d = player("last");
    playRound(d);
    EXPECT_EQ(d.call("SetPlayerLevel", Json{{"level", 3}}).value()["level"], 3);
    playRound(d);
    EXPECT_EQ(d.call("SetPlayerLevel", Json{{"level", 4}}).value()["level"], 3);
    // The progress record's index may stand one past the last level: every level is won.
    playRound(d);
    ASSERT_TRUE(upload(d, R"({"LevelReached":9,"Coin":5})").ok);
    EXPECT_EQ(progress(d).value()["LevelReached"], 3);
}

// The saved progress a device uploads: its level is held like the member
// level, the rest of the record is stored as sent, a record that is not one is refused.
TEST_F(ClaimsTest, TheProgressRecordsLevelFollowsTheRoundsBehindIt) {
    struct Case {
        const char* what;
        int rounds;
        const char* record;
        bool refused;
        std::optional<int> level;  // LevelReached as the server keeps it (none: the record has none)
    } cases[] = {
        {"the level the server holds", 0, R"({"LevelReached":1,"Coin":7})", false, 1},
        {"a lower level", 0, R"({"LevelReached":0,"Coin":7})", false, 0},
        {"a level ahead, no round", 0, R"({"LevelReached":5,"Coin":7})", false, 1},
        {"one level ahead, a round", 1, R"({"LevelReached":2,"Coin":7})", false, 2},
        // A round's minute holds seven levels of play: rounds the server never saw count that far.
        {"five levels ahead, a round", 1, R"({"LevelReached":6,"Coin":7})", false, 6},
        {"the largest number, a round", 1, R"({"LevelReached":18446744073709551615,"Coin":7})", false, 8},
        {"no level in it", 0, R"({"Coin":7})", false, std::nullopt},
        {"a negative level", 1, R"({"LevelReached":-1,"Coin":7})", true, std::nullopt},
        {"a level with a fraction", 1, R"({"LevelReached":2.5,"Coin":7})", true, std::nullopt},
        {"a level as text", 1, R"({"LevelReached":"2","Coin":7})", true, std::nullopt},
        {"not a record", 1, R"([2])", true, std::nullopt},
        {"not JSON", 1, R"({"LevelReached":)", true, std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Device d = player("progress-" + std::to_string(n++));
        for (int i = 0; i < c.rounds; ++i) playRound(d);
        wire::Reply r = upload(d, c.record);
        if (c.refused) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.errorName, "InvalidParams");
            EXPECT_FALSE(progress(d));  // nothing stored
            continue;
        }
        ASSERT_TRUE(r.ok) << r.errorMessage;
        auto kept = progress(d);
        ASSERT_TRUE(kept);
        EXPECT_EQ((*kept)["Coin"], 7);
        if (c.level) EXPECT_EQ((*kept)["LevelReached"], *c.level);
        else EXPECT_FALSE(kept->contains("LevelReached"));
    }
}

// Levels played while the server was out of reach go up with the next
// upload, as far as the time since the last level step holds them and no
// further than the hour's rounds.
TEST_F(ClaimsTest, LevelsPlayedOutOfReachStandAsFarAsTheTimeHoldsThem) {
    srv->withStore([](server::Store& s) { s.setTitleData("LevelCount", "1000"); });
    Device d = player("offline");  // level 2 stands: its index is 1
    later(5 * server::kRoundSecondsAtLeast);
    ASSERT_TRUE(upload(d, R"({"LevelReached":6})").ok);
    EXPECT_EQ(progress(d).value()["LevelReached"], 6);  // five levels in five rounds' time
    ASSERT_TRUE(upload(d, R"({"LevelReached":9})").ok);
    EXPECT_EQ(progress(d).value()["LevelReached"], 6);  // no time since
    later(server::kRoundSecondsAtLeast - 1);
    ASSERT_TRUE(upload(d, R"({"LevelReached":9})").ok);
    EXPECT_EQ(progress(d).value()["LevelReached"], 6);
    later(1);
    ASSERT_TRUE(upload(d, R"({"LevelReached":9})").ok);
    EXPECT_EQ(progress(d).value()["LevelReached"], 7);

    // A day away holds no more than an hour's rounds at once.
    later(24 * 3600);
    d = login("offline");  // the session lapsed meanwhile
    ASSERT_TRUE(upload(d, R"({"LevelReached":100000})").ok);
    EXPECT_EQ(progress(d).value()["LevelReached"], 7 + server::kRoundsPerHour);
    later(3600);
    ASSERT_TRUE(upload(d, R"({"LevelReached":100000})").ok);
    EXPECT_EQ(progress(d).value()["LevelReached"], 7 + 2 * server::kRoundsPerHour);
}

// The first level is played against a placeholder with no search: a new
// account's first round stands behind its first level and nothing more.
TEST_F(ClaimsTest, ANewAccountsFirstLevelIsItsOwnRound) {
    Device d = login("newcomer");
    EXPECT_FALSE(d.call("SetPlayerLevel", Json{{"level", 2}}));  // sooner than a level ends
    later(30);
    EXPECT_TRUE(d.call("CompletedSingleObjective"));
    EXPECT_EQ(d.call("SetPlayerLevel", Json{{"level", 2}}).value()["level"], 2);
    ASSERT_TRUE(upload(d, R"({"LevelReached":1})").ok);
    EXPECT_EQ(progress(d).value()["LevelReached"], 1);
    EXPECT_FALSE(d.call("SetPlayerLevel", Json{{"level", 3}}));
    EXPECT_FALSE(d.call("OnPVPFinish", Json{{"result", "Win"}, {"leaderboardCategory", "Country_US"},
                                           {"masterLeaderboardName", "ArenaMMR"}, {"playerId", d.id}}));
}

// A claim waits a round's length after the search, and an hour holds only so many rounds.
TEST_F(ClaimsTest, ADuelResultWaitsForARoundsLengthAndAnHourHoldsSoManyRounds) {
    Device d = player("duellist");
    later(3600);  // its first level's round is out of the hour
    const Json win{{"result", "Win"}, {"leaderboardCategory", "Country_US"}, {"masterLeaderboardName", "ArenaMMR"},
                   {"playerId", d.id}};
    const int start = statistic(d, server::kMasterRatingBoard);
    for (int i = 0; i < 50; ++i) {  // a search and a result at once, fifty times over
        search(d);
        EXPECT_FALSE(d.call("OnPVPFinish", win));
    }
    EXPECT_EQ(statistic(d, server::kMasterRatingBoard), start);

    search(d);
    later(server::kRoundSecondsAtLeast - 1);
    EXPECT_FALSE(d.call("OnPVPFinish", win));
    later(1);
    EXPECT_TRUE(d.call("OnPVPFinish", win));
    EXPECT_FALSE(d.call("OnPVPFinish", win));  // once a duel

    int taken = 1;
    for (int i = 0; i < 2 * server::kRoundsPerHour; ++i) {
        search(d);
        later(server::kRoundSecondsAtLeast);
        taken += d.call("OnPVPFinish", win).has_value();
    }
    EXPECT_EQ(taken, server::kRoundsPerHour);
    EXPECT_EQ(statistic(d, server::kMasterRatingBoard), start + server::kRoundsPerHour * server::kRegularWinValue);
    later(3600);
    search(d);
    later(server::kRoundSecondsAtLeast);
    EXPECT_TRUE(d.call("OnPVPFinish", win));

    // A re-roll or a cleared opponent ends a round, not the hour's count.
    for (int i = 1; i < server::kRoundsPerHour; ++i) {
        search(d);
        later(server::kRoundSecondsAtLeast);
        ASSERT_TRUE(d.call("OnPVPFinish", win));
    }
    search(d);
    EXPECT_TRUE(d.call("PVPReRollEnemy"));
    EXPECT_TRUE(d.call("ClearLastOpponent"));
    search(d);
    later(server::kRoundSecondsAtLeast);
    EXPECT_FALSE(d.call("OnPVPFinish", win));
}

// A round's stars reach the team event once, whichever call brings them.
TEST_F(ClaimsTest, TenTeamEventCallsOfOneMemberDoNotReachTheGoal) {
    Device leader = player("captain");
    const std::string id = team(leader, "Sprinters");
    playRound(leader);
    EXPECT_EQ(leader.accepted("AddScoreToTeamEventAndPlyer", Json{{"groupId", id}, {"stars", 3}}, 10), 1);
    EXPECT_FALSE(leader.call("addValueToPersonalTournament", Json{{"StarsToAdd", 3}}));
    const Json event = teamEvent(leader, id);
    EXPECT_EQ(event["TotalStars"], 3);
    EXPECT_EQ(event["GoalAchieved"], false);
    EXPECT_FALSE(leader.call("ClaimTeamEventChest", Json{{"groupId", id}}));
}

// The 300-coin chest comes once a period to a player, in whichever team.
TEST_F(ClaimsTest, AChangeOfTeamBringsNoSecondChestInAPeriod) {
    Device first = player("first-leader"), second = player("second-leader"), hopper = player("hopper");
    const std::string a = team(first, "Alpha"), b = team(second, "Bravo");
    ASSERT_TRUE(hopper.call("AddMemberToOpenGroup", Json{{"GroupId", a}}));
    for (const Device* d : {&first, &second})
        for (int i = 0; i < server::kTeamEventTargetStars / 3; ++i) {
            playRound(*d);
            ASSERT_TRUE(d->call("addValueToPersonalTournament", Json{{"StarsToAdd", 3}}));
        }
    ASSERT_EQ(teamEvent(first, a)["GoalAchieved"], true);
    ASSERT_EQ(teamEvent(second, b)["GoalAchieved"], true);

    const int before = coins(hopper);
    EXPECT_TRUE(hopper.call("ClaimTeamEventChest", Json{{"groupId", a}}));
    ASSERT_TRUE(hopper.call("leaveGroup", Json{{"groupId", a}, {"userId", hopper.titleId}}));
    ASSERT_TRUE(hopper.call("AddMemberToOpenGroup", Json{{"GroupId", b}}));
    EXPECT_FALSE(hopper.call("ClaimTeamEventChest", Json{{"groupId", b}}));
    EXPECT_EQ(coins(hopper), before + server::kTeamEventChestCoins);

    srv->clock().set(claimDay().addDays(7));  // the next period, a week's sessions later
    second = login("second-leader");
    hopper = login("hopper");
    for (int i = 0; i < server::kTeamEventTargetStars / 3; ++i) {
        playRound(second);
        ASSERT_TRUE(second.call("addValueToPersonalTournament", Json{{"StarsToAdd", 3}}));
    }
    EXPECT_TRUE(hopper.call("ClaimTeamEventChest", Json{{"groupId", b}}));
}

// "UpdatePlayerStatistics" sets only statistics no server function keeps, to
// whole numbers within an int, never wrapped; a refused call stores nothing.
TEST_F(ClaimsTest, TheDeviceSetsNoStatisticTheServerKeepsAndNoNumberWraps) {
    Device d = player("statistics");
    struct Case {
        const char* name;
        Json value;
        bool taken;
    } cases[] = {
        {"ArenaMMR", 999999, false},
        {"ArenaMMR_Rank_0", 5, false},
        {"TournamentStars", 5, false},
        {"Country_US", 5, false},
        {"Practice", 4294967396ULL, false},  // 100 once narrowed to an int
        {"Practice", 2147483648LL, false},
        {"Practice", -5, false},
        {"Practice", 1.5, false},
        {"Practice", 2147483647, true},
        {"Practice", 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value.dump());
        const int before = statistic(d, c.name);
        wire::Reply r = d.api("UpdatePlayerStatistics", Json{{"statistics", {{{"statisticName", c.name}, {"value", c.value}}}}});
        EXPECT_EQ(r.ok, c.taken) << r.errorMessage;
        EXPECT_EQ(statistic(d, c.name), c.taken ? c.value.get<int>() : before);
    }
    wire::Reply mixed = d.api("UpdatePlayerStatistics", Json{{"statistics", {{{"statisticName", "Practice"}, {"value", 1}},
                                                                             {{"statisticName", "ArenaMMR"}, {"value", 1}}}}});
    EXPECT_FALSE(mixed.ok);
    EXPECT_EQ(statistic(d, "Practice"), 7);
    EXPECT_EQ(statistic(d, "ArenaMMR"), 1000);

    // Other numbers of the built-in calls are bounded the same way.
    wire::Reply around = d.api("GetLeaderboardAroundPlayer", Json{{"statisticName", "ArenaMMR"}, {"maxResultsCount", 4294967297ULL}});
    EXPECT_EQ(around.errorName, "InvalidParams");
    wire::Reply pinned = d.api("ExecuteLegacyFunction", Json{{"functionName", "GetPVPData"}, {"specificRevision", -1}});
    EXPECT_EQ(pinned.errorName, "InvalidParams");
}

// The clock of a program whose game time runs fast: fractions of a second
// add up, and it never goes back across restarts on one database.
TEST(GameClockTest, FramesAddUpAndARestartNeverGoesBack) {
    server::ServerClock clock;
    clock.set(wire::DateTime::fromCivil(2026, 1, 1));
    for (int i = 0; i < 600; ++i) clock.advance(1.0 / 60);
    EXPECT_EQ(clock.now(), wire::DateTime::fromCivil(2026, 1, 1, 0, 0, 10));

    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("mirevale-clock-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const auto cfg = server::ServerConfig::inDataFolder(dir.string());
    const auto system = server::ServerClock().now();
    // The time a device is told: a request of a logged-in player.
    auto timeOf = [](server::Server& srv) {
        auto login = wire::parseReply(srv.handleText(
            wire::requestText({"LoginWithCustomId", "", Json{{"customId", "clock"}, {"createAccount", true}}})));
        auto time = wire::parseReply(srv.handleText(wire::requestText({"GetTime", login.body.value("sessionTicket", ""), {}})));
        return wire::DateTime::parse(time.body.value("time", "")).value_or(wire::DateTime{});
    };
    wire::DateTime served;
    {
        server::Server first(cfg);
        first.useGameClock();
        EXPECT_GE(first.clock().now(), system);
        first.clock().advance(5 * 3600.5);
        served = timeOf(first);
        EXPECT_GE(served, system.addHours(5));
    }
    {
        server::Server second(cfg);
        second.useGameClock();
        EXPECT_GE(second.clock().now(), served);
        EXPECT_LE(second.clock().now(), served.addMinutes(2));
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
