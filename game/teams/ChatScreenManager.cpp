/*
 * Draws the team's chat history as rows, takes the player's new lines and keeps the unread badge.
 * ShowAllPreviousMsgs adds the rows that are new since the last draw and restarts two timers: one
 * polls for the history, the other compares the row count with the count last seen. A line typed
 * on the touch keyboard is picked up by Update and handed to neighbours.Replace; it is not drawn
 * here but appears once it comes back in the history. The timers started in Start test the
 * connection, which gates the poll, and refresh the online count.
 */
#include "game/teams/ChatScreenManager.h"

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/play/GameManager.h"
#include "game/teams/ChatManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/LifeRequests.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"

using engine::Log;

ChatScreenManager* ChatScreenManager::instance = nullptr;
// Static, so a screen made later goes on counting and does not by itself get the first-draw
// treatment again.
int ChatScreenManager::callCount = 0;

namespace {
// Null when the row, the child or its Text is absent; SetData skips such a text, so a template may
// leave one out.
engine::Text* textOf(engine::GameObject* row, const std::string& child) {
    engine::GameObject* g = row ? row->FindDeep(child) : nullptr;
    return g ? g->GetComponent<engine::Text>() : nullptr;
}
bool isLeaderRole(const std::string& role) { return role == "leader" || role == "subLeader"; }
void setActive(const engine::Handle<engine::GameObject>& g, bool on) {
    if (auto* o = g.get()) o->SetActive(on);
}
}  // namespace

void ChatMessageItem::SetData() {
    if (auto* t = userNameText.get()) t->text = userName;
    if (auto* t = msgText.get()) t->text = msgStr;
    if (auto* t = seenTimeText.get()) t->text = seenTimeStr;
}

void ChatScreenManager::Awake() { instance = this; }

void ChatScreenManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ChatScreenManager::Start() {
    if (IsEditorTest && msgField.get()) msgField->gameObject()->SetActive(true);
    // The timers hold a handle instead of `this`, so a call that comes after the component is gone
    // does nothing.
    engine::Handle<ChatScreenManager> self(this);
    InvokeRepeating("CheckInternetConnection", 0, kConnectionTestSeconds, [self] {
        if (auto* s = self.get()) s->CheckInternetConnection();
    });
    InvokeRepeating("SetOnlinePlayerCount", 1, 2, [self] {
        if (auto* s = self.get()) s->SetOnlinePlayerCount();
    });
}

void ChatScreenManager::Update() { GetKeyboardActivity(); }

bool ChatScreenManager::shown(const engine::Handle<engine::GameObject>& g) const {
    auto* o = g.get();
    return o && o->activeInHierarchy();
}

int ChatScreenManager::rowCount() const {
    auto* content = chatPanelContentPanrent.get();
    // Counts the children of the content object, not AllChatMsgObjList, so anything else placed
    // under it counts as a row too.
    return content ? content->childCount() : 0;
}

void ChatScreenManager::ShowAllPreviousMsgs() {
    ++callCount;
    auto* chat = ChatManager::Instance;
    auto* pf = PlayFabManager::Instance;
    auto* content = chatPanelContentPanrent.get();
    if (chat && content) {
        auto& scene = gameObject()->scene();
        const auto& list = chat->DownloadedMessages.Messages;
        // Starts after the rows already drawn: with lastListCount 5 and 7 messages, indexes 5 and
        // 6 are added and the mark becomes 7. A shorter list draws nothing and lowers the mark to
        // its length. The max keeps a negative mark from turning into a huge unsigned index.
        for (std::size_t i = static_cast<std::size_t>(std::max(0, lastListCount)); i < list.size(); ++i) {
            const MessageItem& m = list[i];
            engine::GameObject* row = nullptr;
            if (m.senderName == "adminSend") {
                // A notice is drawn as one even when its text names the player.
                if (auto* t = noticeTemplate.get()) {
                    row = scene.Instantiate(*t, content);
                    if (auto* text = textOf(row, "NoticeText")) text->text = m.message;
                }
            } else {
                // A line is the player's own by id, by account name or by team user name. The
                // empty-id test matters because SendMessages stores no id, and two empty ids would
                // otherwise match.
                bool own = pf && ((!m.senderPlayfabId.empty() && m.senderPlayfabId == pf->currentMember.Id) ||
                                  (!pf->username.empty() && m.senderName == pf->username) ||
                                  m.senderName == pf->currentMember.GetGroupUsername());
                if (auto* t = (own ? ownBubbleTemplate : otherBubbleTemplate).get()) {
                    row = scene.Instantiate(*t, content);
                    if (auto* item = row->GetComponent<ChatMessageItem>()) {
                        item->userName = m.senderName;
                        item->msgStr = m.message;
                        item->seenTimeStr = m.messageTimestampstr;
                        item->userNameText = textOf(row, "userNameText");
                        item->msgText = textOf(row, "msgText");
                        item->seenTimeText = textOf(row, "seenTimeText");
                        item->SetData();
                    }
                }
            }
            if (row) {
                // Activated once its texts are filled in; the handle is kept so that
                // ClearAllChatMsg can destroy the row.
                row->SetActive(true);
                AllChatMsgObjList.emplace_back(row);
            }
        }
        lastListCount = static_cast<int>(list.size());
    }
    if (callCount <= 1) loadApplicationsIfLeader(true);
    engine::Handle<ChatScreenManager> self(this);
    // Each draw cancels the old timer first, or every further draw would add one more poll. The
    // next poll is thus kPollSeconds after the latest draw.
    CancelInvoke("RefreshMsgFromDownload");
    InvokeRepeating("RefreshMsgFromDownload", kPollSeconds, kPollSeconds, [self] {
        if (auto* s = self.get()) s->RefreshMsgFromDownload();
    });
    CancelInvoke("RefreshForNewMsgRqstMember");
    InvokeRepeating("RefreshForNewMsgRqstMember", 1, 2, [self] {
        if (auto* s = self.get()) s->RefreshForNewMsgRqstMember();
    });
}

