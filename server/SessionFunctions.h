#pragma once
// Server functions of the player's session: the member record kept as
// read-only player data "PlayerData", the round and star awards that change
// it, and the player's country.
//
//   server::registerSessionFunctions(srv);            // default rules
//   server::registerSessionFunctions(srv, rules);     // tests and tools may change them
#include <optional>

#include "server/Server.h"

namespace server {

struct SessionFunctionRules {
    int experiencePerWin = 16;        // experience a won round adds
    int requiredExperienceStep = 32;  // each level needs this much more than the one before
    int maxStarsPerAward = 3;         // one level gives at most three stars
    std::string defaultCountry = "US";  // when the account has no "Country" of its own
};

void registerSessionFunctions(Server& server, SessionFunctionRules rules = {});

// The member record of a new account (level 1, 64 experience to the next level, chat on).
Json newMemberRecord(const std::string& titlePlayerId);

// A bonus-life period record {startTime, endTime, useBonusLife} as the device
// counts it down: the device runs endTime minus startTime from the moment the
// reply arrives, so startTime is the server's now, not the period's first
// second. No end (or one already past) gives a record without a period.
Json bonusLifeRecord(const FunctionContext& ctx, std::optional<DateTime> periodEnd);

}  // namespace server
