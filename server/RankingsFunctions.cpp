#include "server/RankingsFunctions.h"

#include "server/Errors.h"

namespace server {

namespace {

// The caller's record, in its read-only data: the client cannot write it.
constexpr const char* kPvpKey = "PvPUserData";
constexpr const char* kDuelKey = "PvPDuel";

Json pvpRecord(FunctionContext& ctx) {
    Json record{{"vestrileCost", 0}, {"lastOpponentPlayfabID", ""}, {"usedFreeTicket", false}};
    auto data = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {kPvpKey});
    auto it = data.find(kPvpKey);
    if (it == data.end()) return record;
    auto stored = wire::parseJson(it->second.value);
    if (!stored || !stored->is_object()) return record;  // a damaged record reads as none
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

Json openDuelOf(FunctionContext& ctx) {
    auto data = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {kDuelKey});
    auto it = data.find(kDuelKey);
    if (it == data.end()) return Json::object();
    auto duel = wire::parseJson(it->second.value);
    if (!duel || !duel->is_object()) return Json::object();
    Json out = Json::object();
    for (const char* key : {"opponent", "result"})
        if (auto v = duel->find(key); v != duel->end() && v->is_string()) out[key] = *v;
    return out;
}

void storeDuel(FunctionContext& ctx, const Json& duel) {
    ctx.store.setData(ctx.playerId, DataSpace::ReadOnly, kDuelKey, duel.dump(), Permission::Private);
}

void clearLastOpponent(FunctionContext& ctx) {
    Json record = pvpRecord(ctx);
    record["lastOpponentPlayfabID"] = "";
    ctx.store.setData(ctx.playerId, DataSpace::ReadOnly, kPvpKey, record.dump(), Permission::Private);
    storeDuel(ctx, Json::object());
}

void registerRankingsFunctions(Server& server) {
    server.registerFunction("GetPVPData", [](FunctionContext& ctx, const Json&) {
        return FunctionResult::json(pvpRecord(ctx));
    });

    server.registerFunction("SetPVPData", [](FunctionContext& ctx, const Json& args) {
        auto it = args.is_object() ? args.find("lastOpponentPlayfabID") : args.end();
        if (it == args.end() || !it->is_string()) throw FunctionFailure("lastOpponentPlayfabID is required");
        const std::string opponent = it->get<std::string>();
        if (opponent.empty() || opponent == ctx.playerId) throw FunctionFailure("the opponent must be another player");
        if (!ctx.store.statistic(opponent, kMasterRatingBoard))
            throw FunctionFailure("the opponent is not on the rating board");
        Json record = pvpRecord(ctx);
        record["lastOpponentPlayfabID"] = opponent;
        ctx.store.setData(ctx.playerId, DataSpace::ReadOnly, kPvpKey, record.dump(), Permission::Private);
        storeDuel(ctx, Json{{"opponent", opponent}, {"result", ""}});  // a new duel, not yet reported
        return FunctionResult::json(record);
    });
}

}  // namespace server
