/*
 * Registers the functions through which players find, create, join, run and leave teams, and
 * offers the checks for chat lines, team user names and gifts. A call reads its arguments, tests
 * the caller's standing, then reads and rewrites team objects in the store; a refusal is thrown as
 * FunctionFailure. A team's state lies in several places that must change together: the member
 * list with its roles, the "Members" rows, the applications, and a message store under the team's
 * own id. join and removeFromTeam keep these in step. Rows are built from the server's member
 * records, and a gift must be recorded with recordTeamGift before AddPlayerHelp can count it.
 */
#include "server/TeamFunctions.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/badwords/BadWords.h"
#include "server/Errors.h"
#include "server/Rights.h"
#include "server/RoundClaims.h"
#include "server/SessionFunctions.h"

namespace server {

namespace {

constexpr const char* kTitleAccountType = "title_player_account";
constexpr const char* kMasterAccountType = "master_player_account";
constexpr const char* kGroupType = "group";

// Public data objects of a team, and the server's own beside them.
constexpr const char* kMembersObject = "Members";
constexpr const char* kApplicationsObject = "Applications";
constexpr const char* kInformationObject = "GroupInformation";
// Kept apart from "Applications": this list decides whether an application exists and when it
// ends, while "Applications" holds the rows that are shown. GetSpecifiedDataObjectForTheGroup does
// not hand out this object or "Blocked".
constexpr const char* kPendingObject = "PendingApplications";  // [{Id, Master, Expires}]
constexpr const char* kBlockedObject = "Blocked";              // [title player account id]
constexpr const char* kWeeklyObject = "WeeklyEnergies";

constexpr const char* kMemberRecordKey = "PlayerData";   // the member record (session functions)
// Raised by recordTeamGift and lowered by AddPlayerHelp; both must use the same key and the same
// shape.
constexpr const char* kGiftsKey = "UncountedTeamGifts";  // {group id: gifts not yet counted}
constexpr const char* kMessagesKey = "Messages";         // the message store's history
constexpr const char* kBadWordsKey = "BadWords";         // title data: the words names and messages may not hold
constexpr const char* kTitleIdKey = "TitleId";           // title data: the title's own account in member lists
constexpr const char* kCreateCurrency = "CO";
constexpr const char* kSystemSender = "adminSend";       // the sender of the team's notices: server code only
// Bounds the level a team may ask for and also the level a player may claim in SetPlayerLevel, so
// a required level stays within what can be claimed.
constexpr int kMaxRequiredLevel = 100000;

// The role set given to a new team, shared by CreateGroup, CreateRequiredRolesOnGroupCreation and
// seedRivalTeams. The first text is the id that members store, the second the label that roleName
// and allMembers show. A role missing here would leave its members out of allMembers, which walks
// the team's roles.
const std::pair<const char*, const char*> kRoles[] = {
    {kAdminsRole, "Administrators"}, {kLeaderRole, "Leader"}, {kSubLeaderRole, "Co-Leader"}, {kMembersRole, "Members"}};

// ---- arguments ----

std::string text(const Json& args, const char* key) {
    auto it = args.is_object() ? args.find(key) : args.end();
    if (it == args.end() || !it->is_string()) throw FunctionFailure(std::string(key) + " must be a text");
    return it->get<std::string>();
}

// Takes a JSON boolean and nothing else; 1 or "true" is refused rather than converted.
bool flag(const Json& args, const char* key) {
    auto it = args.is_object() ? args.find(key) : args.end();
    if (it == args.end() || !it->is_boolean()) throw FunctionFailure(std::string(key) + " must be true or false");
    return it->get<bool>();
}

// Lenient counterpart of text() and flag() for stored data: a missing or non-integer value gives
// def instead of a failure, so an old or damaged record can still be read. A level stored as "12"
// (a text) reads as def.
int intField(const Json& j, const char* key, int def) {
    auto it = j.is_object() ? j.find(key) : j.end();
    return it != j.end() && it->is_number_integer() ? it->get<int>() : def;
}

// Lenient in the same way as intField. It also accepts a j that is no object, which lets loops
// over stored arrays skip odd entries without a test of their own.
std::string textField(const Json& j, const char* key, const std::string& def = "") {
    auto it = j.is_object() ? j.find(key) : j.end();
    return it != j.end() && it->is_string() ? it->get<std::string>() : def;
}

// ---- players and their member records ----

Player playerByTitle(FunctionContext& ctx, const std::string& titlePlayerId) {
    auto p = titlePlayerId.empty() ? std::nullopt : ctx.store.findPlayerByTitleId(titlePlayerId);
    if (!p) throw FunctionFailure("no such player");
    return *p;
}

// Builds a complete record: the defaults of newMemberRecord first, then the stored fields laid
// over them. A player without a stored record, or with one that does not parse, gets the defaults,
// so callers need no case for a missing record.
Json memberRecord(Store& store, const std::string& playerId, const std::string& titlePlayerId) {
    Json member = newMemberRecord(titlePlayerId);
    auto data = store.getData(playerId, DataSpace::ReadOnly, {kMemberRecordKey});
    if (auto it = data.find(kMemberRecordKey); it != data.end()) {
        auto parsed = Json::parse(it->second.value, nullptr, false);
        // update replaces whole top-level fields and does not merge inside them; defaults survive
        // just for the keys that the stored record lacks.
        if (parsed.is_object()) member.update(parsed);
    }
    // Set after the merge so that an ID inside the stored data cannot win. putRow finds rows by
    // this field, and its callers look the row up again by the same id.
    member["ID"] = titlePlayerId;
    return member;
}

// Fills in the two ids and nothing else. That is enough for join, removeFromTeam and
// groupUsernameOf, which read no other field; code that needs the display name must load the
// player from the store.
Player callerPlayer(const FunctionContext& ctx) {
    Player p;
    p.playerId = ctx.playerId;
    p.titlePlayerId = ctx.titlePlayerId;
    return p;
}

Json callerRecord(FunctionContext& ctx) { return memberRecord(ctx.store, ctx.playerId, ctx.titlePlayerId); }

// Replaces the whole stored record. Callers therefore start from callerRecord, change the one
// field they mean to and pass the result back; a record built from scratch would drop the player's
// other fields.
void storeMemberRecord(Store& store, const std::string& playerId, const Json& member) {
    store.setData(playerId, DataSpace::ReadOnly, kMemberRecordKey, member.dump(), Permission::Public);
}

// ---- bad words ----

badwords::Filter titleFilter(Store& store) {
    badwords::Filter filter;
    auto data = store.titleData({kBadWordsKey});
    if (auto it = data.find(kBadWordsKey); it != data.end()) {
        auto words = Json::parse(it->second, nullptr, false);
        std::vector<std::string> list;
        if (words.is_array())
            for (auto& w : words)
                if (w.is_string()) list.push_back(w.get<std::string>());
        filter.addWords(list);
    }
    return filter;
}

// Used where a name is refused outright; descriptions and chat lines are masked instead, by
// maskTeamText.
bool hasBadWord(FunctionContext& ctx, const std::string& s) { return !titleFilter(ctx.store).find(s).empty(); }

// Changes one byte at a time, so the result has the same length and the same offsets as the input.
// maskTeamText depends on that: it searches the lowered copy and writes at the same position in
// the original.
std::string lower(std::string s) {
    // The cast to unsigned char is required: std::tolower is undefined for negative values, which
    // bytes of UTF-8 text give where char is signed.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string masked(FunctionContext& ctx, const std::string& s) { return maskTeamText(ctx.store, s); }


// ---- teams ----

GroupInfo team(FunctionContext& ctx, const std::string& groupId) {
    auto g = groupId.empty() ? std::nullopt : ctx.store.findGroup(groupId);
    if (!g) throw FunctionFailure("no such team");
    return *g;
}

Json groupRecord(const GroupInfo& g) {
    return Json{{"Id", g.groupId}, {"Type", kGroupType}, {"TypeString", kGroupType}, {"GroupName", g.groupName}};
}

// Falls back to the id itself when the team has no such role, so an empty role id gives an empty
// name.
std::string roleName(FunctionContext& ctx, const std::string& groupId, const std::string& roleId) {
    for (auto& r : ctx.store.roles(groupId))
        if (r.roleId == roleId) return r.roleName;
    return roleId;
}

// Gives an empty array for a missing object or one of another shape, so callers can loop and
// append without a test. What comes back is a copy; a change counts once it is written with
// setGroupObject.
Json array(FunctionContext& ctx, const std::string& groupId, const char* key) {
    auto v = ctx.store.groupObject(groupId, key);
    return v && v->is_array() ? *v : Json::array();
}

// Returns an object that has the four fields with the right types, whatever is stored. Callers
// rely on it when they call get<bool>() on isOpen without a check. For a team without a stored
// object it yields the defaults, which is how CreateGroup and AddObjectInGroup get their first
// value.
Json information(FunctionContext& ctx, const std::string& groupId) {
    Json info{{"ImageId", "0"}, {"Description", ""}, {"RequiredLevel", 0}, {"isOpen", true}};
    if (auto v = ctx.store.groupObject(groupId, kInformationObject); v && v->is_object()) {
        // Fields are taken over one by one, so a single value of the wrong type falls back to its
        // default and does not discard the others.
        if (auto it = v->find("ImageId"); it != v->end() && it->is_string()) info["ImageId"] = *it;
        if (auto it = v->find("Description"); it != v->end() && it->is_string()) info["Description"] = *it;
        if (auto it = v->find("RequiredLevel"); it != v->end() && it->is_number_integer()) info["RequiredLevel"] = *it;
        if (auto it = v->find("isOpen"); it != v->end() && it->is_boolean()) info["isOpen"] = *it;
    }
    return info;
}

// Membership is asked of the store's groups and not of the "Members" rows, since the rows are a
// display copy.
bool inAnyTeam(FunctionContext& ctx, const std::string& titlePlayerId) {
    return !ctx.store.groupsOf(titlePlayerId).empty();
}

bool contains(const Json& list, const std::string& id) {
    for (auto& v : list)
        if (v.is_string() && v.get<std::string>() == id) return true;
    return false;
}

bool isBlocked(FunctionContext& ctx, const std::string& groupId, const std::string& titlePlayerId) {
    return contains(array(ctx, groupId, kBlockedObject), titlePlayerId);
}

// ---- rows of "Members" and "Applications" ----

Json rowFor(const Json& member, int helps) {
    return Json{{"ID", textField(member, "ID")},
                {"Level", "Level:" + std::to_string(intField(member, "Level", 1))},
                {"GroupUsername", textField(member, "GroupUsername")},
                {"TotalHelps", helps}};
}

// Returns a copy of the first row with the id; changing it does not change rows.
std::optional<Json> findRow(const Json& rows, const std::string& id) {
    for (auto& r : rows)
        if (r.is_object() && textField(r, "ID") == id) return r;
    return std::nullopt;
}

// Drops every row of the id, duplicates included, and keeps entries that are not objects as they
// are.
Json withoutRow(const Json& rows, const std::string& id) {
    Json out = Json::array();
    for (auto& r : rows)
        if (!r.is_object() || textField(r, "ID") != id) out.push_back(r);
    return out;
}

// Writes a member's row from the server's records, keeping the helps counted
// (plus extraHelps), in the place of its first row; later rows of the id go.
int putRow(FunctionContext& ctx, const std::string& groupId, const char* key, const Json& member, int extraHelps = 0) {
    const std::string id = textField(member, "ID");
    Json rows = array(ctx, groupId, key);
    // The count comes from the first row of the id, and later duplicates are not added to it. With
    // rows A:3, B:1, A:2 and extraHelps 1 for A, helps is 3 + 1 = 4 and the stored result is A:4,
    // B:1. A player without a row starts at 0 + extraHelps.
    const int helps = intField(findRow(rows, id).value_or(Json::object()), "TotalHelps", 0) + extraHelps;
    Json out = Json::array();
    bool placed = false;
    for (auto& r : rows) {
        if (r.is_object() && textField(r, "ID") == id) {
            if (!placed) out.push_back(rowFor(member, helps));
            placed = true;
        } else {
            out.push_back(r);
        }
    }
    // A player without a row is appended at the end, so the existing order is kept.
    if (!placed) out.push_back(rowFor(member, helps));
    ctx.store.setGroupObject(groupId, key, out);
    return helps;
}

// Writes the object back even if no row matched, so a missing object exists as an array
// afterwards.
void dropRow(FunctionContext& ctx, const std::string& groupId, const char* key, const std::string& id) {
    ctx.store.setGroupObject(groupId, key, withoutRow(array(ctx, groupId, key), id));
}

// ---- applications ----

// The unexpired application of a player, if any.
std::optional<Json> pendingOf(FunctionContext& ctx, const std::string& groupId, const std::string& titlePlayerId) {
    for (auto& a : array(ctx, groupId, kPendingObject)) {
        if (textField(a, "Id") != titlePlayerId) continue;
        auto expires = DateTime::parse(textField(a, "Expires"));
        if (expires && *expires > ctx.now) return a;
    }
    return std::nullopt;
}

// Clears both traces of an application, the pending entry and the shown row, so neither outlives
// the other. It takes out expired entries too, and does nothing harmful for a player who has none.
void dropApplication(FunctionContext& ctx, const std::string& groupId, const std::string& titlePlayerId) {
    Json out = Json::array();
    for (auto& a : array(ctx, groupId, kPendingObject))
        if (textField(a, "Id") != titlePlayerId) out.push_back(a);
    ctx.store.setGroupObject(groupId, kPendingObject, out);
    dropRow(ctx, groupId, kApplicationsObject, titlePlayerId);
}

// Turns a pending entry into the nested form that ListApplicationsForThisGroup answers with. The
// player appears under two ids: the title account as the entity's key and the player id, stored as
// "Master", in the lineage.
Json applicationRecord(const GroupInfo& g, const Json& a) {
    const std::string id = textField(a, "Id");
    Json key{{"Id", id}, {"Type", kTitleAccountType}, {"TypeString", kTitleAccountType}};
    Json lineage{{"master_player_account",
                  {{"Id", textField(a, "Master")}, {"Type", kMasterAccountType}, {"TypeString", kMasterAccountType}}}};
    return Json{{"Group", groupRecord(g)}, {"Entity", {{"Key", key}, {"Lineage", lineage}}}, {"Expires", textField(a, "Expires")}};
}

// ---- the message store ----

void grantStore(FunctionContext& ctx, const std::string& groupId, const std::string& playerId) {
    if (!ctx.store.sharedGroupExists(groupId)) ctx.store.createSharedGroup(groupId);
    ctx.store.addSharedGroupMember(groupId, playerId);
}

// Accepts a team that has no message store yet: there is then no access to take away.
void revokeStore(FunctionContext& ctx, const std::string& groupId, const std::string& playerId) {
    if (ctx.store.sharedGroupExists(groupId)) ctx.store.removeSharedGroupMember(groupId, playerId);
}

// Access rests on the store's own member list, not on the caller's team role. That is why join has
// to grant it and removeFromTeam has to revoke it.
void requireStoreMember(FunctionContext& ctx, const std::string& groupId) {
    if (groupId.empty() || !ctx.store.sharedGroupExists(groupId)) throw FunctionFailure("no such message store");
    auto members = ctx.store.sharedGroupMembers(groupId);
    if (std::find(members.begin(), members.end(), ctx.playerId) == members.end())
        throw FunctionFailure("the caller may not use this message store");
}

// Missing or unreadable data reads as an empty history, so the next append starts a new list
// rather than failing.
Json history(FunctionContext& ctx, const std::string& groupId) {
    auto data = ctx.store.sharedGroupData(groupId, {kMessagesKey});
    auto it = data.find(kMessagesKey);
    Json list = it != data.end() ? Json::parse(it->second, nullptr, false) : Json::array();
    return list.is_array() ? list : Json::array();
}

// Appends a record to the team's history, which keeps its newest maxHistory.
void appendToHistory(FunctionContext& ctx, const TeamFunctionRules& rules, const std::string& groupId, const Json& record) {
    Json list = history(ctx, groupId);
    // Appending comes first and trimming second, so the new record counts towards the limit. With
    // maxHistory 50 and 50 stored records the list grows to 51 and the oldest goes. The loop also
    // brings a longer list down if the limit has been lowered.
    list.push_back(record);
    while (list.size() > rules.maxHistory) list.erase(list.begin());
    ctx.store.setSharedGroupData(groupId, kMessagesKey, list.dump());
}

// A notice of the team ("Ann Joined the Team"), written by the server where
// the change happens; no player writes one.
void postNotice(FunctionContext& ctx, const TeamFunctionRules& rules, const std::string& groupId, const std::string& text) {
    if (!ctx.store.sharedGroupExists(groupId)) return;  // the last member left: no team, no history
    // Has the same five fields as a record from checkedChatRecord, so readers of the history meet
    // one shape. What marks it as a notice is the sender's name, which checkedChatRecord refuses
    // in chat lines and checkedGroupUsername refuses as a player's name.
    appendToHistory(ctx, rules, groupId,
                    Json{{"senderName", kSystemSender}, {"senderPlayfabId", ""}, {"message", text},
                         {"messageTimestampstr", ctx.now.text()}, {"islifeRequest", false}});
}

std::string groupUsernameOf(Store& store, const Player& who) {
    return textField(memberRecord(store, who.playerId, who.titlePlayerId), "GroupUsername");
}

// ---- team user names ----

bool hasControlCharacter(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) return true;
        // U+0080 to U+009F, the second block of control characters, in UTF-8.
        if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9f) return true;
    }
    return false;
}

