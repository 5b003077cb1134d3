/*
 * Copies data held by the back-end managers into scene objects and turns button presses into calls
 * on those managers. A list is drawn by cloning a template row, filling its children by name and
 * binding closures to its buttons. The closures hold copies of ids and names and look the managers
 * up again when pressed, because a row can outlive the data it was drawn from. The spin wheel is
 * the part with state of its own: startTheSpin runs two coroutines, one moving the highlight and
 * one asking for the result, and StopTheWheel ends the movement. PopulateSpinWheelItems has to run
 * before a spin, since the highlight moves over the rows it creates.
 */
#include "game/backend/UiController.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "game/backend/PlayFabManager.h"
#include "game/economy/InboxSystemController.h"
#include "game/economy/SpinWheelController.h"
#include "game/economy/TradeSystemController.h"
#include "game/rankings/TournamentSystem.h"
#include "game/teams/ChatManager.h"
#include "game/teams/ClanSystemController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"

using engine::Log;

UiController* UiController::Instance = nullptr;

namespace {

// The first thing an operation lacks ends it with a log line.
template <class T>
T* need(T* thing, const char* operation, const char* what) {
    // The pointer comes back unchanged, so a caller can test it in the same expression; the log
    // line is the one side effect of a null.
    if (!thing) Log::error(std::string("UiController.") + operation + ": no " + what);
    return thing;
}

// Accepts a whole string that is one int and nothing else: "12" gives 12 and "-3" gives -3, while
// "", "12a", " 12", "+12" and a number too large for int give nullopt. Callers that need a
// non-negative value have to check the sign themselves.
std::optional<int> decimal(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it can't use, so for "12a" it reports
    // success with value 12; comparing end with the end of the text is what rejects the rest.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// A missing field reads the same as an empty one, so callers can't tell the two apart.
std::string textOf(const engine::Handle<engine::InputField>& field) { return field ? field->text() : std::string(); }

// Unlike need, an unassigned label is skipped without a log line, which lets a scene leave out
// labels it doesn't use.
void setText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->text = text;
}

// A copy of a row template under its parent, shown.
engine::GameObject* makeRow(const engine::Handle<engine::GameObject>& templ, const engine::Handle<engine::GameObject>& parent,
                            const char* operation) {
    // Both handles are checked before anything is cloned, so a failure leaves no half-made row.
    // Callers stop their whole loop on null, because the next row would fail for the same reason.
    if (!need(templ.get(), operation, "row template") || !need(parent.get(), operation, "row parent")) return nullptr;
    engine::GameObject* row = templ->scene().Instantiate(*templ, parent.get());
    // The clone is switched on explicitly, so the template itself may stay hidden in the scene.
    row->SetActive(true);
    return row;
}

// A part of a row by its child name.
template <class T>
T* part(engine::GameObject* row, const char* name, const char* operation) {
    // A null row, a missing child and a child without the wanted component all end in the same log
    // line and a null result, so one broken child doesn't keep the rest of the row from being
    // filled.
    engine::GameObject* g = row ? row->FindDeep(name) : nullptr;
    T* c = g ? g->template GetComponent<T>() : nullptr;
    if (!c) Log::error(std::string("UiController.") + operation + ": the row has no " + name);
    return c;
}

void setPart(engine::GameObject* row, const char* name, const std::string& text, const char* operation) {
    if (auto* t = part<engine::Text>(row, name, operation)) t->text = text;
}

// Shows a child button of a row and points it at `fn`.
void bindPart(engine::GameObject* row, const char* name, std::function<void()> fn, const char* operation) {
    if (auto* b = part<engine::Button>(row, name, operation)) {
        // Shown only when there is something to bind; a template can therefore keep its leader
        // buttons hidden and they stay so for other players.
        b->gameObject()->SetActive(true);
        b->onClick.add(std::move(fn));
    }
}

// Player-supplied text (names, chat) shows exactly as typed.
std::string plain(const std::string& s) { return engine::escapeRichText(s); }

void clearChildren(engine::GameObject* parent) {
    if (!parent) return;
    // Works on a copy of the list, because SetParent(nullptr) below takes each child out of the
    // parent while the loop is running.
    std::vector<engine::GameObject*> children = parent->children();
    for (auto* c : children) {
        // Out of the list at once; the object itself goes at the end of the frame.
        c->SetActive(false);
        // Detaching matters to code that counts or indexes children in the same frame: the spin
        // wheel uses childCount and GetChild, and would otherwise still find old rows ahead of the
        // new ones.
        c->SetParent(nullptr);
        c->scene().Destroy(c);
    }
}

// With no session or no role the answer is false, so leader buttons stay unbound when in doubt.
// This decides what is drawn; it isn't checked again when a button is pressed.
bool isLeader() {
    auto* s = PlayFabManager::Instance;
    if (!s) return false;
    auto role = s->currentMember.getRole();
    return role && role->RoleId == "leader";
}

// A returned id also proves that the session exists, which RequestLife relies on. Both ways of
// failing are logged here, so callers just stop.
std::optional<std::string> myGroupId(const char* operation) {
    auto* s = need(PlayFabManager::Instance, operation, "session");
    if (!s) return std::nullopt;
    auto group = s->currentMember.getGroup();
    if (!group) {
        Log::error(std::string("UiController.") + operation + ": the player has no team");
        return std::nullopt;
    }
    return group->Id;
}

}  // namespace

