// The member side of the team tab: the my-team screen and its member list
// (kept row by row, refreshed every 15 s while a member screen shows), the
// member actions' replies, leaving a team and the reset that follows, and the
// lives screen's buttons that open the team tab.
#include "game/backend/PlayPabUiController.h"

#include <algorithm>
#include <exception>

#include "game/backend/PlayFabManager.h"
#include "game/economy/TradeSystemController.h"
#include "game/play/GameManager.h"
#include "game/teams/ChatManager.h"
#include "game/teams/ChatScreenManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/LifeRequests.h"
#include "game/teams/MyTeamScreenManager.h"
#include "game/teams/TeamInfoManager.h"
#include "game/teams/TeamItemManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"

using engine::Log;

namespace {

bool shown(const engine::Handle<engine::GameObject>& g) { return g && g->activeSelf(); }

const char* const kDefaultUser = "Default User";

std::string memberName(const MemberClass& m) {
    const std::string name = m.Key.GetGroupUsername();
    return name.empty() ? kDefaultUser : name;
}

std::string titleAccount() {
    auto* pf = PlayFabManager::Instance;
    return pf ? pf->PlayFabTitleId : std::string();
}

// The player's member key, as the team controller reaches it.
Key* currentMember() {
    if (auto* clan = ClanSystemController::Instance; clan && clan->neighbours.CurrentMember)
        return clan->neighbours.CurrentMember();
    auto* pf = PlayFabManager::Instance;
    return pf ? &pf->currentMember : nullptr;
}

std::string ownRoleId() {
    const Key* me = currentMember();
    return me && me->MemberRole ? me->MemberRole->RoleId : std::string();
}

// The player's team id, or the team viewed when the player has none.
std::string ownOrSelectedTeamId() {
    const Key* me = currentMember();
    std::string id = me && me->MemberGroup ? me->MemberGroup->Id : std::string();
    if (id.empty())
        if (auto* clan = ClanSystemController::Instance) id = clan->playFabClanData.currentGroupData.Id;
    return id;
}

// A badge id that names an index of `icons`, else none.
engine::SpritePtr badgeOf(const std::string& imageId, const std::vector<engine::SpritePtr>& icons) {
    try {
        std::size_t used = 0;
        const int index = std::stoi(imageId, &used);
        if (used == imageId.size() && index >= 0 && index < static_cast<int>(icons.size()))
            return icons[static_cast<std::size_t>(index)];
    } catch (const std::exception&) {
    }
    Log::warning("my team: badge \"" + imageId + "\" is not in the badge list");
    return nullptr;
}

void destroyChildren(engine::GameObject* parent) {
    if (!parent) return;
    for (auto* child : parent->children()) parent->scene().Destroy(child);
}

}  // namespace

// ---- opening the member screens ----

void PlayPabUiController::JoinAfterSecondTimeOpenGameCallThis() {
    auto* clan = ClanSystemController::Instance;
    if (!clan || clan->playFabClanData.thisPlayerGroupData.Groups.empty()) return;
    const Groups& first = clan->playFabClanData.thisPlayerGroupData.Groups.front();
    if (auto* m = myTeamScreenManager.get()) {
        m->getGroup = first.Group;
        m->groupId = first.Group.Id;
        if (auto* t = m->groupName.get()) t->text = first.GroupName;
    }
    if (auto* chat = ChatScreenManager::instance)
        if (auto* t = chat->teamNameText.get()) t->text = first.GroupName;
    if (!isActiveMyTeamChatTab) {
        TeamInfoChangeTabAndScreen();
        setActiveIf(teamCommanLoaderObj, true);
        isActiveMyTeamChatTab = true;
    }
}

void PlayPabUiController::ChangeUIJoinOnOpenGroup() {
    TeamItemManager* row = currentSelectenTeamItemController.get();
    if (row) {
        if (auto* m = myTeamScreenManager.get()) {
            m->getGroup = row->getGroup;
            m->groupId = row->groupId;
            if (auto* t = m->groupName.get()) t->text = row->groupNameId;
        }
        if (auto* chat = ChatScreenManager::instance)
            if (auto* t = chat->teamNameText.get()) t->text = row->groupNameId;
    }
    TeamInfoChangeTabAndScreen();
}

