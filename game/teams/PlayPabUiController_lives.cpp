// Lives between team mates on the online screens' controller: the ask, the
// request rows in the chat feed, the received-lives list and its badge.
#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/economy/TradeSystemController.h"
#include "game/play/GameManager.h"
#include "game/teams/ChatScreenManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/LifeRequests.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"

namespace {
// A missing row, child or Text component all give null, so a template that lacks a label still
// yields a usable row.
engine::Text* textOf(engine::GameObject* row, const std::string& child) {
    engine::GameObject* g = row ? row->FindDeep(child) : nullptr;
    return g ? g->GetComponent<engine::Text>() : nullptr;
}
std::string myPlayerId() { return PlayFabManager::Instance ? PlayFabManager::Instance->PlayFabUserId : ""; }
}  // namespace

// The member key's team comes first. Its Id is tested as well because leaving a team stores a
// blank Group there. Otherwise the team selected in the team client's data is used.
// GetLifeRequests and RequestLife stop when the result is empty.
std::string PlayPabUiController::lifeGroupId() const {
    if (auto* pf = PlayFabManager::Instance)
        if (pf->currentMember.MemberGroup && !pf->currentMember.MemberGroup->Id.empty())
            return pf->currentMember.MemberGroup->Id;
    return ClanSystemController::Instance ? ClanSystemController::Instance->playFabClanData.currentGroupData.Id : "";
}

void PlayPabUiController::GetLifeRequests() {
    auto* trade = TradeSystemController::Instance;
    const std::string group = lifeGroupId();
    if (!trade || group.empty()) return;
    trade->GetLifeRequests(group);
    trade->GetUserLifeMessages();
}

void PlayPabUiController::RequestLife() {
    auto* wait = AskLifeHouresCheck::instance;
    // mayAsk leaves the stamp alone; CanUserPurchase4Hours would start the wait here even if the
    // ask stops further down.
    if (wait && !wait->mayAsk()) return;
    auto* own = thisPlayerRequestingToLifeMnager.get();
    auto* chat = ChatScreenManager::instance;
    // An own request with 0 to 4 lives received is still open; at 5 it is complete and a new ask
    // may go out.
    if (own && own->lifeRequestItem.lifeReceived <= RequestingToLifeItem::kLivesPerRequest - 1) {
        // The own request is still open: a notice, nothing sent.
        engine::Button* green = chat ? chat->askLifeGreenButton.get() : nullptr;
        engine::GameObject* notice = chat ? chat->notCompletedObj.get() : nullptr;
        if (green) green->interactable = false;
        if (notice) notice->SetActive(true);
        // The delayed call holds handles, not pointers, because the chat screen may be destroyed
        // before it runs.
        engine::Handle<engine::Button> g(green);
        engine::Handle<engine::GameObject> n(notice);
        Invoke("WaitToFalseNotComplteTextObj", kNotCompletedSeconds, [g, n] {
            if (auto* b = g.get()) b->interactable = true;
            setActiveIf(n, false);
        });
        return;
    }
    // The wait is stamped when the server accepts the request (its reply
    // starts it), so a failed ask does not block the next one.
    auto* trade = TradeSystemController::Instance;
    const std::string group = lifeGroupId();
    if (!trade || group.empty()) return;
    setActiveIf(teamCommanLoaderObj, true);
    trade->CreateLifeRequest(group, myPlayerId());
}

