#pragma once
// Team records: the replies of the team server functions, the rows of a
// team's data objects, the argument records of the team requests, and the
// client-side team state. Every record reads tolerantly (a missing key keeps
// its default) and writes its keys in declaration order.
#include <optional>
#include <string>
#include <vector>

#include "game/common/Key.h"
#include "game/common/MemberData.h"
#include "platform/engine/Json.h"

// The owning player account of an entity in team replies.
struct Lineage {
    MasterPlayerAccount master_player_account;
};
ENGINE_JSON_RECORD(Lineage, master_player_account)

// An applicant's title player account (Key.Id) and its owner.
struct Entity {
    ::Key Key;
    ::Lineage Lineage;
};
ENGINE_JSON_RECORD(Entity, Key, Lineage)

// One pending application and its expiry time.
struct PlayerApplication {
    ::Group Group;
    ::Entity Entity;
    std::string Expires;
};
ENGINE_JSON_RECORD(PlayerApplication, Group, Entity, Expires)

// "ListApplicationsForThisGroup".
struct GroupApplications {
    std::vector<PlayerApplication> Applications;
    // The first application whose applicant has this id, or null.
    PlayerApplication* GetEntityFromApplications(const std::string& id);
};
ENGINE_JSON_RECORD(GroupApplications, Applications)

// One team; in a membership reply the first role is the player's role there.
struct Groups {
    std::string GroupName;
    ::Group Group;
    int ProfileVersion = 0;
    std::vector<Role> Roles;
};
ENGINE_JSON_RECORD(Groups, GroupName, Group, ProfileVersion, Roles)

// All teams, or the player's own memberships.
struct GroupsData {
    std::vector<::Groups> Groups;
};
ENGINE_JSON_RECORD(GroupsData, Groups)

// The role ids of a new team.
struct Roles {
    std::string admins;
    std::string members;
};
ENGINE_JSON_RECORD(Roles, admins, members)

// "CreateGroup": the new team.
struct NewGroupData {
    std::string GroupName;
    ::Group Group;
    std::string MemberRoleId;
    std::string AdminRoleId;
    ::Roles Roles;
    std::string Created;
    int ProfileVersion = 0;
};
ENGINE_JSON_RECORD(NewGroupData, GroupName, Group, MemberRoleId, AdminRoleId, Roles, Created, ProfileVersion)

// The team's weekly score and its reset date.
struct WeeklyEnergies {
    std::string ResetDate;
    int TotalEnergies = 0;
};
ENGINE_JSON_RECORD(WeeklyEnergies, ResetDate, TotalEnergies)

// "GetGroupInformation". A team is full at 30; "Closed" is closed, any other type open.
struct NewGroupInformation {
    std::string ImageId;  // the badge index, decimal text
    std::string Description;
    std::string GroupType;
    int MemberCount = 0;
    int TotalStars = 0;
    ::WeeklyEnergies WeeklyEnergies;
    int RequiredLevel = 0;

    const std::string& getDescription() const { return Description; }
    const std::string& getImageId() const { return ImageId; }
    const std::string& getGroupType() const { return GroupType; }
    int getMemberCount() const { return MemberCount; }
    int getRequiredLevel() const { return RequiredLevel; }
};
ENGINE_JSON_RECORD(NewGroupInformation, ImageId, Description, GroupType, MemberCount, TotalStars, WeeklyEnergies,
                   RequiredLevel)

// One member: title player account, owning account, public record. The
// member lists read name and level from Key.MemberPersonalData (the member
// merge fills it), not from playerData.
struct MemberClass {
    ::Key Key;
    ::Lineage Lineage;
    MemberData playerData;
};
ENGINE_JSON_RECORD(MemberClass, Key, Lineage, playerData)

// The members that hold one role.
struct Member {
    std::string RoleName;
    std::string RoleId;
    std::vector<MemberClass> Members;
};
ENGINE_JSON_RECORD(Member, RoleName, RoleId, Members)

// "GetListGroupMembers": one entry per role.
struct AllMembers {
    std::vector<Member> Members;
};
ENGINE_JSON_RECORD(AllMembers, Members)

// One row of a team's "Members" or "Applications" object. Level is
// "Level:" followed by the decimal level.
struct MemberDataDummy {
    std::string ID;
    std::string Level;
    std::string GroupUsername;
    int TotalHelps = 0;
};
ENGINE_JSON_RECORD(MemberDataDummy, ID, Level, GroupUsername, TotalHelps)

// A row array, read as {"groupMembers": array}.
struct PlayersDataDummyListClass {
    std::vector<MemberDataDummy> groupMembers;
};
ENGINE_JSON_RECORD(PlayersDataDummyListClass, groupMembers)

// The rows converted to member records.
struct PlayersDataListClass {
    std::vector<MemberData> groupMembers;
};
ENGINE_JSON_RECORD(PlayersDataListClass, groupMembers)

// The creator's row of "Members" when a team is created.
struct MemberDataRequestClass {
    std::string ID;
    std::string Level;
    std::string GroupUsername;
    MemberDataRequestClass() = default;
    MemberDataRequestClass(std::string id, int level, std::string groupUsername)
        : ID(std::move(id)), Level("Level:" + std::to_string(level)), GroupUsername(std::move(groupUsername)) {}
};
ENGINE_JSON_RECORD(MemberDataRequestClass, ID, Level, GroupUsername)

