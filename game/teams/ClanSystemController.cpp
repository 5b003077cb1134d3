/*
 * Turns team actions into named server function calls and lets their replies drive the next step.
 * Requests leave through send; a reply goes to a handler given with the call or to
 * CloudScriptSuccess, which picks a branch by function name, stores the data in playFabClanData
 * and often sends the follow-up request. Creating, joining and loading a team are therefore chains
 * of replies, and a later link reads ids that an earlier one stored. The team's data objects come
 * back through dataObjectLoaded, where names and levels are merged into the lists before the
 * screens get them. Screens and neighbours are reached through optional callbacks.
 */
#include "game/teams/ClanSystemController.h"

#include <exception>
#include <stdexcept>

#include "game/backend/PlayPabUiController.h"
#include "game/common/ServerFunction.h"
#include "game/teams/ChatManager.h"
#include "platform/engine/Log.h"

using engine::Log;

ClanSystemController* ClanSystemController::Instance = nullptr;

namespace {
constexpr const char* kLeaderRoleId = "leader";
// The role ids below go to the server as plain text in ChangeMemberRole, so they must match the
// ids the team's roles carry there.
constexpr const char* kSubLeaderRoleId = "subLeader";
constexpr const char* kMembersRoleId = "members";

// Runs a callback only when one is set. Calling an empty std::function throws
// std::bad_function_call, so optional hooks in this code go through here.
template <class F, class... A>
void call(const F& f, A&&... a) {
    if (f) f(std::forward<A>(a)...);
}

engine::Json args(const auto& record) { return engine::Json(record); }
}  // namespace

// ---- records ----

PlayerApplication* GroupApplications::GetEntityFromApplications(const std::string& id) {
    // The result points into the Applications vector: it stays valid only until that list is
    // changed or replaced, for example by the next ListApplicationsForThisGroup reply. With
    // duplicate ids the first entry wins.
    for (auto& a : Applications)
        if (a.Entity.Key.Id == id) return &a;
    return nullptr;
}

// Reads the number between the first colon and the next one, or the end of the text. "Level:12"
// and "Level:12:x" both give 12. Text without a colon, an empty piece, a number too large for int
// and trailing characters, as in "Level:12a", all throw, so callers need a catch; dataObjectLoaded
// has it.
int PlayFabClanData::LevelConversion(const std::string& level) {
    Log::info(level);
    const auto colon = level.find(':');
    if (colon == std::string::npos) throw std::invalid_argument("no ':' in the level text \"" + level + "\"");
    const auto end = level.find(':', colon + 1);
    const std::string number = level.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
    std::size_t used = 0;
    const int value = std::stoi(number, &used);  // throws on an empty or non-numeric piece
    // stoi stops quietly at the first character that is no digit: for "12a" it returns 12 with
    // used at 2, while the piece is 3 long. This comparison turns such a half-read number into an
    // error.
    if (used != number.size()) throw std::invalid_argument("the level text \"" + level + "\" is not a number");
    return value;
}

// Rebuilds the target from scratch, so rows of an earlier load do not linger. A bad level throws
// out of the loop with the rows before it already added; dataObjectLoaded then logs the error and
// skips the merge.
void PlayFabClanData::LevelCoversion(const PlayersDataDummyListClass& dummyMembers, PlayersDataListClass& actualMembers) {
    actualMembers = PlayersDataListClass{};
    for (const auto& row : dummyMembers.groupMembers)
        actualMembers.groupMembers.emplace_back(row.ID, row.GroupUsername, LevelConversion(row.Level), row.TotalHelps);
}

// ---- component ----

void ClanSystemController::Awake() { Instance = this; }

// Awake lets the newest component take over Instance, so an older one destroyed later must not
// clear the pointer that now belongs to its successor.
void ClanSystemController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The current values serve as defaults, so a key absent from the settings leaves its field
// unchanged.
void ClanSystemController::applySettings(const engine::Settings& s) {
    groupUserNameLimit = s.getInt("groupUserNameLimit", groupUserNameLimit);
    applyWithName = s.getBool("applyWithName", applyWithName);
}

// Null when no neighbour supplies the signed-in player's key or when it supplies none; callers
// check before use.
Key* ClanSystemController::me() const { return neighbours.CurrentMember ? neighbours.CurrentMember() : nullptr; }

// An empty string means "no team known": the hook or the key is missing, or the key has no group
// yet. Callers use that to fall back to another id or to stop.
std::string ClanSystemController::ownTeamId() const {
    const Key* m = me();
    return m && m->MemberGroup ? m->MemberGroup->Id : std::string();
}

std::string ClanSystemController::ownPlayerId() const {
    return neighbours.PlayFabUserId ? neighbours.PlayFabUserId() : std::string();
}

PlayPabUiController* ClanSystemController::ui() const { return playPabUicontroller.get(); }

// The one way out to the server. A reply goes to own if given, otherwise to CloudScriptSuccess; an
// error goes to onFail, otherwise to CloudScriptFailure. A handler passed here replaces the common
// one, so a caller that still wants the common steps must call CloudScriptSuccess itself, as
// CreateGroup and leaveGroup do.
void ClanSystemController::send(const std::string& name, engine::Json a, bool streamEvent, Handler own, Failure onFail) {
    // The reply arrives later, when this component may be destroyed. The lambdas hold a handle
    // instead of this, and once it yields null the reply is dropped without running own or onFail.
    engine::Handle<ClanSystemController> self(this);
    ServerFunction::Entity(
        name, std::move(a),
        [self, own](const backend::FunctionReply& r) {
            auto* c = self.get();
            if (!c) return;
            if (own)
                own(r);
            else
                c->CloudScriptSuccess(r);
        },
        [self, onFail](const backend::Error& e) {
            if (!self.get()) return;
            if (onFail)
                onFail(e);
            else
                self.get()->CloudScriptFailure(e);
        },
        streamEvent);
}

