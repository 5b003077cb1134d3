#pragma once
// Team records of the back-end's replies and the team server functions' arguments.
#include <string>
#include <vector>

#include "game/common/Key.h"
#include "game/common/MemberData.h"
#include "platform/engine/Json.h"

struct LineageAccount {
    std::string Id;
};
ENGINE_JSON_RECORD(LineageAccount, Id)

struct Lineage {
    LineageAccount master_player_account;
};
ENGINE_JSON_RECORD(Lineage, master_player_account)

struct ApplicationEntity {
    ::Key Key;
    ::Lineage Lineage;
};
ENGINE_JSON_RECORD(ApplicationEntity, Key, Lineage)

struct PlayerApplication {
    ::Group Group;
    ApplicationEntity Entity;
    std::string Expires;
};
ENGINE_JSON_RECORD(PlayerApplication, Group, Entity, Expires)

struct GroupApplications {
    std::vector<PlayerApplication> Applications;
};
ENGINE_JSON_RECORD(GroupApplications, Applications)

struct Groups {
    std::string GroupName;
    ::Group Group;
};
ENGINE_JSON_RECORD(Groups, GroupName, Group)

struct GroupsData {
    std::vector<::Groups> Groups;
};
ENGINE_JSON_RECORD(GroupsData, Groups)

struct GroupInformation {
    std::string Description;
    bool isOpen = true;
    int RequiredLevel = 0;
    std::string ImageId;
};
ENGINE_JSON_RECORD(GroupInformation, Description, isOpen, RequiredLevel, ImageId)

struct NewGroupInformation {
    std::string Description;
    bool isOpen = true;
    int RequiredLevel = 0;
    std::string ImageId;  // decimal text
};
ENGINE_JSON_RECORD(NewGroupInformation, Description, isOpen, RequiredLevel, ImageId)

struct MemberClass {
    ::Key Key;
};
ENGINE_JSON_RECORD(MemberClass, Key)

struct Member {
    std::string RoleName;
    std::string RoleId;
    std::vector<MemberClass> Members;
};
ENGINE_JSON_RECORD(Member, RoleName, RoleId, Members)

struct AllMembers {
    std::vector<Member> Members;
};
ENGINE_JSON_RECORD(AllMembers, Members)

struct PlayFabClanData {
    GroupInformation groupInformation;
    GroupsData thisPlayerGroupData;
    GroupsData groupsData;
    AllMembers allMembersInSelectedGroup;
    Group currentGroupData;
    Key promotionMember;
    Key acceptedApplicationMember;
};

// ---- argument records ----
struct ListMembershipForAnyPlayerArgs {
    std::string MemberId;
};
ENGINE_JSON_RECORD(ListMembershipForAnyPlayerArgs, MemberId)

struct CreateGroupArgs {
    std::string groupName;
};
ENGINE_JSON_RECORD(CreateGroupArgs, groupName)

struct GroupIdArgs {
    std::string GroupId;
};
ENGINE_JSON_RECORD(GroupIdArgs, GroupId)

struct GroupApplicationArgs {
    std::string GroupId;
    std::string PlayerId;
};
ENGINE_JSON_RECORD(GroupApplicationArgs, GroupId, PlayerId)

struct GetGroupsMembersAPICallArgs {
    std::string groupId;
    std::string groupType;
    std::string groupString;
};
ENGINE_JSON_RECORD(GetGroupsMembersAPICallArgs, groupId, groupType, groupString)

struct BlockMemberFromGroupArgs {
    std::string GroupId;
    std::string MemberId;
};
ENGINE_JSON_RECORD(BlockMemberFromGroupArgs, GroupId, MemberId)

struct LeaveGroupArgs {
    std::string groupId;
    std::string userId;
};
ENGINE_JSON_RECORD(LeaveGroupArgs, groupId, userId)

struct SetPlayerLevelArgs {
    int level = 0;
};
ENGINE_JSON_RECORD(SetPlayerLevelArgs, level)

struct AddMemberToSharedGroupObjectArgs {
    std::string Key;
    std::string Id;
};
ENGINE_JSON_RECORD(AddMemberToSharedGroupObjectArgs, Key, Id)

struct UploadMessageToSharedGroupObjectArgs {
    std::string SharedGroupId;
    std::string Message;
};
ENGINE_JSON_RECORD(UploadMessageToSharedGroupObjectArgs, SharedGroupId, Message)

struct DownloadMessagesFromSharedGroupObjectArgs {
    std::string SharedGroupId;
};
ENGINE_JSON_RECORD(DownloadMessagesFromSharedGroupObjectArgs, SharedGroupId)
