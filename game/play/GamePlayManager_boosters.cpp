// The hint, dart and timer boosters, the guided and free hints, the booster
// buttons' states and the unlock panels.
//
// A use is paid from the stock, else with coins, else the shop opens. Free
// uses (the win streak's automatic hint, the guided hint of the first levels,
// the tutorial hints, the first dart or timer after an unlock or a store
// grant) are decided before any payment and never charge or add stock: a use
// that costs nothing cannot come back as an extra booster.
#include <algorithm>
#include <string>

#include "game/economy/StoreManagerU.h"
#include "game/play/AiModeManager.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/IsHiddenObject.h"
#include "game/play/PlayHooks.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/UI.h"

using engine::Log;

namespace {

// Handles may point at nothing in a given scene, so the small helpers here resolve them first and
// skip a missing object instead of failing.
void setActive(const engine::Handle<engine::GameObject>& obj, bool on) {
    if (auto* g = obj.get()) g->SetActive(on);
}

void setInteractable(const engine::Handle<engine::Button>& button, bool on) {
    if (auto* b = button.get()) b->interactable = on;
}

// The number of a stock or price label sits on its first child.
void setNumber(const engine::Handle<engine::GameObject>& label, int value) {
    // A label without a first child, or whose child has no Text, keeps its old number; no error is
    // raised.
    engine::GameObject* child = label ? label->GetChild(0) : nullptr;
    if (auto* t = child ? child->GetComponent<engine::Text>() : nullptr) t->text = std::to_string(value);
}

// Gives a pointer into the live tutorial and unlock record, or null when no hook is set. Callers
// change flags in place through it, so they must call saveBoarding afterwards, and they must
// handle null.
BoardingData* boarding() {
    auto& hook = PlayHooks::get().Boarding;
    return hook ? hook() : nullptr;
}

void saveBoarding() { PlayHooks::call(PlayHooks::get().EncodeData); }

void hideInfoPanel(const std::string& name) {
    PlayHooks::call(PlayHooks::get().InfoPanel, name, false, 0.0f);
}

void playSound(const char* clip) { PlayHooks::call(PlayHooks::get().PlaySound, std::string(clip)); }

void boosterTask() {
    PlayHooks::call(PlayHooks::get().CheckWhichTaskToday, std::string("NoOfBoosterUsages"));
}

// Raises the per-level spending counter only; TotalCoin is charged separately. The callers pass
// fixed amounts (100 for a hint or a timer, 300 for a dart) for stock and free uses too, whatever
// the button's coin price is.
void addSpent(int coins) { UiManager::userSpentCoinsForLevelClear(UiManager::userSpentCoinsForLevelClear() + coins); }

void openShop() {
    if (auto* ui = UiManager::Instance) ui->IsGamePLayArea = true;
    if (auto* store = StoreManagerU::Instance)
        store->OpenShopPopup();
    else
        Log::error("no store in the scene: the shop cannot open");
}

bool currentLevelIsHidden() {
    auto* gm = GameManager::Instance;
    if (!gm) return false;
    const int lvl = gm->LevelReached();
    // LevelReached may equal the catalogue's size once every level is complete, and then there is
    // no entry to read. With 100 levels and LevelReached 100 this answers false, so the callers
    // take the two-picture path.
    return lvl >= 0 && lvl < static_cast<int>(gm->levels.size()) && gm->levels[static_cast<std::size_t>(lvl)].IsHidden;
}

// The tutorial's hint steps: the first hint of the first level (the finger)
// and the hint introduction.
bool tutorialHintPending() {
    const BoardingData* b = boarding();
    // Pending until both steps are answered: isObject first, then isHint. Once IfInfoComplete is
    // set, or without a record, no hint is free on this ground.
    return b && !b->IfInfoComplete && (!b->isObject || !b->isHint);
}

// The first dart (timer) after its unlock, or after darts (timers) came from the store.
bool dartUseFree() {
    const BoardingData* b = boarding();
    // Despite its name, IsLockDart set to true means the dart has been unlocked. In the store flag
    // 1 is a grant still to be used and 2 one already used. OnDirt and DirtEvent both ask this
    // question, so nothing between the two calls may change these flags.
    return (b && b->IsLockDart && !b->isDirtInfoPanelShown) || GameManager::IsStoreDartPurchase() == 1;
}

bool timerUseFree() {
    // Works like dartUseFree: the answer stays true until TimerEvent marks the panel as shown and
    // moves a store flag of 1 on to 2.
    const BoardingData* b = boarding();
    return (b && b->IsLockTimer && !b->isTimerInfoPanelShown) || GameManager::IsStoreTimerPurchased() == 1;
}

// Hit area `item` of picture `picture`, or null.
engine::GameObject* areaOf(const GamePlayManager& gpm, std::size_t picture, int item) {
    // A level with a single picture has no entry 1, and a list may be shorter than the item
    // number. Both give null, which placeMarker ignores.
    if (picture >= gpm.HiddenObjectList.size()) return nullptr;
    const auto& areas = gpm.HiddenObjectList[picture].HiddenObject;
    if (item < 0 || item >= static_cast<int>(areas.size())) return nullptr;
    return areas[static_cast<std::size_t>(item)].get();
}

void placeMarker(const engine::Handle<engine::GameObject>& marker, engine::GameObject* area) {
    // Without an area the marker is left as it was, neither shown nor moved, so it cannot appear
    // at a position that belongs to no item.
    if (!marker || !area) return;
    marker->SetActive(true);
    marker->setPosition(area->position());
}

}  // namespace