// ---- membership and lists ----

void ClanSystemController::GetCurrentPlayerDataForGroup(const std::string& currentPlayerid) {
    if (!currentPlayerid.empty())
        send("ListMembershipRequestForLoggedinMember", args(ServerFunction::EmptyArgs{}));
    else
        send("ListMembershipForAnyPlayer", args(ListMembershipForAnyPlayerArgs{currentPlayerid}));
}

void ClanSystemController::ListMembershipRequestForCurrentMember() {
    send("ListMembershipRequestForCurrentMember", args(ServerFunction::EmptyArgs{}));
}

void ClanSystemController::GetAllGroups() { send("makeEntityListMembershipAPICallTest", args(ServerFunction::EmptyArgs{})); }

void ClanSystemController::ListGroupMembers(const Group& groupEntity) {
    // Stored before the request because the reply branch reads currentGroupData.Id to load the
    // "GroupInformation" object. Joining uses the same field, so this call also selects the team
    // that ApplyToGroup acts on.
    playFabClanData.currentGroupData = groupEntity;
    Log::info(engine::toJsonText(groupEntity));
    send("GetGroupsMembersAPICall",
         args(GetGroupsMembersAPICallArgs{groupEntity.Id, groupEntity.Type, groupEntity.TypeString}));
}

void ClanSystemController::GetListGroupMembers(const std::string& groupId) {
    send("GetListGroupMembers", args(GroupIdArgs{groupId}));
}

void ClanSystemController::GetGroupInformation(const std::string& groupId) {
    send("GetGroupInformation", args(GroupIdArgs{groupId}));
}

// The reply carries the same function name for each data object, so the key is captured here and
// handed to dataObjectLoaded, which chooses the target by it.
void ClanSystemController::GetSpecifiedDataObjectForTheGroup(const std::string& groupId, const std::string& key) {
    engine::Handle<ClanSystemController> self(this);
    send("GetSpecifiedDataObjectForTheGroup", args(GetSpecifiedDataObjectForTheGroupArgs{groupId, key}), true,
         [self, key](const backend::FunctionReply& r) {
             if (auto* c = self.get()) c->dataObjectLoaded(key, r);
         });
}

// Members are stored grouped by role, so the total is a sum over the roles: one leader, no
// sub-leader and two plain members give 3.
int ClanSystemController::GetSelectedMembersCount() const {
    int n = 0;
    for (const auto& role : playFabClanData.allMembersInSelectedGroup.Members) n += static_cast<int>(role.Members.size());
    return n;
}

void ClanSystemController::getGroupMemberData() {
    send("GetPlayerData", args(GetPlayerDataArgs{ownPlayerId()}), true,
         [](const backend::FunctionReply& r) { Log::info(ServerFunction::ResultText(r)); });
}

// ---- creation ----

void ClanSystemController::CreateGroup(const std::string& newGroupName, std::function<void()> onRefused) {
    // A reply that arrives but holds no readable team counts as a refusal, just like a transport
    // error, and both call onRefused if set. A good reply is passed on to CloudScriptSuccess,
    // whose "CreateGroup" branch parses it again and starts the set-up chain: roles, then the
    // admin, then the data objects.
    engine::Handle<ClanSystemController> self(this);
    send("CreateGroup", args(CreateGroupArgs{newGroupName}), true,
         [self, onRefused](const backend::FunctionReply& r) {
             auto* c = self.get();
             if (!c) return;
             if (!ServerFunction::Parse<NewGroupData>(r, "CreateGroup")) {
                 Log::warning("CreateGroup answered without a team: " + r.errorMessage);
                 if (onRefused) onRefused();
                 return;
             }
             c->CloudScriptSuccess(r);
         },
         [onRefused](const backend::Error& e) {
             Log::error("CreateGroup failed: " + e.report());
             if (onRefused) onRefused();
         });
}

void ClanSystemController::CreateRequiredRolesOnGroupCreation(const std::string& groupId) {
    send("CreateRequiredRolesOnGroupCreation", args(GroupIdArgs{groupId}));
}

void ClanSystemController::AddTeamAdminOnGroupCreation(const std::string& groupId) {
    // Its own handler starts the data-object writes.
    engine::Handle<ClanSystemController> self(this);
    // Sent when the roles request has been answered. The data objects are written from this reply
    // rather than alongside the request, which keeps those writes behind the admin step.
    send("addTeamAdminOnGroupCreation", args(GroupIdArgs{groupId}), true,
         [self, groupId](const backend::FunctionReply& r) {
             Log::info("team admin added: " + ServerFunction::ResultText(r));
             if (auto* c = self.get())
                 c->StartCoroutine(c->AddDataObjects(groupId, {"Members", "Applications", "GroupInformation"}));
         },
         [](const backend::Error& e) { Log::error("addTeamAdminOnGroupCreation failed: " + e.report()); });
}

