#pragma once
// The rights checks that server functions share. Each check refuses the call
// by throwing FunctionFailure: the reply carries no result and the function's
// changes are rolled back. The caller is always the session's (ctx), never a
// name taken from the arguments. A function states its rule in one line:
//
//   std::string teamId = text(args, "TeamId");
//   requireLeader(ctx, teamId);                          // only the team's leader
//   requireMember(ctx, teamId);                          // any member; gives its role id
//   requireOwner(ctx, offer.value("Owner", ""));         // a record of the caller's own
//   int amount = requireIntIn(args, "Amount", 1, 100);   // a whole number within bounds
//   requireMayActOn(ctx, teamId, memberId);              // a kick or role change of that member
#include <initializer_list>
#include <string>
#include <string_view>

#include "server/Server.h"

namespace server {

// The team role ids.
inline constexpr const char* kLeaderRole = "leader";
inline constexpr const char* kSubLeaderRole = "subLeader";  // the co-leader
inline constexpr const char* kMembersRole = "members";
inline constexpr const char* kAdminsRole = "admins";

// The caller's title player account is a member of the group; returns its role id.
std::string requireMember(const FunctionContext& ctx, const std::string& groupId);
// The caller holds one of the roles in the group; returns the role it holds.
std::string requireRole(const FunctionContext& ctx, const std::string& groupId,
                        std::initializer_list<std::string_view> roleIds);
// The caller is the group's leader.
void requireLeader(const FunctionContext& ctx, const std::string& groupId);
// The caller may act on another member of the group (kick it, change its
// role): the leader on any other member, a co-leader on members and admins
// only; never on itself or on the leader. Returns the member's role.
std::string requireMayActOn(const FunctionContext& ctx, const std::string& groupId, const std::string& memberId);
// The caller owns what names ownerId (its master account id or its title player account id).
void requireOwner(const FunctionContext& ctx, const std::string& ownerId);
// args[key] is a whole number from min to max (both included); returns it.
int requireIntIn(const Json& args, const char* key, int min, int max);

}  // namespace server