void UiController::Awake() { Instance = this; }

void UiController::OnDestroy() {
    // The comparison protects a newer instance: if B woke after A, destroying A must not clear the
    // pointer to B.
    if (Instance == this) Instance = nullptr;
}

void UiController::Update() {
    // Runs each frame, so a missing session is passed over quietly; need would write an error line
    // per frame.
    if (auto* s = PlayFabManager::Instance) setText(timerText, s->timeToDisplay);
}

// ---- login and name ----

void UiController::showSetUserNamePanelForAndroidUser() {
    if (auto* p = setUserNamePanel.get()) p->SetActive(true);
}

void UiController::TurnOffSetUserNamePanelForAndroidUser() {
    if (auto* p = setUserNamePanel.get()) p->SetActive(false);
}

void UiController::showError(const std::string& errorMessage) { setText(SetUserNameErrorMessage, errorMessage + " TryAgain"); }

void UiController::UpdateLevelSystemUI(const std::string& level, int exp, int requiredExp) {
    setText(LevelText, "Level: " + level);
    setText(ExpText, "Exp: " + std::to_string(exp));
    setText(requiredExpText, std::to_string(exp) + "/" + std::to_string(requiredExp));
    // The casts keep the division from being done in integers: 30 of 120 gives 0.25, where int
    // division would give 0. A requirement of zero shows an empty bar instead of dividing by it.
    if (auto* bar = ExpBar.get()) bar->fillAmount(requiredExp != 0 ? float(exp) / float(requiredExp) : 0.0f);
}

void UiController::setUsernameFromButton() {
    auto* s = need(PlayFabManager::Instance, "setUsernameFromButton", "session");
    if (!s) return;
    // SetUserNameOnPlayFab takes no argument, so the name has to be stored in the session before
    // that call.
    s->setUsername(textOf(newUserName));
    s->SetUserNameOnPlayFab();
}

void UiController::LoginWithPlayfab() {
    if (auto* s = need(PlayFabManager::Instance, "LoginWithPlayfab", "session"))
        s->LoginWithPlayFab(textOf(username), textOf(password));
}

void UiController::LoginWithDevice() {
    if (auto* s = need(PlayFabManager::Instance, "LoginWithDevice", "session")) s->LoginWithDevice();
}

// ---- teams ----

void UiController::OpenGroupOptions() {
    if (auto* p = loginPanel.get()) p->SetActive(false);
    if (auto* p = groupOptionsPanel.get()) p->SetActive(true);
}