// Relies on newGroupsData, which the "CreateGroup" reply fills; before that, or after the data is
// cleared, the id is empty.
void ClanSystemController::MakeAdmin() { AddTeamAdminOnGroupCreation(playFabClanData.newGroupsData.Group.Id); }

void ClanSystemController::AddSpecifiedObjectInGroupObjects(const std::string& groupId, const std::string& key,
                                                            const std::string& data) {
    // Without a player key the stars are sent as 0 and the object is still written.
    const Key* m = me();
    send("AddSpecifiedObjectInGroupObjects",
         args(AddSpecifiedObjectInGroupObjectsArgs{groupId, m ? m->getStars() : 0, data, key}));
}

// The parameters are taken by value on purpose: the coroutine outlives the caller's temporaries,
// and copies in its frame remain valid across the waits, where references would dangle.
engine::Routine ClanSystemController::AddDataObjects(std::string groupId, std::vector<std::string> keys) {
    engine::Handle<ClanSystemController> self(this);
    for (const std::string& key : keys) {
        // Checked again on each round, since the component can be destroyed during the wait at the
        // end of the previous one.
        auto* c = self.get();
        if (!c) co_return;
        // An empty JSON array is the starting content, and "Applications" keeps it. "Members"
        // becomes an array with one row for the creator, the bare-array shape that
        // dataObjectLoaded expects when it reads these objects back.
        std::string data = "[]";
        if (key == "Members") {
            const Key* m = c->me();
            const MemberData member = m ? m->getMemberData().value_or(MemberData::Blank()) : MemberData::Blank();
            data = "[" + engine::toJsonText(MemberDataRequestClass(m ? m->Id : std::string(), member.Level,
                                                                   member.GroupUsername)) + "]";
            Log::info(data);
        } else if (key == "GroupInformation") {
            data = engine::toJsonText(c->playFabClanData.groupInformation);
        }
        c->AddSpecifiedObjectInGroupObjects(groupId, key, data);
        // Spaces the writes out instead of sending them in one burst. With the three keys used at
        // creation, the wait runs three times, once after each write.
        co_await engine::wait_seconds(kDataObjectSpacingSeconds);
        Log::info(key);
    }
}

void ClanSystemController::AddUserApplicationInGroupObjects() {
    send("AddUserApplicationInGroupObjects",
         args(AddUserApplicationInGroupObjectsArgs{playFabClanData.newGroupsData.Group.Id, "[]"}));
}

void ClanSystemController::AddObjectInGroup(const std::string& groupId, const std::string& objectName) {
    send("AddObjectInGroup", args(AddObjectInGroupArgs{groupId, "", objectName}));
}

// ---- joining ----

void ClanSystemController::ApplyToGroup() {
    // The player's data is sent ahead of the join request. The choice below uses the last loaded
    // GroupInformation and the team id stored by ListGroupMembers, so call this once the selected
    // team's information has arrived; until then isOpen may describe an earlier team.
    call(neighbours.SendPlayerData);
    const bool open = playFabClanData.groupInformation.isOpen;
    Log::info(std::string("apply to group call thay che:") + (open ? "True" : "False"));
    if (open)
        AddMemberToOpenGroup();
    else
        ApplyToGroup(playFabClanData.currentGroupData.Id);
}

void ClanSystemController::ApplyToGroup(const std::string& groupId) { send("ApplyToGroup", args(GroupIdArgs{groupId})); }

void ClanSystemController::AddMemberToOpenGroup() {
    send("AddMemberToOpenGroup", args(GroupIdArgs{playFabClanData.currentGroupData.Id}));
}

void ClanSystemController::AddPlayerApplicationDataToApplicationsObject(const std::string& groupId,
                                                                        const MemberData& member) {
    // The level is written with its prefix, so level 7 becomes "Level:7", the form LevelConversion
    // parses. Dropping the prefix would make that parser throw for lack of a colon.
    send("GetGroupDataApplicationsOnthisUserApplication",
         args(MemberRowArgs{groupId, member.ID, member.GroupUsername, "Level:" + std::to_string(member.Level)}));
}

void ClanSystemController::AddMembertoMembersDataObject(const std::string& groupId, const MemberData& member) {
    const Key* m = me();
    // The id comes from the player's key and not from member.ID, because the member passed in can
    // be MemberData::Blank() when the key holds no personal data.
    send("AddMembertoMembersDataObject", args(MemberRowArgs{groupId, m ? m->Id : std::string(), member.GroupUsername,
                                                            "Level:" + std::to_string(member.Level)}));
}

void ClanSystemController::HasPlayerAppliedAlready(const std::string& groupId, engine::GameObject* button) {
    // The button may be destroyed while the request is under way, so it too is held by a handle
    // and tested before use.
    engine::Handle<engine::GameObject> target(button);
    send("HasPlayerAppliedAlready", args(GroupIdArgs{groupId}), true, [target](const backend::FunctionReply& r) {
        const std::string answer = ServerFunction::ResultText(r);
        auto* g = target.get();
        if (!g) return;
        // The answer is compared as text. "True" hides the button, "False" shows it, and any other
        // answer, such as an error text, leaves it as it was.
        if (answer == "True")
            g->SetActive(false);
        else if (answer == "False")
            g->SetActive(true);
    });
}

bool ClanSystemController::IsPlayerBlockedFromThisGroup(const std::string& groupId, engine::GameObject*) {
    send("IsPlayerBlockedFromThisGroup", args(GroupIdArgs{groupId}), true,
         [](const backend::FunctionReply& r) { Log::info("blocked: " + ServerFunction::ResultText(r)); });
    return false;
}

