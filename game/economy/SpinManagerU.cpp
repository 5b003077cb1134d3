/*
 * Runs a daily spin from the button to the granted prize. The three prize tables load one after
 * another, SetSpinData lays one of them out on the wheel, and SpeenWheel leads to requestSpin,
 * which takes the isSpinnerRotating lock and sends the spin under its own name. The prize text in
 * the reply is turned into a wheel position by TargetFor, and SpinGranted closes the journal entry
 * once the prize is given. Entries left open are settled by ResumeSpins, started by the first
 * table's reply. Beside this, a one-second countdown fed by LoadTimerForSpinWheel switches the
 * buttons and labels until the spins refill.
 */
#include "game/economy/SpinManagerU.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <random>
#include <type_traits>

#include "game/common/ServerFunction.h"
#include "game/economy/GrantJournal.h"
#include "game/economy/TradeSystemController.h"
#include "game/economy/WheelController.h"
#include "game/play/GameManager.h"
#include "game/shell/LoadingScreen.h"
#include "game/shell/UiManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Preferences.h"

using engine::Log;

SpinManagerU* SpinManagerU::Instance = nullptr;

namespace {
void show(engine::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
// A component has no switch of its own here, so its owning game object is switched; a handle to a
// GameObject is switched directly. A handle that no longer resolves is skipped.
template <class T>
void show(const engine::Handle<T>& h, bool on) {
    if (auto* c = h.get()) {
        if constexpr (std::is_same_v<T, engine::GameObject>) c->SetActive(on);
        else c->gameObject()->SetActive(on);
    }
}
void setText(const engine::Handle<engine::Text>& t, const std::string& s) {
    if (auto* x = t.get()) x->text = s;
}
std::string remaining(int n) { return "Remaining today : " + std::to_string(n) + "/5"; }

bool contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }
// Each search restarts at the front, so an occurrence formed by an earlier erase goes too. The
// searched text must not be empty: an empty one is found again and again and the loop would not
// end.
void removeAll(std::string& s, const std::string& what) {
    for (auto at = s.find(what); at != std::string::npos; at = s.find(what)) s.erase(at, what.size());
}

// Spins asked of the back-end whose prize is not on the device yet: opened
// (with the table) before "evaluateSpinWheel" goes, given the won prize by its
// answer, closed by the grant.
GrantJournal& openSpins() {
    static GrantJournal journal("OpenSpins");
    return journal;
}

// A spin's own name: never the same twice, whatever the game's seeded draws do.
std::string newSpinId() {
    // The draws come from random_device and not from the game's generator, so seeding that
    // generator cannot repeat a name. Two values of eight hex digits make 16 characters, which fit
    // buf with their terminator.
    std::random_device device;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%08x%08x", device(), device());
    return buf;
}

// {"spinWheelName", "spinId"}: the spin names itself, so that sent again it is
// answered with its first prize.
struct NamedSpinArgs {
    std::string spinWheelName;
    std::string spinId;
};
ENGINE_JSON_RECORD(NamedSpinArgs, spinWheelName, spinId)
}  // namespace

void SpinManagerU::Awake() {
    if (!Instance) Instance = this;
}

void SpinManagerU::OnDestroy() {
    // A duplicate that is destroyed must not unregister the instance that won.
    if (Instance == this) Instance = nullptr;
}

void SpinManagerU::Start() {
    if (auto* w = wc.get()) w->StartInitialize();
    show(loadingScreen, false);
}

int SpinManagerU::TierForLevel(int levelIndex) {
    if (levelIndex < 120) return 1;
    if (levelIndex < 220) return 2;
    return 3;
}

std::string SpinManagerU::TableForLevel(int levelIndex) { return "SpinWheel" + std::to_string(TierForLevel(levelIndex)); }

