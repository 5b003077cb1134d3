/*
 * Keeps the caller's last opponent and turns accepted stars into standings: a weekly tournament
 * group, boards over all periods, and a shared team goal with a chest. Handlers read a whole
 * record from the store, change it and write it back. Group and team records carry their period's
 * number, and one from another period reads as empty, so no reset runs when a week turns. A star
 * addition spends a claim of the caller's current round, which SetPVPData opens and clearing the
 * opponent closes.
 */
#include "server/RankingsFunctions.h"

#include "server/Errors.h"
#include "server/Rights.h"
#include "server/RoundClaims.h"

#include <algorithm>
#include <set>
#include <vector>

namespace server {

namespace {

// The caller's record, in its read-only data: the client cannot write it.
constexpr const char* kPvpKey = "PvPUserData";

Json pvpRecord(FunctionContext& ctx) {
    Json record{{"vestrileCost", 0}, {"lastOpponentPlayfabID", ""}, {"usedFreeTicket", false}};
    auto data = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {kPvpKey});
    auto it = data.find(kPvpKey);
    if (it == data.end()) return record;
    auto stored = wire::parseJson(it->second.value);
    if (!stored || !stored->is_object()) return record;  // a damaged record reads as none
    // A field is taken over only when its kind matches the default's, so lastOpponentOf can read
    // the opponent as text without a check.
    for (const char* key : {"vestrileCost", "lastOpponentPlayfabID", "usedFreeTicket"})
        if (auto v = stored->find(key); v != stored->end() && v->type() == record[key].type()) record[key] = *v;
    return record;
}

}  // namespace

std::optional<std::string> lastOpponentOf(FunctionContext& ctx) {
    std::string id = pvpRecord(ctx).value("lastOpponentPlayfabID", "");
    if (id.empty()) return std::nullopt;
    return id;
}

// closeRound keeps the times of the hour's claimed rounds, so clearing the opponent ends the
// ticket without refilling the hourly allowance.
void clearLastOpponent(FunctionContext& ctx) {
    Json record = pvpRecord(ctx);
    record["lastOpponentPlayfabID"] = "";
    ctx.store.setData(ctx.playerId, DataSpace::ReadOnly, kPvpKey, record.dump(), Permission::Private);
    closeRound(ctx);
}

void registerRankingsFunctions(Server& server) {
    // The rating boards: the master board, its tier boards and the country boards.
    for (const char* stat : {kMasterRatingBoard, "ArenaMMR_*", "Country_*"}) server.reserveStatistic(stat);

    server.registerFunction("GetPVPData", [](FunctionContext& ctx, const Json&) {
        return FunctionResult::json(pvpRecord(ctx));
    });

    server.registerFunction("SetPVPData", [](FunctionContext& ctx, const Json& args) {
        auto it = args.is_object() ? args.find("lastOpponentPlayfabID") : args.end();
        if (it == args.end() || !it->is_string()) throw FunctionFailure("lastOpponentPlayfabID is required");
        const std::string opponent = it->get<std::string>();
        if (opponent.empty() || opponent == ctx.playerId) throw FunctionFailure("the opponent must be another player");
        // An id without a rating, such as a made-up one, cannot open a round.
        if (!ctx.store.statistic(opponent, kMasterRatingBoard))
            throw FunctionFailure("the opponent is not on the rating board");
        Json record = pvpRecord(ctx);
        record["lastOpponentPlayfabID"] = opponent;
        ctx.store.setData(ctx.playerId, DataSpace::ReadOnly, kPvpKey, record.dump(), Permission::Private);
        // The new round has no claims taken, even against the same opponent, and takeClaim refuses
        // claims until its shortest round time has passed from now.
        openRound(ctx, opponent);  // a new duel, not yet reported: the round's ticket
        return FunctionResult::json(record);
    });
}

}  // namespace server

// ---- the star tournament, the team event and the boards ----