// Whether another member of the team goes by the name, in any case, by its
// record or by its row of "Members".
bool nameTakenIn(FunctionContext& ctx, const std::string& groupId, const std::string& titlePlayerId,
                 const std::string& name) {
    const std::string wanted = lower(name);
    // Read once before the loop, as the same rows serve for every member.
    const Json rows = array(ctx, groupId, kMembersObject);
    for (auto& m : ctx.store.members(groupId)) {
        // The player's own entry is skipped, so changing "ann" to "Ann" is not a clash with
        // itself.
        if (m.entityId == titlePlayerId) continue;
        // Record and row are both compared because they can differ: a row changes when it is
        // rewritten, not when the record does, and seedRivalTeams writes names into rows without
        // writing a record. The name must not be empty, or it would match a member who has none;
        // both callers see to that.
        auto p = ctx.store.findPlayerByTitleId(m.entityId);
        if (p && lower(groupUsernameOf(ctx.store, *p)) == wanted) return true;
        auto row = findRow(rows, m.entityId);
        if (row && lower(textField(*row, "GroupUsername")) == wanted) return true;
    }
    return false;
}

// A player with a team user name joins a team where no one else goes by it.
void requireNameFreeIn(FunctionContext& ctx, const std::string& groupId, const Player& who) {
    const std::string name = groupUsernameOf(ctx.store, who);
    if (!name.empty() && nameTakenIn(ctx, groupId, who.titlePlayerId, name))
        throw FunctionFailure("another member of the team goes by that team user name");
}