// Negative input counts as zero. Hours are not wrapped at 24, minutes and seconds are: 3725 gives
// 3725/3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so "01:02:05".
std::string SpinManagerU::TimeText(int seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

// A missing controller and a count that is not known yet both read as 0, so callers treat them as
// no spins left.
int SpinManagerU::spinsLeft() const {
    if (!TradeSystemController::Instance) return 0;
    return TradeSystemController::Instance->SpinsLeft().value_or(0);
}

int SpinManagerU::levelIndex() const { return GameManager::Instance ? GameManager::Instance->LevelReached() : 0; }

void SpinManagerU::reloadBalances() {
    if (auto* t = TradeSystemController::Instance) t->LoadVirtualCurrency();
}

// A cover that is active in the hierarchy and has a LoadingScreen is closed through that
// component; otherwise it is just switched off.
void SpinManagerU::hideCover() {
    engine::GameObject* cover = loadingScreen.get();
    if (!cover) return;
    if (auto* fade = cover->GetComponent<LoadingScreen>(); fade && cover->activeInHierarchy()) fade->DisableLoadingScreen();
    else cover->SetActive(false);
}

// ---- the tables ----

void SpinManagerU::LoadSpinWheelTable(const std::string& spinWheelName) {
    // The callback holds a handle instead of this, because the reply can come after the object is
    // destroyed; the handle then yields null and the reply is ignored. The other server calls here
    // do the same.
    engine::Handle<SpinManagerU> self(this);
    ServerFunction::Legacy(
        "getSpinWheelInfo", engine::Json(SpinWheelNameArgs{spinWheelName}),
        [self](const backend::FunctionReply& r) {
            if (auto* s = self.get()) s->onTableReply(r);
        },
        ServerFunction::LogFailure("getSpinWheelInfo"));
}

// The reply is sorted by the TableId it carries, not by the name that was asked for, and each of
// the first two tables requests the next. A reply that fails to parse therefore ends the chain,
// and the later tables stay without nodes.
void SpinManagerU::onTableReply(const backend::FunctionReply& reply) {
    if (!reply.hasResult()) {
        Log::error("Spin return here");
        return;
    }
    auto table = ServerFunction::Parse<SpinWheel>(reply, "getSpinWheelInfo");
    if (!table) return;
    spinWheel = *table;
    // Set by whichever table arrives first, so it does not promise that the table of the player's
    // tier is there; SetSpinData checks that for itself.
    isSpinLoadedSuccess = true;
    if (table->TableId == "SpinWheel1") {
        spinWheel1 = *table;
        ResumeSpins();  // each login loads this table first
        LoadTimerForSpinWheel();
        LoadSpinWheelTable("SpinWheel2");
    } else if (table->TableId == "SpinWheel2") {
        spinWheel2 = *table;
        LoadSpinWheelTable("SpinWheel3");
    } else if (table->TableId == "SpinWheel3") {
        spinWheel3 = *table;
    }
}

bool SpinManagerU::SetSpinData(int index) {
    // An index outside 1 to 3 selects an empty table, which the next test refuses just like one
    // that has not arrived.
    spinWheel = index == 1 ? spinWheel1 : index == 2 ? spinWheel2 : index == 3 ? spinWheel3 : SpinWheel{};
    if (!spinWheel.Nodes) {
        Log::info("SetSpinData: table " + std::to_string(index) + " has not arrived");
        return false;
    }
    auto* wheel = wc.get();
    if (!wheel) return false;
    if (wheel->sectors.empty()) wheel->StartInitialize();
    const auto& nodes = *spinWheel.Nodes;
    const std::size_t count = wheel->sectors.size();
    // The wheel shows a table only whole: one node per sector, each position
    // naming a node of the table.
    if (nodes.size() != count || myIndexes.size() < count) {
        Log::error("SetSpinData: table " + std::to_string(index) + " has " + std::to_string(nodes.size()) +
                   " nodes and " + std::to_string(myIndexes.size()) + " positions for " + std::to_string(count) +
                   " sectors; not laid out");
        return false;
    }
    // Positions are checked before any sector is touched, so a refused table leaves the previous
    // layout intact. The sign is tested before the cast, since a negative int would turn into a
    // huge size_t.
    for (std::size_t i = 0; i < count; ++i)
        if (myIndexes[i] < 0 || static_cast<std::size_t>(myIndexes[i]) >= nodes.size()) {
            Log::error("SetSpinData: position " + std::to_string(i) + " names node " + std::to_string(myIndexes[i]) +
                       " of " + std::to_string(nodes.size()) + "; not laid out");
            return false;
        }
    for (std::size_t i = 0; i < count; ++i) {
        Ketharo::Sector* sector = wheel->sectors[i].get();
        if (!sector) continue;
        // The item text is reduced step by step: "50_coins_SpinWheel" becomes "50_coins", then "50
        // coins", and the coin branch leaves "50", which picks coin50 at scale 1.4 and is what the
        // sector receives at the end.
        std::string text = nodes[static_cast<std::size_t>(myIndexes[i])].ResultItem;
        removeAll(text, "_SpinWheel");
        std::replace(text.begin(), text.end(), '_', ' ');
        // The reward kind is set even when the sector has no sprite renderer, since it belongs to
        // the sector and not to its picture.
        auto picture = [&](const engine::SpritePtr& sprite, float scale, SpinRewardType kind) {
            if (auto* img = sector->spriteRenderer.get()) {
                img->sprite = sprite;
                img->gameObject()->transform.localScale = {scale, scale, 1};
            }
            sector->rewardType = kind;
        };
        if (contains(text, "coins")) {
            removeAll(text, " coins");
            // Amounts without a case of their own take the last picture, so "75" is shown with
            // coin100; the hints below fall back to hint5 in the same way.
            if (text == "5" || text == "10" || text == "15") picture(coin5, 0.8f, SpinRewardType::coin);
            else if (text == "20" || text == "25") picture(coin20, 1.0f, SpinRewardType::coin);
            else if (text == "50") picture(coin50, 1.4f, SpinRewardType::coin);
            else picture(coin100, 1.4f, SpinRewardType::coin);
        }
        if (contains(text, "hint")) {
            removeAll(text, " hint");
            if (text == "1") picture(hint1, 0.8f, SpinRewardType::hint);
            else if (text == "3") picture(hint3, 1.0f, SpinRewardType::hint);
            else picture(hint5, 1.0f, SpinRewardType::hint);
        }
        if (contains(text, "timer")) {
            removeAll(text, " timer");
            picture(timer1, 0.8f, SpinRewardType::timer);
        }
        if (contains(text, "dart")) {
            removeAll(text, " dart");
            picture(dart1, 0.8f, SpinRewardType::dart);
        }
        sector->Coins(text);
    }
    // Kept apart from spinWheel, which any later table reply overwrites. TargetFor must search the
    // table the wheel really shows, so this copy is made only after a complete layout.
    shown_ = spinWheel;
    return true;
}

void SpinManagerU::SetPopulateSpinWheelItems() {
    if (!spinWheel1.Nodes) return;
    // Stops at the shorter of the two lists, so spare labels keep their text and spare nodes are
    // not shown.
    for (std::size_t i = 0; i < allTextOfSpinItem.size() && i < spinWheel1.Nodes->size(); ++i)
        setText(allTextOfSpinItem[i], (*spinWheel1.Nodes)[i].ResultItem);
}

// ---- the popup ----

void SpinManagerU::SpinButtonClick() {
    const int tier = TierForLevel(levelIndex());
    SetSpinData(tier);
    if (auto* bg = routleBg.get()) bg->sprite = tier == 1 ? r1 : tier == 2 ? r2 : r3;
    engine::GameObject* popup = spinWheelPopup.get();
    show(popup, true);
    if (popup) show(popup->GetChild(1), true);
    if (isSpinLoadedSuccess) {
        if (popup) show(popup->GetChild(0), true);
        show(loadingScreen, false);
    } else {
        if (popup) show(popup->GetChild(0), false);
        show(loadingScreen, true);
        CheckForInternet();
    }
}

// Without a connection test the answer counts as offline: the notification appears and the cover
// goes. A positive answer changes nothing, so the cover stays up for the table that is still
// awaited.
void SpinManagerU::CheckForInternet() {
    engine::Handle<SpinManagerU> self(this);
    auto answer = [self](bool connected) {
        auto* s = self.get();
        if (!s || connected) return;
        if (s->neighbours.ShowNotification) s->neighbours.ShowNotification("No internet connection!");
        show(s->loadingScreen, false);
    };
    if (neighbours.TestInternet) neighbours.TestInternet(answer);
    else answer(false);
}

void SpinManagerU::CloseSpinWheelPopupButtonClick() {
    // Closing during a spin would hide the wheel before its result, so the popup stays until the
    // lock is released.
    if (isSpinnerRotating) {
        Log::info("close refused: a spin is under way");
        return;
    }
    show(spinWheelPopup, false);
    if (auto* hub = UiManager::Instance)
        if (auto* info = hub->routleInfoPanel.get(); info && info->activeSelf()) info->SetActive(false);
    if (auto* w = wc.get()) show(w->particleObj, false);
}

void SpinManagerU::CloseClaimPopUp() { show(claimPopUp, false); }

void SpinManagerU::Update() {
    if (!engine::Input::GetMouseButtonUp(0)) return;
    auto* cam = engine::Camera::main();
    if (!cam) return;
    engine::Vector3 world = cam->ScreenToWorldPoint(engine::Vector3(engine::Input::mousePosition()));
    // The direction is zero, so the ray does not travel and tests just the point where the button
    // was released.
    auto hit = engine::Physics2D::Raycast(world.xy(), engine::Vector2{0, 0});
    if (!hit) return;
    Log::info("spin popup touch: " + hit.name());
    if (hit.name() == "ClaimBtn") CloseClaimPopUp();
}

// ---- spins ----

void SpinManagerU::SpeenWheel() {
    if (isSpinnerRotating) {
        Log::info("spin refused: a spin is under way");
        return;
    }
    // A request needs both the free flag and a spin in the count. If either is missing,
    // ShowVideoAdForSpin decides between a video and the notice that none is left.
    if (isFreeSpinAvailable && spinsLeft() > 0) requestSpin();
    else ShowVideoAdForSpin();
}

void SpinManagerU::ShowVideoAdForSpin() {
    if (isSpinnerRotating) {
        Log::info("video spin refused: a spin is under way");
        return;
    }
    const int n = spinsLeft();
    if (isFreeSpinAvailable && n > 0) {
        requestSpin();
    } else if (n > 0) {
        if (neighbours.ShowRewardVideo) neighbours.ShowRewardVideo("ExtraSpin");
    } else {
        if (neighbours.ShowNotification) neighbours.ShowNotification("you reached at max watch ad for today!");
        // The count behind the refusal may be out of date, so the balances are asked for again
        // while CheckForSpin redraws from the count at hand.
        reloadBalances();
        CheckForSpin();
    }
}

// Raising the free flag first is what sends SpeenWheel to the request and not to another video.
// With no spins in the count the flag does not help, and the player gets the daily limit notice.
void SpinManagerU::GiveReward() {
    isFreeSpinAvailable = true;
    const int n = spinsLeft();
    if (n != 5) setText(remainText, remaining(n));
    SpeenWheel();
}

void SpinManagerU::requestSpin() {
    show(loadingScreen, true);
    // The lock is taken before the call goes out, so a second tap while the reply is awaited is
    // refused. It is released by spinFailed, by a wheel that cannot start, or by
    // DisableSpinnerBool.
    isSpinnerRotating = true;
    EvaluateSpinWheel(TableForLevel(levelIndex()));
}

void SpinManagerU::EvaluateSpinWheel(const std::string& spinWheelName) {
    const std::string spinId = newSpinId();
    // Opened before sending: if the app is killed while waiting, the entry still holds the name
    // and table that ResumeSpins needs to ask again. The lock is not taken here but in
    // requestSpin.
    openSpins().open(spinId, {{"table", spinWheelName}});
    sendSpin(spinWheelName, spinId, true);
}

// With turn set, the answer goes to the wheel and a failure ends the spin on screen. Without it
// the spin is being resumed, so its prize is granted with no animation and a failure is just
// logged.
void SpinManagerU::sendSpin(const std::string& table, const std::string& spinId, bool turn) {
    engine::Handle<SpinManagerU> self(this);
    ServerFunction::Legacy(
        "evaluateSpinWheel", engine::Json(NamedSpinArgs{table, spinId}),
        [self, spinId, turn](const backend::FunctionReply& r) {
            auto* s = self.get();
            if (!s) return;
            if (turn) s->onEvaluateReply(spinId, r);
            else s->onResumedSpin(spinId, r);
        },
        [self, turn](const backend::Error& e) {
            // The spin stays open: sent again (by its name) at the next login.
            Log::error("evaluateSpinWheel failed: " + std::to_string(e.code));
            if (auto* s = self.get(); s && turn) s->spinFailed("the call failed");
        });
}

// A spin that failed or has no result: the cover and the lock go, nothing
// turns or is granted, the free spin stays and the balances are read again.
void SpinManagerU::spinFailed(const std::string& why) {
    Log::error("spin: " + why + "; nothing turns");
    hideCover();
    isSpinnerRotating = false;
    reloadBalances();
}

void SpinManagerU::onEvaluateReply(const std::string& spinId, const backend::FunctionReply& reply) {
    const std::string won = ServerFunction::ResultText(reply);
    if (!reply.hasResult() || won.empty()) {
        // An answer without a prize settles the spin, so its entry is dropped; a call that failed
        // outright keeps its entry, because the outcome is unknown.
        openSpins().drop(spinId);
        spinFailed("the reply has no prize");
        return;
    }
    hideCover();
    // Read before the reload below, so the count in hand is still the one from before it. Above 4
    // means this spin starts from a full day, and StartTimer will then schedule one refill
    // notification.
    if (spinsLeft() > 4) isFireNotificationAfterRefill = true;
    reloadBalances();
    const int target = TargetFor(won);
    analytics::GameAnalytics::NewProgressionEvent(analytics::ProgressionStatus::Start, "Spin started to spin");
    // The wheel grants what it stops on; a prize no sector shows is granted nowhere.
    if (target < 0) openSpins().drop(spinId);
    else openSpins().set(spinId, "prize", won);
    // Left empty when no sector shows the prize, which makes SpinGranted do nothing for this turn.
    turningSpin_ = target < 0 ? "" : spinId;
    auto* wheel = wc.get();
    if (!wheel || !wheel->StartSpin(target)) {
        // The wheel cannot turn: nothing stays locked, and the prize goes straight in.
        isSpinnerRotating = false;
        if (!turningSpin_.empty()) grantOpenSpin(spinId, won);
    }
}

void SpinManagerU::SpinGranted() {
    if (turningSpin_.empty()) return;
    openSpins().close(turningSpin_);
    // Clearing the name makes a further call harmless and lets ResumeSpins stop skipping this id.
    turningSpin_.clear();
}

// Reads the text by the same steps as SetSpinData, so "50_coins_SpinWheel" gives coin and 50. The
// loop does not stop at a match: with two kind words, both are removed and the later one in the
// list decides, as on the wheel.
std::optional<SpinManagerU::Prize> SpinManagerU::PrizeOf(const std::string& resultItem) {
    std::string text = resultItem;
    removeAll(text, "_SpinWheel");
    std::replace(text.begin(), text.end(), '_', ' ');
    std::optional<SpinRewardType> kind;
    const std::pair<const char*, SpinRewardType> words[] = {
        {"coins", SpinRewardType::coin}, {"hint", SpinRewardType::hint}, {"timer", SpinRewardType::timer},
        {"dart", SpinRewardType::dart}};
    for (auto [word, k] : words)
        if (contains(text, word)) {
            removeAll(text, std::string(" ") + word);
            kind = k;
        }
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The rest must be a whole number from 1 up that fits an int. "0 coins", "5x coins", a bare
    // "5" without a kind and an overflowing amount all give nullopt.
    if (!kind || text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 1) return std::nullopt;
    return Prize{*kind, n};
}

// Entries with a stored prize are granted at once, the others are asked again. Entries of spins
// already being asked again are passed over, so calling this repeatedly does not send the same
// request twice.
void SpinManagerU::ResumeSpins() {
    for (const auto& spin : openSpins().openOfPlayer()) {
        const std::string id = spin.value("id", "");
        if (id == turningSpin_) continue;  // the wheel is on it
        if (spin.contains("prize") && spin["prize"].is_string()) {
            grantOpenSpin(id, spin["prize"].get<std::string>());
        } else if (!resumesInFlight_.count(id)) {
            // Its answer never came: asked again by its name, it is answered once.
            resumesInFlight_.insert(id);
            // An entry without a table falls back to the table of the player's present level. The
            // false keeps the reply away from the wheel and the lock.
            sendSpin(spin.value("table", TableForLevel(levelIndex())), id, false);
        }
    }
}

void SpinManagerU::onResumedSpin(const std::string& spinId, const backend::FunctionReply& reply) {
    resumesInFlight_.erase(spinId);
    const std::string won = ServerFunction::ResultText(reply);
    if (!reply.hasResult() || won.empty()) {
        Log::warning("spin " + spinId + " asked again was refused: " + reply.errorMessage + "; nothing granted");
        openSpins().drop(spinId);
        return;
    }
    reloadBalances();
    grantOpenSpin(spinId, won);
}

void SpinManagerU::grantOpenSpin(const std::string& spinId, const std::string& prize) {
    auto won = PrizeOf(prize);
    {
        // Adding the prize and closing the entry share one transaction. Stored separately, a kill
        // between them could grant the prize a second time at the next login or lose it, depending
        // on the order.
        engine::PlayerPrefs::Transaction step;
        if (won) Ketharo::WheelController::AddPrize(won->kind, won->amount);
        // Closed even when the prize does not read, otherwise the same useless entry would come
        // back at each resume.
        openSpins().close(spinId);
    }
    if (won) Log::info("spin " + spinId + ": its prize " + prize + " is granted now");
    else Log::error("spin " + spinId + ": the prize \"" + prize + "\" does not read; nothing granted");
    if (auto* gm = GameManager::Instance) gm->SaveUserData();
    if (auto* hub = UiManager::Instance) hub->UpdateScreenAfterSpinReward();
}

// Goes from text to node and from node to position. If the text is node 2 and myIndexes is {1, 2,
// 0}, the result is position 1. When several nodes share the text, the first one counts.
int SpinManagerU::TargetFor(const std::string& resultItem) const {
    if (!shown_.Nodes) return -1;
    const auto& nodes = *shown_.Nodes;
    int k = -1;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].ResultItem == resultItem) {
            k = static_cast<int>(i);
            break;
        }
    if (k < 0) return -1;
    for (std::size_t i = 0; i < myIndexes.size(); ++i)
        if (myIndexes[i] == k) return static_cast<int>(i);
    return -1;
}

