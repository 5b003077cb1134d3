/*
 * Carries a choice about a team member through two stages: the action popup writes the picked name
 * into a confirmation popup and opens it, and that popup's yes button sends the request to the
 * team controller. The stages share the picked member through the action popup's fields. A
 * promotion hands them to the controller before the confirmation is answered, while a kick reads
 * them back afterwards. Controllers are found through their static instances, and a step whose
 * controller is null is skipped.
 */
#include "game/teams/KickPromoteScreenManager.h"

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/teams/ChatManager.h"
#include "game/teams/ClanSystemController.h"
#include "platform/engine/UI.h"

TeamAllPromptManager* TeamAllPromptManager::instance = nullptr;

namespace {
// The player's team as the member key holds it.
Group ownGroup() {
    // When the team controller's hook is set its answer stands, even a null one; PlayFabManager is
    // used only without the hook. No team gives a default Group.
    const Key* me = nullptr;
    if (auto* clan = ClanSystemController::Instance; clan && clan->neighbours.CurrentMember)
        me = clan->neighbours.CurrentMember();
    else if (auto* pf = PlayFabManager::Instance)
        me = &pf->currentMember;
    return me && me->MemberGroup ? *me->MemberGroup : Group{};
}
}  // namespace

std::string KickPromoteScreenManager::KickText(const std::string& name) {
    return "Do you want to\nkick <color=#E34C4E>" + engine::escapeRichText(name) + "</color> out\nof your team?";
}

void KickPromoteScreenManager::PromoteButtonClick() {
    auto* ui = PlayPabUiController::Instance;
    if (ui) {
        if (auto* t = ui->promoteUserNameText.get()) t->text = engine::escapeRichText(userName);
        setActiveIf(ui->promoteTebrinToCoLeaderPopup, true);
    }
    // ChangeMemberRole later takes nothing but the new role, so the member, the present role and
    // the team must be handed over here.
    if (auto* clan = ClanSystemController::Instance)
        clan->PopulatePromotionPlayer(memberClass.Key.Id, Role(member.RoleId, member.RoleName), ownGroup());
    gameObject()->SetActive(false);
}

void KickPromoteScreenManager::KickButtonClick() {
    if (auto* ui = PlayPabUiController::Instance) {
        if (auto* t = ui->kickUserNameText.get()) t->text = KickText(userName);
        setActiveIf(ui->kickTebrinOutOfYourTeam, true);
    }
    gameObject()->SetActive(false);
}

void TeamAllPromptManager::Awake() { instance = this; }

void TeamAllPromptManager::OnDestroy() {
    // A newer popup may hold the pointer by now, and an older one going away must not clear it.
    if (instance == this) instance = nullptr;
}

void TeamAllPromptManager::changeRole(const std::string& rolename) {
    if (auto* ui = PlayPabUiController::Instance) {
        ui->isPromoteCheck = true;
        setActiveIf(ui->teamCommanLoaderObj, true);
    }
    if (auto* clan = ClanSystemController::Instance) clan->ChangeMemberRole(rolename);
    gameObject()->SetActive(false);
}

void TeamAllPromptManager::YesPromoteTebrinToCoLeaderPopupButtonclick(const std::string& rolename) { changeRole(rolename); }

void TeamAllPromptManager::YesDemoteTebrinToCoLeaderPopupButtonClick(const std::string& rolename) { changeRole(rolename); }

void TeamAllPromptManager::YesKickTebrinOutOfYourTeamButtonClick() {
    auto* ui = PlayPabUiController::Instance;
    if (ui) setActiveIf(ui->teamCommanLoaderObj, true);
    // The action popup hid itself after the kick tap but still holds the picked member.
    KickPromoteScreenManager* picked = ui ? ui->kickPromoteScreenManager.get() : nullptr;
    if (picked) {
        if (auto* clan = ClanSystemController::Instance) clan->BanMemberFromGroup(ownGroup().Id, picked->memberClass.Key.Id);
        if (auto* chat = ChatManager::Instance) chat->GroupUpdate(picked->userName, GroupUpdateType::UpdateType::Kicked);
    }
    gameObject()->SetActive(false);
}
