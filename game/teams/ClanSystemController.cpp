#include "game/teams/ClanSystemController.h"

#include "game/common/ServerFunction.h"
#include "game/teams/ChatManager.h"
#include "platform/engine/Log.h"

using engine::Log;

ClanSystemController* ClanSystemController::Instance = nullptr;

void ClanSystemController::Awake() { Instance = this; }

void ClanSystemController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ClanSystemController::applySettings(const engine::Settings& s) {
    groupUserNameLimit = s.getInt("groupUserNameLimit", groupUserNameLimit);
    applyWithName = s.getBool("applyWithName", applyWithName);
}

void ClanSystemController::send(const std::string& name, engine::Json args, bool streamEvent, Handler own) {
    engine::Handle<ClanSystemController> self(this);
    ServerFunction::Entity(
        name, std::move(args),
        [self, own](const backend::FunctionReply& r) {
            auto* c = self.get();
            if (!c) return;
            if (own)
                own(r);
            else
                c->CloudScriptSuccess(r);
        },
        [self](const backend::Error& e) {
            if (auto* c = self.get()) c->CloudScriptFailure(e);
        },
        streamEvent);
}

void ClanSystemController::GetCurrentPlayerDataForGroup(const std::string& currentPlayerid) {
    if (!currentPlayerid.empty())
        send("ListMembershipRequestForLoggedinMember", engine::Json(ServerFunction::EmptyArgs{}));
    else
        send("ListMembershipForAnyPlayer", engine::Json(ListMembershipForAnyPlayerArgs{currentPlayerid}));
}

void ClanSystemController::GetAllGroups() {
    send("makeEntityListMembershipAPICallTest", engine::Json(ServerFunction::EmptyArgs{}));
}

void ClanSystemController::ClearData() { playFabClanData = PlayFabClanData{}; }

void ClanSystemController::CreateGroup(const std::string& newGroupName) {
    send("CreateGroup", engine::Json(CreateGroupArgs{newGroupName}));
}

void ClanSystemController::ListGroupMembers(const Group& groupEntity) {
    playFabClanData.currentGroupData = groupEntity;
    send("GetGroupsMembersAPICall",
         engine::Json(GetGroupsMembersAPICallArgs{groupEntity.Id, groupEntity.Type, groupEntity.TypeString}));
}

void ClanSystemController::HasPlayerAppliedAlready(const std::string& groupId, engine::GameObject* button) {
    engine::Handle<engine::GameObject> target(button);
    send("HasPlayerAppliedAlready", engine::Json(GroupIdArgs{groupId}), true, [target](const backend::FunctionReply& r) {
        std::string answer = ServerFunction::ResultText(r);
        auto* g = target.get();
        if (!g) return;
        if (answer == "True")
            g->SetActive(false);
        else if (answer == "False")
            g->SetActive(true);
    });
}

void ClanSystemController::ApplyToGroup() {
    if (neighbours.SendPlayerData) neighbours.SendPlayerData();
    const std::string name = playFabClanData.groupInformation.isOpen ? "AddMemberToOpenGroup" : "ApplyToGroup";
    send(name, engine::Json(GroupIdArgs{playFabClanData.currentGroupData.Id}));
}

void ClanSystemController::ListApplicationsForThisGroup(const std::string& groupId) {
    send("ListApplicationsForThisGroup", engine::Json(GroupIdArgs{groupId}));
}

void ClanSystemController::leaveGroup(const std::string& groupid, const std::string& playerId) {
    send("leaveGroup", engine::Json(LeaveGroupArgs{groupid, playerId}));
}

void ClanSystemController::PopulatePromotionPlayer(const std::string& memberId, const Role& role, const Group& group) {
    playFabClanData.promotionMember = Key(memberId, role, group, kTitlePlayerAccount, kTitlePlayerAccount);
}

void ClanSystemController::BanMemberFromGroup(const std::string& groupId, const std::string& memberId) {
    Log::info(groupId + " " + memberId);
    send("BlockMemberFromGroup", engine::Json(BlockMemberFromGroupArgs{groupId, memberId}));
}

void ClanSystemController::AcceptGroupApplication(const std::string& groupId, const std::string& playerId) {
    playFabClanData.acceptedApplicationMember = Key(playerId, kTitlePlayerAccount, kTitlePlayerAccount);
    send("AcceptGroupApplication", engine::Json(GroupApplicationArgs{groupId, playerId}));
}

void ClanSystemController::RejectGroupApplication(const std::string& groupId, const std::string& playerId) {
    send("RejectGroupApplication", engine::Json(GroupApplicationArgs{groupId, playerId}));
}

void ClanSystemController::AddMemberToSharedGroupObject(const std::string& groupId, const std::string& Playfabid) {
    send("AddMemberToSharedGroupObject", engine::Json(AddMemberToSharedGroupObjectArgs{groupId, Playfabid}), true,
         [](const backend::FunctionReply& r) { Log::info(ServerFunction::ResultText(r)); });
}

void ClanSystemController::UploadMessageToSharedGroupObject(const std::string& groupId, const std::string& message) {
    send("UploadMessageToSharedGroupObject", engine::Json(UploadMessageToSharedGroupObjectArgs{groupId, message}));
}

void ClanSystemController::DownloadMessagesFromSharedGroupObject(const std::string& groupId) {
    engine::Handle<ClanSystemController> self(this);
    send("DownloadMessagesFromSharedGroupObject", engine::Json(DownloadMessagesFromSharedGroupObjectArgs{groupId}),
         true, [self](const backend::FunctionReply& r) {
             if (self.get() && ChatManager::Instance) ChatManager::Instance->OnHistory(r);
         });
}

void ClanSystemController::SetPlayerLevel(int newLevel) {
    send("SetPlayerLevel", engine::Json(SetPlayerLevelArgs{newLevel}), false);
}

void ClanSystemController::CloudScriptSuccess(const backend::FunctionReply& result) {
    const std::string& name = result.functionName;
    Log::info(name + " " + ServerFunction::ResultText(result));
    if (name == "ListMembershipRequestForLoggedinMember" || name == "ListMembershipForAnyPlayer") {
        if (auto groups = ServerFunction::Parse<GroupsData>(result, name)) {
            playFabClanData.thisPlayerGroupData = *groups;
            if (neighbours.OnMembership) neighbours.OnMembership(*groups);
        }
        if (neighbours.GetPhotonDetails) neighbours.GetPhotonDetails();
        if (neighbours.GetLifeRequests) neighbours.GetLifeRequests();
    } else if (name == "makeEntityListMembershipAPICallTest") {
        if (auto groups = ServerFunction::Parse<GroupsData>(result, name)) playFabClanData.groupsData = *groups;
    } else if (name == "GetGroupsMembersAPICall") {
        if (auto members = ServerFunction::Parse<AllMembers>(result, name))
            playFabClanData.allMembersInSelectedGroup = *members;
    } else if (name == "UploadMessageToSharedGroupObject") {
        // The history follows each upload (downloaded by the chat's own handler).
    }
    if (neighbours.OnTeamReply) neighbours.OnTeamReply(result);
}

void ClanSystemController::CloudScriptFailure(const backend::Error& error) {
    Log::error("team request failed: " + std::to_string(error.code));
}
