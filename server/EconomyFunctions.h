#pragma once
// Server functions of the economy: the caller's virtual-currency balances,
// the spends of one currency each, the infinite-life and VIP periods, the
// lives team mates give each other (asks, gifts, received-life messages and
// claims), and the store: its catalogue and the grants of purchases, each
// against an app-store receipt signed with the store's key (granted once per
// transaction). The caller is always the session's player;
// amounts are checked here, and a refused call answers without a result and
// changes nothing.
//
//   server::registerEconomyFunctions(srv, appStore.publicKeyHex());   // no key: every grant refuses
#include "server/Server.h"

namespace server {

void registerEconomyFunctions(Server& server, const std::string& storePublicKeyHex = "");

// The caller's balances as the game reads them: {"response": {code: decimal
// text}} with every one of the ten codes, in the game's order, zero for a
// code the title does not define.
Json balancesReply(FunctionContext& ctx);

// Credits the caller's 24-hour infinite-life tokens ("ConsumeB4" takes one),
// which have no balance code of their own; the store's grants call it.
void creditDayTokens(FunctionContext& ctx, int count);

}  // namespace server