// A leader or co-leader of a closed team sees its applications. Right after a
// creation the role is not read back yet: the creation reply's role counts.
void ChatScreenManager::loadApplicationsIfLeader(bool firstDraw) {
    auto* clan = ClanSystemController::Instance;
    auto* pf = PlayFabManager::Instance;
    auto* ui = PlayPabUiController::Instance;
    // The loader goes up before the role is known and comes down below when no applications are to
    // be asked.
    if (firstDraw && ui) setActive(ui->teamCommanLoaderObj, true);
    std::string group;
    bool leader = false;
    if (clan && pf) {
        const auto& data = clan->playFabClanData;
        const std::string role = pf->currentMember.MemberRole ? pf->currentMember.MemberRole->RoleId : "";
        const std::string roleName = pf->currentMember.MemberRole ? pf->currentMember.MemberRole->RoleName : "";
        // The first draw tests the role's name, later calls its id. If that is empty, the role and
        // the group both come from the creation reply, so the two always belong together.
        if ((firstDraw ? roleName : role).empty()) {
            leader = isLeaderRole(data.newGroupsData.AdminRoleId);
            group = data.newGroupsData.Group.Id;
        } else {
            leader = isLeaderRole(role);
            group = pf->currentMember.MemberGroup ? pf->currentMember.MemberGroup->Id : "";
        }
        // An open team has no applications to ask for, whatever the role.
        leader = leader && !data.groupInformation.isOpen;
    }
    if (leader && !group.empty()) {
        clan->ListApplicationsForThisGroup(group);
    } else if (firstDraw && ui) {
        setActive(ui->teamCommanLoaderObj, false);
    }
}

void ChatScreenManager::RefreshMsgFromDownload() {
    auto* ui = PlayPabUiController::Instance;
    // Polls that stop here, offline or with both screens hidden do not raise RequestCount, so the
    // periods below count only polls that went through.
    if (!ui || !shown(ui->chatAndMyTeamButtonObj)) return;
    if (!isInternetAbilable) {
        Log::info("chat: no connection, the history is not asked");
        return;
    }
    if (!shown(ui->myTeamScreen) && !shown(ui->chatSreen)) return;
    ++RequestCount;
    auto* pf = PlayFabManager::Instance;
    auto* clan = ClanSystemController::Instance;
    // With chat off only the history is skipped; the count has already gone up, so applications
    // and life requests still get their turn.
    if (pf && clan && pf->currentMember.getChatEnabled()) {
        std::string group = pf->currentMember.MemberGroup ? pf->currentMember.MemberGroup->Id : "";
        // While the member carries no group id yet, the clan data's current group stands in.
        if (group.empty()) group = clan->playFabClanData.currentGroupData.Id;
        if (!group.empty()) clan->DownloadMessagesFromSharedGroupObject(group);
    }
    // Applications are asked on polls 6, 12, 18 and 24, life requests on 8, 16 and 24; both fall
    // together every 24th poll.
    if (RequestCount % 6 == 0) loadApplicationsIfLeader(false);
    if (RequestCount % 8 == 0 && neighbours.GetLifeRequests) neighbours.GetLifeRequests();
}