// ---- membership changes ----

// Adds the caller to a team it may join now: in no team, not blocked, at
// the required level, the team under its cap.
void requireMayJoin(FunctionContext& ctx, const TeamFunctionRules& rules, const std::string& groupId) {
    // Comes first so that a wrong id is reported as such and the later checks can rely on the
    // team. Nothing is written in this method; AddMemberToOpenGroup and ApplyToGroup call it
    // before testing whether the team is open.
    team(ctx, groupId);
    if (inAnyTeam(ctx, ctx.titlePlayerId)) throw FunctionFailure("the caller is in a team already");
    if (isBlocked(ctx, groupId, ctx.titlePlayerId)) throw FunctionFailure("the caller is blocked from this team");
    // A level equal to the required one is enough: 10 against 10 passes, 9 against 10 is refused.
    // A record without a level counts as level 1.
    if (intField(callerRecord(ctx), "Level", 1) < intField(information(ctx, groupId), "RequiredLevel", 0))
        throw FunctionFailure("the caller's level is below the team's required level");
    // Tests the size before the addition: with maxMembers 30, a team of 29 takes one more and a
    // team of 30 refuses.
    if (static_cast<int>(ctx.store.members(groupId).size()) >= rules.maxMembers) throw FunctionFailure("the team is full");
    requireNameFreeIn(ctx, groupId, callerPlayer(ctx));
}

// Makes the three changes of a membership: the role in the store, the row and the message store
// access. It checks nothing itself, so callers must have tested block, cap and name before. A new
// member enters with the plain member role.
void join(FunctionContext& ctx, const std::string& groupId, const Player& who) {
    ctx.store.addMember(groupId, who.titlePlayerId, kMembersRole);
    putRow(ctx, groupId, kMembersObject, memberRecord(ctx.store, who.playerId, who.titlePlayerId));
    grantStore(ctx, groupId, who.playerId);
}

// Takes a member out of the team: its row, its store access; a leaving
// leader hands the lead on, and the last one out removes the team.
void removeFromTeam(FunctionContext& ctx, const std::string& groupId, const Player& who) {
    // Has to be read before removeMember, since the role is gone once the player is out.
    const bool wasLeader = ctx.store.memberRole(groupId, who.titlePlayerId) == std::optional<std::string>(kLeaderRole);
    ctx.store.removeMember(groupId, who.titlePlayerId);
    dropRow(ctx, groupId, kMembersObject, who.titlePlayerId);
    revokeStore(ctx, groupId, who.playerId);
    // Fetched after the removal, so the leaving player can be neither counted nor picked as the
    // next leader.
    auto rest = ctx.store.members(groupId);
    // The message store goes with the team; its id belongs to that team, and its history would
    // have no reader left.
    if (rest.empty()) {
        ctx.store.deleteGroup(groupId);
        if (ctx.store.sharedGroupExists(groupId)) ctx.store.deleteSharedGroup(groupId);
        return;
    }
    if (!wasLeader) return;
    // The co-leader first, then an admin, then the longest-standing member.
    for (const char* role : {kSubLeaderRole, kAdminsRole, kMembersRole})
        for (auto& m : rest)
            if (m.roleId == role) {
                // Roles form the outer loop, so a co-leader is found before an admin wherever they
                // stand in the list; within a role the first in the store's order is taken. From a
                // plain member, an admin and a co-leader in that order, the co-leader gets the
                // lead. The return keeps it to one leader.
                ctx.store.setMemberRole(groupId, m.entityId, kLeaderRole);
                return;
            }
}

// Lists a player's teams with the single role the player has in each. A team without a stored role
// for the player is still listed, with an empty role id and name.
Json membershipsOf(FunctionContext& ctx, const std::string& titlePlayerId) {
    Json groups = Json::array();
    for (auto& g : ctx.store.groupsOf(titlePlayerId)) {
        const std::string role = ctx.store.memberRole(g.groupId, titlePlayerId).value_or("");
        groups.push_back(Json{{"GroupName", g.groupName},
                              {"Group", groupRecord(g)},
                              {"ProfileVersion", 0},
                              {"Roles", Json::array({Json{{"RoleName", roleName(ctx, g.groupId, role)}, {"RoleId", role}}})}});
    }
    return Json{{"Groups", groups}};
}

// An empty stored value is treated like a missing one, so the title's entry in member lists has an
// id in either case.
std::string titleAccountId(FunctionContext& ctx) {
    auto data = ctx.store.titleData({kTitleIdKey});
    auto it = data.find(kTitleIdKey);
    return it != data.end() && !it->second.empty() ? it->second : "title";
}

