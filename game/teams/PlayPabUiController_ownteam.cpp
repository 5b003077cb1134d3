// Where the my-team screen and the team information screens meet: the own
// team's information popup, the badge and type the edit screen saves, and the
// application lists a leave empties.
#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/teams/ChatScreenManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/MyTeamScreenManager.h"
#include "game/teams/TeamInfoManager.h"

namespace {

// ClanSystemController's CurrentMember callback has priority. The session's member is consulted
// only when there is no clan controller or that callback is not set; a null from the callback does
// not fall through to it. Without a member or a role the result is an empty string.
std::string ownRoleId() {
    const Key* me = nullptr;
    if (auto* clan = ClanSystemController::Instance; clan && clan->neighbours.CurrentMember)
        me = clan->neighbours.CurrentMember();
    else if (auto* pf = PlayFabManager::Instance)
        me = &pf->currentMember;
    return me && me->MemberRole ? me->MemberRole->RoleId : std::string();
}

}  // namespace

void PlayPabUiController::ShowOwnTeamInfoPopup(MyTeamScreenManager& screen) {
    TeamInfoManager* popup = editAndTeamInfoManager.get();
    if (!popup) return;
    setActiveIf(editAndTeamInfoPopup, true);
    popup->groupId = screen.groupId;
    if (auto* t = popup->GroupName.get()) t->text = screen.groupName ? screen.groupName->text : std::string();
    if (auto* t = popup->mamberText.get()) t->text = screen.memberCount ? screen.memberCount->text : std::string();
    if (auto* img = popup->groupIcon.get()) img->sprite = screen.groupIcon ? screen.groupIcon->sprite : nullptr;
    popup->getGroup = screen.getGroup;
    const auto* clan = ClanSystemController::Instance;
    // Any group type other than the exact string "Closed" reads as "Open", as it also does without
    // a clan controller.
    if (auto* t = popup->teamType.get()) t->text = clan && clan->groupInfo.GroupType == "Closed" ? "Closed" : "Open";
    if (auto* b = popup->editInfoButton.get()) b->gameObject()->SetActive(ownRoleId() != "members");
    // The popup opens with the texts the my-team screen already has. The loader stays up until
    // FillOwnTeamInformation ends the load.
    setActiveIf(popup->loaderObj, true);
}

void PlayPabUiController::FillOwnTeamInformation(const NewGroupInformation& info, bool hasResult) {
    MyTeamScreenManager* screen = myTeamScreenManager.get();
    TeamInfoManager* popup = editAndTeamInfoManager.get();
    // isLoadData marks a load the my-team screen is waiting for, so a reply that arrives without
    // it leaves the popup alone.
    if (!screen || !screen->isLoadData || !popup) return;
    if (hasResult) popup->SetInformation(info, std::nullopt);
    // A reply without a result still ends the load: the loader goes, the flag is cleared and the
    // copied texts stay as they were.
    setActiveIf(popup->loaderObj, false);
    screen->isLoadData = false;
}

void PlayPabUiController::UpdateMyTeamBadgeAndType(const engine::SpritePtr& badge, bool open) {
    // A null badge means "keep the current one", which is what UpdateInformationOfCurrentGroup
    // passes for an unusable image id. The open or closed type is stored either way.
    if (badge) {
        if (auto* s = myTeamScreenManager.get(); s && s->groupIcon) s->groupIcon->sprite = badge;
        if (auto* c = ChatScreenManager::instance; c && c->teamIconImg) c->teamIconImg->sprite = badge;
    }
    teamTypeOperOrClose = open;
}

engine::SpritePtr PlayPabUiController::MyTeamBadge() const {
    const MyTeamScreenManager* s = myTeamScreenManager.get();
    return s && s->groupIcon ? s->groupIcon->sprite : nullptr;
}

void PlayPabUiController::ClearApplicationLists() {
    // The two lists are parallel, with entry i of one belonging to entry i of the other. They have
    // to be emptied together, because RemoveApplicationRow erases by a shared index.
    AllListOfApplicationOfCurrentGroup.clear();
    allListOfApplicationOfCurrentGroupObj.clear();  // the rows go with the chat feed's children
}

engine::GameObject* PlayPabUiController::TeamInfoContent() const {
    const TeamInfoManager* info = teamInfoManager.get();
    return info ? info->contentObj.get() : nullptr;
}
