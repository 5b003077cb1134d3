#pragma once
// Server functions of the daily event: today's task by the server's UTC day,
// the caller's progress on it, the seconds left of the day and the claim of
// its prize. None takes an argument; the caller is the session's player. The
// tasks are the title data "DailyEventTasks" (a list of {Id, Title, Desc,
// Image, totalTasks}); the task of a day is the entry at the day number
// modulo the list's length, and a day's `objectiveId` is that day number. The
// caller's progress and claim live in its read-only data ("DailyEventProgress").
// Each step is held to a round the server knows of (server/RoundClaims.h).
//
//   server::registerDailyEventFunctions(srv);
#include "server/Server.h"

namespace server {

// The coins a claimed daily task pays: a server rule.
inline constexpr int kDailyEventPrizeCoins = 100;
// The error message of a claim refused because today's prize was paid already.
inline constexpr const char* kDailyEventAlreadyClaimed = "AlreadyClaimed";

void registerDailyEventFunctions(Server& server);

}  // namespace server
