#pragma once
// The rounds the server knows of, and what a device may claim of them.
//
// A round is played on the device, so the server cannot see it. What it can
// do is hold every claim a device makes of a round (a daily-objective step,
// tournament or team-event stars, a level step, a won round, member stars, a
// duel result) to a round it knows: the duel record that "SetPVPData" opens
// when the opponent search has found an opponent, before play, for won and
// lost rounds alike, is the round's ticket. Each kind of claim is taken once
// per ticket (objective steps up to what one round can count), not sooner
// after the ticket opened than a level can be played, and the rounds claimed
// within any hour stay within what a player can play. A new account holds the
// ticket of its first level, which is played without an opponent search.
//
//   openRound(ctx, opponentId);                          // "SetPVPData"
//   takeClaim(ctx, RoundClaim::Stars);                    // throws FunctionFailure when no round stands behind it
//   const int level = claimLevel(ctx, asked, maxLevel);  // the level the server lets the caller reach
//
// The record lives in the caller's read-only data ("PvPDuel"), which no
// client writes: {"opponent", "result" ("" while open, then "Win" or "Lose"),
// "opened" (server seconds), "taken" {claim: steps}, "recent" [the server
// seconds of the rounds claimed within the last hour], "levelAt" (server
// seconds of the last level step)}.
#include <string>

#include "server/Server.h"

namespace server {

enum class RoundClaim {
    Objective,    // "CompletedSingleObjective": today's task counted one step more
    Stars,        // "addValueToPersonalTournament", "AddScoreToTeamEventAndPlyer": the round's stars
    Level,        // "SetPlayerLevel", "WinRound", the progress record: one level more
    Win,          // "WinRound": the round's experience
    MemberStars,  // "IncreaseStars": the round's stars on the member record
    Result,       // "OnPVPFinish": the duel's result
};

// No level is over sooner after its opponent was found: the matching screen
// settles and waits a second, the count-down takes four, and then come the finds.
inline constexpr int kRoundSecondsAtLeast = 8;
// Rounds an hour holds: a round every 30 s, the level-end screens and the next
// start included, is more than a player keeps up.
inline constexpr int kRoundsPerHour = 120;

// Opens a new round against the opponent; the claims of the one before lapse.
void openRound(FunctionContext& ctx, const std::string& opponent);

// Takes `steps` of the claim from the caller's round, which may give
// stepsPerRound of it in all; refuses (FunctionFailure, nothing written)
// without a round, too soon after it opened, beyond what it gives, or past
// the hour's rounds.
void takeClaim(FunctionContext& ctx, RoundClaim claim, int steps = 1, int stepsPerRound = 1);

// The level the server holds for the caller: the one-based level to play
// next, the higher of the member record's "Level" and the saved progress's
// "LevelReached" + 1.
int storedLevel(FunctionContext& ctx);

// A level the device says the caller has reached (one-based). Up to the
// stored level it stands; above it, it takes the round's level step and is
// held to the stored level + 1; never past maxLevel. Refuses (FunctionFailure)
// a level above the stored one with no round behind it.
int claimLevel(FunctionContext& ctx, int level, int maxLevel);

// The levels of the title's catalogue (title data "LevelCount"); absent or
// unreadable: the widest level any record takes.
int catalogueLevels(FunctionContext& ctx);
inline constexpr int kMostLevels = 100000;

// The caller's duel as the server knows it: {"opponent", "result"}; {} when
// there is none.
Json openDuelOf(FunctionContext& ctx);
// Records the result of the caller's open duel.
void reportDuel(FunctionContext& ctx, const std::string& result);
// Ends the caller's round with no claims left; the hour's rounds still count.
void closeRound(FunctionContext& ctx);

// The first-level round of new accounts and the rule of the saved progress
// ("GameData" in "UpdateUserData": its level is held as claimLevel holds it,
// with the catalogue's end as the limit, and beyond it as far as the pace
// holds: a level for every kRoundSecondsAtLeast since the last level step,
// within the hour's rounds, so that rounds played while the server was out
// of reach still count; a record whose level is not a whole number from 0 up
// is refused).
void registerRoundClaims(Server& server);

}  // namespace server
