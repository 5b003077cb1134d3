/*
 * Checks the caller's stored team role, its ids and its arguments, and answers a breach with
 * FunctionFailure. The role checks build on one another: requireMember looks the role up,
 * requireRole holds it against a list, and requireLeader and requireMayActOn pass in their own
 * lists.
 */
#include "server/Rights.h"

#include <algorithm>

namespace server {

std::string requireMember(const FunctionContext& ctx, const std::string& groupId) {
    // An empty id is refused without asking the store.
    auto role = groupId.empty() ? std::nullopt : ctx.store.memberRole(groupId, ctx.titlePlayerId);
    if (!role) throw FunctionFailure("the caller is not a member of the team");
    return *role;
}

std::string requireRole(const FunctionContext& ctx, const std::string& groupId,
                        std::initializer_list<std::string_view> roleIds) {
    std::string role = requireMember(ctx, groupId);
    if (std::find(roleIds.begin(), roleIds.end(), role) == roleIds.end())
        throw FunctionFailure("the caller's role may not do this");
    return role;
}

void requireLeader(const FunctionContext& ctx, const std::string& groupId) { requireRole(ctx, groupId, {kLeaderRole}); }

std::string requireMayActOn(const FunctionContext& ctx, const std::string& groupId, const std::string& memberId) {
    const std::string mine = requireRole(ctx, groupId, {kLeaderRole, kSubLeaderRole});
    if (memberId == ctx.titlePlayerId) throw FunctionFailure("a member does not act on itself");
    auto theirs = ctx.store.memberRole(groupId, memberId);
    if (!theirs) throw FunctionFailure("that player is not a member");
    if (*theirs == kLeaderRole) throw FunctionFailure("no one acts on the leader");
    // The leader's role was ruled out above, so this bars a co-leader from another co-leader and
    // from roles beyond the named ids, while the leader may act on those.
    if (mine == kSubLeaderRole && *theirs != kMembersRole && *theirs != kAdminsRole)
        throw FunctionFailure("a co-leader acts only on members and admins");
    return *theirs;
}

void requireOwner(const FunctionContext& ctx, const std::string& ownerId) {
    // A record without an owner belongs to no one, even to a caller with an empty id.
    if (ownerId.empty() || (ownerId != ctx.playerId && ownerId != ctx.titlePlayerId))
        throw FunctionFailure("the caller does not own this");
}

int requireIntIn(const Json& args, const char* key, int min, int max) {
    auto it = args.is_object() ? args.find(key) : args.end();
    if (it == args.end() || !it->is_number_integer()) throw FunctionFailure(std::string(key) + " must be a whole number");
    // Read wide first: a value past the int range is out of range, not wrapped.
    auto value = it->get<long long>();
    if (value < min || value > max) throw FunctionFailure(std::string(key) + " is out of range");
    // The bounds are ints, so nothing is lost in narrowing.
    return static_cast<int>(value);
}

}  // namespace server