// The boosters ask this before they take any payment, so a tap with nothing left to mark costs
// nothing. Without a GameManager, or with an empty item list, the answer is false.
bool GamePlayManager::HasUnfoundItem() const {
    auto* gm = GameManager::Instance;
    if (!gm) return false;
    for (int item : gm->HintObjectListAdd)
        if (std::find(gm->HintUsedList.begin(), gm->HintUsedList.end(), item) == gm->HintUsedList.end()) return true;
    return false;
}

// ---- hint ----

void GamePlayManager::OnHint() {
    auto* gm = GameManager::Instance;
    auto* ui = UiManager::Instance;
    if (!gm) return;
    if (ui) setActive(ui->HintArrowForUserNotClick20Sec, false);
    if (!HasUnfoundItem()) {
        Log::warning("hint: every item of the picture is found; nothing to mark");
        return;
    }
    // Switched off before the hint is served so that a second tap cannot pay again while this one
    // is being handled. Serving the hint does not switch it back on; SetBoosterButtons does that
    // later.
    setInteractable(HintBtn, false);

    const bool automatic = ui && ui->isAutoHintEnable;
    // The guided hint and the tutorial's hints are free whatever the stock:
    // they never take a hint or coins and never open the shop.
    const bool free = automatic || (ui && ui->IsHintGuidBelow3Level) || tutorialHintPending();

    // An automatic hint takes this branch even with a stock of 0, so it does not turn the button
    // to the price. A paid tap needs at least 2 here: a stock of 2 drops to 1 and the label shows
    // 1.
    if (GameManager::TotalHint() > 1 || automatic) {
        if (free) {
            // The automatic hint is good for one use. If the flag stayed set, later taps would
            // also count as automatic and go uncharged.
            if (ui) ui->isAutoHintEnable = false;
        } else {
            GameManager::TotalHint(GameManager::TotalHint() - 1);
        }
        HintEvent();
        addSpent(100);
        setNumber(HintobjYouHave, GameManager::TotalHint());
        return;
    }

    // At most one hint left: the button turns to the price.
    setActive(HintobjPurchess, true);
    setActive(HintobjYouHave, false);
    if (free) {
        addSpent(100);
        HintEvent();
        return;
    }
    // The last hint in stock goes from 1 to 0, and the label already shows what the next one will
    // cost in coins.
    if (GameManager::TotalHint() == 1) {
        addSpent(100);
        GameManager::TotalHint(GameManager::TotalHint() - 1);
        setNumber(HintobjPurchess, HIntCoinAmount);
        HintEvent();
        return;
    }
    // A balance equal to the price is enough and leaves 0 coins. One coin less opens the shop and
    // charges nothing.
    if (GameManager::TotalCoin() < HIntCoinAmount) {
        openShop();
        // No hint was served, so the button must come back on; otherwise the player could not tap
        // it again after buying in the shop.
        setInteractable(HintBtn, true);
        return;
    }
    addSpent(100);
    GameManager::TotalCoin(GameManager::TotalCoin() - HIntCoinAmount);
    setNumber(HintobjPurchess, HIntCoinAmount);
    HintEvent();
}

