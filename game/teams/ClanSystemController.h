#pragma once
// The team controller: every team request to the back-end (membership,
// creation, team information and data objects, applications, roles, kicks,
// leaving, helps, the member level, the team's message store) and the team
// state its replies keep. All requests are entity server functions with the
// stream-event flag set, except "SetPlayerLevel". The newest instance wins.
//
// Replies reach one dispatcher, CloudScriptSuccess, by function name; the
// data-object reads, the acceptance, the move, the applied test, the blocked
// test, the admin step and the message store have handlers of their own.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/teams/TeamRecords.h"
#include "platform/backend/Error.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Settings.h"

class PlayPabUiController;

class ClanSystemController : public engine::Behaviour {
public:
    static ClanSystemController* Instance;

    PlayFabClanData playFabClanData;
    std::vector<std::string> MasterPlayerids;       // emptied after leaving a team
    engine::Handle<PlayPabUiController> playPabUicontroller;  // the online screens; the replies drive them
    bool applyWithName = true;    // a scene setting: a closed-team application also writes the applicant's row
    int groupUserNameLimit = 3;   // a scene setting: shortest team user name the test panel's apply takes
    int levelLimit = 0;
    NewGroupInformation groupInfo;  // the last "GetGroupInformation" reply
    bool hasApplied = false;
    bool promoteMember = false;     // the auto-promotion flag

    // A failed team-information reply asks again, but at most this many times in a row.
    static constexpr int kMaxGroupInformationRetries = 3;

    void applySettings(const engine::Settings& section);
    bool getApplyWithName() const { return applyWithName; }
    int getUserNameLimit() const { return groupUserNameLimit; }

    // ---- membership and lists ----
    void GetCurrentPlayerDataForGroup(const std::string& currentPlayerid);
    void ListMembershipRequestForCurrentMember();
    void GetAllGroups();
    void ListGroupMembers(const Group& groupEntity);
    void GetListGroupMembers(const std::string& groupId);
    void GetGroupInformation(const std::string& groupId);
    void GetSpecifiedDataObjectForTheGroup(const std::string& groupId, const std::string& key);
    int GetSelectedMembersCount() const;
    void getGroupMemberData();

    // ---- creation ----
    // `onRefused` runs when the server refuses the creation (an error, or a
    // reply without a team); the chain goes on from the reply otherwise.
    void CreateGroup(const std::string& newGroupName, std::function<void()> onRefused = nullptr);
    void CreateRequiredRolesOnGroupCreation(const std::string& groupId);
    void AddTeamAdminOnGroupCreation(const std::string& groupId);
    void MakeAdmin();
    void AddSpecifiedObjectInGroupObjects(const std::string& groupId, const std::string& key, const std::string& data);
    void AddUserApplicationInGroupObjects();
    void AddObjectInGroup(const std::string& groupId, const std::string& objectName);
    // Writes the new team's data objects in the order of `keys`, 1 s apart,
    // each built when its turn comes.
    engine::Routine AddDataObjects(std::string groupId, std::vector<std::string> keys);
    static constexpr float kDataObjectSpacingSeconds = 1;

    // ---- joining ----
    void ApplyToGroup();
    void ApplyToGroup(const std::string& groupId);
    void AddMemberToOpenGroup();
    void AddPlayerApplicationDataToApplicationsObject(const std::string& groupId, const MemberData& member);
    void AddMembertoMembersDataObject(const std::string& groupId, const MemberData& member);
    void HasPlayerAppliedAlready(const std::string& groupId, engine::GameObject* button);
    bool IsPlayerBlockedFromThisGroup(const std::string& groupId, engine::GameObject* button);

    // ---- applications ----
    void ListApplicationsForThisGroup(const std::string& groupId);
    void AcceptGroupApplication(const std::string& groupId, const std::string& playerId);
    void MoveFromApplicationsToMembers(const std::string& groupId, const std::string& memberId);
    void RejectGroupApplication(const std::string& groupId, const std::string& playerId);