void UiController::CreateGroupOnButtonPress() {
    auto* clan = need(ClanSystemController::Instance, "CreateGroupOnButtonPress", "team controller");
    if (!clan) return;
    // An empty field quietly means level 1, "12" means 12, and text such as "ten" is logged and
    // falls back to 1 without stopping the creation.
    int required = 1;
    if (std::string text = textOf(RequiredLevel); !text.empty()) {
        if (auto n = decimal(text)) required = *n;
        else Log::error("UiController.CreateGroupOnButtonPress: required level \"" + text + "\" is not a number; 1 is used");
    }
    clan->CreateGroup(textOf(groupName));
    auto& info = clan->playFabClanData.groupInformation;
    info.Description = textOf(groupDescription);
    // With no toggle assigned the team counts as open.
    info.isOpen = isGroupOpenToggle ? isGroupOpenToggle->isOn() : true;
    info.RequiredLevel = required;
}

void UiController::setGoupIcon(const std::string& groupIcon, engine::GameObject* pressed) {
    // The id is stored as text but later used as a child index by PopulateGroupOfCurrentPlayer, so
    // anything that isn't a number is refused here before it reaches the team data.
    if (!decimal(groupIcon)) {
        Log::error("UiController.setGoupIcon: image id \"" + groupIcon + "\" is not a number");
        return;
    }
    auto* clan = need(ClanSystemController::Instance, "setGoupIcon", "team controller");
    if (!clan) return;
    clan->playFabClanData.groupInformation.ImageId = groupIcon;
    // The preview is optional: without an icon image, a pressed button or a picture on it, the id
    // chosen above still stands.
    if (auto* icon = iconImage.get(); icon && pressed)
        if (auto* img = pressed->GetComponent<engine::Image>()) icon->sprite = img->sprite;
}

void UiController::CreateButtonsBaseOnList(const GroupsData& groupsData) {
    const char* op = "CreateButtonsBaseOnList";
    for (const auto& entry : groupsData.Groups) {
        engine::GameObject* row = makeRow(groupButton, groupsListPanel, op);
        if (!row) return;
        // Appends to the text already in the template's label, so any prefix there is kept in
        // front of the team name.
        if (auto* label = row->GetComponentInChildren<engine::Text>(true)) label->text += plain(entry.GroupName);
        if (auto* b = row->GetComponent<engine::Button>()) {
            // The handle, unlike a raw this, can be tested when the button is pressed, so a click
            // after the controller has gone does nothing.
            engine::Handle<UiController> self(this);
            // Copied because entry belongs to groupsData, which the caller may release long before
            // the button is pressed.
            Group group = entry.Group;
            b->onClick.add([self, group] {
                auto* clan = need(ClanSystemController::Instance, "CreateButtonsBaseOnList", "team controller");
                if (!clan || !self) return;
                clan->ListGroupMembers(group);
                clan->HasPlayerAppliedAlready(group.Id, self->applyButton.get());
            });
        }
    }
    if (auto* p = groupsListPanel.get()) p->SetActive(true);
}

void UiController::SetText(const std::string& result) {
    setText(apiResponse, result);
    if (auto* p = membersPanel.get()) p->SetActive(true);
}

void UiController::ApplyToGroup() {
    auto* s = need(PlayFabManager::Instance, "ApplyToGroup", "session");
    auto* clan = need(ClanSystemController::Instance, "ApplyToGroup", "team controller");
    if (!s || !clan) return;
    std::string name = textOf(GroupUsername);
    // The name is stored in the session even when the length check below then refuses the
    // application.
    s->currentMember.setGroupUsername(name);
    // The limit works as a minimum and applies only while applyWithName is set. size() counts
    // bytes, so a character outside ASCII counts more than once in UTF-8 text.
    if (static_cast<int>(name.size()) < clan->groupUserNameLimit && clan->applyWithName) {
        Log::info("team user name too short: " + name);
        return;
    }
    clan->ApplyToGroup();
}