// One entry per role; the title's own account stands among the admins, as
// the hosted back-end lists the account that made the group.
Json allMembers(FunctionContext& ctx, const std::string& groupId) {
    // Loaded once and then filtered per role below, rather than asked of the store for each role.
    auto members = ctx.store.members(groupId);
    Json out = Json::array();
    for (auto& r : ctx.store.roles(groupId)) {
        Json list = Json::array();
        // This entry is made up for the answer and is not a member in the store, so the cap and
        // the member count of GetGroupInformation do not include it.
        if (r.roleId == kAdminsRole) {
            const std::string title = titleAccountId(ctx);
            list.push_back(Json{{"Key", {{"Id", title}, {"Type", "title"}, {"TypeString", "title"}}},
                                {"Lineage", {{"master_player_account", {{"Id", ""}, {"Type", ""}, {"TypeString", ""}}}}},
                                {"playerData", newMemberRecord(title)}});
        }
        for (auto& m : members) {
            if (m.roleId != r.roleId) continue;
            auto p = ctx.store.findPlayerByTitleId(m.entityId);
            // A member for whom the store finds no player still gets an entry, with an empty
            // master id, so the list stays as long as the member list.
            const std::string master = p ? p->playerId : "";
            list.push_back(Json{
                {"Key", {{"Id", m.entityId}, {"Type", kTitleAccountType}, {"TypeString", kTitleAccountType}}},
                {"Lineage", {{"master_player_account", {{"Id", master}, {"Type", kMasterAccountType}, {"TypeString", kMasterAccountType}}}}},
                {"playerData", memberRecord(ctx.store, master, m.entityId)}});
        }
        out.push_back(Json{{"RoleName", r.roleName}, {"RoleId", r.roleId}, {"Members", list}});
    }
    return Json{{"Members", out}};
}

// Shared by creation and renaming. Length is measured in bytes, so accented letters use up more
// than one. The cheap tests stand before those that read the store, and the name comes back
// unchanged.
std::string checkedTeamName(FunctionContext& ctx, const TeamFunctionRules& rules, const std::string& name) {
    if (name.empty()) throw FunctionFailure("the team name is empty");
    if (name.size() > rules.maxNameLength) throw FunctionFailure("the team name is too long");
    for (unsigned char c : name)
        if (std::iscntrl(c)) throw FunctionFailure("the team name holds a control character");
    if (hasBadWord(ctx, name)) throw FunctionFailure("the team name holds a word that is not allowed");
    if (ctx.store.findGroupByName(name)) throw FunctionFailure("the team name is taken");
    return name;
}

// A "GroupInformation" object from a client's values, checked.
Json checkedInformation(FunctionContext& ctx, const TeamFunctionRules& rules, const std::string& imageId,
                        const std::string& description, int requiredLevel, bool isOpen) {
    // One to four digits: "0" and "9999" pass, while "", "12345" and "-1" are refused. The value
    // stays a text, leading zeros included.
    if (imageId.empty() || imageId.size() > 4 ||
        !std::all_of(imageId.begin(), imageId.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw FunctionFailure("ImageId must be a badge number");
    // Measured before masking. Masking puts one asterisk for each byte, so the stored description
    // is as long as the one tested here.
    if (description.size() > rules.maxDescriptionLength) throw FunctionFailure("the description is too long");
    if (requiredLevel < 0 || requiredLevel > kMaxRequiredLevel) throw FunctionFailure("RequiredLevel is out of range");
    return Json{{"ImageId", imageId}, {"Description", masked(ctx, description)}, {"RequiredLevel", requiredLevel},
                {"isOpen", isOpen}};
}

// ---- registration ----

void registerReads(Server& server) {
    // Answers the same as ListMembershipRequestForCurrentMember below: both names stay registered
    // for clients that call either. Arguments are ignored, and the caller is taken from the
    // context.
    server.registerFunction("ListMembershipRequestForLoggedinMember", [](FunctionContext& ctx, const Json&) {
        return FunctionResult::json(membershipsOf(ctx, ctx.titlePlayerId));
    });
    server.registerFunction("ListMembershipRequestForCurrentMember", [](FunctionContext& ctx, const Json&) {
        return FunctionResult::json(membershipsOf(ctx, ctx.titlePlayerId));
    });
    server.registerFunction("ListMembershipForAnyPlayer", [](FunctionContext& ctx, const Json& args) {
        // An empty id yields an empty list instead of a failure, but a missing MemberId still
        // fails in text().
        const std::string id = text(args, "MemberId");
        return FunctionResult::json(id.empty() ? Json{{"Groups", Json::array()}} : membershipsOf(ctx, id));
    });
    server.registerFunction("makeEntityListMembershipAPICallTest", [](FunctionContext& ctx, const Json&) {
        Json groups = Json::array();
        for (auto& g : ctx.store.listGroups()) {
            Json roles = Json::array();
            // Here "Roles" holds the roles that the team has, not the role of one player as in
            // membershipsOf.
            for (auto& r : ctx.store.roles(g.groupId)) roles.push_back(Json{{"RoleName", r.roleName}, {"RoleId", r.roleId}});
            groups.push_back(Json{{"GroupName", g.groupName}, {"Group", groupRecord(g)}, {"ProfileVersion", 0}, {"Roles", roles}});
        }
        return FunctionResult::json(Json{{"Groups", groups}});
    });
    server.registerFunction("GetGroupsMembersAPICall", [](FunctionContext& ctx, const Json& args) {
        // The key is "groupId" with a small g, while GetListGroupMembers reads "GroupId". The
        // answers are the same, and the spelling of each is part of what clients send.
        const std::string id = text(args, "groupId");
        team(ctx, id);
        return FunctionResult::json(allMembers(ctx, id));
    });
    server.registerFunction("GetListGroupMembers", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        team(ctx, id);
        return FunctionResult::json(allMembers(ctx, id));
    });
    server.registerFunction("GetGroupInformation", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        auto g = id.empty() ? std::nullopt : ctx.store.findGroup(id);
        // An unknown team is answered with this text rather than a failure, unlike the
        // neighbouring reads; a client can tell it apart just by its content.
        if (!g) return FunctionResult::text("Wrong Input");
        Json info = information(ctx, id);
        // Summed from the member records at the time of the call, so no stored total has to be
        // kept up to date. A member without a player record in the store adds no stars but does
        // count in MemberCount.
        int stars = 0;
        auto members = ctx.store.members(id);
        for (auto& m : members)
            if (auto p = ctx.store.findPlayerByTitleId(m.entityId))
                stars += intField(memberRecord(ctx.store, p->playerId, m.entityId), "Stars", 0);
        // Stands in while the team has no weekly object, so the answer has both fields in any
        // case.
        Json weekly = Json{{"ResetDate", ""}, {"TotalEnergies", 0}};
        if (auto w = ctx.store.groupObject(id, kWeeklyObject); w && w->is_object()) {
            weekly["ResetDate"] = textField(*w, "ResetDate");
            weekly["TotalEnergies"] = intField(*w, "TotalEnergies", 0);
        }
        return FunctionResult::json(Json{{"ImageId", info["ImageId"]},
                                         {"Description", info["Description"]},
                                         {"GroupType", info["isOpen"].get<bool>() ? "Open" : "Closed"},
                                         {"MemberCount", static_cast<int>(members.size())},
                                         {"TotalStars", stars},
                                         {"WeeklyEnergies", weekly},
                                         {"RequiredLevel", info["RequiredLevel"]}});
    });
    // "Members" and "GroupInformation" for anyone; "Applications" in full for
    // the leader and co-leader, the caller's own row for anyone else.
    server.registerFunction("GetSpecifiedDataObjectForTheGroup", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        const std::string key = text(args, "Key");
        team(ctx, id);
        // Works as a list of allowed keys: anything else, the pending and blocked lists among
        // them, ends in the failure at the bottom. A new object is therefore hidden until it gets
        // a branch here.
        if (key == kMembersObject) return FunctionResult::json(array(ctx, id, kMembersObject));
        if (key == kInformationObject) return FunctionResult::json(information(ctx, id));
        if (key == kApplicationsObject) {
            Json rows = array(ctx, id, kApplicationsObject);
            // For an outsider this is an empty optional, which equals neither role, so outsiders
            // take the same path as plain members.
            auto role = ctx.store.memberRole(id, ctx.titlePlayerId);
            if (role == std::optional<std::string>(kLeaderRole) || role == std::optional<std::string>(kSubLeaderRole))
                return FunctionResult::json(rows);
            Json own = Json::array();
            if (auto r = findRow(rows, ctx.titlePlayerId)) own.push_back(*r);
            return FunctionResult::json(own);
        }
        throw FunctionFailure("no such team object");
    });
    server.registerFunction("GetPlayerData", [](FunctionContext& ctx, const Json& args) {
        // Expects the player id, not the title account id that most other functions take. The
        // record goes out as a text holding JSON, not as a JSON answer.
        auto p = ctx.store.findPlayer(text(args, "PlayerId"));
        if (!p) throw FunctionFailure("no such player");
        return FunctionResult::text(memberRecord(ctx.store, p->playerId, p->titlePlayerId).dump());
    });
    server.registerFunction("HasPlayerAppliedAlready", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        team(ctx, id);
        // The answer is the text "True" or "False", not a JSON boolean. An expired application
        // reads as "False", which agrees with ApplyToGroup letting the player apply again.
        return FunctionResult::text(pendingOf(ctx, id, ctx.titlePlayerId) ? "True" : "False");
    });
    server.registerFunction("IsPlayerBlockedFromThisGroup", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        team(ctx, id);
        return FunctionResult::text(isBlocked(ctx, id, ctx.titlePlayerId) ? "True" : "False");
    });
    // The leader and co-leader see every unexpired application; anyone else its own.
    server.registerFunction("ListApplicationsForThisGroup", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        const GroupInfo g = team(ctx, id);
        auto role = ctx.store.memberRole(id, ctx.titlePlayerId);
        const bool all = role == std::optional<std::string>(kLeaderRole) || role == std::optional<std::string>(kSubLeaderRole);
        Json list = Json::array();
        for (auto& a : array(ctx, id, kPendingObject)) {
            auto expires = DateTime::parse(textField(a, "Expires"));
            // The same test as in pendingOf, so an entry listed here is one that
            // AcceptGroupApplication would still find.
            if (!expires || *expires <= ctx.now) continue;
            if (all || textField(a, "Id") == ctx.titlePlayerId) list.push_back(applicationRecord(g, a));
        }
        return FunctionResult::json(Json{{"Applications", list}});
    });
}

