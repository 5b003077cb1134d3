#pragma once
// Server functions of the teams: the team lists and information, creation,
// joining and applying, applications, roles, kicks (which block), leaving,
// the team's data objects ("Members", "Applications", "GroupInformation"),
// helps, the member level, and the team's message store. The caller is always
// the session's player; every right (member, role, leader, blocked, full,
// required level, open or closed) is checked here, and a refused call answers
// without a result and changes nothing.
//
//   server::registerTeamFunctions(srv);
//
// Team data kept beside the public objects, which no client reads or writes:
// the pending applications with their expiry, the blocked players, and each
// giver's uncounted team gifts (read-only data of the giver).
#include <string>

#include "server/Server.h"

namespace server {

struct TeamFunctionRules {
    int maxMembers = 30;           // a team is full at this many members
    int createPrice = 100;         // coins ("CO") a new team costs
    int applicationDays = 7;       // an application expires after this many days
    std::size_t maxNameLength = 24;
    std::size_t maxDescriptionLength = 300;
    std::size_t maxMessageLength = 500;
    std::size_t maxHistory = 200;  // the message store keeps the newest this many
};

void registerTeamFunctions(Server& server, TeamFunctionRules rules = {});

// Two teams of the seeded rival players, one open and one closed, so that a
// new player's team list has rows; made once (a team of that name stays).
void seedRivalTeams(Server& server);

// Records a life the caller gave to a team mate in the team, so that one
// "AddPlayerHelp" for that team counts it (once).
void recordTeamGift(FunctionContext& ctx, const std::string& groupId);

// A player's text with each word the title does not allow (title data
// "BadWords", any case) replaced by as many '*'.
std::string maskTeamText(Store& store, std::string text);

}  // namespace server