// ---- applications ----

void ClanSystemController::ListApplicationsForThisGroup(const std::string& groupId) {
    send("ListApplicationsForThisGroup", args(GroupIdArgs{groupId}));
}

void ClanSystemController::AcceptGroupApplication(const std::string& groupId, const std::string& playerId) {
    // Remembered for later: when ToPromoteIfSecondMember has set promoteMember, the
    // "GetListGroupMembers" branch gives the sub-leader role to this player. Accepting another
    // application replaces the value.
    playFabClanData.acceptedApplicationMember = Key(playerId, kTitlePlayerAccount, kTitlePlayerAccount);
    engine::Handle<ClanSystemController> self(this);
    send("AcceptGroupApplication", args(GroupApplicationArgs{groupId, playerId}), true,
         [self, groupId, playerId](const backend::FunctionReply& r) {
             auto* c = self.get();
             if (!c) return;
             if (r.hasResult()) Log::info(ServerFunction::ResultText(r));
             // Accepting changes the membership; the player's row must then also move from the
             // team's applications to its members, which is a second request. The screen drops the
             // application after that second reply.
             c->MoveFromApplicationsToMembers(groupId, playerId);
         });
}

void ClanSystemController::MoveFromApplicationsToMembers(const std::string& groupId, const std::string& memberId) {
    engine::Handle<ClanSystemController> self(this);
    send("MoveFromApplicationsToMembers", args(MoveFromApplicationsToMembersArgs{groupId, memberId}), true,
         [self](const backend::FunctionReply&) {
             auto* c = self.get();
             if (!c) return;
             Log::info("move from application to member");
             if (c->ui()) call(c->screens.DeleteApplicationRequestForAdmineAccepted);
         },
         [](const backend::Error& e) { Log::error("MoveFromApplicationsToMembers failed: " + e.report()); });
}

void ClanSystemController::RejectGroupApplication(const std::string& groupId, const std::string& playerId) {
    send("RejectGroupApplication", args(GroupApplicationArgs{groupId, playerId}));
}

// ---- roles, kicks, leaving, team information ----

void ClanSystemController::PopulatePromotionPlayer(const std::string& memberId, const Role& role, const Group& group) {
    // Prepares the target for the ChangeMemberRole overload that takes just the new role: it reads
    // the player, the old role and the team from promotionMember, so this must run first.
    playFabClanData.promotionMember = Key(memberId, role, group, kTitlePlayerAccount, kTitlePlayerAccount);
}

void ClanSystemController::ChangeMemberRole(const std::string& newRoleId) {
    const Key& p = playFabClanData.promotionMember;
    // The role and group of a key are optional. A missing one is sent as an empty string instead
    // of being dereferenced.
    const std::string oldRole = p.MemberRole ? p.MemberRole->RoleId : std::string();
    Log::info("old role id: " + oldRole);
    ChangeMemberRole(p.MemberGroup ? p.MemberGroup->Id : std::string(), p.Id, oldRole, newRoleId);
}

void ClanSystemController::ChangeMemberRole(const std::string& groupId, const std::string& playerId,
                                            const std::string& oldRoleId, const std::string& newRoleId) {
    send("ChangeMemberRole", args(ChangeMemberRoleArgs{groupId, playerId, oldRoleId, newRoleId}));
}

void ClanSystemController::ToPromoteIfSecondMember() {
    // Arms the promotion that the "GetListGroupMembers" branch carries out once it knows the
    // member count. The flag stays set until currentMembershipLoaded clears it on an ordinary load
    // of the team.
    promoteMember = true;
    const auto& groups = playFabClanData.thisPlayerGroupData.Groups;
    if (!groups.empty()) GetListGroupMembers(groups.front().Group.Id);
}

void ClanSystemController::BanMemberFromGroup(const std::string& groupId, const std::string& memberId) {
    Log::info(groupId + " " + memberId);
    send("BlockMemberFromGroup", args(BlockMemberFromGroupArgs{groupId, memberId}));
}

void ClanSystemController::leaveGroup(const std::string& groupid, const std::string& playerId,
                                      std::function<void()> onRefused) {
    // Without a refusal callback the common handlers do all the work. With one, it is called first
    // and the common handler still runs, so the loader is hidden in CloudScriptSuccess even when
    // the reply has no result.
    if (!onRefused) {
        send("leaveGroup", args(LeaveGroupArgs{groupid, playerId}));
        return;
    }
    engine::Handle<ClanSystemController> self(this);
    send("leaveGroup", args(LeaveGroupArgs{groupid, playerId}), true,
         [self, onRefused](const backend::FunctionReply& r) {
             if (!r.hasResult()) onRefused();
             // The handle is read after onRefused has run, because that callback belongs to the
             // caller and could have destroyed this component.
             if (auto* c = self.get()) c->CloudScriptSuccess(r);
         },
         [self, onRefused](const backend::Error& e) {
             onRefused();
             if (auto* c = self.get()) c->CloudScriptFailure(e);
         });
}

void ClanSystemController::EditGroupInformation(const std::string& groupId, const std::string& imageId,
                                                const std::string& description, int requiredLevel, bool isOpen) {
    Log::info(groupId + " " + imageId + " " + description + " " + std::to_string(requiredLevel) + " " +
              (isOpen ? "True" : "False"));
    send("EditGroupInformation", args(EditGroupInformationArgs{groupId, imageId, description, requiredLevel, isOpen}));
}