void UiController::PopulateGroupOfCurrentPlayer() {
    const char* op = "PopulateGroupOfCurrentPlayer";
    Log::info("populate the player's team");
    auto* clan = need(ClanSystemController::Instance, op, "team controller");
    auto* s = need(PlayFabManager::Instance, op, "session");
    if (!clan || !s) return;
    const auto& groups = clan->playFabClanData.thisPlayerGroupData.Groups;
    // A player without a team ends here: the panel isn't opened and the member list isn't drawn.
    if (groups.empty()) return;
    if (auto* p = groupInfoPanelParent.get()) p->SetActive(true);
    const std::string playerId = s->currentMember.Id;
    for (const auto& entry : groups) {
        engine::GameObject* row = makeRow(groupInfoPanel, groupInfoPanelParent, op);
        if (!row) return;
        setPart(row, "Group Name", plain(entry.GroupName), op);
        setPart(row, "GroupDescription", plain(clan->playFabClanData.groupInformation.Description), op);
        const std::string& imageId = clan->playFabClanData.groupInformation.ImageId;
        engine::GameObject* icons = row->FindDeep("GroupIcon");
        // The image id picks a child of GroupIcon by position, counted from zero, so "2" switches
        // on the third child. Each way this can fail is logged, and the row stays without a newly
        // shown icon while the rest of it is still filled.
        auto index = decimal(imageId);
        if (!icons) Log::error("UiController.PopulateGroupOfCurrentPlayer: the row has no GroupIcon");
        else if (!index) Log::error("UiController.PopulateGroupOfCurrentPlayer: image id \"" + imageId + "\" is not a number");
        else if (auto* icon = icons->GetChild(*index)) icon->SetActive(true);
        else Log::error("UiController.PopulateGroupOfCurrentPlayer: no icon " + imageId + " in the template");
        const std::string groupId = entry.Group.Id;
        if (isLeader())
            bindPart(row, "ListGroupApplications-bttn", [groupId] {
                if (auto* c = ClanSystemController::Instance) c->ListApplicationsForThisGroup(groupId);
            }, op);
        if (auto* leave = part<engine::Button>(row, "Leave-bttn", op))
            leave->onClick.add([groupId, playerId] {
                if (auto* c = ClanSystemController::Instance) c->leaveGroup(groupId, playerId);
            });
    }
    // Members go under the same parent as the team rows, so they have to be added after them to
    // appear below.
    PopulateGroupMembers();
}

void UiController::PopulateGroupMembers() {
    const char* op = "PopulateGroupMembers";
    auto* clan = need(ClanSystemController::Instance, op, "team controller");
    auto* s = need(PlayFabManager::Instance, op, "session");
    if (!clan || !s) return;
    // Read once for the whole list, so all rows are drawn for the same role even though the check
    // goes through the session.
    const bool leader = isLeader();
    for (const auto& role : clan->playFabClanData.allMembersInSelectedGroup.Members) {
        for (const auto& member : role.Members) {
            const Key& key = member.Key;
            if (key.Id == s->PlayFabTitleId) continue;  // the title's own account
            engine::GameObject* row = makeRow(memberInfoPanel, groupInfoPanelParent, op);
            if (!row) return;
            setPart(row, "PlayerName", plain(key.GetGroupUsername()), op);
            setPart(row, "Role", plain(role.RoleName), op);
            setPart(row, "PlayerLevel", key.GetLevel(), op);
            // For players who aren't the leader the row ends here, with the two buttons left as
            // the template has them.
            if (!leader) continue;
            engine::Handle<UiController> self(this);
            // This is the role the member is listed under now, copied so that the closure doesn't
            // refer into the member list.
            Role promoted(role.RoleId, role.RoleName);
            std::string memberId = key.Id, name = key.GetGroupUsername();
            bindPart(row, "Promote-bttn", [self, promoted, memberId] {
                auto* pf = PlayFabManager::Instance;
                auto* c = ClanSystemController::Instance;
                if (!self || !pf || !c) return;
                if (auto* p = self->PromotionPanel.get()) p->SetActive(true);
                Log::info("promote to " + promoted.RoleId);
                // When the player's team is gone by the time of the press, an empty Group is
                // passed on instead of stopping.
                c->PopulatePromotionPlayer(memberId, promoted, pf->currentMember.getGroup().value_or(Group{}));
            }, op);
            bindPart(row, "Kick-bttn", [memberId, name] {
                // The team is looked up at the press, not when the row was drawn, so the ban goes
                // to the team the leader belongs to at that moment.
                auto group = myGroupId("PopulateGroupMembers");
                auto* c = ClanSystemController::Instance;
                if (!group || !c) return;
                c->BanMemberFromGroup(*group, memberId);
                // Sends the name as it is, without escaping; showMessage escapes text when it is
                // drawn, and doing it twice would show the escape marks.
                if (auto* chat = ChatManager::Instance) chat->GroupUpdate(name, GroupUpdateType::UpdateType::Kicked);
            }, op);
        }
    }
}