// Serves a hint whose payment OnHint has already settled: it picks the item, answers the tutorial
// step, counts the use, then places the markers and locks the other items. It takes no stock or
// coins itself.
void GamePlayManager::HintEvent() {
    auto* gm = GameManager::Instance;
    auto* ui = UiManager::Instance;
    if (!gm) return;
    Log::info(std::string("hint event:") + (ui && ui->isAutoHintEnable ? "True" : "False"));
    if (auto* ai = AiModeManager::Instance) ai->AiMainImg();
    if (ui) ui->isHintUse = true;
    // This sets HintIndex, which the marker placement below relies on. When nothing is left to
    // find it returns before any use is counted.
    if (!FindHintIndx()) return;
    gm->IsHightlight = true;
    if (ui) ui->isGiftHintUse = true;
    playSound("Hint_Booster");

    // The first level's tutorial: these hints were not charged (see OnHint).
    if (BoardingData* b = boarding(); b && !b->IfInfoComplete) {
        // The two tutorial steps are served by separate hints. While isObject is false the finger
        // is shown; a later hint, with isObject true and isHint false, closes the introduction and
        // reveals the stock label. Setting isHint is what ends the free hints.
        if (!b->isObject) {
            PlayHooks::call(PlayHooks::get().FingerShow, true);
            b->isfingertap = true;
            saveBoarding();
        } else if (!b->isHint) {
            hideInfoPanel("InfoHint");
            setActive(FreeHintLable, false);
            setActive(HintobjYouHave, true);
            setNumber(HintobjYouHave, GameManager::TotalHint());
            b->isHint = true;
            gm->IsPanelShow = false;
            saveBoarding();
        }
    }

    Log::info("noofbosteuseges from hint1");
    boosterTask();
    // Free hints are counted here as well, unlike free darts and timers, which skip their
    // counters.
    gm->noOfHintUseInLevel(gm->noOfHintUseInLevel() + 1);
    gm->NumberOfBoostersUsedInLevel(gm->NumberOfBoostersUsedInLevel() + 1);

    // Read before the flag is cleared on the next line, because the marker tint further down still
    // depends on it.
    const bool guided = ui && ui->IsHintGuidBelow3Level;
    // The guided hint is one hint: the flag goes once it is served on either kind of level.
    if (ui) ui->IsHintGuidBelow3Level = false;
    if (currentLevelIsHidden()) {
        // A hidden-object level has one picture to search, so one marker is placed and one picture
        // is locked.
        placeMarker(HintObject1, areaOf(*this, 0, gm->HintIndex));
        HintManager(1);
        return;
    }
    // The guided hint marks invisibly; any other hint at 218 of 255.
    const engine::Color tint{1, 1, 1, guided ? 0.0f : 218.0f / 255.0f};
    // The colour is written for every hint because the markers are reused and would otherwise keep
    // the alpha of the previous one, for example 0 after a guided hint.
    for (const auto* marker : {&HintObject1, &HintObject2})
        if (auto* g = marker->get())
            if (auto* img = g->GetComponent<engine::Image>()) img->color = tint;
    placeMarker(HintObject1, areaOf(*this, 0, gm->HintIndex));
    placeMarker(HintObject2, areaOf(*this, 1, gm->HintIndex));
    HintManager(2);
}

// Collects the items that are not yet used, each listed once, and draws one of them. With items 0,
// 1, 1, 2 and item 0 used, the draw is between 1 and 2. On false, HintIndex keeps its old value
// and must not be used.
bool GamePlayManager::FindHintIndx() {
    auto* gm = GameManager::Instance;
    if (!gm) return false;
    gm->hintRemainList.clear();
    for (int item : gm->HintObjectListAdd) {
        const bool used = std::find(gm->HintUsedList.begin(), gm->HintUsedList.end(), item) != gm->HintUsedList.end();
        const bool listed =
            std::find(gm->hintRemainList.begin(), gm->hintRemainList.end(), item) != gm->hintRemainList.end();
        if (!used && !listed) gm->hintRemainList.push_back(item);
    }
    if (gm->hintRemainList.empty()) return false;
    gm->HintIndex = engine::Random::pick(gm->hintRemainList);
    // Locks both pictures at once. Callers lock again with the picture count of their level, which
    // gives the same result because HintIndex has not changed.
    HintManager(2);
    if (auto* ui = UiManager::Instance) ui->isHintUse = true;
    gm->IsHightlight = true;
    return true;
}