void ClanSystemController::ChangeGroupName(const std::string& groupId, const std::string& newName) {
    send("ChangeGroupName", args(ChangeGroupNameArgs{groupId, newName}));
}

void ClanSystemController::AddPlayerHelp() { send("AddPlayerHelp", args(GroupIdArgs{ownTeamId()})); }

void ClanSystemController::SetPlayerLevel(int newLevel) {
    send("SetPlayerLevel", args(SetPlayerLevelArgs{newLevel}), false);
}

// ---- the team's message store ----

void ClanSystemController::CreateSharedGroupObjectAndAddMember(const std::string& id, const std::string& playerId) {
    // The message store uses the team id as its own id, here and in the join path, so uploads and
    // downloads need nothing but the team id to find it.
    const std::string username = neighbours.Username ? neighbours.Username() : std::string();
    send("CreateSharedGroupObject", args(CreateSharedGroupObjectArgs{id, playerId, username}), true,
         [](const backend::FunctionReply& r) { Log::info(ServerFunction::ResultText(r)); });
}

void ClanSystemController::AddMemberToSharedGroupObject(const std::string& groupId, const std::string& Playfabid) {
    send("AddMemberToSharedGroupObject", args(AddMemberToSharedGroupObjectArgs{groupId, Playfabid}), true,
         [](const backend::FunctionReply& r) { Log::info(ServerFunction::ResultText(r)); });
}

void ClanSystemController::UploadMessageToSharedGroupObject(const std::string& groupId, const std::string& message) {
    engine::Handle<ClanSystemController> self(this);
    send("UploadMessageToSharedGroupObject", args(UploadMessageToSharedGroupObjectArgs{groupId, message}), true,
         [self](const backend::FunctionReply& r) {
             if (auto* c = self.get()) c->messageUploaded(r);
         });
}

void ClanSystemController::DownloadMessagesFromSharedGroupObject(const std::string& groupId) {
    engine::Handle<ClanSystemController> self(this);
    send("DownloadMessagesFromSharedGroupObject", args(DownloadMessagesFromSharedGroupObjectArgs{groupId}), true,
         [self](const backend::FunctionReply& r) {
             if (auto* c = self.get()) c->messagesDownloaded(r);
         });
}

// A stored message is followed by a download, so the sender sees the history as the server holds
// it. This stops when there is no player key or the player has chat switched off.
void ClanSystemController::messageUploaded(const backend::FunctionReply& reply) {
    Log::info(ServerFunction::ResultText(reply));
    const Key* m = me();
    if (!m || !m->getChatEnabled()) return;
    const std::string own = ownTeamId();
    if (!own.empty()) {
        Log::info("msg upload pasi0 :" + own);
        DownloadMessagesFromSharedGroupObject(own);
    } else {
        Log::info("msg upload pasi1 :" + playFabClanData.currentGroupData.Id);
        // The key may not carry a team yet, for instance just after joining an open team and
        // before the membership is reloaded. The team selected last is used then.
        DownloadMessagesFromSharedGroupObject(playFabClanData.currentGroupData.Id);
    }
}

void ClanSystemController::messagesDownloaded(const backend::FunctionReply& reply) {
    const Key* m = me();
    // Chat can be switched off while the download is under way, so the setting is tested again
    // when the reply arrives.
    if (!reply.hasResult() || !m || !m->getChatEnabled()) return;
    if (auto* chat = ChatManager::Instance) chat->OnHistory(reply);
}

// ---- local ----

void ClanSystemController::ClearData() { playFabClanData = PlayFabClanData{}; }

// Resets field by field so that groupsData, currentGroupData and groupInformation survive: the
// team list can stay on screen and the selected team can still be joined. A new field in
// PlayFabClanData has to be added here if it should be cleared too.
void ClanSystemController::ClearDataWithoutGroupList() {
    auto& d = playFabClanData;
    d.newGroupsData = NewGroupData{};
    d.thisPlayerGroupData.Groups.clear();
    d.selectedGroupApplications = GroupApplications{};
    d.allMembersInSelectedGroup = AllMembers{};
    d.acceptedApplicationMember = Key{};
    d.promotionMember = Key{};
    d.groupMembers = PlayersDataListClass{};
    d.appliedMembers = PlayersDataListClass{};
    d.MembersFromPlayfab = PlayersDataDummyListClass{};
    MasterPlayerids.clear();
}

// ---- replies ----