// Releases the lock three seconds after the call; until then new spins and closing stay refused.
void SpinManagerU::DisableSpinnerBool() { StartCoroutine(UnlockAfter(3.0f)); }

engine::Routine SpinManagerU::UnlockAfter(float seconds) {
    co_await engine::wait_seconds(seconds);
    isSpinnerRotating = false;
}

// ---- the refill timer ----

void SpinManagerU::LoadTimerForSpinWheel() {
    engine::Handle<SpinManagerU> self(this);
    ServerFunction::Legacy(
        "LoadTimerForSpinWheel", std::nullopt,
        [self](const backend::FunctionReply& r) {
            if (auto* s = self.get()) s->onTimerReply(r);
        },
        ServerFunction::LogFailure("LoadTimerForSpinWheel"));
}

void SpinManagerU::onTimerReply(const backend::FunctionReply& reply) {
    auto text = reply.resultText();
    if (!text) {
        Log::error("LoadTimerForSpinWheel: the reply has no timer");
        return;
    }
    auto json = engine::parseJson(*text);
    if (!json || !json->is_object()) {
        Log::warning("LoadTimerForSpinWheel: reply does not read: " + *text);
        return;
    }
    from_json(*json, timeData);  // fields missing from the reply keep their values
    // Five seconds are added to the wait, so a reply of 3600 counts down from 3605 and the refill
    // is announced slightly after the reported moment.
    if (timeData.needsToRecharge) timeData.secondsToRecharge += 5;
    if (spinsLeft() < 5) CheckForSpin();
    else enterRefilled();
}

