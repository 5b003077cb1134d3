#pragma once
// Server functions of the economy: the caller's virtual-currency balances,
// the spends of one currency each, the infinite-life and VIP periods, the
// lives team mates give each other (asks, gifts, received-life messages and
// claims), the store: its catalogue and the grants of purchases, each against
// an app-store receipt signed with the store's key (granted once per
// transaction), the daily spin wheel and the inbox of gifts. The caller is
// always the session's player; amounts and prizes are the server's, and a
// refused call answers without a result and changes nothing.
//
//   server::registerEconomyFunctions(srv, appStore.publicKeyHex());   // no key: every grant refuses
//   server::registerEconomyFunctions(srv, {.spinSeed = 7});           // tests fix the draws
#include <cstdint>
#include <optional>
#include <string>

#include "server/Server.h"

namespace server {

struct EconomyFunctionRules {
    std::string storePublicKeyHex{};        // the app store's receipt key; empty: every grant refuses
    std::optional<std::uint64_t> spinSeed{};  // the wheel's draws; unset: a random seed
};

void registerEconomyFunctions(Server& server, EconomyFunctionRules rules = {});

inline void registerEconomyFunctions(Server& server, const std::string& storePublicKeyHex) {
    registerEconomyFunctions(server, EconomyFunctionRules{.storePublicKeyHex = storePublicKeyHex});
}

// Spins a day: "SW" comes back up to this many from the server day (UTC)
// after it fell below it.
inline constexpr int kDailySpins = 5;

// Puts a gift into the player's inbox and returns its instance id. Gifts come
// from server code only (the welcome gift of a new account, ...); no server
// function adds one. `gift` holds "Name", "Message", "Description" and
// "items" ([{"itemId", "itemName", "number"}]).
std::string addGift(Store& store, const std::string& playerId, const Json& gift, DateTime now);

// The caller's balances as the game reads them: {"response": {code: decimal
// text}} with every one of the ten codes, in the game's order, zero for a
// code the title does not define.
Json balancesReply(FunctionContext& ctx);

// Credits the caller's 24-hour infinite-life tokens ("ConsumeB4" takes one),
// which have no balance code of their own; the store's grants call it.
void creditDayTokens(FunctionContext& ctx, int count);

}  // namespace server