// Element is the number of pictures to lock: 1 for a hidden-object level, 2 for a pair. HintIndex
// must be set beforehand, since it serves both as the item number and as the index into each
// picture's area list.
void GamePlayManager::HintManager(int Element) {
    auto* gm = GameManager::Instance;
    if (!gm) return;
    auto* ui = UiManager::Instance;
    if (ui && ui->isAutoHintEnable) {
        auto* ai = AiModeManager::Instance;
        engine::GameObject* target = areaOf(*this, 0, gm->HintIndex);
        if (ai && ai->jumpHintObj) {
            if (boosterNeighbours.ShowHintJump) boosterNeighbours.ShowHintJump(target);
            ai->jumpHintObj->SetActive(true);
        }
    }
    // While a marker shows, only the marked item can be found.
    const int pictures = std::min<int>(Element, static_cast<int>(HiddenObjectList.size()));
    for (int p = 0; p < pictures; ++p) {
        const auto& areas = HiddenObjectList[static_cast<std::size_t>(p)].HiddenObject;
        for (int i = 0; i < static_cast<int>(areas.size()); ++i)
            if (auto* area = areas[static_cast<std::size_t>(i)].get())
                if (auto* tap = area->GetComponent<IsHiddenObject>()) tap->setEnabled(i == gm->HintIndex);
    }
}

// ---- dart ----

void GamePlayManager::OnDirt() {
    if (!HasUnfoundItem()) {
        Log::warning("dart: every item of the picture is found; nothing to mark");
        return;
    }
    // Free use is tested before the stock, so a player holding darts keeps them all for this one.
    if (dartUseFree()) {
        addSpent(300);
        IsDartEvent = true;
        DirtEvent();
        return;
    }
    // A stock of 2 or more pays with one dart and keeps the stock label. A stock of 1 is used up
    // and the label turns to the price, and a stock of 0 pays DartCoinAmount in coins.
    if (GameManager::TotalDirt() >= 2) {
        addSpent(300);
        IsDartEvent = true;
        GameManager::TotalDirt(GameManager::TotalDirt() - 1);
        setNumber(DirtobjYouHave, GameManager::TotalDirt());
    } else {
        IsDartEvent = true;
        setActive(DirtobjPurchess, true);
        setActive(DirtobjYouHave, false);
        if (GameManager::TotalDirt() == 1) {
            addSpent(300);
            GameManager::TotalDirt(GameManager::TotalDirt() - 1);
        } else {
            if (GameManager::TotalCoin() < DartCoinAmount) {
                openShop();
                return;
            }
            addSpent(300);
            GameManager::TotalCoin(GameManager::TotalCoin() - DartCoinAmount);
        }
        setNumber(DirtobjPurchess, DartCoinAmount);
    }
    DirtEvent();
}

// Starts a dart that is already settled. IsDartEvent must be true before this runs, because the
// marker routine does nothing without it.
void GamePlayManager::DirtEvent() {
    auto* gm = GameManager::Instance;
    if (!gm) return;
    gm->IsHightlight = true;
    if (dartUseFree()) {
        // The first dart after the unlock (or a store grant) answers the unlock
        // panel; it was not charged, so the stock stays as it is.
        hideInfoPanel("InfoDirt");
        setNumber(DirtobjYouHave, GameManager::TotalDirt());
        setActive(FreeDartLable, false);
        // This flag, together with the store flag set to 2 below, ends the free use; the next tap
        // is paid. Both must come after the dartUseFree test above.
        if (BoardingData* b = boarding()) b->isDirtInfoPanelShown = true;
        setActive(DirtobjYouHave, true);
        saveBoarding();
        GameManager::IsStoreDartPurchase(2);
    } else {
        boosterTask();
        gm->NoOfDartUseInLevel(gm->NoOfDartUseInLevel() + 1);
        // A paid dart adds 3 to the booster total, while a hint or a timer adds 1.
        gm->NumberOfBoostersUsedInLevel(gm->NumberOfBoostersUsedInLevel() + 3);
    }
    if (auto* ai = AiModeManager::Instance) ai->AiMainImg();
    int unfound = 0;
    for (int item : gm->HintObjectListAdd)
        if (std::find(gm->HintUsedList.begin(), gm->HintUsedList.end(), item) == gm->HintUsedList.end()) ++unfound;
    // One dart shows as many markers as there are items left, up to three: 5 unfound items give 3
    // markers, 2 give 2.
    DirtEventHint = std::min(unfound, kDartMarkers);
    DirtEventCount = 0;
    startDart(0);
}