// Puts the popup into its refilled state. The balances are read again because the cached count can
// date from before the refill, and isInvokeStarted is cleared so that CheckForSpin can start the
// next countdown.
void SpinManagerU::enterRefilled() {
    show(RefillText, false);
    isInvokeStarted = false;
    reloadBalances();
    setText(remainText, "");
    CancelInvoke();
    isFreeSpinAvailable = true;
    show(videoButton, false);
    show(TurnButton, true);
    if (auto* b = TurnButton.get())
        if (auto* img = b->gameObject()->GetComponent<engine::Image>()) img->color = turnBtnColor;
}

void SpinManagerU::CheckForSpin() {
    const int n = spinsLeft();
    // The index picks the look, 0 with spins left and 1 with none. Each list is checked for length
    // first, so a scene with fewer entries keeps the present colour or icon.
    auto videoLook = [this](std::size_t i) {
        if (auto* b = videoButton.get()) {
            b->interactable = true;
            if (auto* img = b->gameObject()->GetComponent<engine::Image>(); img && i < videoButtonColor.size())
                img->color = videoButtonColor[i];
        }
        if (auto* icon = videoIconImg.get(); icon && i < videoIconSp.size()) icon->sprite = videoIconSp[i];
    };
    // A full count has nothing to refill and no use for a video, so the labels and the video
    // button go.
    if (n == 5) {
        isFreeSpinAvailable = true;
        show(remainText, false);
        show(RefillText, false);
        show(videoButton, false);
        isInvokeStarted = false;
        return;
    }
    if (n > 5) {
        show(remainText, true);
        show(RefillText, true);
        isInvokeStarted = false;
        videoLook(0);
        show(videoButton, false);
        return;
    }
    setText(remainText, remaining(n));
    // The countdown starts once; later calls while it runs just refresh the labels and buttons.
    // With no seconds to wait there is nothing to count, so the spin becomes free straight away.
    if (!isInvokeStarted) {
        if (timeData.secondsToRecharge <= 0) {
            show(RefillText, false);
            setText(remainText, "");
            isFreeSpinAvailable = true;
        } else {
            isInvokeStarted = true;
            StartTimer();
        }
    }
    if (n <= 0) {
        videoLook(1);
        show(videoButton, true);
        show(remainText, false);
        show(TurnButton, false);
    } else {
        videoLook(0);
        show(videoButton, true);
        show(TurnButton, true);
    }
}

