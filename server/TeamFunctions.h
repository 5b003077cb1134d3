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
// The notices of the team's history ("Ann Joined the Team", "... Left the
// Team", "... was kicked from the team") are written here, where the change
// happens; no player may post one.
//
// Team data kept beside the public objects, which no client reads or writes:
// the pending applications with their expiry, the blocked players, and each
// giver's uncounted team gifts (read-only data of the giver).
#include <cstddef>
#include <optional>
#include <string>

#include "server/Server.h"

namespace server {

// The longest chat line in bytes, on the team's channel as in its message store.
inline constexpr std::size_t kMaxChatLine = 500;
// The longest team user name in bytes.
inline constexpr std::size_t kMaxGroupUsernameBytes = 64;

struct TeamFunctionRules {
    int maxMembers = 30;           // a team is full at this many members
    int createPrice = 100;         // coins ("CO") a new team costs
    int applicationDays = 7;       // an application expires after this many days
    std::size_t maxNameLength = 24;
    std::size_t maxDescriptionLength = 300;
    std::size_t maxMessageLength = kMaxChatLine;
    std::size_t maxHistory = 200;  // the message store keeps the newest this many
};

void registerTeamFunctions(Server& server, TeamFunctionRules rules = {});

// Two teams of the seeded rival players, one open and one closed, so that a
// new player's team list has rows; made once (a team of that name stays).
void seedRivalTeams(Server& server);

// Records a life the caller gave to a team mate in the team, so that one
// "AddPlayerHelp" for that team counts it (once).
void recordTeamGift(FunctionContext& ctx, const std::string& groupId);

// A chat record a player sends ({senderName, senderPlayfabId, message,
// messageTimestampstr, islifeRequest}), as the team's channel and its message
// store take it: in the sender's own name (its team user name, and its title
// player id or none), never the notices' sender "adminSend", a line of at most
// maxLine bytes with the words the title does not allow masked; a life-request
// ping carries no name and no line. nullopt (and *why) when refused.
std::optional<Json> checkedChatRecord(Store& store, const std::string& titlePlayerId, const std::string& groupUsername,
                                      const std::string& text, std::size_t maxLine, std::string* why = nullptr);

// The caller's new team user name, checked: 1 to kMaxGroupUsernameBytes
// bytes, no control character, no word the title does not allow, not the
// notices' sender, and no other member of a team of the caller's going by it
// in any case. Throws FunctionFailure otherwise.
std::string checkedGroupUsername(FunctionContext& ctx, const std::string& name);

// A player's text with each word the title does not allow (title data
// "BadWords", any case) replaced by as many '*'.
std::string maskTeamText(Store& store, std::string text);

}  // namespace server