void registerCreation(Server& server, const TeamFunctionRules& rules) {
    // Group, roles, the creator as leader and the default objects, paid in
    // one go: too few coins or a refused name leave nothing behind.
    server.registerFunction("CreateGroup", [rules](FunctionContext& ctx, const Json& args) {
        // This and the next two checks stand before the first write, which is why a refusal costs
        // nothing. A new check belongs above subtractCurrency.
        if (inAnyTeam(ctx, ctx.titlePlayerId)) throw FunctionFailure("the caller is in a team already");
        const std::string name = checkedTeamName(ctx, rules, text(args, "groupName"));
        // A balance equal to the price is enough and leaves zero.
        if (ctx.store.balance(ctx.playerId, kCreateCurrency) < rules.createPrice) throw FunctionFailure("not enough coins");
        ctx.store.subtractCurrency(ctx.playerId, kCreateCurrency, rules.createPrice);
        const GroupInfo g = ctx.store.createGroup(name);
        // The roles are made before the creator is added, since addMember names one of them.
        for (auto [roleId, label] : kRoles) ctx.store.createRole(g.groupId, roleId, label);
        ctx.store.addMember(g.groupId, ctx.titlePlayerId, kLeaderRole);
        ctx.store.setGroupObject(g.groupId, kMembersObject, Json::array({rowFor(callerRecord(ctx), 0)}));
        ctx.store.setGroupObject(g.groupId, kApplicationsObject, Json::array());
        // No object is stored yet at this point, so information() returns the defaults and they
        // become the team's first settings: open, level 0, badge "0".
        ctx.store.setGroupObject(g.groupId, kInformationObject, information(ctx, g.groupId));
        return FunctionResult::json(Json{{"GroupName", g.groupName},
                                         {"Group", groupRecord(g)},
                                         {"MemberRoleId", kMembersRole},
                                         {"AdminRoleId", kAdminsRole},
                                         {"Roles", {{"admins", kAdminsRole}, {"members", kMembersRole}}},
                                         {"Created", g.created.text()},
                                         {"ProfileVersion", 0}});
    });
    // The follow-ups of a creation find what "CreateGroup" set up; only the leader calls them.
    server.registerFunction("CreateRequiredRolesOnGroupCreation", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        requireLeader(ctx, id);
        // Roles already present are left alone, so the call can be repeated; after CreateGroup it
        // normally finds the full set and adds nothing.
        auto have = ctx.store.roles(id);
        for (auto [roleId, label] : kRoles)
            if (std::none_of(have.begin(), have.end(), [&](const GroupRole& r) { return r.roleId == roleId; }))
                ctx.store.createRole(id, roleId, label);
        return FunctionResult::json(Json{{"admins", kAdminsRole}, {"members", kMembersRole}});
    });
    server.registerFunction("addTeamAdminOnGroupCreation", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        // The whole effect is this check: CreateGroup has made the caller leader, so the answer
        // just confirms the role.
        requireLeader(ctx, id);
        return FunctionResult::json(Json{{"GroupId", id}, {"RoleId", kLeaderRole}});
    });
    // "Members" and "Applications" are rebuilt from the server's records
    // (the rows a client sends name the caller, which the server knows);
    // "GroupInformation" takes the leader's checked values.
    server.registerFunction("AddSpecifiedObjectInGroupObjects", [rules](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        const std::string key = text(args, "Key");
        // Must be sent for any key, though its content is read for "GroupInformation" alone.
        const std::string data = text(args, "Data");
        requireLeader(ctx, id);
        if (key == kMembersObject) {
            putRow(ctx, id, kMembersObject, callerRecord(ctx));
        } else if (key == kApplicationsObject) {
            // Writes back what array() read: existing rows stay, and a missing or misshapen object
            // becomes an empty array.
            ctx.store.setGroupObject(id, kApplicationsObject, array(ctx, id, kApplicationsObject));
        } else if (key == kInformationObject) {
            // The open flag and the level have to be sent, while a missing badge becomes "0" and a
            // missing description an empty text. checkedInformation then builds a new object, so
            // extra fields that a client sends are not stored.
            auto sent = wire::parseJson(data);
            if (!sent || !sent->is_object()) throw FunctionFailure("GroupInformation does not read");
            auto open = sent->find("isOpen");
            if (open == sent->end() || !open->is_boolean()) throw FunctionFailure("GroupInformation lacks its open flag");
            const int level = requireIntIn(*sent, "RequiredLevel", 0, kMaxRequiredLevel);
            ctx.store.setGroupObject(id, kInformationObject,
                                     checkedInformation(ctx, rules, textField(*sent, "ImageId", "0"),
                                                        textField(*sent, "Description"), level, open->get<bool>()));
        } else {
            throw FunctionFailure("no such team object");
        }
        return FunctionResult::text("True");
    });
    server.registerFunction("AddUserApplicationInGroupObjects", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        requireLeader(ctx, id);
        // Acts just when the object is missing, so a repeated call cannot wipe rows of players who
        // have applied since.
        if (!ctx.store.groupObject(id, kApplicationsObject)) ctx.store.setGroupObject(id, kApplicationsObject, Json::array());
        return FunctionResult::text("True");
    });
    // Sets up a missing public object; an existing one is left as it is.
    server.registerFunction("AddObjectInGroup", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        const std::string name = text(args, "ObjectName");
        requireLeader(ctx, id);
        // Checked before the store is asked, so a client can neither create objects of its own
        // naming nor touch the pending and blocked lists.
        if (name != kMembersObject && name != kApplicationsObject && name != kInformationObject)
            throw FunctionFailure("no such team object");
        if (!ctx.store.groupObject(id, name))
            ctx.store.setGroupObject(id, name, name == kInformationObject ? information(ctx, id) : Json::array());
        return FunctionResult::text("True");
    });
}

