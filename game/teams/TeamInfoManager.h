#pragma once
// The team information screen: a team being looked at before joining (its
// details, members and the join button), or, on the own team's popup, the
// own team with its edit and leave buttons. Two are in the scene; the newest
// awake one is TeamInfoManager::instance.
//
// ChangeGroupScreenManager is the popup that offers a member to leave the
// own team for the one opened from the search.
#include <optional>
#include <string>

#include "game/teams/TeamRecords.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class TeamItemManager;

class TeamInfoManager : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(TeamInfoManager)
    static TeamInfoManager* instance;

    std::string groupId;
    engine::Handle<engine::Image> groupIcon;
    engine::Handle<engine::Text> GroupName;
    engine::Handle<engine::Text> mamberText;  // "n/30"
    engine::Handle<engine::Text> teamScore;
    engine::Handle<engine::Text> weeklyScore;
    engine::Handle<engine::Text> requiredLevel;
    engine::Handle<engine::Text> teamType;    // "Open" or "Closed"
    engine::Handle<engine::Text> descriptionText;
    engine::Handle<engine::GameObject> contentObj;          // parent of the member rows
    engine::Handle<TeamItemManager> playerItemTemplate;     // the member row template
    engine::Handle<engine::GameObject> loaderObj;
    Group getGroup;
    bool hideMemberListOnDisable = true;  // a scene switch
    bool isSearchObj = false;             // opened from a search result
    engine::Handle<engine::Button> joinButton;
    engine::Handle<engine::GameObject> notRequiredTextObj;  // the player's level is too low
    engine::Handle<engine::Button> editInfoButton;

    static constexpr float kNotRequiredSeconds = 2.2f;

    // Level test, then the change of team (from a search result, for a
    // member), or the join or application (the user-name popup first for a
    // player without a team user name).
    void JoinButtonClick();
    void WaitToFalseNotRequiredLevelTextObj();
    void LeavButtonclick();
    void EditButtonClick();
    // Description (wrapped), required level, scores and type; the badge too
    // when `badge` names an entry of the badge list. Throws when a text of
    // the screen is missing.
    void SetInformation(const NewGroupInformation& info, std::optional<int> badge);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};

class ChangeGroupScreenManager : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(ChangeGroupScreenManager)
    static ChangeGroupScreenManager* instance;  // declared only; nothing sets it

    std::string currentTeamId;
    std::string newTeamId;
    engine::Handle<engine::Text> currentTeamText;
    engine::Handle<engine::Text> newTeamText;
    engine::Handle<engine::Image> currentGroupIcon;
    engine::Handle<engine::Image> newGroupIcon;
    Group group;

    // Leaves the own team; the no-team screens then join or apply to the new one.
    void YesButtonClick();

protected:
    bool wantsUpdate() const override { return false; }
};
