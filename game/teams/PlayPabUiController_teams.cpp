// The team screens of the online screens' controller: the switches between
// the screen sets, the list of all teams with its reloads, the "no team"
// poll, the badge picker and the name checks.
#include "game/backend/PlayPabUiController.h"

#include <algorithm>
#include <exception>

#include "game/backend/PlayFabManager.h"
#include "game/play/GameManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/TeamItemManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace {
// An empty handle is ignored, so the screen switches below work with objects that are not set up.
void setActive(const engine::Handle<engine::GameObject>& obj, bool on) {
    if (auto* g = obj.get()) g->SetActive(on);
}
}  // namespace

// ---- letter filter and notice ----

char32_t PlayPabUiController::nameValidation(char32_t c, int /*index*/) {
    // Clearing bit 0x20 maps lower case onto upper case, so one range check covers both: 'a' (97)
    // becomes 65 and passes. The digit '1' (49) becomes 17 and '{' (123) becomes 91, so both are
    // refused, as are spaces and accented letters.
    const char32_t upper = c & ~char32_t(0x20);
    if (upper >= 65 && upper <= 90) return c;
    // At the team name field's height in the world, its depth that height too.
    const engine::GameObject* field = groupName ? groupName->gameObject() : nullptr;
    const float y = field ? field->position().y : 0;
    ShowNameNotice({NoticeMiddleX(), y, y});
    return 0;  // dropped
}

float PlayPabUiController::NoticeMiddleX() { return static_cast<float>(engine::Screen::width()) / 2; }

// Moves the single notice object to the given place, starts its animation and sets the timer that
// hides it again.
void PlayPabUiController::ShowNameNotice(engine::Vector3 world) {
    engine::GameObject* notice = NotificationObj.get();
    if (!notice) return;
    notice->setPosition(world);
    notice->SetActive(true);
    if (auto* first = notice->GetChild(0))
        if (auto* anim = first->GetComponent<engine::Animator>()) anim->SetBool("IsGo", true);
    FalseNotifiactionObj();
}

void PlayPabUiController::FalseNotifiactionObj() {
    // The earlier timer is dropped first; otherwise a notice shown again shortly after the last
    // one would be hidden by the old timer before its time is up.
    CancelInvoke("WaitToFalseNotificationObj");
    Invoke("WaitToFalseNotificationObj", kNoticeSeconds, [this] { WaitToFalseNotificationObj(); });
}

void PlayPabUiController::WaitToFalseNotificationObj() { setActive(NotificationObj, false); }

// The name is checked byte by byte, so a list entry can match only if it is exactly one byte long.
bool PlayPabUiController::CheckSpecialCharAndSymbolsInString(const std::string& name) const {
    for (char c : name) {
        std::string one(1, c);
        for (const auto& s : specialAndSymbolCharacterList)
            if (s == one) return true;
    }
    return false;
}

// ---- badge picker ----

void PlayPabUiController::CreateBadgeIcon() {
    engine::GameObject* templ = badgeItemTemplate.get();
    engine::GameObject* parent = badgeItemContainer.get();
    if (!templ || !parent) return;
    auto& scene = gameObject()->scene();
    for (std::size_t i = 0; i < AllIcon.size(); ++i) {
        engine::GameObject* cell = scene.Instantiate(*templ, parent);
        // The number in the name is the position in AllIcon. The same number is the badge id
        // stored with the team, and UpdateInformationOfCurrentGroup uses it to index AllIcon
        // again. Reordering that list would therefore change the badges of existing teams.
        cell->name = "Badge" + std::to_string(i);
        cell->SetActive(true);
        if (auto* img = cell->GetComponent<engine::Image>()) img->sprite = AllIcon[i];
        if (auto* button = cell->GetComponent<engine::Button>()) {
            // The press handler outlives this loop, so it copies the id and the sprite and reaches
            // the controller through a handle that may have become empty.
            engine::Handle<PlayPabUiController> self(this);
            const std::string id = std::to_string(i);
            engine::SpritePtr sprite = AllIcon[i];
            button->onClick.add([self, id, sprite] {
                if (auto* c = self.get()) c->setGoupIcon(id, sprite);
            });
        }
    }
}