void registerJoining(Server& server, const TeamFunctionRules& rules) {
    server.registerFunction("AddMemberToOpenGroup", [rules](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        requireMayJoin(ctx, rules, id);
        if (!information(ctx, id)["isOpen"].get<bool>()) throw FunctionFailure("the team is closed: apply instead");
        join(ctx, id, callerPlayer(ctx));
        // The player may have applied while the team was closed and find it open now. Without this
        // step the application would stay listed for someone who is already a member.
        if (pendingOf(ctx, id, ctx.titlePlayerId)) dropApplication(ctx, id, ctx.titlePlayerId);
        // Has to follow join: join creates the message store if there is none, and postNotice
        // drops its notice when the store is missing.
        postNotice(ctx, rules, id, groupUsernameOf(ctx.store, callerPlayer(ctx)) + " Joined the Team");
        return FunctionResult::json(membershipsOf(ctx, ctx.titlePlayerId));
    });
    // One application per player and team; applying again only renews it.
    server.registerFunction("ApplyToGroup", [rules](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        requireMayJoin(ctx, rules, id);
        if (information(ctx, id)["isOpen"].get<bool>()) throw FunctionFailure("the team is open: join instead");
        // The new list leaves out the caller's earlier entry, expired or not, and the fresh one is
        // added at the end. The row in "Applications" is not written here but by
        // GetGroupDataApplicationsOnthisUserApplication.
        Json pending = Json::array();
        for (auto& a : array(ctx, id, kPendingObject))
            if (textField(a, "Id") != ctx.titlePlayerId) pending.push_back(a);
        // Counted in hours from now: with applicationDays at 7 the entry ends 24 * 7 = 168 hours
        // later. Applying again moves the end forward from the new moment.
        const std::string expires = ctx.now.addHours(24 * rules.applicationDays).text();
        pending.push_back(Json{{"Id", ctx.titlePlayerId}, {"Master", ctx.playerId}, {"Expires", expires}});
        ctx.store.setGroupObject(id, kPendingObject, pending);
        return FunctionResult::json(Json{{"GroupId", id}, {"Expires", expires}});
    });
    // The applicant's own row of "Applications", from its own record.
    server.registerFunction("GetGroupDataApplicationsOnthisUserApplication", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        if (text(args, "PlayerTitleId") != ctx.titlePlayerId) throw FunctionFailure("a row of another player");
        team(ctx, id);
        // A row may be shown just for a live application, so the call has to come after
        // ApplyToGroup.
        if (!pendingOf(ctx, id, ctx.titlePlayerId)) throw FunctionFailure("the caller has not applied");
        putRow(ctx, id, kApplicationsObject, callerRecord(ctx));
        // The optional can be read without a test because putRow has just stored a row under this
        // very id.
        return FunctionResult::json(*findRow(array(ctx, id, kApplicationsObject), ctx.titlePlayerId));
    });
    // A member's own row of "Members", from its own record.
    server.registerFunction("AddMembertoMembersDataObject", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        if (text(args, "PlayerTitleId") != ctx.titlePlayerId) throw FunctionFailure("a row of another player");
        // Keeps outsiders from placing themselves in the list. For a member whose row join has
        // written, the call refreshes name and level and leaves the helps as they were.
        requireMember(ctx, id);
        putRow(ctx, id, kMembersObject, callerRecord(ctx));
        return FunctionResult::json(*findRow(array(ctx, id, kMembersObject), ctx.titlePlayerId));
    });
}

void registerApplications(Server& server, const TeamFunctionRules& rules) {
    server.registerFunction("AcceptGroupApplication", [rules](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        const std::string applicant = text(args, "PlayerId");
        requireRole(ctx, id, {kLeaderRole, kSubLeaderRole});
        // The checks from here to the name test are made again because things may have changed
        // since the player applied: another team joined, a block, a full team, a name taken. The
        // required level is not among them; it is tested when applying.
        if (!pendingOf(ctx, id, applicant)) throw FunctionFailure("no unexpired application of that player");
        const Player who = playerByTitle(ctx, applicant);
        if (inAnyTeam(ctx, applicant)) throw FunctionFailure("the applicant is in a team already");
        if (isBlocked(ctx, id, applicant)) throw FunctionFailure("the applicant is blocked from this team");
        if (static_cast<int>(ctx.store.members(id).size()) >= rules.maxMembers) throw FunctionFailure("the team is full");
        requireNameFreeIn(ctx, id, who);
        // Takes out the pending entry and the shown row before the player enters, so the same
        // application cannot be accepted twice.
        dropApplication(ctx, id, applicant);
        join(ctx, id, who);
        postNotice(ctx, rules, id, groupUsernameOf(ctx.store, who) + " Joined the Team");
        return FunctionResult::json(Json{{"GroupId", id}, {"PlayerId", applicant}});
    });
    // After an acceptance: the accepted player's row stands in "Members" and
    // no longer in "Applications".
    server.registerFunction("MoveFromApplicationsToMembers", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        const std::string member = text(args, "ID");
        requireRole(ctx, id, {kLeaderRole, kSubLeaderRole});
        // Membership in the store is what counts. AcceptGroupApplication has already moved the
        // row, so after it this call rewrites the row with current values and keeps the helps.
        if (!ctx.store.memberRole(id, member)) throw FunctionFailure("that player has not been accepted");
        const Player who = playerByTitle(ctx, member);
        dropRow(ctx, id, kApplicationsObject, member);
        putRow(ctx, id, kMembersObject, memberRecord(ctx.store, who.playerId, who.titlePlayerId));
        return FunctionResult::json(*findRow(array(ctx, id, kMembersObject), member));
    });
    server.registerFunction("RejectGroupApplication", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        const std::string applicant = text(args, "PlayerId");
        requireRole(ctx, id, {kLeaderRole, kSubLeaderRole});
        bool found = false;
        // Searches the plain list rather than using pendingOf, so expired applications can be
        // cleared away too.
        for (auto& a : array(ctx, id, kPendingObject)) found = found || textField(a, "Id") == applicant;
        if (!found) throw FunctionFailure("no application of that player");
        dropApplication(ctx, id, applicant);
        return FunctionResult::json(Json{{"GroupId", id}, {"PlayerId", applicant}});
    });
}