    // ---- roles, kicks, leaving, team information ----
    void PopulatePromotionPlayer(const std::string& memberId, const Role& role, const Group& group);
    void ChangeMemberRole(const std::string& newRoleId);
    void ChangeMemberRole(const std::string& groupId, const std::string& playerId, const std::string& oldRoleId,
                          const std::string& newRoleId);
    void ToPromoteIfSecondMember();
    void BanMemberFromGroup(const std::string& groupId, const std::string& memberId);
    // `onRefused` runs when the leave fails or answers without a result.
    void leaveGroup(const std::string& groupid, const std::string& playerId, std::function<void()> onRefused = nullptr);
    void EditGroupInformation(const std::string& groupId, const std::string& imageId, const std::string& description,
                              int requiredLevel, bool isOpen);
    void ChangeGroupName(const std::string& groupId, const std::string& newName);
    void AddPlayerHelp();
    void SetPlayerLevel(int newLevel);

    // ---- the team's message store ----
    void CreateSharedGroupObjectAndAddMember(const std::string& id, const std::string& playerId);
    void AddMemberToSharedGroupObject(const std::string& groupId, const std::string& Playfabid);
    void UploadMessageToSharedGroupObject(const std::string& groupId, const std::string& message);
    void DownloadMessagesFromSharedGroupObject(const std::string& groupId);

    // ---- local ----
    void ClearData();
    void ClearDataWithoutGroupList();

    void CloudScriptSuccess(const backend::FunctionReply& result);
    void CloudScriptFailure(const backend::Error& error);

    // The back-end session (PlayFabManager).
    struct Neighbours {
        std::function<void()> SendPlayerData;        // PlayFabManager.SendPlayerData
        std::function<Key*()> CurrentMember;         // PlayFabManager.currentMember
        std::function<std::string()> PlayFabUserId;  // PlayFabManager.PlayFabUserId
        std::function<std::string()> Username;       // PlayFabManager.username
        std::function<void()> GetPhotonDetails;      // PlayFabManager.GetPhotonDetails
        std::function<void()> GetLifeRequests;       // PlayFabManager.GetLifeRequests
    } neighbours;

    // What the replies show on the team screens; called only while
    // playPabUicontroller is set.
    struct Screens {
        std::function<void(const GroupsData&)> CreateButtonsBaseOnList;           // the team list
        std::function<void()> ChangeUIJoinOnOpenGroup;                           // the joined team as the player's own
        std::function<void()> ShowJoinPending;             // loader off, the selected row's join button "Pending"
        std::function<void()> DeleteApplicationRequestForAdmineAccepted;         // the request item goes
        std::function<void(const GroupApplications&)> PopulateGroupApplications;  // the applications
        std::function<void()> CrateGroupInfoPopupAllMamberInfo;                  // the member list
        std::function<void()> HideCommonLoader;
        std::function<std::string()> SelectedTeamRowId;    // the selected team row's id; empty when none
        // The team information screens (info, my-team block, edit screen) from
        // a reply; the badge is an index into AllIcon, or none. Throws when a
        // screen element is missing.
        std::function<void(const NewGroupInformation&, std::optional<int> badge, bool hasResult)> ShowTeamInformation;
        std::function<void()> AfterEditSaved;              // isUpdateData on, the edit screen hidden
        std::function<void()> AfterEditFailed;             // the edit loader and screen hidden
        std::function<void()> UpdateGroupName;
        std::function<void()> RefreshGroupListAfterPromote;
        std::function<void()> KickOutPlayerDestroy;
        std::function<void()> LeaveGroupThenAfterChangeScreen;
        std::function<void()> JoinAfterSecondTimeOpenGameCallThis;  // the player's team on my-team and chat
    } screens;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    using Handler = std::function<void(const backend::FunctionReply&)>;
    using Failure = std::function<void(const backend::Error&)>;
    void send(const std::string& name, engine::Json args, bool streamEvent = true, Handler own = nullptr,
              Failure onFail = nullptr);

    Key* me() const;
    std::string ownTeamId() const;
    std::string ownPlayerId() const;
    PlayPabUiController* ui() const;

    void membershipLoaded(const backend::FunctionReply& reply);
    void currentMembershipLoaded(const backend::FunctionReply& reply);
    void teamInformationLoaded(const backend::FunctionReply& reply);
    void dataObjectLoaded(const std::string& key, const backend::FunctionReply& reply);
    void mergeMembers();
    void mergeApplications();
    void messageUploaded(const backend::FunctionReply& reply);
    void messagesDownloaded(const backend::FunctionReply& reply);
    std::optional<int> badgeIndex(const std::string& imageId) const;

    int groupInformationFailures_ = 0;
};
