#pragma once
// Server functions of the opponent search: the caller's last-opponent record.
// The caller is always the session's player; "SetPVPData" keeps an opponent
// only when it names another player on the master rating board, else it
// answers without a result and changes nothing.
//
//   server::registerRankingsFunctions(srv);
#include <optional>
#include <string>

#include "server/Server.h"

namespace server {

// The statistic of the master rating board.
inline constexpr const char* kMasterRatingBoard = "ArenaMMR";

void registerRankingsFunctions(Server& server);

// The opponent of the caller's last duel that the server knows ("SetPVPData"), if any.
std::optional<std::string> lastOpponentOf(FunctionContext& ctx);

// The caller's last duel as the server knows it: {"opponent": id, "result":
// "" while open, then "Win" or "Lose"}; {} when there is none. Read-only data.
Json openDuelOf(FunctionContext& ctx);
void storeDuel(FunctionContext& ctx, const Json& duel);
// Forgets the caller's last opponent and its duel.
void clearLastOpponent(FunctionContext& ctx);

}  // namespace server