void registerRoles(Server& server, const TeamFunctionRules& rules) {
    // Under the rule of every member action (requireMayActOn), never to the
    // leader's role; the stored role must be the one the caller saw.
    server.registerFunction("ChangeMemberRole", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        const std::string target = text(args, "PlayerId");
        const std::string oldRole = text(args, "OldRoleid");
        const std::string newRole = text(args, "newRoleid");
        const std::string stored = requireMayActOn(ctx, id, target);
        // Guards against acting on an old view: if the caller saw a plain member and someone else
        // has made it co-leader meanwhile, the change is refused instead of overwriting the newer
        // role.
        if (stored != oldRole) throw FunctionFailure("the member's role has changed");
        // The leader's role is left out, so the lead passes on through removeFromTeam and not
        // through this call.
        if (newRole != kSubLeaderRole && newRole != kMembersRole && newRole != kAdminsRole)
            throw FunctionFailure("no such role");
        ctx.store.setMemberRole(id, target, newRole);
        return FunctionResult::json(Json{{"PlayerId", target}, {"RoleId", newRole}});
    });
    // The kick, under the rule of every member action (requireMayActOn): the
    // member loses its row and its store access and may not come back.
    server.registerFunction("BlockMemberFromGroup", [rules](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        const std::string target = text(args, "MemberId");
        requireMayActOn(ctx, id, target);
        // Loaded before the removal, so a player that cannot be found stops the call while the
        // team is still unchanged.
        const Player kicked = playerByTitle(ctx, target);
        removeFromTeam(ctx, id, kicked);
        // Posted after the removal, when the kicked player can no longer read the message store.
        // The name still resolves because it comes from the player's own record, which removal
        // leaves alone.
        postNotice(ctx, rules, id, groupUsernameOf(ctx.store, kicked) + " was kicked from the team");
        Json blocked = array(ctx, id, kBlockedObject);
        // Keeps one entry per player. requireMayJoin and AcceptGroupApplication both read this
        // list, so it bars the open door as well as the application.
        if (!contains(blocked, target)) blocked.push_back(target);
        ctx.store.setGroupObject(id, kBlockedObject, blocked);
        return FunctionResult::json(Json{{"GroupId", id}, {"MemberId", target}});
    });
    server.registerFunction("leaveGroup", [rules](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "groupId");
        if (text(args, "userId") != ctx.titlePlayerId) throw FunctionFailure("a player leaves only for itself");
        requireMember(ctx, id);
        // Comes before the notice on purpose: when the last member leaves, the message store is
        // deleted with the team and postNotice then returns without writing.
        removeFromTeam(ctx, id, callerPlayer(ctx));
        postNotice(ctx, rules, id, groupUsernameOf(ctx.store, callerPlayer(ctx)) + " Left the Team");
        return FunctionResult::json(Json{{"GroupId", id}});
    });
    server.registerFunction("EditGroupInformation", [rules](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        // Admins may edit here as well, whereas AddSpecifiedObjectInGroupObjects is for the leader
        // alone. All four values have to be sent; nothing falls back to a default.
        requireRole(ctx, id, {kLeaderRole, kSubLeaderRole, kAdminsRole});
        const int level = requireIntIn(args, "RequiredLevel", 0, kMaxRequiredLevel);
        Json info = checkedInformation(ctx, rules, text(args, "ImageId"), text(args, "Description"), level, flag(args, "isOpen"));
        ctx.store.setGroupObject(id, kInformationObject, info);
        // Returns the object as stored, so the client sees the masked description and not the one
        // it sent.
        return FunctionResult::json(info);
    });
    server.registerFunction("ChangeGroupName", [rules](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        requireLeader(ctx, id);
        const std::string name = checkedTeamName(ctx, rules, text(args, "NewGroupName"));
        // Changes the name alone; the id stays, and with it the link to the objects and the
        // message store.
        ctx.store.renameGroup(id, name);
        return FunctionResult::text(name);
    });
}

void registerMemberRecords(Server& server) {
    // Counts one help for a gift the server recorded and has not counted yet.
    server.registerFunction("AddPlayerHelp", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "GroupId");
        requireMember(ctx, id);
        auto data = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {kGiftsKey});
        Json gifts = Json::object();
        if (auto it = data.find(kGiftsKey); it != data.end()) {
            gifts = Json::parse(it->second.value, nullptr, false);
            if (!gifts.is_object()) gifts = Json::object();
        }
        // Each call uses up one recorded gift of this team. With {"g1": 2} two calls succeed and
        // the third is refused, so helps cannot outnumber recorded gifts.
        const int uncounted = intField(gifts, id.c_str(), 0);
        if (uncounted < 1) throw FunctionFailure("no uncounted gift in this team");
        gifts[id] = uncounted - 1;
        ctx.store.setData(ctx.playerId, DataSpace::ReadOnly, kGiftsKey, gifts.dump(), Permission::Private);
        Json member = callerRecord(ctx);
        // Two totals rise together: this one spans the player's teams, the row's counts within
        // this team. With 7 in the record and 2 in the row, the record becomes 8, the row 3, and
        // the answer is 3.
        member["TotalHelps"] = intField(member, "TotalHelps", 0) + 1;
        storeMemberRecord(ctx.store, ctx.playerId, member);
        const int helps = putRow(ctx, id, kMembersObject, member, 1);
        return FunctionResult::json(Json{{"TotalHelps", helps}});
    });
    // The caller's own level, in its record and its team rows: a level above
    // the one the server holds takes a round's level step (server/RoundClaims.h).
    server.registerFunction("SetPlayerLevel", [](FunctionContext& ctx, const Json& args) {
        // What gets stored is the level claimLevel returns, not the number in the arguments, so
        // the rest of the function must go on using this variable.
        const int level = claimLevel(ctx, requireIntIn(args, "level", 1, kMaxRequiredLevel), catalogueLevels(ctx));
        Json member = callerRecord(ctx);
        member["Level"] = level;
        storeMemberRecord(ctx.store, ctx.playerId, member);
        // The rows hold a copy of the level, so they are rewritten from the changed record;
        // otherwise member lists would show the old one. Their help counts are kept by putRow.
        for (auto& g : ctx.store.groupsOf(ctx.titlePlayerId)) putRow(ctx, g.groupId, kMembersObject, member);
        return FunctionResult::json(Json{{"level", level}});
    });
}

void registerMessageStore(Server& server, const TeamFunctionRules& rules) {
    // The leader sets the store up for itself; an existing store keeps its history.
    server.registerFunction("CreateSharedGroupObject", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "Key");
        // "Id" is compared with the player id, since message stores list player ids; the title
        // account id would be refused here.
        if (text(args, "Id") != ctx.playerId) throw FunctionFailure("the store is created for the caller itself");
        requireLeader(ctx, id);
        grantStore(ctx, id, ctx.playerId);
        return FunctionResult::text("True");
    });
    // A member adds itself; the leader or co-leader adds a player already in the team.
    server.registerFunction("AddMemberToSharedGroupObject", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "Key");
        const std::string who = text(args, "Id");
        if (who == ctx.playerId) {
            requireMember(ctx, id);
        } else {
            requireRole(ctx, id, {kLeaderRole, kSubLeaderRole});
            auto p = ctx.store.findPlayer(who);
            // The store is keyed by player id but roles by title account id, so the player is
            // loaded to get from one to the other. Without the role test a leader could let
            // outsiders read the history.
            if (!p || !ctx.store.memberRole(id, p->titlePlayerId)) throw FunctionFailure("that player is not a member");
        }
        grantStore(ctx, id, who);
        return FunctionResult::text("True");
    });
    // A chat line of the caller's own, as the channel takes it (never a
    // ping, never a notice, never in another's name; words masked).
    server.registerFunction("UploadMessageToSharedGroupObject", [rules](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "SharedGroupId");
        const std::string message = text(args, "Message");
        requireStoreMember(ctx, id);
        std::string why;
        // The name that the line must carry is taken from the server's record of the caller, so
        // the name in the message is compared with it and not believed.
        auto record = checkedChatRecord(ctx.store, ctx.titlePlayerId, textField(callerRecord(ctx), "GroupUsername"),
                                        message, rules.maxMessageLength, &why);
        if (!record) throw FunctionFailure(why);
        // checkedChatRecord accepts a well-formed ping, so it has to be turned away here to keep
        // pings out of the history.
        if ((*record)["islifeRequest"].get<bool>()) throw FunctionFailure("a life-request ping is not stored");
        // Stores the rebuilt record with its masked line, not the client's text, and the answer
        // shows the client that same record.
        appendToHistory(ctx, rules, id, *record);
        return FunctionResult::json(*record);
    });
    server.registerFunction("DownloadMessagesFromSharedGroupObject", [](FunctionContext& ctx, const Json& args) {
        const std::string id = text(args, "SharedGroupId");
        // Reading asks for the same access as writing, so a player who was removed loses sight of
        // the history at once.
        requireStoreMember(ctx, id);
        return FunctionResult::json(Json{{"Messages", history(ctx, id)}});
    });
}

}  // namespace