void ClanSystemController::CloudScriptSuccess(const backend::FunctionReply& result) {
    // The branches match the exact function names passed to send, so renaming a request means
    // changing both places. Requests with a handler of their own get here only if that handler
    // passes the reply on.
    const std::string& name = result.functionName;
    Log::info(ServerFunction::ResultText(result));
    Log::info(name);
    // Null when no screen controller is attached. Screen callbacks are then skipped, while the
    // stored data and most follow-up requests go on as usual.
    PlayPabUiController* screensSet = ui();
    auto& d = playFabClanData;

    if (name == "ListMembershipRequestForLoggedinMember") {
        membershipLoaded(result);
    } else if (name == "ListMembershipRequestForCurrentMember") {
        currentMembershipLoaded(result);
    } else if (name == "makeEntityListMembershipAPICallTest") {
        if (auto groups = ServerFunction::Parse<GroupsData>(result, name)) {
            d.groupsData = *groups;
            if (screensSet) call(screens.CreateButtonsBaseOnList, d.groupsData);
        }
    } else if (name == "CreateGroup") {
        auto created = ServerFunction::Parse<NewGroupData>(result, name);
        if (!created) return;
        // Must be stored before the requests below: the reply to the roles request takes the team
        // id from newGroupsData to add the admin.
        d.newGroupsData = *created;
        CreateRequiredRolesOnGroupCreation(d.newGroupsData.Group.Id);
        CreateSharedGroupObjectAndAddMember(d.newGroupsData.Group.Id, ownPlayerId());
        const std::string username = neighbours.Username ? neighbours.Username() : std::string();
        Log::info("create group then after get username:" + username);
        if (Key* m = me()) m->setGroupUsername(username);
        call(neighbours.SendPlayerData);
        if (screensSet) {
            // The player now has a team, so the refresh that currentMembershipLoaded schedules for
            // players without one is cancelled.
            screensSet->isRefreshForNotAnyGroupInJoin = false;
            screensSet->CancelInvokeForNotAnyGroup();
        }
    } else if (name == "CreateRequiredRolesOnGroupCreation") {
        AddTeamAdminOnGroupCreation(d.newGroupsData.Group.Id);
    } else if (name == "AddSpecifiedObjectInGroupObjects" || name == "AddMembertoMembersDataObject") {
        Log::info(ServerFunction::ResultText(result));
        // Reloads the membership after the team's stored data has changed. Creation writes three
        // objects, so three successful replies start this reload three times.
        GetCurrentPlayerDataForGroup(ownPlayerId());
    } else if (name == "AddMemberToOpenGroup") {
        if (!result.hasResult()) return;  // refused by the server: the player did not join
        const Key* m = me();
        // The player's key may not name the new team yet, so both requests take the id from
        // currentGroupData, the team selected when joining.
        AddMembertoMembersDataObject(d.currentGroupData.Id,
                                     m ? m->getMemberData().value_or(MemberData::Blank()) : MemberData::Blank());
        AddMemberToSharedGroupObject(d.currentGroupData.Id, ownPlayerId());
        if (auto* chat = ChatManager::Instance) chat->NewMember = true;
        if (screensSet) call(screens.ChangeUIJoinOnOpenGroup);
    } else if (name == "ApplyToGroup") {
        // With applyWithName off, the application ends here. With it on, the player's name and
        // level are written as a separate row, and the pending notice is shown when that second
        // request is answered.
        if (!applyWithName || !result.hasResult()) return;
        Key* m = me();
        if (!m) return;
        MemberData member = m->getMemberData().value_or(MemberData::Blank());
        // The application row is matched by id in mergeApplications, so a blank record gets the
        // key's id first and is also kept in the key for later use.
        if (member.ID.empty()) {
            member.ID = m->Id;
            m->MemberPersonalData = member;
        }
        AddPlayerApplicationDataToApplicationsObject(d.currentGroupData.Id, member);
    } else if (name == "GetGroupDataApplicationsOnthisUserApplication") {
        Log::info(ServerFunction::ResultText(result));
        if (screensSet) call(screens.ShowJoinPending);
    } else if (name == "ListApplicationsForThisGroup") {
        auto applications = ServerFunction::Parse<GroupApplications>(result, name);
        if (!applications) return;
        // The list must be in place before the "Applications" object is requested:
        // mergeApplications looks up each of its rows in this list to fill in name and level.
        d.selectedGroupApplications = *applications;
        GetSpecifiedDataObjectForTheGroup(ownTeamId(), "Applications");
    } else if (name == "RejectGroupApplication") {
        if (screensSet) call(screens.DeleteApplicationRequestForAdmineAccepted);
        ListApplicationsForThisGroup(ownTeamId());
    } else if (name == "GetGroupsMembersAPICall") {
        // Skipped while isCreateGroupeSuccess is set on the screen controller; otherwise the
        // selected team's information is loaded, which ApplyToGroup later needs to tell open teams
        // from closed ones.
        if (!screensSet || !screensSet->isCreateGroupeSuccess)
            GetSpecifiedDataObjectForTheGroup(d.currentGroupData.Id, "GroupInformation");
    } else if (name == "GetListGroupMembers") {
        auto members = ServerFunction::Parse<AllMembers>(result, name);
        if (!members) return;
        d.allMembersInSelectedGroup = *members;
        // Promotes the player accepted last from member to sub-leader while the team is small: a
        // count of 3 still passes, 4 does not. It needs the flag from ToPromoteIfSecondMember, so
        // an ordinary refresh of the list changes no role.
        if (promoteMember && GetSelectedMembersCount() <= 3 && !d.thisPlayerGroupData.Groups.empty())
            ChangeMemberRole(d.thisPlayerGroupData.Groups.front().Group.Id, d.acceptedApplicationMember.Id,
                             kMembersRoleId, kSubLeaderRoleId);
        // Picks the team whose "Members" object belongs to this list: the player's own team first,
        // then the row selected on the screen, then the team just created. A player without a team
        // who looks at a row thus gets that row's members.
        std::string teamId = ownTeamId();
        if (teamId.empty()) {
            const std::string selected = screensSet && screens.SelectedTeamRowId ? screens.SelectedTeamRowId() : "";
            teamId = !selected.empty() ? selected : d.newGroupsData.Group.Id;
        }
        GetSpecifiedDataObjectForTheGroup(teamId, "Members");
    } else if (name == "GetGroupInformation") {
        teamInformationLoaded(result);
    } else if (name == "EditGroupInformation") {
        Log::info(ServerFunction::ResultText(result));
        if (result.hasResult()) {
            if (screensSet) call(screens.AfterEditSaved);
            // Reads the information back after a successful edit, so groupInfo and the screen
            // follow what the server stored and not what was typed.
            GetGroupInformation(ownTeamId());
        } else if (screensSet) {
            call(screens.AfterEditFailed);
        }
    } else if (name == "ChangeGroupName") {
        if (!result.hasResult()) return;
        Log::info(ServerFunction::ResultText(result));
        if (screensSet) call(screens.UpdateGroupName);
    } else if (name == "ChangeMemberRole") {
        Log::info(ServerFunction::ResultText(result));
        if (screensSet && screensSet->isPromoteCheck) call(screens.RefreshGroupListAfterPromote);
    } else if (name == "BlockMemberFromGroup") {
        Log::info(ServerFunction::ResultText(result));
        if (screensSet) {
            call(screens.RefreshGroupListAfterPromote);
            call(screens.KickOutPlayerDestroy);
        }
    } else if (name == "leaveGroup") {
        const Key* m = me();
        if (auto* chat = ChatManager::Instance)
            chat->GroupUpdate(m ? m->GetGroupUsername() : std::string(), GroupUpdateType::UpdateType::Left);
        Log::info(ServerFunction::ResultText(result));
        // The loader goes away for either outcome, but the screen changes only when the reply has
        // a result, so a refused request leaves the player on the team screen.
        if (screensSet) call(screens.HideCommonLoader);
        if (result.hasResult() && screensSet) call(screens.LeaveGroupThenAfterChangeScreen);
    }
    // "GetPlayerData", "ListMembershipForAnyPlayer", "AcceptGroupApplication",
    // "SetPlayerLevel", "AddPlayerHelp", "AddUserApplicationInGroupObjects" and
    // "AddObjectInGroup": the two log lines above.
}

