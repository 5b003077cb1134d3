#pragma once
// The team controller: every team request to the back-end (membership,
// creation, applications, roles, leaving, the team's message store) and the
// team records its replies fill. All requests are entity server functions
// with the stream-event flag set, except "SetPlayerLevel". The newest
// instance wins.
#include <functional>
#include <string>

#include "game/teams/TeamRecords.h"
#include "platform/backend/Error.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"
#include "platform/engine/Settings.h"

class ClanSystemController : public engine::Behaviour {
public:
    static ClanSystemController* Instance;

    PlayFabClanData playFabClanData;
    NewGroupInformation groupInfo;
    int groupUserNameLimit = 3;   // a scene setting
    bool applyWithName = true;    // a scene setting

    void applySettings(const engine::Settings& section);

    void GetCurrentPlayerDataForGroup(const std::string& currentPlayerid);
    void GetAllGroups();
    void ClearData();
    void CreateGroup(const std::string& newGroupName);
    void ListGroupMembers(const Group& groupEntity);
    void HasPlayerAppliedAlready(const std::string& groupId, engine::GameObject* button);
    void ApplyToGroup();
    void ListApplicationsForThisGroup(const std::string& groupId);
    void leaveGroup(const std::string& groupid, const std::string& playerId);
    void PopulatePromotionPlayer(const std::string& memberId, const Role& role, const Group& group);
    void BanMemberFromGroup(const std::string& groupId, const std::string& memberId);
    void AcceptGroupApplication(const std::string& groupId, const std::string& playerId);
    void RejectGroupApplication(const std::string& groupId, const std::string& playerId);
    void AddMemberToSharedGroupObject(const std::string& groupId, const std::string& Playfabid);
    void UploadMessageToSharedGroupObject(const std::string& groupId, const std::string& message);
    void DownloadMessagesFromSharedGroupObject(const std::string& groupId);
    void SetPlayerLevel(int newLevel);

    void CloudScriptSuccess(const backend::FunctionReply& result);
    void CloudScriptFailure(const backend::Error& error);

    struct Neighbours {
        std::function<void()> SendPlayerData;                      // PlayFabManager.SendPlayerData
        std::function<void(const GroupsData&)> OnMembership;       // role and team into currentMember, team records
        std::function<void()> GetPhotonDetails;                    // PlayFabManager.GetPhotonDetails
        std::function<void()> GetLifeRequests;                     // PlayFabManager.GetLifeRequests
        std::function<void(const backend::FunctionReply&)> OnTeamReply;  // the team screens' reply handling
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    using Handler = std::function<void(const backend::FunctionReply&)>;
    void send(const std::string& name, engine::Json args, bool streamEvent = true, Handler own = nullptr);
};
