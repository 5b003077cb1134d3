#pragma once
// Server functions of the opponent search: the caller's last-opponent record.
// The caller is always the session's player; "SetPVPData" keeps an opponent
// only when it names another player on the master rating board, else it
// answers without a result and changes nothing. The duel it opens is the
// round's ticket (server/RoundClaims.h).
//
//   server::registerRankingsFunctions(srv);
#include <optional>
#include <string>

#include "server/Server.h"

namespace server {

// The statistic of the master rating board.
inline constexpr const char* kMasterRatingBoard = "ArenaMMR";

void registerRankingsFunctions(Server& server);

// The star tournament, the team event and the country and friends boards.
// Periods follow the server's UTC days: a week of kTournamentDaysRunning
// running days, then days off (end time "0", no additions, the team event
// "Not Available Today"). The first accepted addition of a period puts the
// caller into a group of at most kTournamentGroupSize, a new group starting
// with seeded rivals. Each accepted addition counts for every team the caller
// is a member of as well.
inline constexpr int kTournamentDaysRunning = 6;
inline constexpr int kTournamentGroupSize = 10;
inline constexpr int kTeamEventTargetStars = 30;   // the team's goal
inline constexpr int kTeamEventChestCoins = 300;   // the chest, paid once to each member
inline constexpr int kBoardMaxRows = 100;
inline constexpr const char* kNotAvailableToday = "Not Available Today";
void registerTournamentFunctions(Server& server);

// The opponent of the caller's last duel that the server knows ("SetPVPData"), if any.
std::optional<std::string> lastOpponentOf(FunctionContext& ctx);

// Forgets the caller's last opponent and its duel (server/RoundClaims.h: the
// duel is the round's ticket, and it goes with the opponent).
void clearLastOpponent(FunctionContext& ctx);

}  // namespace server