// Brings the request rows in line with the last reply, keyed by player id. tempLifeRequestList and
// allEnergyRequestObjList run in parallel: entry k of one belongs to entry k of the other, so they
// must grow and be cleared together. A known player's row is redrawn in place and a new player's
// row is copied from the template.
void PlayPabUiController::showAllRequestsOnPanelOpen() {
    auto* trade = TradeSystemController::Instance;
    if (!trade) return;
    auto* chat = ChatScreenManager::instance;
    engine::GameObject* content = chat ? chat->chatPanelContentPanrent.get() : nullptr;
    const std::string me = myPlayerId();
    for (const LifeRequestItem& item : trade->lifeResponse.lifeRequests) {
        // With two players known, a match stops k at 0 or 1; an unknown player leaves it at 2, the
        // list's size, which means a new row.
        std::size_t k = 0;
        while (k < tempLifeRequestList.size() && tempLifeRequestList[k].playfabID != item.playfabID) ++k;
        if (k < tempLifeRequestList.size()) {
            lastLoadIndex = static_cast<int>(k);
            tempLifeRequestList[k] = item;
            if (auto* row = allEnergyRequestObjList[k].get())
                if (auto* r = row->GetComponent<RequestingToLifeItem>()) r->show(item, me);
            continue;
        }
        auto* templ = lifeRequestPanel.get();
        // Nothing is recorded in this case, so the item counts as new again at the next call.
        if (!templ || !content) continue;
        engine::GameObject* row = gameObject()->scene().Instantiate(*templ, content);
        row->name = "LifeRequest_" + item.playfabID;
        row->SetActive(true);
        if (auto* r = row->GetComponent<RequestingToLifeItem>()) {
            // The copy's parts are looked up by child name, and this must come before show, which
            // writes through these handles.
            r->userNameText = textOf(row, "userNameText");
            r->scoreText = textOf(row, "scoreText");
            if (auto* s = row->FindDeep("lifeSlider")) r->lifeSlider = s->GetComponent<engine::Slider>();
            if (auto* h = row->FindDeep("helpButton")) {
                r->helpButton = h->GetComponent<engine::Button>();
                engine::Handle<RequestingToLifeItem> rh(r);
                if (auto* b = r->helpButton.get())
                    b->onClick.add([rh] {
                        if (auto* x = rh.get()) x->HelpButtonClick();
                    });
            }
            r->show(item, me);
            // Players cannot help themselves, so the button is hidden on their own row. The row is
            // remembered because RequestLife reads its lifeReceived to tell whether the request is
            // still open.
            if (item.playfabID == me) {
                if (auto* b = r->helpButton.get()) b->gameObject()->SetActive(false);
                thisPlayerRequestingToLifeMnager = r;
            }
        }
        // Both lists grow even if the row lacks its component, which keeps their indexes matched.
        tempLifeRequestList.push_back(item);
        allEnergyRequestObjList.emplace_back(row);
    }
    // The loader goes down one second later, also when the reply held no requests.
    engine::Handle<engine::GameObject> loader(teamCommanLoaderObj.get());
    Invoke("WaitLoaderForRequestLife", 1.0, [loader] { setActiveIf(loader, false); });
}

void PlayPabUiController::UpdateEnergyMessages() {
    auto* trade = TradeSystemController::Instance;
    auto* parent = lifeReceivedPanelParent.get();
    auto* templ = lifeReceivedPanel.get();
    if (!trade || !parent || !templ) return;
    auto& scene = gameObject()->scene();
    // Old rows must be gone at once, because childCount is read again by LifeHomeButtonClick below
    // and by the badge check. Going from the last child down keeps the remaining indexes valid.
    for (int i = parent->childCount() - 1; i >= 0; --i) scene.DestroyImmediate(parent->GetChild(i));
    for (const InventoryMessageItem& m : trade->inventoryMessages.messages) {
        // These messages get no row, so they do not raise the badge either.
        if (m.senderName == "DailyReward") continue;
        engine::GameObject* row = scene.Instantiate(*templ, parent);
        row->name = "ReceivedLife_" + std::to_string(m.messageNumber);
        row->SetActive(true);
        if (auto* item = row->GetComponent<GetEnergyItemScript>()) {
            // The row keeps the whole message because its claim button needs the messageNumber.
            item->inventoryMessageItem = m;
            item->senderText = textOf(row, "senderText");
            if (auto* t = item->senderText.get()) t->text = m.senderName + " " + m.message;
            if (auto* b = row->FindDeep("claimButton"))
                if (auto* button = b->GetComponent<engine::Button>()) {
                    engine::Handle<GetEnergyItemScript> h(item);
                    button->onClick.add([h] {
                        if (auto* x = h.get()) x->GetEnergyButtonClick();
                    });
                }
        }
    }
    LifeHomeButtonClick();  // the team view follows the list: rows or "nothing received"
    engine::Handle<PlayPabUiController> self(this);
    // Each rebuild would otherwise add one more repeating check; cancelling first leaves a single
    // one, starting in 1 s and running every 2 s.
    CancelInvoke("RefreshForNewMsgRqstMember");
    InvokeRepeating("RefreshForNewMsgRqstMember", 1, 2, [self] {
        if (auto* s = self.get()) s->RefreshForNewMsgRqstMember();
    });
}