void UiController::PopulateGroupApplications(const GroupApplications& applications) {
    const char* op = "PopulateGroupApplications";
    if (applications.Applications.empty()) return;
    if (auto* p = groupapplicationPanelParent.get()) p->SetActive(true);
    for (const auto& application : applications.Applications) {
        engine::GameObject* row = makeRow(groupapplicationPanel, groupapplicationPanelParent, op);
        if (!row) return;
        const Key& applicant = application.Entity.Key;
        setPart(row, "Player Name", plain(applicant.GetGroupUsername()), op);
        setPart(row, "PlayerLevel", applicant.GetLevel(), op);
        // Two ids of the same applicant are kept because accepting needs both: applicantId for the
        // team membership and masterId, from the entity's lineage, for the shared group object.
        std::string groupId = application.Group.Id, applicantId = applicant.Id,
                    masterId = application.Entity.Lineage.master_player_account.Id, name = applicant.GetGroupUsername();
        bindPart(row, "Accept Application-bttn", [groupId, applicantId, masterId, name] {
            auto* c = ClanSystemController::Instance;
            auto mine = myGroupId("PopulateGroupApplications");
            // Checked before either call goes out, so an applicant isn't accepted into the team
            // and then left out of the shared object because the player's own team was unknown.
            if (!c || !mine) return;
            c->AcceptGroupApplication(groupId, applicantId);
            c->AddMemberToSharedGroupObject(*mine, masterId);
            if (auto* chat = ChatManager::Instance) chat->GroupUpdate(name, GroupUpdateType::UpdateType::Joined);
        }, op);
        bindPart(row, "Reject Application-bttn", [groupId, applicantId] {
            if (auto* c = ClanSystemController::Instance) c->RejectGroupApplication(groupId, applicantId);
        }, op);
    }
}

// ---- chat ----

void UiController::showMessage(const std::string& senderName, const std::string& message) {
    const char* op = "showMessage";
    engine::GameObject* row = makeRow(msgPanel, msgPanelParent, op);
    if (!row) return;
    setPart(row, "Username", plain(senderName), op);
    setPart(row, "Message", plain(message), op);
    // The row already sits under msgPanelParent from makeRow; if the message list is missing, it
    // stays there and the gap is logged.
    if (auto* snap = need(verticalScrollSnapMessages.get(), op, "message list")) snap->AddChild(row);
}

void UiController::ShowAllPreviousMsgs() {
    auto* chat = need(ChatManager::Instance, "ShowAllPreviousMsgs", "chat manager");
    if (!chat) return;
    // Adds to whatever is already shown without clearing it, so calling this twice lists the
    // messages twice.
    for (const auto& m : chat->DownloadedMessages.Messages) showMessage(m.senderName, m.message);
}

// ---- team lives ----

void UiController::RequestLife() {
    auto* trade = need(TradeSystemController::Instance, "RequestLife", "trade controller");
    auto group = myGroupId("RequestLife");
    if (!trade || !group) return;
    // The session pointer needs no check of its own here, because myGroupId returns an id only
    // when the session exists.
    trade->CreateLifeRequest(*group, PlayFabManager::Instance->PlayFabUserId);
}

void UiController::GetLifeRequests() {
    auto* trade = need(TradeSystemController::Instance, "GetLifeRequests", "trade controller");
    auto group = myGroupId("GetLifeRequests");
    if (!trade || !group) return;
    trade->GetLifeRequests(*group);
    trade->GetUserLifeMessages();
}

// Fetches nothing: it redraws the messages the trade controller already holds. GetLifeRequests is
// the operation that asks for them.
void UiController::GetUserLifeMessages() { UpdateEnergyMessages(); }