namespace server {

namespace {

constexpr const char* kTournamentKey = "PersonalTournament";  // title data: this period's groups
constexpr const char* kTeamEventKey = "TeamEvent";            // group object: this period's event
constexpr const char* kBoardStat = "TournamentStars";         // every accepted star, all periods
constexpr const char* kChestKey = "TeamEventChest";           // read-only: the period of the caller's last chest

// Weeks count from day 0 and days 0 to 5 of each run: day 15 is in period 2 and runs (15 % 7 = 1),
// day 20 is the day off (20 % 7 = 6).
std::int64_t periodOf(const DateTime& now) { return now.dayNumber() / 7; }
bool periodRuns(const DateTime& now) { return now.dayNumber() % 7 < kTournamentDaysRunning; }
std::int64_t secondsLeft(const DateTime& now) {
    if (!periodRuns(now)) return 0;
    // The end is the start of the day off. At noon on day 15 that is day 20, so 4.5 days or 388800
    // seconds remain; this needs now.seconds to count from dayNumber's day 0.
    return (periodOf(now) * 7 + kTournamentDaysRunning) * 86400 - now.seconds;
}

std::string displayNameOf(Store& store, const std::string& playerId) {
    auto p = store.findPlayer(playerId);
    if (p && p->displayName && !p->displayName->empty()) return *p->displayName;
    return "Player";
}

std::string groupUsernameOf(Store& store, const std::string& playerId) {
    auto data = store.getData(playerId, DataSpace::ReadOnly, {"PlayerData"});
    auto it = data.find("PlayerData");
    if (it == data.end()) return "";
    // With exceptions off, damaged text parses to a value that is not an object, so the tests
    // below stop early and the name comes out empty.
    auto member = Json::parse(it->second.value, nullptr, false);
    return member.is_object() && member.contains("GroupUsername") && member["GroupUsername"].is_string()
               ? member["GroupUsername"].get<std::string>()
               : "";
}

// This period's groups; another period's record reads as none.
Json tournamentState(FunctionContext& ctx) {
    auto data = ctx.store.titleData({kTournamentKey});
    auto it = data.find(kTournamentKey);
    Json j = it == data.end() ? Json() : Json::parse(it->second, nullptr, false);
    // The object test comes first because value() throws on other kinds. A missing list or map is
    // inserted as null by the lookup, fails its test and makes the whole record start afresh.
    if (!j.is_object() || j.value("period", std::int64_t{-1}) != periodOf(ctx.now) || !j["groups"].is_array() ||
        !j["of"].is_object())
        j = Json{{"period", periodOf(ctx.now)}, {"groups", Json::array()}, {"of", Json::object()}};
    return j;
}

// Rivals a new group starts with, a few stars each, the same for the same period and group.
Json seededGroup(std::int64_t period, std::size_t index) {
    static const char* names[] = {"Ada", "Bram", "Cleo", "Dario", "Elin", "Femi", "Greta", "Hugo"};
    Json rows = Json::array();
    for (std::size_t i = 0; i < 4; ++i) {
        // Period 2, group 1, first rival: h = 262 + 17 = 279, so 1 + 279 % 6 = 4 stars, and the
        // name at (2 + 3) % 8 = 5, Femi. Stars stay within 1 to 6, and the four names in a group
        // differ.
        const auto h = static_cast<std::uint64_t>(period * 131 + static_cast<std::int64_t>(index * 17 + i * 7));
        rows.push_back(Json{{"Id", "rival-" + std::to_string(index) + "-" + std::to_string(i)},
                            {"DisplayName", names[(static_cast<std::uint64_t>(period) + index * 3 + i) % 8]},
                            {"Value", static_cast<int>(1 + h % 6)},
                            {"rival", true}});
    }
    return rows;
}

// This period's event of a team; another period's record reads as a fresh one.
Json teamEventState(FunctionContext& ctx, const std::string& groupId) {
    // A fresh record is only returned; it reaches the store when addStarsToTeam writes it. Both
    // maps are objects afterwards, which the readers rely on.
    auto j = ctx.store.groupObject(groupId, kTeamEventKey);
    if (!j || !j->is_object() || j->value("period", std::int64_t{-1}) != periodOf(ctx.now) ||
        !(*j)["stars"].is_object() || !(*j)["claimed"].is_object())
        return Json{{"period", periodOf(ctx.now)}, {"stars", Json::object()}, {"claimed", Json::object()},
                    {"updated", ctx.now.seconds}};
    return *j;
}

// Sums the stars by player without asking who is still a member, so the total can exceed the rows
// teamEventReply lists.
int totalStars(const Json& event) {
    int total = 0;
    for (const auto& [id, n] : event["stars"].items()) total += n.get<int>();
    return total;
}

void addStarsToTeam(FunctionContext& ctx, const std::string& groupId, int stars) {
    Json event = teamEventState(ctx, groupId);
    event["stars"][ctx.playerId] = event["stars"].value(ctx.playerId, 0) + stars;
    event["updated"] = ctx.now.seconds;
    ctx.store.setGroupObject(groupId, kTeamEventKey, event);
}

// Each team gets the full number, not a share: 3 stars from a member of two teams add 3 to both.
void addToTeamEvents(FunctionContext& ctx, int stars) {
    for (const GroupInfo& g : ctx.store.groupsOf(ctx.titlePlayerId)) addStarsToTeam(ctx, g.groupId, stars);
}

// The team named by the arguments, only for a member of it, only while the event runs.
std::string memberTeam(FunctionContext& ctx, const Json& args) {
    auto it = args.is_object() ? args.find("groupId") : args.end();
    if (it == args.end() || !it->is_string() || it->get<std::string>().empty())
        throw FunctionFailure("groupId must name a team");
    const std::string groupId = it->get<std::string>();
    // The id comes from the client and counts only once the caller is found in that team. The day
    // is left to the handlers, which test periodRuns after this.
    requireMember(ctx, groupId);
    return groupId;
}

Json teamEventReply(FunctionContext& ctx, const std::string& groupId) {
    const Json event = teamEventState(ctx, groupId);
    Json stats = Json::array();
    for (const GroupMember& m : ctx.store.members(groupId)) {
        auto p = ctx.store.findPlayerByTitleId(m.entityId);
        if (!p) continue;
        stats.push_back(Json{{"PlayerTitleId", m.entityId},
                             {"GroupUsername", groupUsernameOf(ctx.store, p->playerId)},
                             {"Stars", event["stars"].value(p->playerId, 0)},
                             {"Claimed", event["claimed"].value(p->playerId, false)},
                             {"isCurrentPlayer", p->playerId == ctx.playerId}});
    }
    std::stable_sort(stats.begin(), stats.end(),
                     [](const Json& a, const Json& b) { return a["Stars"].get<int>() > b["Stars"].get<int>(); });
    const int total = totalStars(event);
    return Json{{"TotalStars", total},
                {"TargetStars", kTeamEventTargetStars},
                {"GoalAchieved", total >= kTeamEventTargetStars},
                {"LastUpdated", DateTime{event.value("updated", ctx.now.seconds)}.text()},
                {"PlayerStats", stats}};
}

// The caller's own country board: "Country_" and its country code.
std::string ownCountryBoard(FunctionContext& ctx) {
    auto data = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {"Country"});
    auto it = data.find("Country");
    return std::string("Country_") + (it != data.end() && !it->second.value.empty() ? it->second.value : "US");
}

std::string requireOwnBoard(FunctionContext& ctx, const Json& args) {
    auto it = args.is_object() ? args.find("LeaderboardId") : args.end();
    const std::string board = ownCountryBoard(ctx);
    // The argument is only compared; the name returned is built from the server's record, so a
    // client cannot choose another country's board.
    if (it == args.end() || !it->is_string() || it->get<std::string>() != board)
        throw FunctionFailure("only the caller's own country board");
    return board;
}

// Position is passed on as the store gave it, so the friends board is not renumbered after other
// players are filtered out.
Json boardRow(const LeaderboardEntry& e) {
    return Json{{"PlayFabId", e.playerId},
                {"DisplayName", e.displayName},
                {"StatValue", e.value},
                {"Position", e.position},
                {"Profile", Json{{"PublisherId", ""},
                                 {"TitleId", ""},
                                 {"PlayerId", e.playerId},
                                 {"DisplayName", e.displayName},
                                 {"AvatarUrl", e.avatarUrl}}}};
}

Json boardReply(const std::vector<LeaderboardEntry>& entries) {
    Json rows = Json::array();
    for (const auto& e : entries) {
        if (rows.size() >= static_cast<std::size_t>(kBoardMaxRows)) break;
        rows.push_back(boardRow(e));
    }
    return Json{{"Leaderboard", rows}};
}

}  // namespace