// Logs the code and does nothing else: no retry and no word to the screens. A request whose
// failure must reach the player needs its own onFail.
void ClanSystemController::CloudScriptFailure(const backend::Error& error) {
    Log::error("team request failed: " + std::to_string(error.code));
}

// The membership of the signed-in player: role and team, then the life
// requests, then the player's memberships in full.
void ClanSystemController::membershipLoaded(const backend::FunctionReply& reply) {
    auto groups = ServerFunction::Parse<GroupsData>(reply, reply.functionName);
    if (!groups) return;
    Log::info("teams: " + std::to_string(groups->Groups.size()));
    if (!groups->Groups.empty()) {
        Groups& first = groups->Groups.front();
        // A team without a role ends the chain here, since front() on an empty list is undefined
        // behaviour. An empty list of teams does not end it: the key is left alone and
        // currentMembershipLoaded deals with the player who has no team.
        if (first.Roles.empty()) {
            Log::warning("the player's first team lists no role");
            return;
        }
        // Must happen before the next request, because currentMembershipLoaded takes the team id
        // from this key through ownTeamId().
        if (Key* m = me()) m->setRoleAndGroup(first.Roles.front(), first.Group, first.GroupName);
    }
    call(neighbours.GetLifeRequests);
    PlayPabUiController* screensSet = ui();
    // The promotion flag suppresses the second step for one reply. It is cleared right after the
    // test, so the next membership load runs in full again.
    if (!screensSet || !screensSet->isPromoteToColederPlayer) ListMembershipRequestForCurrentMember();
    if (screensSet) screensSet->isPromoteToColederPlayer = false;
}

void ClanSystemController::currentMembershipLoaded(const backend::FunctionReply& reply) {
    auto groups = ServerFunction::Parse<GroupsData>(reply, reply.functionName);
    if (!groups) return;
    playFabClanData.thisPlayerGroupData = *groups;
    PlayPabUiController* screensSet = ui();
    // Cancelled first in every case and scheduled anew only if the player still has no team, so
    // repeated replies do not pile up refreshes.
    if (screensSet) screensSet->CancelInvokeForNotAnyGroup();
    if (groups->Groups.empty()) {
        if (screensSet) screensSet->InvokeForRefreshForNotAnyGroup();
        return;
    }
    if (screensSet && screensSet->isRefreshForNotAnyGroupInJoin) {
        GetCurrentPlayerDataForGroup(ownPlayerId());
        // A team has turned up for a player who was waiting for one, so the membership is loaded
        // again from the start to put role and team into the key. Clearing the flag lets the next
        // pass go on; left set, the two membership requests would keep triggering each other.
        screensSet->isRefreshForNotAnyGroupInJoin = false;
        return;
    }
    // Cleared before the member list is requested, so that this ordinary load does not set off the
    // promotion in the "GetListGroupMembers" branch.
    promoteMember = false;
    const std::string own = ownTeamId();
    GetListGroupMembers(own);
    GetSpecifiedDataObjectForTheGroup(own, "GroupData");
    GetGroupInformation(own);
    if (screensSet) call(screens.JoinAfterSecondTimeOpenGameCallThis);
}

