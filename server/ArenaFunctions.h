#pragma once
// Server functions of the arena and the revenge list. The caller is always
// the session's player; a result is taken only for the caller's open duel
// (the opponent "SetPVPData" kept), once; the rating moves by the server's own
// amounts; the revenge lists and tickets are kept in read-only data that the
// client cannot write. A refused call answers without a result and changes
// nothing.
//
//   server::registerArenaFunctions(srv);
#include "server/Server.h"

namespace server {

// Rating changes of a regular win and loss; a rating never goes below 0.
inline constexpr int kRegularWinValue = 15;
inline constexpr int kRegularLoseValue = -10;
// The most players a revenge list holds; the oldest leaves first.
inline constexpr int kMaxRevengeIds = 20;

void registerArenaFunctions(Server& server);

}  // namespace server
