#pragma once
// What a leader or co-leader does to a member: the action popup of a tapped
// member row (promote, kick) and the confirmations (promote, demote, kick).
// Each component hides the popup it sits on once its choice is made.
#include <string>

#include "game/teams/TeamRecords.h"
#include "platform/engine/Object.h"

// On the member action popup.
class KickPromoteScreenManager : public engine::Behaviour {
public:
    std::string userName;     // the tapped member's name as its row shows it
    MemberClass memberClass;  // the tapped member
    Member member;            // the member's role bucket

    void PromoteButtonClick();
    void KickButtonClick();
    // "Do you want to", "kick NAME out" (the name in #E34C4E), "of your team?" on three lines.
    static std::string KickText(const std::string& name);

protected:
    bool wantsUpdate() const override { return false; }
};

// On each confirmation popup; `rolename` is the new role id its yes button passes.
class TeamAllPromptManager : public engine::Behaviour {
public:
    static TeamAllPromptManager* instance;

    void YesPromoteTebrinToCoLeaderPopupButtonclick(const std::string& rolename);
    void YesDemoteTebrinToCoLeaderPopupButtonClick(const std::string& rolename);
    void YesKickTebrinOutOfYourTeamButtonClick();

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void changeRole(const std::string& rolename);
};