// Turns the stored badge text into an index that is valid for AllIcon, or nothing. With five
// icons, "4" gives 4, while "5" and "-1" are refused with a warning. Empty text, "4a" and numbers
// beyond int are refused silently.
std::optional<int> ClanSystemController::badgeIndex(const std::string& imageId) const {
    if (imageId.empty()) return std::nullopt;
    int index = -1;
    try {
        std::size_t used = 0;
        index = std::stoi(imageId, &used);
        if (used != imageId.size()) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const PlayPabUiController* s = ui();
    // Without a screen controller there is no badge list to check against, so no index is given
    // out either.
    if (!s || index < 0 || index >= static_cast<int>(s->AllIcon.size())) {
        Log::warning("team badge " + imageId + " is not in the badge list; ignored");
        return std::nullopt;
    }
    return index;
}

// A failed reply asks again for the own team, a few times in a row at most
// and never for an empty id: a failure that repeats ends there.
void ClanSystemController::teamInformationLoaded(const backend::FunctionReply& reply) {
    try {
        const auto text = reply.resultText();
        if (!text) throw std::runtime_error("no result");
        Log::info(*text);
        // The server's own refusal text is not treated as a failure: it is not parsed, groupInfo
        // keeps its previous content, that content is shown again and the failure count returns to
        // zero.
        if (text->find("Wrong Input") != std::string::npos) {
            Log::info("Wrong InputWrong InputWrong InputWrong Input");
        } else {
            auto info = engine::fromJsonText<NewGroupInformation>(*text);
            if (!info) throw std::runtime_error("the team information does not read");
            groupInfo = *info;
        }
        // This call lies inside the try block, so an exception from the screen callback also
        // counts as a failure and leads to a retry.
        if (ui()) call(screens.ShowTeamInformation, groupInfo, badgeIndex(groupInfo.ImageId), true);
        groupInformationFailures_ = 0;
    } catch (const std::exception& e) {
        Log::warning(std::string("team information: ") + e.what());
        const std::string own = ownTeamId();
        // The count rises only when there is a team to ask for. With a limit of 3, failures one to
        // three each send a new request; the fourth resets the count and stops, which leaves a
        // later request its full number of retries.
        if (own.empty() || ++groupInformationFailures_ > kMaxGroupInformationRetries) {
            groupInformationFailures_ = 0;
            return;
        }
        GetGroupInformation(own);
    }
}

void ClanSystemController::dataObjectLoaded(const std::string& key, const backend::FunctionReply& reply) {
    auto& d = playFabClanData;
    const auto text = reply.resultText();
    // Shared by both row objects. It dereferences text, so call it only after checking that there
    // is one.
    auto rows = [&](PlayersDataListClass& target) {
        // The stored object is a bare array, while the parser wants a named field, so the array is
        // wrapped: "[]" becomes {"groupMembers":[]}.
        auto parsed = engine::fromJsonText<PlayersDataDummyListClass>("{\"groupMembers\":" + *text + "}");
        if (!parsed) throw std::invalid_argument("the rows do not read: " + *text);
        d.MembersFromPlayfab = *parsed;
        PlayFabClanData::LevelCoversion(d.MembersFromPlayfab, target);
    };
    try {
        if (key == "GroupInformation") {
            Log::info(text.value_or(""));
            if (!text) return;
            // Information that does not parse leaves the earlier value in place.
            if (auto info = engine::fromJsonText<GroupInformation>(*text)) d.groupInformation = *info;
        } else if (key == "Applications") {
            // Done before parsing, because a bad row throws and would otherwise leave the loader
            // on the screen.
            if (ui()) call(screens.HideCommonLoader);
            Log::info(text.value_or(""));
            // With no text the rows of the last load stay, and the merge below still runs, so the
            // screen gets its application list in either case.
            if (text) rows(d.appliedMembers);
            mergeApplications();
        } else if (key == "Members") {
            Log::info(text.value_or(""));
            if (text) rows(d.groupMembers);
            mergeMembers();
        } else {
            Log::info(text.value_or(""));
        }
    } catch (const std::exception& e) {
        Log::error("team object \"" + key + "\": " + e.what());
    }
}

void ClanSystemController::mergeMembers() {
    auto& d = playFabClanData;
    // Joins two sources by player id: the member list with its roles and the stored rows with name
    // and level. A member without a row keeps its values, a row without a member is ignored, and
    // of duplicate rows the last one wins.
    for (const auto& row : d.groupMembers.groupMembers)
        for (auto& role : d.allMembersInSelectedGroup.Members)
            for (auto& member : role.Members)
                if (member.Key.Id == row.ID) {
                    member.Key.setGroupUsername(row.GroupUsername);
                    member.Key.setLevel(row.Level);
                }
    if (ui()) call(screens.CrateGroupInfoPopupAllMamberInfo);
    // Runs after the merge, and also when no screen is attached, unlike the popup call above.
    call(neighbours.GetPhotonDetails);
}

void ClanSystemController::mergeApplications() {
    auto& d = playFabClanData;
    // Copies name and level onto the matching application. Rows whose application no longer exists
    // are passed over, and applications without a row stay in the list handed to the screen, just
    // without these details.
    for (const auto& row : d.appliedMembers.groupMembers)
        if (PlayerApplication* a = d.selectedGroupApplications.GetEntityFromApplications(row.ID)) {
            a->Entity.Key.setGroupUsername(row.GroupUsername);
            a->Entity.Key.setLevel(row.Level);
        }
    if (ui()) call(screens.PopulateGroupApplications, d.selectedGroupApplications);
}