void PlayPabUiController::AfterCreateGroupThenShowScreen() {
    auto* clan = ClanSystemController::Instance;
    if (!clan) return;
    isCreateGroupeSuccess = true;
    const NewGroupData& created = clan->playFabClanData.newGroupsData;
    if (auto* m = myTeamScreenManager.get()) {
        m->getGroup = created.Group;
        m->groupId = created.Group.Id;
        if (auto* t = m->groupName.get()) t->text = created.GroupName;
    }
    if (auto* chat = ChatScreenManager::instance)
        if (auto* t = chat->teamNameText.get()) t->text = created.GroupName;
    TeamInfoChangeTabAndScreen();
    setActiveIf(teamCommanLoaderObj, true);
    clan->ListGroupMembers(created.Group);
    CancelInvoke("AfterCreateSomeWaitAndCall");
    Invoke("AfterCreateSomeWaitAndCall", kAfterCreateMembersSeconds, [this] { AfterCreateSomeWaitAndCall(); });
}

void PlayPabUiController::AfterCreateSomeWaitAndCall() {
    if (auto* clan = ClanSystemController::Instance) clan->GetListGroupMembers(clan->playFabClanData.newGroupsData.Group.Id);
}

// ---- the member lists ----

void PlayPabUiController::CrateGroupInfoPopupAllMamberInfo() {
    auto* clan = ClanSystemController::Instance;
    if (!clan || clan->playFabClanData.allMembersInSelectedGroup.Members.empty()) return;
    const bool myTeam = shown(myTeamScreen);
    const bool info = shown(teamInfoScreen);
    if (info && !myTeam) {
        if (myteam.FillTeamInfoMemberRows) myteam.FillTeamInfoMemberRows();
        return;
    }
    if (!(myTeam && !info) && !shown(chatSreen)) return;
    CancelInvokeForGroupMemberListAreRefreshEvery15Second();
    RefreshMeberListOfMyTeam();
    setActiveIf(teamCommanLoaderObj, false);
    MyTeamScreenManager* screen = myTeamScreenManager.get();
    const int count = std::max(0, clan->GetSelectedMembersCount() - 1);  // the title account is not counted
    if (screen)
        if (auto* t = screen->memberCount.get()) t->text = std::to_string(count) + "/" + std::to_string(kTeamSizeLimit);
    const NewGroupInformation& teamInfo = clan->groupInfo;
    if (!teamInfo.ImageId.empty()) {
        if (engine::SpritePtr badge = badgeOf(teamInfo.ImageId, AllIcon)) {
            if (screen)
                if (auto* img = screen->groupIcon.get()) img->sprite = badge;
            if (auto* chat = ChatScreenManager::instance)
                if (auto* img = chat->teamIconImg.get()) img->sprite = badge;
        }
        teamTypeOperOrClose = teamInfo.GroupType != "Closed";
    }
    isCreateGroupeSuccess = false;
    Invoke("GroupMemberListAreRefreshEvery15Second", kMemberListRefreshSeconds,
           [this] { GroupMemberListAreRefreshEvery15Second(); });
}

// The leader also opens a co-leader's row, whose tap asks to demote: without
// it no co-leader could ever be demoted.
bool PlayPabUiController::CanTapMemberRow(const std::string& ownRoleId, const std::string& rowRoleId) {
    if (ownRoleId == "leader") return rowRoleId != "leader";
    return ownRoleId == "subLeader" && rowRoleId != "leader" && rowRoleId != "subLeader";
}