// Replaces each occurrence of a listed word, in any case, with as many asterisks as it has bytes.
// With "bad" listed, "A BAD day" is lowered to "a bad day", matches at position 2 and becomes "A
// *** day". The text keeps its length.
std::string maskTeamText(Store& store, std::string s) {
    for (const std::string& word : titleFilter(store).find(s)) {
        // An empty word matches at any position and would not move the search forward, so the loop
        // below would not end.
        if (word.empty()) continue;
        const std::string low = lower(word);
        // Made anew for each word from the text as masked so far, so words already starred out
        // cannot match again.
        std::string hay = lower(s);
        for (auto pos = hay.find(low); pos != std::string::npos; pos = hay.find(low, pos + low.size())) {
            s.replace(pos, low.size(), std::string(low.size(), '*'));
            // The copy is changed along with the text to keep the two alike for the rest of the
            // search.
            hay.replace(pos, low.size(), std::string(low.size(), '*'));
        }
    }
    return s;
}

// Reads a client's chat record and returns a rebuilt one holding five known fields, or nothing
// with the reason in why, which may be null. It does not throw for a refusal, so the caller
// decides what to do. The sender's id may be left out, but if present it has to be the caller's
// own; the time stamp is passed on as sent.
std::optional<Json> checkedChatRecord(Store& store, const std::string& titlePlayerId, const std::string& groupUsername,
                                      const std::string& text, std::size_t maxLine, std::string* why) {
    auto refuse = [&](const char* reason) -> std::optional<Json> {
        if (why) *why = reason;
        return std::nullopt;
    };
    // Cut short before reading: a record is a line (six bytes a byte at most,
    // escaped) and a few short fields.
    if (text.size() > maxLine * 6 + 1024) return refuse("the message is too long");
    auto item = wire::parseJson(text);
    if (!item || !item->is_object()) return refuse("the message is not a chat record");
    const std::string sender = textField(*item, "senderPlayfabId");
    const std::string name = textField(*item, "senderName");
    const std::string line = textField(*item, "message");
    auto ping = item->find("islifeRequest");
    // A missing flag means an ordinary line, but one of another type is refused, which makes the
    // get<bool>() below safe to call.
    if (ping != item->end() && !ping->is_boolean()) return refuse("the message is not a chat record");
    const bool lifeRequest = ping != item->end() && ping->get<bool>();
    if (!sender.empty() && sender != titlePlayerId) return refuse("a message in another player's name");
    if (lifeRequest) {
        if (!name.empty() || !line.empty()) return refuse("a life-request ping carries nothing else");
    } else {
        // Stands before the comparison with the player's name, so the notices' name is refused
        // even if a record should carry it.
        if (name == kSystemSender) return refuse("team notices come from the server alone");
        if (name != groupUsername) return refuse("a message in another player's name");
    }
    // Measured on the unescaped line and in bytes, before masking, which does not change the
    // length.
    if (line.size() > maxLine) return refuse("the message is too long");
    return Json{{"senderName", name},
                {"senderPlayfabId", sender},
                {"message", maskTeamText(store, line)},
                {"messageTimestampstr", textField(*item, "messageTimestampstr")},
                {"islifeRequest", lifeRequest}};
}

// Tests a name the caller wants to take and returns it unchanged; storing it is left to the
// calling code. The empty test must come before nameTakenIn, which would match an empty name with
// any member who has none.
std::string checkedGroupUsername(FunctionContext& ctx, const std::string& name) {
    if (name.empty()) throw FunctionFailure("the team user name is empty");
    if (name.size() > kMaxGroupUsernameBytes) throw FunctionFailure("the team user name is too long");
    if (hasControlCharacter(name)) throw FunctionFailure("the team user name holds a control character");
    if (name == kSystemSender) throw FunctionFailure("that team user name is the notices' own");
    if (hasBadWord(ctx, name)) throw FunctionFailure("the team user name holds a word that is not allowed");
    // Asks in each team the player is in. A player outside any team passes here and meets the same
    // test in requireNameFreeIn when joining.
    for (auto& g : ctx.store.groupsOf(ctx.titlePlayerId))
        if (nameTakenIn(ctx, g.groupId, ctx.titlePlayerId, name))
            throw FunctionFailure("another member of the team goes by that team user name");
    return name;
}

// Adds one gift to the caller's count for this team, to be used up later by AddPlayerHelp. Counts
// for other teams are kept: from {"g1": 1}, a gift in g2 gives {"g1": 1, "g2": 1}. An unreadable
// value starts again from an empty object.
void recordTeamGift(FunctionContext& ctx, const std::string& groupId) {
    auto data = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {kGiftsKey});
    Json gifts = Json::object();
    if (auto it = data.find(kGiftsKey); it != data.end()) {
        gifts = Json::parse(it->second.value, nullptr, false);
        if (!gifts.is_object()) gifts = Json::object();
    }
    gifts[groupId] = intField(gifts, groupId.c_str(), 0) + 1;
    ctx.store.setData(ctx.playerId, DataSpace::ReadOnly, kGiftsKey, gifts.dump(), Permission::Private);
}

// Puts two ready-made teams in the store, one open and one closed, so that both ways of joining
// have a target. It can run at each start: a team whose name exists is skipped whole, and changes
// made to it stay. The seeded players have to exist beforehand.
void seedRivalTeams(Server& server) {
    struct Seed {
        const char* name;
        const char* badge;
        const char* description;
        bool open;
        std::vector<std::pair<const char*, int>> members;  // seeded player id, level; the first leads
    };
    const Seed seeds[] = {
        {"Lanterns", "1", "Night owls who find everything", true, {{"rival-1", 14}, {"rival-2", 11}, {"rival-3", 9}}},
        {"Seekers", "4", "Closed: apply and we will see", false, {{"rival-4", 22}, {"rival-5", 18}}},
    };
    server.withStore([&](Store& store) {
        for (const Seed& seed : seeds) {
            if (store.findGroupByName(seed.name)) continue;
            std::vector<std::pair<Player, int>> players;
            // Players that are not found are left out, and the team is made from the rest. The
            // lead goes to the first one found, so if rival-1 is missing, rival-2 leads.
            for (auto [id, level] : seed.members)
                if (auto pid = store.findIdentity(IdentityKind::Seeded, id))
                    if (auto p = store.findPlayer(*pid)) players.emplace_back(*p, level);
            if (players.empty()) continue;  // no seeded players: no team of them
            const GroupInfo g = store.createGroup(seed.name);
            for (auto [roleId, label] : kRoles) store.createRole(g.groupId, roleId, label);
            Json rows = Json::array();
            for (std::size_t i = 0; i < players.size(); ++i) {
                const auto& [player, level] = players[i];
                store.addMember(g.groupId, player.titlePlayerId, i == 0 ? kLeaderRole : kMembersRole);
                // Level and name come from the seed and the display name, not from a member
                // record, and no record is written. nameTakenIn looks at the rows for this reason
                // among others.
                rows.push_back(rowFor(Json{{"ID", player.titlePlayerId}, {"Level", level},
                                           {"GroupUsername", player.displayName.value_or("")}},
                                      0));
            }
            store.setGroupObject(g.groupId, kMembersObject, rows);
            store.setGroupObject(g.groupId, kApplicationsObject, Json::array());
            store.setGroupObject(g.groupId, kInformationObject,
                                 Json{{"ImageId", seed.badge}, {"Description", seed.description}, {"RequiredLevel", 0},
                                      {"isOpen", seed.open}});
        }
    });
}

// Call once while the server is being set up. The handlers that need the rules copy them, as they
// run long after this parameter is gone; capturing by reference would leave them with a dangling
// one. A later change to the caller's rules has no effect on them.
void registerTeamFunctions(Server& server, TeamFunctionRules rules) {
    registerReads(server);
    registerCreation(server, rules);
    registerJoining(server, rules);
    registerApplications(server, rules);
    registerRoles(server, rules);
    registerMemberRecords(server);
    registerMessageStore(server, rules);
}

}  // namespace server