void GamePlayManager::startDart(int time) {
    // One pending marker at a time: a second find within the gap restarts the
    // wait instead of queueing a second marker.
    if (dartRoutine_) StopCoroutine(dartRoutine_);
    dartRoutine_ = StartCoroutine(Dirt(time));
}

// Resets the whole dart state, so a routine that still wakes up finds IsDartEvent false and
// leaves.
void GamePlayManager::endDart() {
    if (dartRoutine_) StopCoroutine(dartRoutine_);
    dartRoutine_ = {};
    IsDartEvent = false;
    DirtEventCount = 0;
    DirtEventHint = 0;
}

engine::Routine GamePlayManager::Dirt(int time) {
    co_await engine::wait_seconds(static_cast<float>(time));
    // Cleared first because this routine is no longer waiting. endDart below would otherwise try
    // to stop the very coroutine that is calling it.
    dartRoutine_ = {};
    auto* gm = GameManager::Instance;
    // The item is chosen when its marker shows, so a marker never lands on an
    // item found during the wait, and a dart never draws from an empty list.
    if (!gm || !IsDartEvent || DirtEventCount >= DirtEventHint) co_return;
    if (time > 0)
        if (auto* ai = AiModeManager::Instance) ai->AiMainImg();
    if (!FindHintIndx()) {
        endDart();
        co_return;
    }
    playSound("Dart_Booster");
    placeMarker(HintObject1, areaOf(*this, 0, gm->HintIndex));
    if (currentLevelIsHidden()) {
        HintManager(1);
    } else {
        placeMarker(HintObject2, areaOf(*this, 1, gm->HintIndex));
        HintManager(2);
    }
    // Counted only once the marker is placed, so a wait that was cancelled and restarted does not
    // use up a marker. For three markers the count goes 0, 1, 2, 3.
    DirtEventCount += 1;
}

// Moves the dart on after a find. With 3 markers planned, counts 1 and 2 start the wait for the
// next marker, and count 3 ends the dart.
void GamePlayManager::ShowDart() {
    if (DirtEventCount < DirtEventHint)
        startDart(static_cast<int>(kDartMarkerGap));
    else
        endDart();
}

// ---- timer ----

void GamePlayManager::onTimer() {
    auto* ai = AiModeManager::Instance;
    // Tested before any payment, so a tap during a running freeze costs neither stock nor coins.
    if (ai && ai->isUseTimerBoosterFreezAi) return;  // the opponent is frozen already
    if (timerUseFree()) {
        TimerEvent();
        setNumber(TimeObjYouHave, GameManager::TotalTimer());
        return;
    }
    // The same steps as for the dart: 2 or more pays from stock, 1 uses up the stock and turns the
    // label to the price, 0 pays in coins or opens the shop.
    if (GameManager::TotalTimer() >= 2) {
        TimerEvent();
        GameManager::TotalTimer(GameManager::TotalTimer() - 1);
        setNumber(TimeObjYouHave, GameManager::TotalTimer());
        return;
    }
    setActive(TimeObjYouPurchess, true);
    setActive(TimeObjYouHave, false);
    if (GameManager::TotalTimer() == 1) {
        TimerEvent();
        GameManager::TotalTimer(GameManager::TotalTimer() - 1);
        setNumber(TimeObjYouPurchess, TimerCoinAmount);
        return;
    }
    if (GameManager::TotalCoin() < TimerCoinAmount) {
        openShop();
        return;
    }
    GameManager::TotalCoin(GameManager::TotalCoin() - TimerCoinAmount);
    setNumber(TimeObjYouPurchess, TimerCoinAmount);
    TimerEvent();
}

