/*
 * Registers the handlers that score a duel, keep revenge lists and tickets, show a player's arena
 * details and drop an opponent. The duel handlers start from the record openDuelOf returns:
 * OnPVPFinish and PVPReRollEnemy need one with an opponent and no result, while UpdateRevengeList
 * needs one that already has a result, so it comes after the report. Revenge data is read through
 * revengeOf, which fills gaps with defaults, and is written back as one whole record.
 */
#include "server/ArenaFunctions.h"

#include <algorithm>
#include <string>

#include "server/Errors.h"
#include "server/RankingsFunctions.h"
#include "server/RoundClaims.h"

namespace server {

namespace {

constexpr const char* kRevengeKey = "RevengeData";  // read-only data: the player's revenge list and tickets
constexpr const char* kCountryKey = "Country";      // the player's country code (the session's)
constexpr const char* kDefaultCountry = "US";

// A missing key, text that does not parse and JSON that is not an object all come back as nullopt,
// so revengeOf treats a damaged record like an absent one.
std::optional<Json> readOnlyJson(FunctionContext& ctx, const std::string& playerId, const char* key) {
    auto data = ctx.store.getData(playerId, DataSpace::ReadOnly, {key});
    auto it = data.find(key);
    if (it == data.end()) return std::nullopt;
    auto j = wire::parseJson(it->second.value);
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}

void writeReadOnly(FunctionContext& ctx, const std::string& playerId, const char* key, const Json& value) {
    ctx.store.setData(playerId, DataSpace::ReadOnly, key, value.dump(), Permission::Private);
}

// A revenge record: the player's own, else the title's default, else empty.
Json revengeOf(FunctionContext& ctx, const std::string& playerId) {
    // Starting from a complete record lets callers index the three keys without checking that they
    // exist.
    Json r{{"maxTicketCount", 0}, {"currentTicketCount", 0}, {"revengeIDs", Json::array()}};
    std::optional<Json> stored = readOnlyJson(ctx, playerId, kRevengeKey);
    if (!stored) {
        // The title's default is not stored for the player here. It becomes the player's own copy
        // at the first write by UpdateRevengeList or ConsumeRevengeTicket, and later changes to
        // the title data no longer reach that player.
        auto title = ctx.store.titleData({"pvpRevengeData"});
        if (auto it = title.find("pvpRevengeData"); it != title.end())
            if (auto j = wire::parseJson(it->second); j && j->is_object()) stored = j;
    }
    if (!stored) return r;
    // A count that is not an integer stays 0, and a negative one is raised to 0.
    for (const char* k : {"maxTicketCount", "currentTicketCount"})
        if (auto v = stored->find(k); v != stored->end() && v->is_number_integer()) r[k] = std::max(0, v->get<int>());
    if (auto v = stored->find("revengeIDs"); v != stored->end() && v->is_array())
        for (const auto& id : *v)
            if (id.is_string()) r["revengeIDs"].push_back(id);
    return r;
}

// A missing or empty country code falls back to the default, giving "Country_US".
std::string countryBoardOf(FunctionContext& ctx) {
    auto data = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {kCountryKey});
    auto it = data.find(kCountryKey);
    const std::string code = it != data.end() && !it->second.value.empty() ? it->second.value : kDefaultCountry;
    return "Country_" + code;
}

std::string textArg(const Json& args, const char* key) {
    // Arguments that are not an object take the same path as a missing key, so both are refused
    // with the key's name.
    auto it = args.is_object() ? args.find(key) : args.end();
    if (it == args.end() || !it->is_string()) throw FunctionFailure(std::string(key) + " is required");
    return it->get<std::string>();
}

// Stops at 0: a rating of 4 with a loss of 10 becomes 0, not -6.
int moved(int value, int by) { return std::max(0, value + by); }

}  // namespace