void registerTournamentFunctions(Server& server) {
    for (const char* stat : {kBoardStat, "Country_*"}) server.reserveStatistic(stat);
    server.registerFunction("GetPersonalTournamentEndTime", [](FunctionContext& ctx, const Json&) {
        return FunctionResult::text(std::to_string(secondsLeft(ctx.now)));
    });

    server.registerFunction("addValueToPersonalTournament", [](FunctionContext& ctx, const Json& args) {
        const int stars = requireIntIn(args, "StarsToAdd", 1, 3);
        if (!periodRuns(ctx.now)) throw FunctionFailure("no tournament runs now");
        // A refusal here comes before any group, board or team changes; a failure further down
        // rolls the claim back too, so the round's stars are not lost.
        takeClaim(ctx, RoundClaim::Stars);
        Json state = tournamentState(ctx);
        Json& groups = state["groups"];
        std::size_t g;
        if (auto at = state["of"].find(ctx.playerId); at != state["of"].end()) {
            g = at->get<std::size_t>();
        } else {
            // Only the last group takes newcomers. A new one starts with 4 rivals, so 6 players
            // fill it to 10 and the seventh opens the next. The empty test has to come first,
            // since back() needs an element.
            if (groups.empty() || groups.back().size() >= static_cast<std::size_t>(kTournamentGroupSize))
                groups.push_back(seededGroup(periodOf(ctx.now), groups.size()));
            g = groups.size() - 1;
            // The name stays empty because the reader looks it up; the newcomer's 0 is raised by
            // the loop below.
            groups[g].push_back(Json{{"Id", ctx.playerId}, {"DisplayName", ""}, {"Value", 0}, {"rival", false}});
            // Later additions find the group through this index, which holds as long as groups are
            // only appended within a period.
            state["of"][ctx.playerId] = g;
        }
        for (Json& row : groups[g])
            if (row.value("Id", "") == ctx.playerId) row["Value"] = row.value("Value", 0) + stars;
        ctx.store.setTitleData(kTournamentKey, state.dump());
        // Unlike the group's row, this total does not start again with a period. A player with no
        // entry yet counts from 0.
        ctx.store.setStatistic(ctx.playerId, kBoardStat, ctx.store.statistic(ctx.playerId, kBoardStat).value_or(0) + stars);
        const std::string country = ownCountryBoard(ctx);
        ctx.store.setStatistic(ctx.playerId, country, ctx.store.statistic(ctx.playerId, country).value_or(0) + stars);
        addToTeamEvents(ctx, stars);
        return FunctionResult::none();
    });

    server.registerFunction("GetPersonalMiniTournamentForPlayer", [](FunctionContext& ctx, const Json&) {
        Json rows = Json::array();
        if (periodRuns(ctx.now)) {
            Json state = tournamentState(ctx);
            // Reading places no one in a group: a caller without an accepted addition this period
            // gets an empty list.
            if (auto at = state["of"].find(ctx.playerId); at != state["of"].end()) {
                int position = 0;
                // Positions follow the stored order, rivals first at 0 to 3, then players as they
                // joined.
                for (const Json& row : state["groups"][at->get<std::size_t>()]) {
                    const std::string id = row.value("Id", "");
                    // A rival's name is kept in its row; a player's is looked up now and so
                    // follows a rename.
                    const bool rival = row.value("rival", false);
                    rows.push_back(Json{{"Id", id},
                                        {"LeaderBoardName", "PersonalTournament"},
                                        {"DisplayName", rival ? row.value("DisplayName", "") : displayNameOf(ctx.store, id)},
                                        {"Value", row.value("Value", 0)},
                                        {"IsthisCurrentPlayer", id == ctx.playerId},
                                        {"Position", position++}});
                }
            }
        }
        return FunctionResult::json(Json{{"singlePlayerData", rows}});
    });

    server.registerFunction("GetTeamEvent", [](FunctionContext& ctx, const Json& args) {
        const std::string groupId = memberTeam(ctx, args);
        // The day off is an ordinary reply here, while the chest claim and the team addition fail
        // with the same text.
        if (!periodRuns(ctx.now)) return FunctionResult::text(kNotAvailableToday);
        return FunctionResult::json(teamEventReply(ctx, groupId));
    });

    // The chest, once per member and period, only with the team's goal reached.
    server.registerFunction("ClaimTeamEventChest", [](FunctionContext& ctx, const Json& args) {
        const std::string groupId = memberTeam(ctx, args);
        if (!periodRuns(ctx.now)) throw FunctionFailure(kNotAvailableToday);
        Json event = teamEventState(ctx, groupId);
        if (totalStars(event) < kTeamEventTargetStars) throw FunctionFailure("the team's goal is not reached");
        if (event["claimed"].value(ctx.playerId, false)) throw FunctionFailure("the chest is claimed already");
        // Once a period for the player, in whichever team: a change of team brings no second chest.
        const auto chest = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {kChestKey});
        // The stored period lapses by itself: 2 blocks a claim in period 2 and no longer matches
        // in period 3.
        if (auto it = chest.find(kChestKey); it != chest.end() && it->second.value == std::to_string(periodOf(ctx.now)))
            throw FunctionFailure("the chest of this period is claimed already");
        ctx.store.setData(ctx.playerId, DataSpace::ReadOnly, kChestKey, std::to_string(periodOf(ctx.now)),
                          Permission::Private);
        // This mark belongs to the team's record and shows as Claimed in teamEventReply; the
        // player's own key above holds across teams.
        event["claimed"][ctx.playerId] = true;
        ctx.store.setGroupObject(groupId, kTeamEventKey, event);
        ctx.store.addCurrency(ctx.playerId, "CO", kTeamEventChestCoins);
        return FunctionResult::json(Json{{"coinsGranted", kTeamEventChestCoins}});
    });

    server.registerFunction("AddScoreToTeamEventAndPlyer", [](FunctionContext& ctx, const Json& args) {
        const std::string groupId = memberTeam(ctx, args);
        const int stars = requireIntIn(args, "stars", 1, 3);
        if (!periodRuns(ctx.now)) throw FunctionFailure(kNotAvailableToday);
        // The round's stars reach a team once, by this call or by the tournament's.
        takeClaim(ctx, RoundClaim::Stars);
        // Only the named team gains here; the tournament group and the boards stay as they are.
        addStarsToTeam(ctx, groupId, stars);
        return FunctionResult::none();
    });

    // Seconds to the next start (0 while it runs) and seconds left (0 between events).
    server.registerFunction("GetTeamEventStartTime", [](FunctionContext& ctx, const Json&) {
        // At noon on day 20, the day off of period 2, the next start is day 21, so 43200 seconds
        // remain.
        const std::int64_t next = periodRuns(ctx.now) ? 0 : (periodOf(ctx.now) + 1) * 7 * 86400 - ctx.now.seconds;
        return FunctionResult::text(std::to_string(next));
    });
    server.registerFunction("GetTeamEventEndTime", [](FunctionContext& ctx, const Json&) {
        return FunctionResult::text(std::to_string(secondsLeft(ctx.now)));
    });

    // Boards of the stars accepted in the tournament: everyone's, the caller's
    // country's, and the caller's team mates' on its country board.
    server.registerFunction("GetLeaderboardTop100", [](FunctionContext& ctx, const Json&) {
        return FunctionResult::json(boardReply(ctx.store.leaderboard(kBoardStat, 0, kBoardMaxRows)));
    });
    server.registerFunction("GetLocalLeaderboard", [](FunctionContext& ctx, const Json& args) {
        return FunctionResult::json(boardReply(ctx.store.leaderboard(requireOwnBoard(ctx, args), 0, kBoardMaxRows)));
    });
    server.registerFunction("GetLeaderboardOfFriends", [](FunctionContext& ctx, const Json& args) {
        const std::string board = requireOwnBoard(ctx, args);
        // Starting with the caller lets a player without a team find its own row, and the set
        // reduces someone met in two teams to one entry.
        std::set<std::string> mates{ctx.playerId};
        for (const GroupInfo& g : ctx.store.groupsOf(ctx.titlePlayerId))
            for (const GroupMember& m : ctx.store.members(g.groupId))
                if (auto p = ctx.store.findPlayerByTitleId(m.entityId)) mates.insert(p->playerId);
        std::vector<LeaderboardEntry> rows;
        // Mates can stand far down the board, so a long stretch is read and filtered; one below
        // the first 100000 entries is left out.
        for (const LeaderboardEntry& e : ctx.store.leaderboard(board, 0, 100000))
            if (mates.count(e.playerId)) rows.push_back(e);
        return FunctionResult::json(boardReply(rows));
    });
}

}  // namespace server