// Applies the freeze and, for a free use, closes the unlock panel. It decides for itself whether
// the use is free, so onTimer must not change those flags before calling it.
void GamePlayManager::TimerEvent() {
    auto* gm = GameManager::Instance;
    if (timerUseFree()) {
        // The first timer after the unlock (or a store grant) answers the
        // unlock panel; it was not charged, so the stock stays as it is.
        Log::info("Gamemanager timer purchase " + std::to_string(GameManager::IsStoreTimerPurchased()));
        hideInfoPanel("InfoTimert");
        setActive(FreeTimerLable, false);
        if (BoardingData* b = boarding()) b->isTimerInfoPanelShown = true;
        setActive(TimeObjYouHave, true);
        saveBoarding();
        if (GameManager::IsStoreTimerPurchased() == 1) {
            // Set to 2 so that the store grant counts once. This is also the point where a dart
            // grant that BoosterUnlockPanels held back gets its turn.
            GameManager::IsStoreTimerPurchased(2);
            if (auto* cd = CountDown::Instance)
                cd->EnableDart();
            else
                DartUnlockPanel();
        }
    } else if (gm) {
        boosterTask();
        gm->noOfTimerUseInLeve(gm->noOfTimerUseInLeve() + 1);
        gm->NumberOfBoostersUsedInLevel(gm->NumberOfBoostersUsedInLevel() + 1);
    }
    addSpent(100);
    if (auto* ai = AiModeManager::Instance) ai->TimerBoosterToFreezAi(kTimerFreezeSeconds);
    playSound("Time_Booter");
}

// ---- unlock panels ----

void GamePlayManager::showTimerUnlockPanel() {
    PlayHooks::call(PlayHooks::get().InfoPanel, std::string("InfoTimert"), true, 0.5f);
    setActive(FreeTimerLable, true);
    setActive(TimerLock, false);
    // SetBoosterButtons keeps this button off while the panel is unanswered, so it has to be
    // switched on here. Running SetBoosterButtons after this would lock it again until the free
    // timer is used.
    setInteractable(TimerBtn, true);
}

void GamePlayManager::showDartUnlockPanel() {
    PlayHooks::call(PlayHooks::get().InfoPanel, std::string("InfoDirt"), true, 0.5f);
    setActive(FreeDartLable, true);
    setActive(DirtLock, false);
    setInteractable(DirtBtn, true);
}

void GamePlayManager::BoosterUnlockPanels() {
    auto* gm = GameManager::Instance;
    if (!gm) return;
    // With both grants pending only the timer panel opens, so the two panels do not overlap. Using
    // that timer moves its flag to 2 while the dart's is still 1, and the dart panel can then
    // follow.
    if (GameManager::IsStoreDartPurchase() == 1 && GameManager::IsStoreTimerPurchased() == 1) {
        showTimerUnlockPanel();  // the dart follows once this timer is used
        return;
    }
    const BoardingData* b = boarding();
    const int level = gm->LevelReached();
    // The level must be exactly 41, counted from 0 like the catalogue index. A retry of that level
    // offers the panel again until the timer has been used. A store grant opens it at any level,
    // even without a record.
    if ((b && !b->isTimerInfoPanelShown && level == 41) || GameManager::IsStoreTimerPurchased() == 1)
        showTimerUnlockPanel();
    if (auto* cd = CountDown::Instance)
        cd->EnableDart();
    else
        DartUnlockPanel();
}

void GamePlayManager::DartUnlockPanel() {
    auto* gm = GameManager::Instance;
    if (!gm) return;
    const BoardingData* b = boarding();
    // The dart follows the same rule at level 61. The check is made here, so callers may call this
    // at any level.
    if ((b && !b->isDirtInfoPanelShown && gm->LevelReached() == 61) || GameManager::IsStoreDartPurchase() == 1)
        showDartUnlockPanel();
}

// ---- button states ----