void UiController::UpdateEnergyMessages() {
    const char* op = "UpdateEnergyMessages";
    auto* trade = need(TradeSystemController::Instance, op, "trade controller");
    auto* snap = need(verticalScrollSnapLivesReceived.get(), op, "received-lives list");
    if (!trade || !snap) return;
    // Emptied before the loop, so repeated calls replace the rows, and an empty message list
    // leaves an empty panel.
    removeAllFromSnap(snap);
    for (const auto& m : trade->inventoryMessages.messages) {
        engine::GameObject* row = makeRow(lifeReceivedPanel, lifeReceivedPanelParent, op);
        if (!row) return;
        setPart(row, "Text", plain(m.senderName) + " " + plain(m.message), op);
        snap->AddChild(row);
        int number = m.messageNumber;
        bindPart(row, "GetLife", [number] {
            if (auto* t = TradeSystemController::Instance) {
                t->ConsumeLife();
                t->messageNumber = number;
            }
        }, op);
    }
}

// Adds a single row and leaves the existing ones alone; showAllRequestsOnPanelOpen clears the list
// first and then calls this once per request.
void UiController::updateUiOnSingleLifeRequest(const LifeRequestItem& item) {
    const char* op = "updateUiOnSingleLifeRequest";
    auto* s = need(PlayFabManager::Instance, op, "session");
    if (!s) return;
    engine::GameObject* row = makeRow(lifeRequestPanel, lifeRequestPanelParent, op);
    if (!row) return;
    setPart(row, "LivesRemaining", std::to_string(item.lifeReceived) + "/5", op);
    setPart(row, "Info", plain(item.name) + " Asked for Lives", op);
    const auto& barred = item.unallowedMembers;
    // A life can be given while fewer than five have arrived and the player's id isn't among the
    // barred ones: 4/5 leaves the button usable, 5/5 disables it for everybody.
    bool mayGive = item.lifeReceived <= 4 && std::find(barred.begin(), barred.end(), s->PlayFabUserId) == barred.end();
    if (auto* give = part<engine::Button>(row, "GiveLife", op)) {
        if (mayGive) {
            std::string to = item.playfabID;
            give->onClick.add([to] {
                auto* t = TradeSystemController::Instance;
                auto* pf = PlayFabManager::Instance;
                auto group = myGroupId("updateUiOnSingleLifeRequest");
                if (!t || !pf || !group) return;
                t->AwardLifeContainer(to, pf->currentMember.GetGroupUsername(), *group);
                // Asks for the requests again after the gift, since the count and the barred
                // members drawn in this row are copies from before it.
                t->GetLifeRequests(*group);
            });
        } else {
            give->interactable = false;
        }
    }
    if (auto* snap = need(verticalScrollSnapLifeMessages.get(), op, "life-request list")) snap->AddChild(row);
}

void UiController::showAllRequestsOnPanelOpen() {
    auto* trade = need(TradeSystemController::Instance, "showAllRequestsOnPanelOpen", "trade controller");
    if (!trade) return;
    // The handle may be empty here; removeAllFromSnap ignores null, and the missing list is logged
    // by the row code when there is a request to show.
    removeAllFromSnap(verticalScrollSnapLifeMessages.get());
    for (const auto& item : trade->lifeResponse.lifeRequests) updateUiOnSingleLifeRequest(item);
}

// ---- counters ----

void UiController::UpdateCurrency() {
    auto* s = need(PlayFabManager::Instance, "UpdateCurrency", "session");
    if (!s) return;
    setText(coinsText, "Coins " + std::to_string(s->Coins));
    setText(livesText, "Lives" + std::to_string(s->Lives));
    setText(spinWheelsText, "Spin Wheels " + std::to_string(s->SpinWheels));
    setText(timersText, "Timers " + std::to_string(s->Timers));
    setText(hintsText, "Hints " + std::to_string(s->Hints));
    setText(b1, "Bonus Life 2hr " + std::to_string(s->BonusLife1));
    setText(b2, "Bonus Life 6hr " + std::to_string(s->BonusLife2));
    setText(b3, "Bonus Life 24hr " + std::to_string(s->BonusLife3));
}

void UiController::OnSignOut() {
    for (auto* h : {&coinsText, &livesText, &spinWheelsText, &timersText, &hintsText}) setText(*h, "");
}

void UiController::removeAllFromSnap(engine::SnappingList* snap) {
    if (snap) snap->RemoveAllChildren();
}