void SpinManagerU::StartTimer() {
    if (isFireNotificationAfterRefill) {
        if (neighbours.SendNotificationForGivenTime)
            neighbours.SendNotificationForGivenTime(timeData.secondsToRecharge, "Your daily spin is ready! \U0001F381",
                                                    "Get an amazing reward in today\u2019s spin!", "");
        isFireNotificationAfterRefill = false;
    }
    // Any countdown still running is cancelled first, since two of them would take two seconds off
    // for each one that passes.
    CancelInvoke("DeductTimer");
    InvokeRepeating("DeductTimer", 1, 1, [this] { DeductTimer(); });
}

// One tick, counted before it is shown: from 2 the first tick shows "00:00:01", the second reaches
// 0, stops the repetition and goes on to enterRefilled. While time remains, the video button takes
// the place of the turn button.
void SpinManagerU::DeductTimer() {
    --timeData.secondsToRecharge;
    str = TimeText(timeData.secondsToRecharge);
    if (timeData.secondsToRecharge <= 0) CancelInvoke("DeductTimer");
    show(remainText, spinsLeft() > 0);
    setText(RefillText, "Spin refills in: " + str);
    if (timeData.secondsToRecharge > 0) {
        show(videoButton, true);
        if (auto* b = videoButton.get()) b->interactable = true;
        show(TurnButton, false);
        show(RefillText, true);
    } else {
        enterRefilled();
    }
}

// Keeps the remaining seconds and clears the flag, so the next CheckForSpin can pick the countdown
// up where it stopped.
void SpinManagerU::StopInvoke() {
    CancelInvoke("DeductTimer");
    isInvokeStarted = false;
}
