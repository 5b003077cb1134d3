#pragma once
// Server functions of the economy: the caller's virtual-currency balances,
// the spends of one currency each, the infinite-life periods, and the lives
// team mates give each other (asks, gifts, received-life messages and claims). The caller is always the session's player;
// amounts are checked here, and a refused call answers without a result and
// changes nothing.
//
//   server::registerEconomyFunctions(srv);
#include "server/Server.h"

namespace server {

void registerEconomyFunctions(Server& server);

// The caller's balances as the game reads them: {"response": {code: decimal
// text}} with every one of the ten codes, in the game's order, zero for a
// code the title does not define.
Json balancesReply(FunctionContext& ctx);

// Credits the caller's 24-hour infinite-life tokens ("ConsumeB4" takes one),
// which have no balance code of their own; the store's grants call it.
void creditDayTokens(FunctionContext& ctx, int count);

}  // namespace server
