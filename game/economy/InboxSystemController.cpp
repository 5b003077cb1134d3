/*
 * Polls the server for the player's gifts, shows them and carries out claims. A claim runs from
 * ClaimButtonClick through OpenCoinsGift, which writes it to the journal, to sendClaim and then
 * onClaim, which grants the items and closes the entry. Only one claim is under way at a time,
 * guarded by claiming_; entries left open go again through ResumeClaims at sign-in or after an
 * answered claim. InboxItemScript serves both as a list row and as the detail view, and opening a
 * row copies its gift into the view.
 */
#include "game/economy/InboxSystemController.h"

#include <algorithm>
#include <charconv>

#include "game/backend/PlayPabUiController.h"
#include "game/common/ServerFunction.h"
#include "game/economy/GrantJournal.h"
#include "game/economy/TradeSystemController.h"
#include "game/play/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"

using engine::Log;

InboxSystemController* InboxSystemController::Instance = nullptr;

namespace {
// Gifts claimed and not yet on the device: opened before "OpenCoinsGift" goes
// (with the items to grant), closed with the items added.
GrantJournal& claimedGifts() {
    static GrantJournal journal("ClaimedGifts");
    return journal;
}

engine::Json itemsJson(const std::vector<Item>& items) {
    engine::Json list = engine::Json::array();
    for (const auto& i : items) list.push_back(engine::Json(i));
    return list;
}

// Reads back what itemsJson stored; a claim without an item list gives no items, and its call can
// still go.
std::vector<Item> itemsOf(const engine::Json& claim) {
    std::vector<Item> items;
    if (auto it = claim.find("items"); it != claim.end() && it->is_array())
        for (const auto& j : *it) {
            Item item;
            from_json(j, item);
            items.push_back(item);
        }
    return items;
}
}  // namespace

void InboxSystemController::Awake() {
    // The first instance stays and a later one removes its whole game object, so the polling and
    // claiming_ are not split between two controllers.
    if (Instance && Instance != this) {
        gameObject()->scene().Destroy(gameObject());
        return;
    }
    Instance = this;
}

void InboxSystemController::OnDestroy() {
    // A duplicate destroyed by Awake must not clear the pointer to the instance that stays.
    if (Instance == this) Instance = nullptr;
}

void InboxSystemController::OnSignin() {
    // Each sign-in adds a further poll; SignOut ends them all.
    InvokeRepeating("CheckForCoinsGift", 5, 30, [this] { CheckForCoinsGift(); });
    // Claims whose call failed, or whose answer was lost when the game ended, are still open in
    // the journal and go out again here.
    ResumeClaims();
}

void InboxSystemController::ResumeClaims() {
    // The claim under way is itself open in the journal, so without this test it would be sent a
    // second time.
    if (claiming_) return;
    for (const auto& claim : claimedGifts().openOfPlayer()) {
        Log::info("OpenCoinsGift: the claim of gift " + claim.value("id", "") + " goes again");
        sendClaim(claim.value("id", ""), itemsOf(claim));
        return;  // one claim at a time; its answer takes the next
    }
}

void InboxSystemController::SignOut() { CancelInvoke(); }

void InboxSystemController::CheckForCoinsGift() {
    Log::info("Inbox Working Or Not");
    engine::Handle<InboxSystemController> self(this);
    ServerFunction::Legacy(
        "CheckForCoinsGift", std::nullopt,
        [self](const backend::FunctionReply& r) {
            auto* s = self.get();
            if (!s) return;
            auto text = r.resultText();
            if (!text) return;  // the list and the badges stay
            // The reply is a bare array of gifts.
            auto gifts = engine::fromJsonText<GiftsResponse>("{\"Gifts\":" + *text + "}");
            if (!gifts) {
                Log::warning("CheckForCoinsGift: reply does not read: " + *text);
                return;
            }
            s->inboxResponse = std::move(*gifts);
            if (auto* ui = PlayPabUiController::Instance) ui->RefreshInbox(*s->inboxResponse);
        },
        ServerFunction::LogFailure("CheckForCoinsGift"));
}

bool InboxSystemController::OpenCoinsGift(const std::string& instanceId) {
    if (claiming_) {
        Log::info("OpenCoinsGift refused: a claim is under way");
        return false;
    }
    // The items granted are the claimed gift's, whatever the detail view shows
    // by the time the reply comes.
    std::vector<Item> items;
    bool known = false;
    if (auto* ui = PlayPabUiController::Instance)
        if (auto* view = ui->openMailInboxItemScript.get(); view && view->id == instanceId) {
            items = view->items;
            known = true;
        }
    // The test is on known and not on empty items, because a gift shown in the view may truly hold
    // none. The last polled list is the fallback; if the gift is not there either, the claim goes
    // with no items.
    if (!known && inboxResponse)
        for (const auto& g : inboxResponse->Gifts)
            if (g.InstanceId == instanceId) {
                items = g.items;
                break;
            }
    // This has to come before the journal's open, which would take the id off the closed list and
    // let the gift be granted again.
    if (claimedGifts().closed(instanceId)) {
        Log::info("OpenCoinsGift: gift " + instanceId + " was granted already");
        return false;
    }
    // Written before the call goes, so a game ended while waiting still knows which items to
    // grant. Pressing again after a failed call replaces the open entry.
    claimedGifts().open(instanceId, {{"items", itemsJson(items)}});
    sendClaim(instanceId, items);
    return true;
}