// ---- spin wheel ----

void UiController::PopulateSpinWheelItems() {
    const char* op = "PopulateSpinWheelItems";
    auto* wheel = need(SpinWheelController::Instance, op, "spin-wheel controller");
    if (!wheel || !need(spinWheelItemsParent.get(), op, "item parent")) return;
    // Clearing comes before the check for nodes, so a wheel without data ends up empty instead of
    // showing the previous items. Rows are then added in node order, which makes a node's position
    // the index that StopTheWheel expects.
    clearChildren(spinWheelItemsParent.get());
    if (!wheel->spinWheel.Nodes) return;
    for (const auto& node : *wheel->spinWheel.Nodes) {
        engine::GameObject* row = makeRow(SpinWheelItem, spinWheelItemsParent, op);
        if (!row) return;
        setPart(row, "Text", plain(node.ResultItem), op);
    }
}

void UiController::startTheSpin() {
    auto* s = need(PlayFabManager::Instance, "startTheSpin", "session");
    // Having no spins left is an ordinary state, so it ends the call without a log line. The count
    // isn't lowered here.
    if (!s || s->SpinWheels < 1) return;
    if (spinRunning_) {
        Log::info("UiController.startTheSpin: a spin is running");
        return;
    }
    if (auto* p = spinWheelPanel.get()) p->SetActive(true);
    // Both flags must be set before the coroutines start: SpinTheWheel tests iskeepSpining before
    // its first step and would end without lighting anything.
    iskeepSpining = true;
    spinRunning_ = true;
    StartCoroutine(SpinTheWheel());
    StartCoroutine(EvaluateTheWheel());
}

// Enables the image at index and disables the others, so -1 turns all of them off. The index is
// remembered for stopSpin.
void UiController::highlight(int index) {
    engine::GameObject* parent = spinWheelItemsParent.get();
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i)
        if (auto* img = parent->GetChild(i)->GetComponent<engine::Image>()) img->setEnabled(i == index);
    highlighted_ = index;
}

engine::Routine UiController::SpinTheWheel() {
    engine::GameObject* parent = spinWheelItemsParent.get();
    const int n = parent ? parent->childCount() : 0;
    // With no rows there is nothing to light, and n has to be above zero for the remainder below.
    // EvaluateTheWheel runs on regardless.
    if (n <= 0) co_return;
    // The upper bound is included, hence n - 1: with 8 items the start is anywhere from 0 to 7.
    int index = engine::Random::RangeInclusive(0, n - 1);
    // After StopTheWheel clears the flag, the loop wakes from its wait at most once more, sees the
    // flag and ends without calling highlight, so the final item stays lit.
    while (iskeepSpining) {
        highlight(index);
        co_await engine::wait_seconds(0.1f);
        // Wraps at the end: with 8 items, 7 is followed by (7 + 1) % 8 = 0.
        index = (index + 1) % n;
    }
}

engine::Routine UiController::EvaluateTheWheel() {
    co_await engine::wait_seconds(5.0f);
    // Cleared before the controller is looked up, so a missing controller can't block later spins.
    // The highlight isn't stopped here; it moves on until StopTheWheel is called.
    spinRunning_ = false;
    if (auto* wheel = need(SpinWheelController::Instance, "EvaluateTheWheel", "spin-wheel controller"))
        wheel->EvaluateSpinWheel();
}

void UiController::StopTheWheel(int selectedItem) {
    // Comes before the checks, so the movement ends even when the item parent is missing or the
    // index is out of range.
    iskeepSpining = false;
    engine::GameObject* parent = spinWheelItemsParent.get();
    if (!parent) return;
    if (selectedItem < 0 || selectedItem >= parent->childCount()) {
        Log::error("UiController.StopTheWheel: no item " + std::to_string(selectedItem));
        // A bad index leaves no item lit, so the panel doesn't point at a result that wasn't
        // given.
        highlight(-1);
        return;
    }
    highlight(selectedItem);
}

// Falls back to the first item when nothing has been highlighted yet. The evaluation already
// waiting in EvaluateTheWheel isn't cancelled, and spinRunning_ stays set until it has run.
void UiController::stopSpin() { StopTheWheel(highlighted_ >= 0 ? highlighted_ : 0); }