void GamePlayManager::SetBoosterButtons() {
    // A missing record counts as unanswered for all three boosters.
    const BoardingData* b = boarding();
    const bool hintAnswered = b && b->isHint;
    const bool timerAnswered = b && b->isTimerInfoPanelShown;
    const bool dartAnswered = b && b->isDirtInfoPanelShown;

    const int hints = GameManager::TotalHint();
    // An empty stock shows the price whether or not the hint introduction was answered, so a hint
    // can still be bought.
    if (hints < 1) {
        setActive(HintobjPurchess, true);
        setNumber(HintobjPurchess, HIntCoinAmount);
        setActive(HintobjYouHave, false);
        setActive(FreeHintLable, false);
        setInteractable(HintBtn, true);
    } else if (hintAnswered) {
        setActive(HintobjYouHave, true);
        setNumber(HintobjYouHave, hints);
        setActive(HintobjPurchess, false);
        setActive(FreeHintLable, false);
        setInteractable(HintBtn, true);
    } else {
        // There are hints in stock but the introduction is still open: the free label is shown and
        // the button stays off for now.
        setActive(FreeHintLable, true);
        setActive(HintobjYouHave, false);
        setActive(HintobjPurchess, false);
        setInteractable(HintBtn, false);
    }

    const int timers = GameManager::TotalTimer();
    if (timers < 1 && !timerAnswered) {
        setInteractable(TimerBtn, false);
        setInteractable(DirtBtn, false);
    } else if (timers < 1) {
        setActive(TimerLock, false);
        setActive(TimeObjYouPurchess, true);
        setNumber(TimeObjYouPurchess, TimerCoinAmount);
        setActive(TimeObjYouHave, false);
    } else if (!timerAnswered) {
        setActive(TimerLock, true);
        setActive(TimeObjYouHave, false);
        setActive(TimeObjYouPurchess, false);
        setInteractable(TimerBtn, false);
        setInteractable(DirtBtn, false);
        setActive(DirtobjYouHave, false);
        setActive(DirtobjPurchess, false);
    } else {
        setActive(TimerLock, false);
        setInteractable(TimerBtn, true);
        setActive(TimeObjYouHave, true);
        setNumber(TimeObjYouHave, timers);
        setActive(TimeObjYouPurchess, false);
    }

    // This must come after the timer block, which may have switched the dart button off. A dart
    // stock with an answered panel switches it back on here.
    const int darts = GameManager::TotalDirt();
    if (darts < 1 && !dartAnswered) {
        setInteractable(DirtBtn, false);
    } else if (darts < 1) {
        setActive(DirtLock, false);
        setActive(DirtobjPurchess, true);
        setNumber(DirtobjPurchess, DartCoinAmount);
        setActive(DirtobjYouHave, false);
    } else if (!dartAnswered) {
        setActive(DirtLock, true);
        setInteractable(DirtBtn, false);
        setActive(DirtobjYouHave, false);
        setActive(DirtobjPurchess, false);
        // Written while the label is hidden, so the number is already right when DirtEvent shows
        // it.
        setNumber(DirtobjYouHave, darts);
    } else {
        setActive(DirtLock, false);
        setInteractable(DirtBtn, true);
        setActive(DirtobjYouHave, true);
        setNumber(DirtobjYouHave, darts);
        setActive(DirtobjPurchess, false);
    }
}

// Turns the labels from price to stock for each booster already introduced or unlocked. It does
// not test the amounts, so a purchase must be added to the stock before this call. The buttons'
// interactable state is left alone.
void GamePlayManager::SetStorePurchessData() {
    Log::info("IsSettup Data");
    const BoardingData* b = boarding();
    if (!b) return;
    if (b->isHint) {
        setActive(HintobjPurchess, false);
        setActive(HintobjYouHave, true);
        setNumber(HintobjYouHave, GameManager::TotalHint());
    }
    if (b->IsLockDart) {
        setActive(DirtobjPurchess, false);
        setActive(DirtobjYouHave, true);
        setNumber(DirtobjYouHave, GameManager::TotalDirt());
    }
    if (b->IsLockTimer) {
        setActive(TimeObjYouPurchess, false);
        setActive(TimeObjYouHave, true);
        setNumber(TimeObjYouHave, GameManager::TotalTimer());
    }
}