void InboxSystemController::sendClaim(const std::string& instanceId, const std::vector<Item>& items) {
    // Set before the call, because onClaim clears it and an answer must not come ahead of the
    // flag.
    claiming_ = true;
    engine::Handle<InboxSystemController> self(this);
    ServerFunction::Legacy(
        "OpenCoinsGift", engine::Json(OpenCoinsGiftArgs{instanceId}),
        [self, instanceId, items](const backend::FunctionReply& r) {
            if (auto* s = self.get()) s->onClaim(instanceId, &r, items);
        },
        [self, instanceId, items](const backend::Error& e) {
            Log::error("OpenCoinsGift failed: " + std::to_string(e.code));
            if (auto* s = self.get()) s->onClaim(instanceId, nullptr, items);
        });
}

// The claim's answer: a reply with the balances grants the claimed items once
// (the claim's end and the items are one store transaction). A refusal ends
// the claim with nothing granted; a failed call keeps it for the next sign-in.
// The cover goes either way and the list is read again.
void InboxSystemController::onClaim(const std::string& instanceId, const backend::FunctionReply* reply,
                                    const std::vector<Item>& items) {
    claiming_ = false;
    auto* ui = PlayPabUiController::Instance;
    if (ui) setActiveIf(ui->loadingScreenForAllOther, false);
    // There are three outcomes: a reply with a result grants, a reply without one is a refusal,
    // and a null reply means the call itself failed.
    const bool opened = reply && reply->hasResult();
    if (reply && ui) ui->MailBoxPopupCloseButtonClick();
    if (opened) {
        // Only an entry still open is granted. If it has been closed since the call went, the
        // items were added then, and adding them again would double them.
        if (claimedGifts().find(instanceId)) {
            // The transaction lasts to the end of this block, so it covers both the counters and
            // the close. Were they stored apart, a kill in between could grant the items twice or
            // lose them.
            engine::PlayerPrefs::Transaction step;
            if (InboxItemScript* view = ui ? ui->openMailInboxItemScript.get() : nullptr)
                view->GiveRewardItem(items);
            else
                InboxItemScript::GrantItems(items);
            claimedGifts().close(instanceId);
        } else {
            Log::info("OpenCoinsGift: gift " + instanceId + " is on the device already");
        }
    } else if (reply) {
        Log::warning("OpenCoinsGift: the gift did not open (" + reply->errorMessage + "); nothing granted");
        // Dropped and not closed: the id is not remembered as granted, so the player can try the
        // gift again.
        claimedGifts().drop(instanceId);
    } else {
        Log::warning("OpenCoinsGift: the claim goes again at the next sign-in");
    }
    CheckForCoinsGift();
    if (opened) {
        // The reply carries the new balances, so a copy is passed on under the name of the balance
        // load, and the trade controller takes it as one without a further call.
        backend::FunctionReply asReload = *reply;
        asReload.functionName = "loadVirtualCurrency";
        if (auto* t = TradeSystemController::Instance) t->OnSuccessfulResponse(asReload);
    }
    // Takes the next open claim, including one whose call failed earlier. After a failed call
    // nothing is sent, or a lost connection would have the same claim repeated without pause.
    if (reply) ResumeClaims();
}

void GiftPanel::SetMessage(const std::string& msg) {
    if (auto* t = GiftMessage.get()) t->text = msg;
}

// ---- rows and the detail view ----

std::optional<std::string> InboxItemScript::AgeText(const std::string& remainingTime) {
    long long a = 0;
    auto [end, ec] = std::from_chars(remainingTime.data(), remainingTime.data() + remainingTime.size(), a);
    if (remainingTime.empty() || ec != std::errc() || end != remainingTime.data() + remainingTime.size() || a < 0)
        return std::nullopt;
    if (a < 60) return std::to_string(a) + "s ago";
    if (a < 3600) return std::to_string(a / 60) + "m ago";
    if (a < 86400) return std::to_string(a / 3600) + "h ago";
    return std::to_string(a / 86400) + "d ago";
}

void InboxItemScript::Start() {
    InvokeRepeating("TimerStartNow", 0, 1, [this] { TimerStartNow(); });
}

void InboxItemScript::TimerStartNow() {
    // A row not filled yet is passed over quietly, or it would log a warning every second.
    if (remainingTime.empty()) return;
    auto age = AgeText(remainingTime);
    if (!age) {
        Log::warning("inbox row: the age \"" + remainingTime + "\" is not whole seconds");
        return;
    }
    if (auto* t = timeText.get()) t->text = *age;
}