// ---- daily event, tournaments, inbox ----

void UiController::updateEventUI(const std::string& totalObjectives, const std::string& currentObjectives,
                                 const std::string& title, const std::string& desc) {
    setText(eventText, currentObjectives + "/" + totalObjectives);
    setText(eventTitle, title);
    setText(eventDesc, desc);
}

void UiController::populatePersonalTournament() {
    const char* op = "populatePersonalTournament";
    auto* t = need(TournamentSystem::Instace, op, "tournament system");
    auto* snap = need(verticalScrollSnapPersonalTournament.get(), op, "ranking list");
    if (!t || !snap) return;
    removeAllFromSnap(snap);
    int rank = 0;
    for (const auto& p : t->personalTournament.singlePlayerData) {
        engine::GameObject* row = makeRow(singlePlayerPanel, singlePlayerPanelParent, op);
        if (!row) return;
        // The rank is the position in the received list, starting at 1, so the data must arrive
        // already sorted. Equal values still get different ranks: two players with 50 points in
        // front become 1 and 2.
        setPart(row, "Rank", std::to_string(++rank), op);
        setPart(row, "Name", plain(p.DisplayName), op);
        setPart(row, "Value", std::to_string(p.Value), op);
        snap->AddChild(row);
    }
}

void UiController::populateGroupTournament() {
    const char* op = "populateGroupTournament";
    auto* t = need(TournamentSystem::Instace, op, "tournament system");
    auto* snap = need(verticalScrollSnapGroupTournament.get(), op, "ranking list");
    if (!t || !snap) return;
    removeAllFromSnap(snap);
    int rank = 0;
    for (const auto& p : t->teamEvent.PlayerStats) {
        // Uses the same row template as the personal ranking, under the team ranking's own parent,
        // so a change to the template's child names affects both lists.
        engine::GameObject* row = makeRow(singlePlayerPanel, groupPlayerPanelParent, op);
        if (!row) return;
        setPart(row, "Rank", std::to_string(++rank), op);
        setPart(row, "Name", plain(p.GroupUsername), op);
        setPart(row, "Value", std::to_string(p.Stars), op);
        snap->AddChild(row);
    }
}

void UiController::refreshLeaderboard() {
    // Only sends the request; the rows stay as they are until populatePersonalTournament is
    // called.
    if (auto* t = need(TournamentSystem::Instace, "refreshLeaderboard", "tournament system")) t->getPersonalTournament();
}

void UiController::refreshGroupLeaderboard() {
    if (auto* t = need(TournamentSystem::Instace, "refreshGroupLeaderboard", "tournament system")) t->GetTeamEvent();
}

void UiController::RefreshInbox(const GiftsResponse& inboxResponse) {
    const char* op = "RefreshInbox";
    if (!need(InboxPanelParent.get(), op, "inbox list")) return;
    clearChildren(InboxPanelParent.get());
    // Shows the number of gifts received, set before the rows are built, so it doesn't depend on
    // the template being present.
    setText(MessageCount, std::to_string(inboxResponse.Gifts.size()));
    for (const auto& gift : inboxResponse.Gifts) {
        engine::GameObject* row = makeRow(GiftPanel, InboxPanelParent, op);
        if (!row) return;
        // The leading :: is needed because the member GiftPanel, the row template, hides the
        // component type of the same name inside this class.
        if (auto* g = row->GetComponent<::GiftPanel>()) {
            // The copy writes into its own label, not the template's.
            if (auto* own = part<engine::Text>(row, "Message", op)) g->GiftMessage = own;
            g->SetMessage(plain(gift.Message));
        }
        else Log::error("UiController.RefreshInbox: the gift row has no message");
        // The instance id is copied so that the button opens this particular gift after
        // inboxResponse is gone, even if two gifts carry the same message.
        std::string id = gift.InstanceId;
        if (auto* b = row->GetComponentInChildren<engine::Button>(true))
            b->onClick.add([id] {
                if (auto* inbox = InboxSystemController::Instance) inbox->OpenCoinsGift(id);
            });
    }
}