void PlayPabUiController::RefreshMeberListOfMyTeam() {
    auto* clan = ClanSystemController::Instance;
    MyTeamScreenManager* screen = myTeamScreenManager.get();
    if (!clan || !screen) return;
    const std::string title = titleAccount();
    const std::string myRole = ownRoleId();
    const Key* me = currentMember();
    const std::string myId = me ? me->Id : std::string();

    // Rows whose object went elsewhere (destroyed) leave both lists first.
    for (std::size_t i = AllMemberListObj.size(); i-- > 0;)
        if (!AllMemberListObj[i]) {
            AllMemberListObj.erase(AllMemberListObj.begin() + static_cast<std::ptrdiff_t>(i));
            allMemberClassList.erase(allMemberClassList.begin() + static_cast<std::ptrdiff_t>(i));
        }

    auto rowAt = [&](std::size_t i) -> TeamItemManager* {
        engine::GameObject* g = AllMemberListObj[i].get();
        return g ? g->GetComponent<TeamItemManager>() : nullptr;
    };
    auto setRow = [&](TeamItemManager& row, const MemberClass& m, const Member& bucket) {
        if (auto* t = row.GroupName.get()) t->text = engine::escapeRichText(memberName(m));
        row.SetMemberRole(bucket);
        row.memberClass = m;
        row.member = bucket;
    };

    // 1. Update the rows of members still listed, append the new ones.
    std::vector<std::string> listed;
    for (const Member& bucket : clan->playFabClanData.allMembersInSelectedGroup.Members)
        for (const MemberClass& m : bucket.Members) {
            if (!title.empty() && m.Key.Id == title) continue;
            listed.push_back(m.Key.Id);
            const auto found = std::find_if(allMemberClassList.begin(), allMemberClassList.end(),
                                            [&](const Key& k) { return k.Id == m.Key.Id; });
            if (found != allMemberClassList.end()) {
                const std::size_t index = static_cast<std::size_t>(found - allMemberClassList.begin());
                *found = m.Key;
                if (TeamItemManager* row = rowAt(index)) {
                    setRow(*row, m, bucket);
                    if (auto* b = row->myTeamButtonObj.get()) b->interactable = CanTapMemberRow(myRole, bucket.RoleId);
                }
                // A co-leader's role is read again at every refresh.
                if (bucket.RoleId == "subLeader" && !myId.empty() && m.Key.Id == myId) {
                    isPromoteToColederPlayer = true;
                    clan->GetCurrentPlayerDataForGroup(clan->neighbours.PlayFabUserId ? clan->neighbours.PlayFabUserId()
                                                                                      : std::string());
                }
                continue;
            }
            TeamItemManager* templ = screen->myTeamItemTemplate.get();
            engine::GameObject* content = screen->content.get();
            if (!templ || !content) continue;
            engine::GameObject* copy = content->scene().Instantiate(*templ->gameObject(), content);
            copy->SetActive(true);
            auto* row = copy->GetComponent<TeamItemManager>();
            row->BindParts();
            setRow(*row, m, bucket);
            if (auto* t = row->levelText.get()) t->text = m.Key.GetLevel();
            if (auto* b = row->myTeamButtonObj.get()) {
                if (CanTapMemberRow(myRole, bucket.RoleId)) b->interactable = true;
                engine::Handle<TeamItemManager> h(row);
                b->onClick.add([h] {
                    if (auto* r = h.get()) r->MyTeamPlayerButtonClick();
                });
            }
            AllMemberListObj.emplace_back(copy);
            allMemberClassList.push_back(m.Key);
        }

    // 2. Rows of members no longer listed go; the player's own row going means
    // the player is no longer in the team.
    for (std::size_t i = allMemberClassList.size(); i-- > 0;) {
        if (std::find(listed.begin(), listed.end(), allMemberClassList[i].Id) != listed.end()) continue;
        if (!myId.empty() && allMemberClassList[i].Id == myId) {
            LeaveGroupThenAfterChangeScreen();
            return;
        }
        if (engine::GameObject* g = AllMemberListObj[i].get()) g->scene().Destroy(g);
        AllMemberListObj.erase(AllMemberListObj.begin() + static_cast<std::ptrdiff_t>(i));
        allMemberClassList.erase(allMemberClassList.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // Every row's rank follows its position; the tap button is named by it.
    rankNoForMyTeam = 0;
    for (std::size_t i = 0; i < AllMemberListObj.size(); ++i) {
        TeamItemManager* row = rowAt(i);
        if (!row) continue;
        row->gameObject()->SetSiblingIndex(static_cast<int>(i));
        row->gameObject()->name = "MemberRow" + std::to_string(i + 1);
        row->SetMemberRank(++rankNoForMyTeam);
        if (auto* b = row->myTeamButtonObj.get()) b->gameObject()->name = "MemberTap" + std::to_string(i + 1);
        if (auto* h = row->helpObj.get()) h->SetActive(false);
    }

    // 3. Helps, from the team's "Members" records: the first row of each member.
    for (const MemberData& record : clan->playFabClanData.groupMembers.groupMembers)
        for (std::size_t i = 0; i < allMemberClassList.size(); ++i) {
            if (allMemberClassList[i].Id != record.ID) continue;
            if (TeamItemManager* row = rowAt(i)) {
                setActiveIf(row->helpObj, true);
                if (auto* t = row->helpText.get()) t->text = std::to_string(record.TotalHelps);
            }
            break;
        }
}

// ---- the 15 s refresh ----

void PlayPabUiController::GroupMemberListAreRefreshEvery15Second() {
    if (!shown(chatAndMyTeamButtonObj)) return;  // in no team: the chain ends
    auto* clan = ClanSystemController::Instance;
    if (!clan) return;
    const std::string id = ownOrSelectedTeamId();
    clan->GetGroupInformation(id);
    clan->GetListGroupMembers(id);
}

void PlayPabUiController::CancelInvokeForGroupMemberListAreRefreshEvery15Second() {
    CancelInvoke("GroupMemberListAreRefreshEvery15Second");
}

void PlayPabUiController::MyScreenMyTeamButtonClick() {
    CancelInvokeForGroupMemberListAreRefreshEvery15Second();
    Invoke("GroupMemberListAreRefreshEvery15Second", kMemberListRefreshSeconds,
           [this] { GroupMemberListAreRefreshEvery15Second(); });
}

// ---- member actions' replies ----

void PlayPabUiController::RefreshGroupListAfterPromote() {
    isPromoteCheck = false;
    if (auto* clan = ClanSystemController::Instance) clan->GetListGroupMembers(ownOrSelectedTeamId());
}

void PlayPabUiController::KickOutPlayerDestroy() {
    if (engine::GameObject* row = currentSelectedGameKickObject.get()) row->scene().Destroy(row);
    currentSelectedGameKickObject = engine::Handle<engine::GameObject>();
    setActiveIf(teamCommanLoaderObj, false);
}

// ---- leaving ----

// The own team popup hides itself as it calls this.
void PlayPabUiController::LeaveTeamPopupOpen() { setActiveIf(leaveTeamPopup, true); }

void PlayPabUiController::LeaveTeamPopupYesButtonClick() {
    auto* clan = ClanSystemController::Instance;
    const Key* me = currentMember();
    if (clan) clan->leaveGroup(ownOrSelectedTeamId(), me ? me->Id : std::string());
    setActiveIf(leaveTeamPopup, false);
    setActiveIf(teamCommanLoaderObj, true);
}

void PlayPabUiController::LeaveGroupThenAfterChangeScreen() {
    ClearAllDataAfterLeaveGroup();
    TeamInfoChangeTabAndScreenAfterLeave();
}

void PlayPabUiController::ClearAllDataAfterLeaveGroup() {
    // 1. The member screens count as not opened.
    isActiveMyTeamChatTab = false;
    isPromoteToColederPlayer = false;
    // 2. The team client's state, but the list of all teams.
    auto* clan = ClanSystemController::Instance;
    if (clan) clan->ClearDataWithoutGroupList();
    // 3. The currency and team-life records.
    if (auto* trade = TradeSystemController::Instance) trade->clearData();
    // 4. No role, no team.
    if (Key* me = currentMember()) {
        me->setMemberRole(Role());
        me->setMemberGroup(Group());
    }
    // 5. The applications, life requests and my-team lists.
    if (myteam.ClearApplicationLists) myteam.ClearApplicationLists();
    tempLifeRequestList.clear();
    allEnergyRequestObjList.clear();
    AllMemberListObj.clear();
    allMemberClassList.clear();
    // 6. The ask-for-life wait.
    if (auto* wait = AskLifeHouresCheck::instance) wait->ClearData();
    // 7. The downloaded chat history.
    if (auto* chat = ChatManager::Instance) chat->DownloadedMessages = MessageList{};
    // 8. The rows of the team information list, the my-team list and the chat feed.
    if (myteam.TeamInfoContent) destroyChildren(myteam.TeamInfoContent());
    if (auto* screen = myTeamScreenManager.get()) destroyChildren(screen->content.get());
    // The received lives went with the team's records (step 3): their rows go
    // too, so the lives badge does not count them again as new.
    destroyChildren(lifeReceivedPanelParent.get());
    if (auto* chatScreen = ChatScreenManager::instance) {
        destroyChildren(chatScreen->chatPanelContentPanrent.get());
        // The next team's history is drawn from its first entry.
        chatScreen->AllChatMsgObjList.clear();
        chatScreen->lastListCount = 0;
    }
    // 9. The team list is rebuilt at its next reply; the counters start again.
    lastTotalGroupCount = 0;
    engine::PlayerPrefs::SetInt(kSeenLivesKey, 0);
    newLifeCount = 0;
    if (auto* t = newLifeGetCountText.get()) {
        t->text = "0";
        if (auto* badge = t->gameObject()->parent()) badge->SetActive(false);
    }
    engine::PlayerPrefs::SetInt(ChatScreenManager::kSeenRowsKey, 0);
    if (auto* chatScreen = ChatScreenManager::instance) {
        chatScreen->newMsgCount = 0;
        if (auto* t = chatScreen->newMsgRqstMemberCountText.get()) {
            t->text = "0";
            if (auto* badge = t->gameObject()->parent()) badge->SetActive(false);
        }
    }
    AskLifeHouresCheck::LastPurchaseFor4Hours("");
}

// ---- the lives screen's tab buttons ----

void PlayPabUiController::LifeEmptyjoinButtonClick(int index) {
    auto* gm = GameManager::Instance;
    if (gm && gm->LevelReached() < gm->TeamFeaturesEnableAfterCompleteLevel) {
        if (teams.ShowNotification) teams.ShowNotification("You need to complete at lease 20 levels");
        return;
    }
    if (myteam.MainTeamTabOnclick) myteam.MainTeamTabOnclick(index);
}

void PlayPabUiController::LifeScreenEmptyAskLivesButtonClick(int index) {
    if (myteam.MainTeamTabOnclick) myteam.MainTeamTabOnclick(index);
}

// ---- where the my-team screen meets the team information screens: the own
// team's information popup, the badge and type the edit screen saves, and the
// application lists a leave empties ----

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
    if (auto* t = popup->teamType.get()) t->text = clan && clan->groupInfo.GroupType == "Closed" ? "Closed" : "Open";
    if (auto* b = popup->editInfoButton.get()) b->gameObject()->SetActive(ownRoleId() != "members");
    setActiveIf(popup->loaderObj, true);
}

void PlayPabUiController::FillOwnTeamInformation(const NewGroupInformation& info, bool hasResult) {
    MyTeamScreenManager* screen = myTeamScreenManager.get();
    TeamInfoManager* popup = editAndTeamInfoManager.get();
    if (!screen || !screen->isLoadData || !popup) return;
    if (hasResult) popup->SetInformation(info, std::nullopt);
    setActiveIf(popup->loaderObj, false);
    screen->isLoadData = false;
}

void PlayPabUiController::UpdateMyTeamBadgeAndType(const engine::SpritePtr& badge, bool open) {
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
    AllListOfApplicationOfCurrentGroup.clear();
    allListOfApplicationOfCurrentGroupObj.clear();  // the rows go with the chat feed's children
}

engine::GameObject* PlayPabUiController::TeamInfoContent() const {
    const TeamInfoManager* info = teamInfoManager.get();
    return info ? info->contentObj.get() : nullptr;
}