void ChatScreenManager::ChatButtonClick() {
    auto* pf = PlayFabManager::Instance;
    // With chat off or no manager, the tap only shows the notice, which is hidden again after 1.02
    // s. The handle covers a notice destroyed in the meantime.
    if (!pf || !pf->currentMember.getChatEnabled()) {
        if (auto* notice = disableTextObj.get()) {
            notice->SetActive(true);
            if (auto* first = notice->GetChild(0))
                if (auto* anim = first->GetComponent<engine::Animator>()) anim->SetBool("IsGo", true);
            engine::Handle<engine::GameObject> h(notice);
            Invoke("HideChatOffNotice", 1.02, [h] { setActive(h, false); });
        }
        return;
    }
    // The test mode sends straight from the field and opens no keyboard, so isMsgSend is not
    // touched.
    if (IsEditorTest) {
        if (auto* f = msgField.get()) {
            std::string text = f->text();
            f->text("");
            if (!text.empty() && neighbours.Replace) neighbours.Replace(text);
        }
        return;
    }
    // Arms one send: GetKeyboardActivity acts on the keyboard's end only while this is set, and
    // clears it.
    isMsgSend = true;
    engine::TouchKeyboard::Options o;
    o.placeholder = placeHodetStr;
    o.characterLimit = maxChatLimit;
    keyboard_ = engine::TouchKeyboard::Open("", o);
}

void ChatScreenManager::GetKeyboardActivity() {
    // If another keyboard has become the current one, ours is let go and its text is not sent.
    if (!keyboard_ || engine::TouchKeyboard::current() != keyboard_) {
        keyboard_ = nullptr;
        return;
    }
    if (keyboard_->status == engine::TouchKeyboard::Status::Done && isMsgSend) {
        // The text is copied before keyboard_ is let go. The flag and the keyboard are cleared
        // before Replace runs, so the same Done status cannot send the line twice on a later
        // frame.
        const std::string text = keyboard_->text;
        isMsgSend = false;
        keyboard_ = nullptr;
        if (text.empty()) {
            Log::info("chat: empty line not sent");
        } else {
            if (neighbours.Replace) neighbours.Replace(text);
            if (auto* f = msgField.get()) f->text("");
        }
    } else if (keyboard_->status == engine::TouchKeyboard::Status::Canceled && isMsgSend) {
        // A cancelled keyboard drops its text and disarms the send.
        isMsgSend = false;
        keyboard_ = nullptr;
    }
}

void ChatScreenManager::AskLifeButtonClick() {
    // Only the 4-hour test; the ask itself is the lives controller's.
    if (auto* a = AskLifeHouresCheck::instance) a->CanUserPurchase4Hours();
}

void ChatScreenManager::ClearAllChatMsg() {
    auto& scene = gameObject()->scene();
    for (auto& h : AllChatMsgObjList)
        if (auto* g = h.get()) scene.Destroy(g);
    AllChatMsgObjList.clear();
}

// Offline the test keeps its 10 s period: an answer never starts the next one.
void ChatScreenManager::CheckInternetConnection() {
    if (!neighbours.TestConnection) return;
    // The answer may come after the screen is destroyed; the handle then makes it a no-op.
    engine::Handle<ChatScreenManager> self(this);
    neighbours.TestConnection([self](bool ok) {
        if (auto* s = self.get()) s->isInternetAbilable = ok;
    });
}

void ChatScreenManager::SetOnlinePlayerCount() {
    auto* ui = PlayPabUiController::Instance;
    if (!ui || !shown(ui->chatAndMyTeamButtonObj)) return;
    int online = ChatManager::Instance ? ChatManager::Instance->TotalOnlineFriends : 0;
    // The second number is the size limit of a team, not its present member count: 3 online shows
    // as 3 before the slash.
    if (auto* t = onlineMamberText.get()) t->text = std::to_string(online) + "/" + std::to_string(kTeamSizeLimit);
}

void ChatScreenManager::RefreshForNewMsgRqstMember() {
    auto* gm = GameManager::Instance;
    // No badge work before the player reaches the level that opens the team features, or while
    // these are marked as coming soon.
    if (!gm || gm->LevelReached() < gm->TeamFeaturesEnableAfterCompleteLevel || gm->comingSoonTeamLifeAndLeaderboard)
        return;
    auto* ui = PlayPabUiController::Instance;
    auto* badgeText = newMsgRqstMemberCountText.get();
    engine::GameObject* badge = badgeText ? badgeText->gameObject()->parent() : nullptr;
    const int rows = rowCount();
    // With the chat open, every row counts as seen: the badge goes off and the stored mark follows
    // the row count.
    if (ui && shown(ui->chatSreen)) {
        if (badgeText) badgeText->text = "0";
        if (badge) badge->SetActive(false);
        engine::PlayerPrefs::SetInt(kSeenRowsKey, rows);
        newMsgCount = 0;
        return;
    }
    const int seen = engine::PlayerPrefs::GetInt(kSeenRowsKey, 0);
    // With 12 rows seen and 15 present, 3 are added to the badge and the mark moves to 15, so the
    // next tick adds nothing. Without moving the mark, the same 3 would be added on every tick.
    if (rows > seen) {
        newMsgCount += rows - seen;
        if (badgeText) badgeText->text = std::to_string(newMsgCount);
        if (badge) badge->SetActive(true);
        engine::PlayerPrefs::SetInt(kSeenRowsKey, rows);
    }
}