void InboxItemScript::OpenMsgButtonClick() {
    Log::info("openmail button click");
    auto* ui = PlayPabUiController::Instance;
    // This object is the row pressed, and view is the shared detail view of the same type.
    InboxItemScript* view = ui ? ui->openMailInboxItemScript.get() : nullptr;
    if (!view) {
        Log::error("openmail: no detail view");
        return;
    }
    if (auto* t = view->msgText.get()) t->text = msgStr;
    if (auto* t = view->titleText.get()) t->text = titleStr;
    // ClaimButtonClick on the view sends this id, and OpenCoinsGift compares it before taking the
    // view's items, so the id and the items must be set together.
    view->id = id;
    view->msgStr = msgStr;
    view->titleStr = titleStr;
    view->items = items;
    setActiveIf(ui->mailListPopup, false);
    setActiveIf(ui->openMailPopup, true);
    Log::info("itms count:" + std::to_string(items.size()));
    engine::GameObject* slots = view->RewardItemMainObj.get();
    if (items.empty()) {
        // Without rewards the message moves down and the slots are hidden; the branch below undoes
        // both, since the one view serves gift after gift.
        if (auto* t = view->msgText.get()) t->gameObject()->transform.setAnchoredPosition({0, -50});
        if (slots) slots->SetActive(false);
        return;
    }
    if (slots) slots->SetActive(true);
    if (auto* t = view->msgText.get()) t->gameObject()->transform.setAnchoredPosition({0, 35});
    if (!slots) return;
    // The gift shown before may have used more slots, so all are switched off before the needed
    // ones come on.
    for (auto* child : slots->children()) child->SetActive(false);
    // More items than slots: the slots there are show; the claim grants them all.
    for (std::size_t i = 0; i < items.size() && static_cast<int>(i) < slots->childCount(); ++i) {
        slots->GetChild(static_cast<int>(i))->SetActive(true);
        if (i < view->RewardItemTextAmoutList.size())
            if (auto* t = view->RewardItemTextAmoutList[i].get()) t->text = "+" + std::to_string(items[i].number);
        const std::string& name = items[i].itemName;
        // The numbers are places in InboxRewardItemSp, where Darts is 4 and not 3. An unknown name
        // gives -1 and leaves the slot's picture as it was.
        const int picture = name == "Coins" ? 0 : name == "Hint" ? 1 : name == "Timer" ? 2 : name == "Darts" ? 4 : -1;
        if (picture >= 0 && i < view->RewardItemImageList.size() &&
            static_cast<std::size_t>(picture) < ui->InboxRewardItemSp.size())
            if (auto* img = view->RewardItemImageList[i].get()) img->sprite = ui->InboxRewardItemSp[picture];
    }
}

void InboxItemScript::BackToMailListButtonClick() {
    Log::info("back to mail list popup");
    if (auto* ui = PlayPabUiController::Instance) {
        setActiveIf(ui->mailListPopup, true);
        setActiveIf(ui->openMailPopup, false);
    }
}

void InboxItemScript::ClaimButtonClick() {
    Log::info("Claim Button Click");
    auto* inbox = InboxSystemController::Instance;
    // The view's id is empty until a row has been opened, so there is nothing to claim before
    // that.
    if (!inbox || inbox->claiming() || id.empty()) return;
    // The cover goes up only for a claim that was really sent, because onClaim is what takes it
    // down.
    if (!inbox->OpenCoinsGift(id)) return;
    if (auto* ui = PlayPabUiController::Instance) setActiveIf(ui->loadingScreenForAllOther, true);
}

void InboxItemScript::GiveRewardItem(const std::vector<Item>& granted) { GrantItems(granted); }

// Adds to the device's counters and then saves once for the whole list: with 5 hints held, a
// "Hint" item of 2 makes 7. It does not check whether the gift was granted before; onClaim does
// that through the journal.
void InboxItemScript::GrantItems(const std::vector<Item>& granted) {
    Log::info("Give reward item in open mail claim:" + std::to_string(granted.size()));
    if (granted.empty()) return;
    auto* inbox = InboxSystemController::Instance;
    for (const auto& item : granted) {
        // A zero or negative number is skipped, so a gift can never lower a counter.
        if (item.number < 1) continue;
        if (item.itemName == "Coins") {
            // When the particle hook is set it receives the amount and no coins are added here;
            // doing both would risk counting them twice.
            if (inbox && inbox->neighbours.PlayCoinParticle) inbox->neighbours.PlayCoinParticle(item.number);
            else GameManager::TotalCoin(GameManager::TotalCoin() + item.number);
        } else if (item.itemName == "Hint") {
            GameManager::TotalHint(GameManager::TotalHint() + item.number);
        } else if (item.itemName == "Timer") {
            GameManager::TotalTimer(GameManager::TotalTimer() + item.number);
        } else if (item.itemName == "Darts") {
            GameManager::TotalDirt(GameManager::TotalDirt() + item.number);
        }
    }
    if (auto* gm = GameManager::Instance) gm->SaveUserData();
}

void ItemScript::OnClickItem() {
    if (auto* t = txt.get()) Log::info(t->text);
}