// Only starts the effect; EnergyFalseMethod ends it, five seconds after being called.
void PlayPabUiController::ShowClaimedLife() {
    setActiveIf(energyComanLoaderObj, false);
    setActiveIf(EnergyParticleObj, true);
}

void PlayPabUiController::EnergyFalseMethod() {
    engine::Handle<engine::GameObject> effect(EnergyParticleObj.get());
    Invoke("WitToFalseEnergyParti", 5.0, [effect] { setActiveIf(effect, false); });
}

// Keeps the badge of newly received lives. The preference under kSeenLivesKey holds the number of
// rows already counted, and newLifeCount holds what the badge shows. With 3 counted and 5 rows,
// the badge grows by 2 and 5 is stored, so the next check adds nothing.
void PlayPabUiController::RefreshForNewMsgRqstMember() {
    auto* gm = GameManager::Instance;
    if (!gm || gm->LevelReached() < gm->TeamFeaturesEnableAfterCompleteLevel || gm->comingSoonTeamLifeAndLeaderboard)
        return;
    auto* parent = lifeReceivedPanelParent.get();
    const int rows = parent ? parent->childCount() : 0;
    auto* text = newLifeGetCountText.get();
    engine::GameObject* badge = text ? text->gameObject()->parent() : nullptr;
    auto* screen = LifeScreen.get();
    engine::GameObject* teamView = screen ? screen->GetChild(1) : nullptr;
    // While the list is in view its rows count as seen. Storing the present number also follows a
    // list that shrank: with 5 stored and 4 rows left, 4 is stored, and the next new life is
    // noticed.
    if (screen && screen->activeInHierarchy() && teamView && teamView->activeInHierarchy()) {
        if (text) text->text = "0";
        if (badge) badge->SetActive(false);
        engine::PlayerPrefs::SetInt(kSeenLivesKey, rows);
        newLifeCount = 0;
        return;
    }
    const int seen = engine::PlayerPrefs::GetInt(kSeenLivesKey, 0);
    if (rows > seen) {
        newLifeCount += rows - seen;
        if (text) text->text = std::to_string(newLifeCount);
        if (badge) badge->SetActive(true);
        engine::PlayerPrefs::SetInt(kSeenLivesKey, rows);
    }
}

// Picks the view by child position: on the screen, child 0 is for players without a team and child
// 1 for members; inside the member view, child 0 is the empty notice and child 1 the list.
// Reordering these children in the scene would switch the wrong views.
void PlayPabUiController::LifeHomeButtonClick() {
    auto* gm = GameManager::Instance;
    if (gm && gm->comingSoonTeamLifeAndLeaderboard) return;
    auto* screen = LifeScreen.get();
    if (!screen) return;
    engine::GameObject* noTeam = screen->GetChild(0);
    engine::GameObject* team = screen->GetChild(1);
    auto* pf = PlayFabManager::Instance;
    const bool inTeam = pf && pf->currentMember.MemberGroup && !pf->currentMember.MemberGroup->Id.empty();
    if (noTeam) noTeam->SetActive(!inTeam);
    if (team) team->SetActive(inTeam);
    if (!inTeam) {
        // The join popup is offered only once the team features' level is reached; without a
        // GameManager it stays hidden.
        setActiveIf(joinBtnLifePopUp, gm && gm->LevelReached() >= gm->TeamFeaturesEnableAfterCompleteLevel);
        return;
    }
    auto* parent = lifeReceivedPanelParent.get();
    const bool any = parent && parent->childCount() > 0;
    if (auto* none = team->GetChild(0)) none->SetActive(!any);
    if (auto* list = team->GetChild(1)) list->SetActive(any);
}