void PlayPabUiController::setGoupIcon(const std::string& groupIcon, const engine::SpritePtr& sprite) {
    // The edit screen is asked first. When it takes the badge, the create screen's picture and the
    // stored image id stay unchanged.
    if (teams.EditScreenTakesBadge && teams.EditScreenTakesBadge(groupIcon, sprite)) return;
    if (auto* clan = ClanSystemController::Instance) clan->playFabClanData.groupInformation.ImageId = groupIcon;
    if (auto* img = iconImage.get()) img->sprite = sprite;
}

// ---- create screen ----

namespace {
std::string withoutLeadingBlanks(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// Looks at the first byte and at ASCII letters only; an empty string gives false.
bool startsLowerCase(const std::string& s) { return !s.empty() && s[0] >= 'a' && s[0] <= 'z'; }

std::string textOf(const engine::Handle<engine::InputField>& f) { return f ? f->text() : std::string(); }
}  // namespace

// Runs the checks in order: name taken, bad words, empty, wrong characters, coins, user name. Each
// failure returns before any coin is taken. A player without a user name is sent to the popup, and
// ContinueCreateTeamButton carries on from there.
void PlayPabUiController::CreateGroupOnButtonPress() {
    auto* clan = ClanSystemController::Instance;
    const std::string typed = textOf(groupName);
    // Tops up the known names when the loaded group list is longer than they are. The search
    // before each insertion keeps a name from being entered twice.
    if (clan && AllGroupName.size() < clan->playFabClanData.groupsData.Groups.size())
        for (const auto& g : clan->playFabClanData.groupsData.Groups)
            if (std::find(AllGroupName.begin(), AllGroupName.end(), g.GroupName) == AllGroupName.end())
                AllGroupName.push_back(g.GroupName);
    // The comparison is exact, so names that differ only in upper and lower case count as
    // different.
    if (std::find(AllGroupName.begin(), AllGroupName.end(), typed) != AllGroupName.end()) {
        isAlreadyNameExist = true;
        setActive(teamNameAlreadyExistPopup, true);
        return;
    }
    isAlreadyNameExist = false;
    // A true result ends the creation. The name and the description are checked in one call.
    if (teams.GetBadWords && teams.GetBadWords(typed, textOf(groupDescription))) return;
    const std::string name = withoutLeadingBlanks(typed);
    auto toast = [this](const std::string& text) {
        if (teams.ShowNotification) teams.ShowNotification(text);
    };
    if (name.empty()) {
        toast("enter group name");
        return;
    }
    if (startsLowerCase(name) || CheckSpecialCharAndSymbolsInString(name)) {
        toast("Team name '" + name + "' is not Alphabet");
        return;
    }
    // Having exactly the price is enough.
    if (GameManager::TotalCoin() < kCreateTeamPrice) {
        toast("Not Enough coin");
        return;
    }
    auto* session = PlayFabManager::Instance;
    // With IsEditorOrNot set, the user name popup is skipped and the request goes out directly.
    if (session && !session->CheckIfGroupUserNameAlreadyExists() && !IsEditorOrNot) {
        setActive(askUserNamePopup, true);
        return;
    }
    if (session) session->setUsername(session->currentMember.GetGroupUsername());
    sendCreateGroup(name);
}

void PlayPabUiController::ContinueCreateTeamButton() {
    // Only the user name is checked here; the team name passed its checks in
    // CreateGroupOnButtonPress before the popup opened.
    const std::string typed = textOf(askUserNameText);
    if (teams.GetBadWords && teams.GetBadWords(typed, "")) return;
    const std::string name = withoutLeadingBlanks(typed);
    auto toast = [this](const std::string& text) {
        if (teams.ShowNotification) teams.ShowNotification(text);
    };
    if (name.empty()) {
        toast("enter group name");
        return;
    }
    if (startsLowerCase(name) || CheckSpecialCharAndSymbolsInString(name)) {
        toast("Username name '" + name + "' is not Alphabet");
        return;
    }
    setActive(askUserNamePopup, false);
    if (auto* session = PlayFabManager::Instance) {
        session->SetUserNameOnPlayFab(name);
        session->setUsername(name);
    }
    sendCreateGroup(textOf(groupName));
}

// The price leaves when the request does and comes back when the server
// refuses the creation (an error, or a reply without a result).
void PlayPabUiController::sendCreateGroup(const std::string& name) {
    auto* clan = ClanSystemController::Instance;
    if (!clan) return;
    // Checked again because ContinueCreateTeamButton comes here without a coin check of its own,
    // and the balance may have changed while the popup was open.
    if (GameManager::TotalCoin() < kCreateTeamPrice) {
        if (teams.ShowNotification) teams.ShowNotification("Not Enough coin");
        return;
    }
    GameManager::TotalCoin(GameManager::TotalCoin() - kCreateTeamPrice);
    if (teams.OnManiScreenDataUpdate) teams.OnManiScreenDataUpdate();
    setActive(teamCommanLoaderObj, true);
    // The refund has to happen even if the controller is gone when the refusal arrives. So the
    // callback gives the coins back first and uses the handle only for the loader and the main
    // screen.
    engine::Handle<PlayPabUiController> self(this);
    clan->CreateGroup(name, [self] {
        GameManager::TotalCoin(GameManager::TotalCoin() + kCreateTeamPrice);
        if (auto* c = self.get()) {
            setActive(c->teamCommanLoaderObj, false);
            if (c->teams.OnManiScreenDataUpdate) c->teams.OnManiScreenDataUpdate();
        }
    });
    // The form's remaining values go into the shared groupInformation, where setGoupIcon has
    // already put the image id of a picked badge.
    GroupInformation& info = clan->playFabClanData.groupInformation;
    info.Description = textOf(groupDescription);
    // Without the type label the team counts as closed.
    info.isOpen = OpenCloseTeamTypeText && OpenCloseTeamTypeText->text == "Open";
    const std::string level = requiredLevelText ? requiredLevelText->text : std::string();
    // A missing label or an empty text means level 1, while a text of "20" gives 20.
    int required = 1;
    if (!level.empty()) {
        try {
            required = std::stoi(level);
        } catch (const std::exception&) {
            required = 1;  // not a number: as if empty
        }
    }
    info.RequiredLevel = required;
}

void PlayPabUiController::SetGroupTypeNextPrevButtonClick(int index) {
    // sendCreateGroup compares this label with "Open" to decide the type, so the caption is also
    // the stored value and both places must change together.
    if (auto* t = OpenCloseTeamTypeText.get()) t->text = index == 0 ? "Open" : "Closed";
}

void PlayPabUiController::SetRequiredLevelNextPrevButtonClick(int index) {
    auto* gm = GameManager::Instance;
    // The player can ask for no more than the level they have reached; without a game manager that
    // is 0 and the value cannot be raised.
    const int reached = gm ? gm->LevelReached() : 0;
    // Index 0 lowers the level and any other index raises it, kept between 0 and the level
    // reached. With a step of 10 and level 23 reached, raising goes 0, 10, 20, 23 and lowering
    // then goes 13, 3, 0.
    if (index == 0) {
        if (currentRequiredLevelCount <= 0) return;
        currentRequiredLevelCount = std::max(0, currentRequiredLevelCount - kRequiredLevelStep);
    } else {
        if (currentRequiredLevelCount >= reached) return;
        currentRequiredLevelCount = std::min(reached, currentRequiredLevelCount + kRequiredLevelStep);
    }
    // This text is what sendCreateGroup later parses as the required level.
    if (auto* t = requiredLevelText.get()) t->text = std::to_string(currentRequiredLevelCount);
}

void PlayPabUiController::TeamInfoChangeTabAndScreen() {
    setActive(createAndTeamButtonObj, false);
    setActive(chatAndMyTeamButtonObj, true);
    if (teams.SetSelectionOnMyTeb) teams.SetSelectionOnMyTeb(chatAndMyTeamButtonObj.get(), 1);
    setActive(teamAllScreen, false);
    setActive(createGroupScreen, false);
    setActive(chatSreen, false);
    setActive(searchScreen, false);
    setActive(myTeamScreen, true);
}

void PlayPabUiController::TeamInfoChangeTabAndScreenAfterLeave() {
    setActive(createAndTeamButtonObj, true);
    if (teams.SetSelectionOnMyTeb) teams.SetSelectionOnMyTeb(createAndTeamButtonObj.get(), 1);
    setActive(chatAndMyTeamButtonObj, false);
    setActive(teamAllScreen, false);
    setActive(myTeamScreen, false);
    setActive(chatSreen, false);
    setActive(searchScreen, false);
    setActive(createGroupScreen, true);
    // Has to come last: for a closed team ContinueChangeOfTeam goes on to show the search screen,
    // and the switches above would otherwise put the create screen back.
    if (IsChangeGroupScreen) ContinueChangeOfTeam();
}

void PlayPabUiController::ChangeTeamAfterUpdateUiOfCloseGroup() {
    setActive(createAndTeamButtonObj, true);
    setActive(chatAndMyTeamButtonObj, false);
    // Selection 2 goes with the search screen, while the plain leave selects 1 together with the
    // create screen.
    if (teams.SetSelectionOnMyTeb) teams.SetSelectionOnMyTeb(createAndTeamButtonObj.get(), 2);
    setActive(teamAllScreen, false);
    setActive(createGroupScreen, false);
    setActive(myTeamScreen, false);
    setActive(chatSreen, false);
    setActive(searchScreen, true);
}

void PlayPabUiController::TeamButtonClick() {
    engine::Log::info("Team button click");
    // Stays up until DisbleTeamTabLoader, which is scheduled once a group list has been worked
    // through.
    setActive(teamLoaderObj, true);
    if (ClanSystemController::Instance) ClanSystemController::Instance->GetAllGroups();
}

void PlayPabUiController::CreateButtonsBaseOnList(const GroupsData& groupsData) {
    engine::GameObject* panel = groupsListPanel.get();
    auto* clan = ClanSystemController::Instance;
    // A missing clan controller counts as being in no team.
    const bool inNoTeam = !clan || clan->playFabClanData.thisPlayerGroupData.Groups.empty();
    // The list is rebuilt from scratch only while the player has no team and the previous list was
    // empty or none has arrived yet. Otherwise the existing rows stay and only new teams are
    // added.
    if (inNoTeam && lastTotalGroupCount == 0) {
        if (panel)
            for (auto* child : panel->children()) panel->scene().Destroy(child);
        if (teams.ClearSearchGroups) teams.ClearSearchGroups();
        AllGroupNameList.clear();
    }
    TeamItemManager* templ = teamItemPrefeb.get();
    for (const auto& team : groupsData.Groups) {
        // Teams are told apart by name, so a reload skips those already handled. A name stays
        // recorded after its row is destroyed, which keeps the player's own team from getting a
        // new row at each reload.
        if (std::find(AllGroupNameList.begin(), AllGroupNameList.end(), team.GroupName) != AllGroupNameList.end())
            continue;
        // The name is not recorded in this case, so a later load can still create the row.
        if (!templ || !panel) break;
        engine::GameObject* copy = panel->scene().Instantiate(*templ->gameObject(), panel);
        // The name is added to the list only at the end of the pass, hence the plus one: the first
        // row is TeamRow1 with the button JoinTeam1.
        copy->name = "TeamRow" + std::to_string(AllGroupNameList.size() + 1);
        copy->SetActive(true);
        auto* row = copy->GetComponent<TeamItemManager>();
        row->BindParts();
        if (auto* t = row->GroupName.get()) t->text = team.GroupName;
        row->groupNameId = team.GroupName;
        row->groupId = team.Group.Id;
        row->getGroup = team.Group;
        if (auto* b = row->joinButton.get()) {
            b->gameObject()->name = "JoinTeam" + std::to_string(AllGroupNameList.size() + 1);  // unique to press
            engine::Handle<TeamItemManager> h(row);
            b->onClick.add([h] {
                if (auto* r = h.get()) r->JoinButtonClicck();
            });
        }
        // The row holds just its name and ids so far; these calls take the group id and ask for
        // the rest, and the last one starts the row's own refresh.
        row->GetGroupInformation(row->groupId);
        row->ListApplicationsForThisGroup(row->groupId);
        row->IsPlayerBlockedFromThisGroup(row->groupId);
        row->RefereshDataEvery10Secound();
        AllGroupNameList.push_back(team.GroupName);
    }
    // Counts the teams in the reply, not the rows, so it is unaffected by the removal of the
    // player's own team below.
    lastTotalGroupCount = static_cast<int>(groupsData.Groups.size());
    CheckOfAllPlayerAndThisPlayerAndRemoveThisPlayer();
}

void PlayPabUiController::CheckOfAllPlayerAndThisPlayerAndRemoveThisPlayer() {
    engine::GameObject* panel = groupsListPanel.get();
    auto* clan = ClanSystemController::Instance;
    // Rows for teams the player already belongs to are taken out, matched by name.
    if (panel && clan) {
        for (const auto& mine : clan->playFabClanData.thisPlayerGroupData.Groups)
            for (auto* row : TeamRows())
                if (row->groupNameId == mine.GroupName) panel->scene().Destroy(row->gameObject());
    }
    // TeamRows leaves out rows just marked for destruction, so a list that held only the player's
    // own team counts as empty and does not switch the panel on.
    if (panel && !TeamRows().empty()) panel->SetActive(true);
    if (teams.SetAfterLoadAllTeam) teams.SetAfterLoadAllTeam();
    // Each processed list sets the timer for the next load. Cancelling first keeps a single timer
    // pending even when TeamButtonClick has caused an extra load in between.
    CancelInvoke("LoadGroupListEvery15Second");
    Invoke("LoadGroupListEvery15Second", kGroupListReloadSeconds, [this] { LoadGroupListEvery15Second(); });
    Invoke("DisbleTeamTabLoader", kTeamTabLoaderSeconds, [this] { DisbleTeamTabLoader(); });
}

void PlayPabUiController::LoadGroupListEvery15Second() {
    if (auto* clan = ClanSystemController::Instance) clan->GetAllGroups();
}

void PlayPabUiController::DisbleTeamTabLoader() { setActive(teamLoaderObj, false); }

// Rows whose destroy is pending at the end of the frame are no longer listed.
std::vector<TeamItemManager*> PlayPabUiController::TeamRows() const {
    std::vector<TeamItemManager*> rows;
    if (engine::GameObject* panel = groupsListPanel.get())
        for (auto* child : panel->children())
            if (auto* row = child->GetComponent<TeamItemManager>(); row && !child->pendingDestroy()) rows.push_back(row);
    return rows;
}

void PlayPabUiController::InvokeForRefreshForNotAnyGroup() {
    // The flag permits the poll and the timer triggers it, so both are needed. Cancelling the old
    // timer makes repeated calls push the poll back instead of adding more.
    isRefreshForNotAnyGroupInJoin = true;
    CancelInvoke("RefreshForNotAnyGroupInJoin");
    Invoke("RefreshForNotAnyGroupInJoin", kNotAnyGroupPollSeconds, [this] { RefreshForNotAnyGroupInJoin(); });
}

void PlayPabUiController::RefreshForNotAnyGroupInJoin() {
    // Clearing the flag is enough to silence a timer that is still pending. The poll does not set
    // its own timer again; another call of InvokeForRefreshForNotAnyGroup does that.
    if (!isRefreshForNotAnyGroupInJoin) return;
    if (auto* clan = ClanSystemController::Instance) clan->ListMembershipRequestForCurrentMember();
}

// Removes the pending timer only and leaves isRefreshForNotAnyGroupInJoin as it is.
void PlayPabUiController::CancelInvokeForNotAnyGroup() { CancelInvoke("RefreshForNotAnyGroupInJoin"); }