// The "GroupInformation" object: badge, description, required member level,
// open (anyone joins at once) or closed (players apply).
struct GroupInformation {
    std::string ImageId = "0";
    std::string Description;
    int RequiredLevel = 0;
    bool isOpen = true;

    void setImageId(const std::string& v) { ImageId = v; }
    const std::string& getImageId() const { return ImageId; }
    void setDescription(const std::string& v) { Description = v; }
    const std::string& getDescription() const { return Description; }
    void setRequiredLevel(int v) { RequiredLevel = v; }
    int getRequiredLevel() const { return RequiredLevel; }
    void setIsOpen(bool v) { isOpen = v; }
    bool getIsOpen() const { return isOpen; }
};
ENGINE_JSON_RECORD(GroupInformation, ImageId, Description, RequiredLevel, isOpen)

// The client-side team state that the team controller keeps between replies.
struct PlayFabClanData {
    GroupsData groupsData;                      // all teams
    NewGroupData newGroupsData;                 // the team the player created last
    GroupInformation groupInformation;          // of the team viewed, or of a team being created
    Group currentGroupData;                     // the team viewed or joined
    GroupsData thisPlayerGroupData;             // the player's own memberships
    GroupApplications selectedGroupApplications;
    AllMembers allMembersInSelectedGroup;
    Key acceptedApplicationMember;
    Key promotionMember;
    PlayersDataListClass groupMembers;          // converted rows of "Members"
    PlayersDataListClass appliedMembers;        // converted rows of "Applications"
    PlayersDataDummyListClass MembersFromPlayfab;  // the raw rows read last

    // Converts rows to member records into a fresh list. A row whose level
    // does not read throws; the records converted before it stay.
    static void LevelCoversion(const PlayersDataDummyListClass& dummyMembers, PlayersDataListClass& actualMembers);
    // "Level:12" -> 12; throws std::invalid_argument when there is no number after the first ':'.
    static int LevelConversion(const std::string& level);
};

// ---- argument records of the team server functions ----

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

struct AddSpecifiedObjectInGroupObjectsArgs {
    std::string GroupId;
    int PlayerStars = 0;
    std::string Data;
    std::string Key;
};
ENGINE_JSON_RECORD(AddSpecifiedObjectInGroupObjectsArgs, GroupId, PlayerStars, Data, Key)

struct AddUserApplicationInGroupObjectsArgs {
    std::string GroupId;
    std::string Data;
};
ENGINE_JSON_RECORD(AddUserApplicationInGroupObjectsArgs, GroupId, Data)

struct AddObjectInGroupArgs {
    std::string GroupId;
    std::string Data;
    std::string ObjectName;
};
ENGINE_JSON_RECORD(AddObjectInGroupArgs, GroupId, Data, ObjectName)

struct GetSpecifiedDataObjectForTheGroupArgs {
    std::string GroupId;
    std::string Key;
};
ENGINE_JSON_RECORD(GetSpecifiedDataObjectForTheGroupArgs, GroupId, Key)

struct MemberRowArgs {
    std::string GroupId;
    std::string PlayerTitleId;
    std::string PlayerGroupUserName;
    std::string PlayerLevel;
};
ENGINE_JSON_RECORD(MemberRowArgs, GroupId, PlayerTitleId, PlayerGroupUserName, PlayerLevel)

struct GroupApplicationArgs {
    std::string GroupId;
    std::string PlayerId;
};
ENGINE_JSON_RECORD(GroupApplicationArgs, GroupId, PlayerId)

struct MoveFromApplicationsToMembersArgs {
    std::string GroupId;
    std::string ID;
};
ENGINE_JSON_RECORD(MoveFromApplicationsToMembersArgs, GroupId, ID)

struct GetGroupsMembersAPICallArgs {
    std::string groupId;
    std::string groupType;
    std::string groupString;
};
ENGINE_JSON_RECORD(GetGroupsMembersAPICallArgs, groupId, groupType, groupString)

struct EditGroupInformationArgs {
    std::string GroupId;
    std::string ImageId;
    std::string Description;
    int RequiredLevel = 0;
    bool isOpen = true;
};
ENGINE_JSON_RECORD(EditGroupInformationArgs, GroupId, ImageId, Description, RequiredLevel, isOpen)

struct ChangeGroupNameArgs {
    std::string GroupId;
    std::string NewGroupName;
};
ENGINE_JSON_RECORD(ChangeGroupNameArgs, GroupId, NewGroupName)

struct ChangeMemberRoleArgs {
    std::string GroupId;
    std::string PlayerId;
    std::string OldRoleid;
    std::string newRoleid;
};
ENGINE_JSON_RECORD(ChangeMemberRoleArgs, GroupId, PlayerId, OldRoleid, newRoleid)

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

struct GetPlayerDataArgs {
    std::string PlayerId;
};
ENGINE_JSON_RECORD(GetPlayerDataArgs, PlayerId)

struct CreateSharedGroupObjectArgs {
    std::string Key;
    std::string Id;
    std::string Username;
};
ENGINE_JSON_RECORD(CreateSharedGroupObjectArgs, Key, Id, Username)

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
