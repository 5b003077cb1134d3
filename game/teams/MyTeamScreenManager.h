#pragma once
// The my-team screen: the own team's name, badge and "n/30", and the member
// rows under `content`, which the online screens' controller keeps current
// (PlayPabUiController::RefreshMeberListOfMyTeam). Its information button
// opens the own team's information popup. The newest instance wins.
#include <string>

#include "game/common/MemberData.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class TeamItemManager;

class MyTeamScreenManager : public engine::Behaviour {
public:
    static MyTeamScreenManager* instance;

    std::string groupId;                          // the own team's group id
    engine::Handle<engine::Image> groupIcon;
    engine::Handle<engine::Text> groupName;
    engine::Handle<engine::Text> memberCount;     // "n/30"
    engine::Handle<TeamItemManager> myTeamItemTemplate;
    engine::Handle<engine::GameObject> content;   // parent of the member rows
    Group getGroup;
    bool isLoadData = false;                      // the information popup waits for the team information
    bool isOpen = false;

    // The information popup of the own team: filled from this screen, then
    // the team information is asked for.
    void InfoButtonClick();

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
