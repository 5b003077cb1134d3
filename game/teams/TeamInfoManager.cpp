/*
 * Carries out a team screen's actions: joining, leaving, editing and filling in the details.
 * JoinButtonClick leads to one of four outcomes: level refused, change popup, direct application
 * or user-name popup. The level it tests against comes from the clan controller's shared
 * groupInfo, while the team shown is held in the screen's own fields. For a change of team it
 * fills ChangeGroupScreenManager, whose YesButtonClick starts the leave and raises the flag that
 * marks a change in progress.
 */
#include "game/teams/TeamInfoManager.h"

#include <stdexcept>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/EditInformationOfMyTeam.h"
#include "platform/engine/Log.h"

TeamInfoManager* TeamInfoManager::instance = nullptr;
ChangeGroupScreenManager* ChangeGroupScreenManager::instance = nullptr;

void TeamInfoManager::Awake() { instance = this; }

void TeamInfoManager::OnDisable() {
    if (hideMemberListOnDisable) setActiveIf(contentObj, false);
}

void TeamInfoManager::OnDestroy() {
    // Only the current holder clears the pointer, so destroying an older screen does not drop the
    // newer one.
    if (instance == this) instance = nullptr;
}

// The order of the tests matters: the level refusal comes before the change of team, so a player
// whose level is too low is not offered to leave the old team for the new one. IsEditorOrNot skips
// the level test.
void TeamInfoManager::JoinButtonClick() {
    auto* ui = PlayPabUiController::Instance;
    auto* clan = ClanSystemController::Instance;
    auto* session = PlayFabManager::Instance;
    if (!ui || !clan || !session) return;
    if (!ui->IsEditorOrNot && session->currentMember.GetLevelInt() < clan->groupInfo.RequiredLevel) {
        if (auto* b = joinButton.get()) b->interactable = false;
        setActiveIf(notRequiredTextObj, true);
        // Drops a pending reset so that the message gets its full 2.2 seconds. Cancelling works by
        // name, so the string must match the one given to Invoke.
        CancelInvoke("WaitToFalseNotRequiredLevelTextObj");
        Invoke("WaitToFalseNotRequiredLevelTextObj", kNotRequiredSeconds, [this] { WaitToFalseNotRequiredLevelTextObj(); });
        return;
    }
    const auto& mine = clan->playFabClanData.thisPlayerGroupData.Groups;
    if (isSearchObj && !mine.empty()) {
        ChangeGroupScreenManager* change = ui->changeGroupScreenManager.get();
        if (!change) return;
        change->group = getGroup;
        change->currentTeamId = mine.front().Group.Id;
        if (auto* t = change->currentTeamText.get()) t->text = mine.front().GroupName;
        change->newTeamId = groupId;
        if (auto* t = change->newTeamText.get()) t->text = GroupName ? GroupName->text : std::string();
        if (auto* img = change->currentGroupIcon.get())
            if (ui->teamInfo.MyTeamBadge) img->sprite = ui->teamInfo.MyTeamBadge();
        if (auto* img = change->newGroupIcon.get()) img->sprite = groupIcon ? groupIcon->sprite : nullptr;
        setActiveIf(ui->changeGroupePopup, true);
        return;
    }
    if (session->CheckIfGroupUserNameAlreadyExists()) {
        clan->ApplyToGroup();
        setActiveIf(ui->teamInfoScreen, false);
        setActiveIf(ui->teamCommanLoaderObj, true);
        return;
    }
    if (auto* f = ui->joinUsernameInputBox.get()) f->text("");
    setActiveIf(ui->joinGroupGetUserNamePopup, true);
}

void TeamInfoManager::WaitToFalseNotRequiredLevelTextObj() {
    if (auto* b = joinButton.get()) b->interactable = true;
    setActiveIf(notRequiredTextObj, false);
}

void TeamInfoManager::LeavButtonclick() {
    auto* ui = PlayPabUiController::Instance;
    if (!ui) return;
    if (ui->teamInfo.LeaveTeamPopupOpen) ui->teamInfo.LeaveTeamPopupOpen();
    setActiveIf(ui->editAndTeamInfoPopup, false);
}

void TeamInfoManager::EditButtonClick() {
    auto* edit = EditInformationOfMyTeam::instance;
    auto* clan = ClanSystemController::Instance;
    if (!edit || !clan) return;
    // Name, type and level are taken from what the screen shows, but the description comes from
    // groupInfo, because the shown one has been through DescriptionText.
    edit->SetOldData(GroupName ? GroupName->text : std::string(), clan->groupInfo.Description,
                     groupIcon ? groupIcon->sprite : nullptr, teamType ? teamType->text : std::string(),
                     requiredLevel ? requiredLevel->text : std::string(), clan->groupInfo.ImageId);
    setActiveIf(edit->editInformationOfMyTeamScreen, true);
    gameObject()->SetActive(false);
}

void TeamInfoManager::SetInformation(const NewGroupInformation& info, std::optional<int> badge) {
    // The exception names the missing text. Fields are written in order, so those before it have
    // already been updated by then.
    auto text = [](const engine::Handle<engine::Text>& t, const char* name) -> engine::Text& {
        if (!t) throw std::runtime_error(std::string("the team information screen has no ") + name);
        return *t.get();
    };
    text(descriptionText, "description").text = PlayPabUiController::DescriptionText(info.Description);
    text(requiredLevel, "required level").text = std::to_string(info.RequiredLevel);
    text(teamScore, "team score").text = std::to_string(info.TotalStars);
    text(weeklyScore, "weekly score").text = std::to_string(info.WeeklyEnergies.TotalEnergies);
    // Any type other than "Closed" is shown as "Open".
    text(teamType, "type").text = info.GroupType == "Closed" ? "Closed" : "Open";
    const auto* ui = PlayPabUiController::Instance;
    // With 10 icons, badges 0 to 9 are accepted; any other value leaves the icon unchanged.
    if (badge && ui && *badge >= 0 && *badge < static_cast<int>(ui->AllIcon.size()))
        if (auto* img = groupIcon.get()) img->sprite = ui->AllIcon[static_cast<std::size_t>(*badge)];
}

void ChangeGroupScreenManager::YesButtonClick() {
    auto* ui = PlayPabUiController::Instance;
    auto* clan = ClanSystemController::Instance;
    auto* session = PlayFabManager::Instance;
    if (!ui || !clan || !session) return;
    const Key& me = session->currentMember;
    std::string teamId = me.MemberGroup ? me.MemberGroup->Id : std::string();
    // Falls back to the controller's current group when the session's member carries no group id.
    if (teamId.empty()) teamId = clan->playFabClanData.currentGroupData.Id;
    setActiveIf(ui->teamInfoScreen, false);
    // Raised before the leave is requested, because the callback passed to leaveGroup lowers it
    // again; raising it afterwards could undo that.
    ui->IsChangeGroupScreen = true;
    setActiveIf(ui->teamCommanLoaderObj, true);
    setActiveIf(ui->changeGroupePopup, false);
    // A leave that fails or answers without a result ends the change: the
    // player stays in the old team and a later return to the no-team screens
    // must not join whatever team is selected then.
    engine::Handle<PlayPabUiController> h(ui);
    clan->leaveGroup(teamId, me.Id, [h] {
        if (auto* c = h.get()) c->IsChangeGroupScreen = false;
    });
}
