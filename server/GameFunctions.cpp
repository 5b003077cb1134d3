/*
 * Hands one server to each group's registration in turn, passing the store key to the economy
 * functions alone, and seeds the rival teams last because that step relies on the title seed's
 * players being there already.
 */
#include "server/GameFunctions.h"

#include "server/ArenaFunctions.h"
#include "server/DailyEventFunctions.h"
#include "server/EconomyFunctions.h"
#include "server/RankingsFunctions.h"
#include "server/RoundClaims.h"
#include "server/SessionFunctions.h"
#include "server/TeamFunctions.h"

namespace server {

void registerGameFunctions(Server& server, const std::string& storePublicKeyHex) {
    registerSessionFunctions(server);
    registerEconomyFunctions(server, storePublicKeyHex);
    registerDailyEventFunctions(server);
    registerRankingsFunctions(server);
    registerTournamentFunctions(server);
    registerTeamFunctions(server);
    registerArenaFunctions(server);
    registerRoundClaims(server);
    seedRivalTeams(server);  // after the title seed's players
}

}  // namespace server