void registerArenaFunctions(Server& server) {
    for (const char* stat : {kMasterRatingBoard, "Country_*"}) server.reserveStatistic(stat);
    // A duel's result: once, for the caller's open duel, on the caller's own boards.
    server.registerFunction("OnPVPFinish", [](FunctionContext& ctx, const Json& args) {
        Json duel = openDuelOf(ctx);
        // value() supplies "" for an absent field, so a record without an opponent is refused like
        // one whose opponent is empty.
        if (duel.value("opponent", "").empty() || !duel.value("result", "").empty())
            throw FunctionFailure("no open duel");
        if (textArg(args, "playerId") != ctx.playerId) throw FunctionFailure("a result is the caller's own");
        if (textArg(args, "masterLeaderboardName") != kMasterRatingBoard) throw FunctionFailure("not the master board");
        const std::string category = textArg(args, "leaderboardCategory");
        // The category is used below as the name of the statistic to write, so it must equal the
        // board built from the caller's stored country.
        if (category != countryBoardOf(ctx)) throw FunctionFailure("not the caller's country board");
        const std::string result = textArg(args, "result");
        if (result != "Win" && result != "Lose") throw FunctionFailure("the result is Win or Lose");
        // Taken after the argument checks, so a call with a wrong argument does not use up the
        // claim, and before the writes, so a refused claim moves no rating.
        takeClaim(ctx, RoundClaim::Result);  // once a duel, only once it can have been played
        const int by = result == "Win" ? kRegularWinValue : kRegularLoseValue;
        // A player with no statistic yet counts as 0: a first win gives 15, a first loss leaves 0.
        const int rating = moved(ctx.store.statistic(ctx.playerId, kMasterRatingBoard).value_or(0), by);
        const int points = moved(ctx.store.statistic(ctx.playerId, category).value_or(0), by);
        ctx.store.setStatistic(ctx.playerId, kMasterRatingBoard, rating);
        ctx.store.setStatistic(ctx.playerId, category, points);
        reportDuel(ctx, result);
        return FunctionResult::json(Json{{"MasterLeaderBoardMMR", rating}, {"LeaderboardCategoryPoints", points}});
    });

    // The loser of the caller's last reported duel gets the winner on its list, once.
    server.registerFunction("UpdateRevengeList", [](FunctionContext& ctx, const Json& args) {
        Json duel = openDuelOf(ctx);
        const std::string reported = duel.value("result", "");
        if (reported.empty()) throw FunctionFailure("no reported duel");
        if (textArg(args, "PlayerPlayFabId") != ctx.playerId) throw FunctionFailure("the player is the caller");
        const std::string opponent = textArg(args, "OpponentPlayFabId");
        if (opponent != duel.value("opponent", "")) throw FunctionFailure("not the opponent of the last duel");
        auto won = args.find("didWin");
        if (won == args.end() || !won->is_boolean()) throw FunctionFailure("didWin is required");
        // didWin picks whose list is written below, which may be another player's, so it has to
        // agree with the recorded result.
        if (won->get<bool>() != (reported == "Win")) throw FunctionFailure("didWin is not the reported result");
        const std::string loser = won->get<bool>() ? opponent : ctx.playerId;
        const std::string winner = won->get<bool>() ? ctx.playerId : opponent;
        // This is the loser's record, not necessarily the caller's; its ticket counts are read and
        // written back unchanged along with the list.
        Json list = revengeOf(ctx, loser);
        auto& ids = list["revengeIDs"];
        // A winner already on the list keeps its place: nothing is written and the answer is
        // "added": false.
        const bool present = std::find(ids.begin(), ids.end(), Json(winner)) != ids.end();
        if (!present) {
            // The new id goes to the back and the trimming takes from the front. With 20 ids
            // stored, the 21st pushes out the first; the loop also shortens a stored list that was
            // already too long.
            ids.push_back(winner);
            while (static_cast<int>(ids.size()) > kMaxRevengeIds) ids.erase(ids.begin());
            writeReadOnly(ctx, loser, kRevengeKey, list);
        }
        return FunctionResult::json(Json{{"added", !present}});
    });

    server.registerFunction("GetRevengeData", [](FunctionContext& ctx, const Json&) {
        return FunctionResult::json(revengeOf(ctx, ctx.playerId));
    });

    server.registerFunction("ConsumeRevengeTicket", [](FunctionContext& ctx, const Json&) {
        Json r = revengeOf(ctx, ctx.playerId);
        // revengeOf has made this an integer of at least 0, so get<int>() cannot fail on the type.
        const int count = r["currentTicketCount"].get<int>();
        if (count <= 0) throw FunctionFailure("no revenge ticket left");
        // The answer is the number left: a count of 1 is stored and returned as 0, and the next
        // call is refused.
        r["currentTicketCount"] = count - 1;
        writeReadOnly(ctx, ctx.playerId, kRevengeKey, r);
        return FunctionResult::json(Json(count - 1));
    });

    // A rated player's public details.
    server.registerFunction("GetUserArenaDetails", [](FunctionContext& ctx, const Json& args) {
        const std::string id = textArg(args, "PlayFabId");
        auto rating = ctx.store.statistic(id, kMasterRatingBoard);
        auto player = ctx.store.findPlayer(id);
        // A stored rating of 0 passes this test, since it asks whether a value exists, not whether
        // it is positive.
        if (!rating || !player) throw FunctionFailure("not a rated player");
        auto row = ctx.store.leaderboardAroundPlayer(kMasterRatingBoard, id, 1);
        return FunctionResult::json(Json{{"avatarUrl", player->avatarUrl.value_or("")},
                                         {"playFabId", id},
                                         {"name", player->displayName.value_or("")},
                                         {"mmrWeekly", *rating},
                                         {"mmrMonthly", *rating},
                                         {"position", row.empty() ? 0 : row.front().position},
                                         {"winStreak", 0},
                                         {"winStreakHistorical", 0},
                                         {"level", 1}});
    });

    // Drops the opponent of a duel not yet played, so that the next search draws anew.
    server.registerFunction("PVPReRollEnemy", [](FunctionContext& ctx, const Json&) {
        Json duel = openDuelOf(ctx);
        // The refusal travels in "err" instead of being thrown, so the caller gets a result either
        // way and tells success by an empty text.
        if (duel.value("opponent", "").empty() || !duel.value("result", "").empty())
            return FunctionResult::json(Json{{"err", "no opponent to re-roll"}});
        clearLastOpponent(ctx);
        return FunctionResult::json(Json{{"err", ""}});
    });

    server.registerFunction("ClearLastOpponent", [](FunctionContext& ctx, const Json&) {
        clearLastOpponent(ctx);
        return FunctionResult::json(Json::object());
    });
}

}  // namespace server
