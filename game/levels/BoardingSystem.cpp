/*
 * Keeps the stored onboarding record and drives the tutorial's pointers and panels. Awake loads
 * the record from the preferences; methods that record a step set flags in _boardingData and call
 * EncodeData, which writes the JSON and parses it back. Pointer requests run through a coroutine
 * into pointAt, which places a pointer and notes its item in pointed_; LateUpdate then uses
 * pointed_ to keep shown pointers on their items. Delayed panels go through DelatInfoPanel, which
 * also sets GameManager's IsPanelShow.
 */
#include "game/levels/BoardingSystem.h"

#include <algorithm>

#include "game/play/AiModeManager.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Input.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UI.h"

using engine::Log;

BoardingSystem* BoardingSystem::Instance = nullptr;

std::string BoardingSystem::boardingDataString() { return engine::PlayerPrefs::GetString(kKey, ""); }
void BoardingSystem::boardingDataString(const std::string& value) { engine::PlayerPrefs::SetString(kKey, value); }

void BoardingSystem::Awake() {
    // A later instance leaves Instance alone but still loads its own copy of the record below.
    if (!Instance) Instance = this;
    if (boardingDataString().empty())
        EncodeData();  // the record the scene gave this component (a new one: every flag off)
    else
        DecodeData();
}

void BoardingSystem::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The read-back replaces the whole of _boardingData, so iterators or element references into it,
// such as into levelStars, must not be used after this call.
void BoardingSystem::EncodeData() {
    boardingDataString(engine::toJsonText(_boardingData));
    DecodeData();
}

void BoardingSystem::DecodeData() {
    const std::string text = boardingDataString();
    if (text.empty()) {
        _boardingData = BoardingData{};
        return;
    }
    std::string error;
    auto parsed = engine::fromJsonText<BoardingData>(text, &error);
    if (!parsed) {
        // A damaged record starts the tutorial afresh and is replaced on the
        // device, rather than failing the start of the game.
        Log::error("onboarding record does not parse (" + error + "); starting from a fresh record");
        _boardingData = BoardingData{};
        // Written through the setter and not through EncodeData, which would call DecodeData again
        // from inside itself.
        boardingDataString(engine::toJsonText(_boardingData));
        return;
    }
    _boardingData = std::move(*parsed);
}

// ---- pointers ----

void BoardingSystem::FingerShow(bool show) { StartCoroutine(FingerShowDelay(show)); }

void BoardingSystem::zoominoutfingerAnim(bool show) { StartCoroutine(PinchZoominout(show)); }

engine::Routine BoardingSystem::FingerShowDelay(bool show) {
    co_await engine::wait_seconds(0);
    pointAt(1, show);
}

engine::Routine BoardingSystem::PinchZoominout(bool show) {
    co_await engine::wait_seconds(0);
    if (show) {
        GameManager* gm = GameManager::Instance;
        // The hint search comes before pointAt, which reads GameManager's HintIndex. The tap
        // finger has no such step and points at whatever item the index already holds.
        if (GamePlayManager* play = gm ? gm->activeGamePlayManager() : nullptr) play->FindHintIndx();
    }
    pointAt(2, show);
}

// childIndex must be 1 or 2: it picks the child in both groups and, less one, the column in
// pointed_.
void BoardingSystem::pointAt(int childIndex, bool show) {
    engine::GameObject* first = Parent1 ? Parent1->GetChild(childIndex) : nullptr;
    engine::GameObject* second = Parent2 ? Parent2->GetChild(childIndex) : nullptr;
    // Hiding needs neither a level nor a play mode, so it is done before those are looked up.
    // pointed_ keeps the old item, which LateUpdate ignores while the pointer is inactive.
    if (!show) {
        if (first) first->SetActive(false);
        if (second) second->SetActive(false);
        return;
    }
    GameManager* gm = GameManager::Instance;
    GamePlayManager* play = gm ? gm->activeGamePlayManager() : nullptr;
    if (!gm || !play) {
        Log::error("BoardingSystem: no active play mode to point into");
        return;
    }
    const int level = gm->LevelReached();
    // The range test comes first so that levels[level] stays in bounds; with 10 levels, a reached
    // level of 10 counts as not hidden.
    const bool hidden = level >= 0 && level < static_cast<int>(gm->levels.size()) && gm->levels[level].IsHidden;
    const int item = gm->HintIndex;
    // Gives the hit area of the current item in picture 0 or 1, or null when the picture or the
    // item index is out of range.
    auto areaOf = [&](std::size_t picture) -> engine::GameObject* {
        if (picture >= play->HiddenObjectList.size()) return nullptr;
        const auto& areas = play->HiddenObjectList[picture].HiddenObject;
        if (item < 0 || item >= static_cast<int>(areas.size())) return nullptr;
        return areas[static_cast<std::size_t>(item)].get();
    };
    auto place = [](engine::GameObject* pointer, engine::GameObject* area) {
        if (!pointer || !area) return;
        pointer->setPosition(area->position());
        pointer->SetActive(true);
    };
    engine::GameObject* upper = areaOf(0);
    if (!upper) {
        Log::error("BoardingSystem: no hit area " + std::to_string(item) + " to point at");
        return;
    }
    place(first, upper);
    pointed_[0][childIndex - 1] = upper;
    const bool finger = childIndex == 1;
    if (finger && play->HintObject1) place(play->HintObject1.get(), upper);
    // A hidden level uses only the first picture, so the second group and HintObject2 are left
    // untouched.
    if (hidden) return;
    engine::GameObject* lower = areaOf(1);
    place(second, lower);
    pointed_[1][childIndex - 1] = lower;
    if (finger && play->HintObject2) place(play->HintObject2.get(), lower);
}

// Follows the items each frame, since zooming or scrolling moves them after pointAt has placed the
// pointers. Position and visibility are both taken from the item, not from the pointer.
void BoardingSystem::LateUpdate() {
    auto* cam = engine::Camera::main();
    const engine::Handle<engine::GameObject>* groups[] = {&Parent1, &Parent2};
    for (int g = 0; g < 2; ++g)
        for (int k = 0; k < 2; ++k) {
            engine::GameObject* pointer = *groups[g] ? (*groups[g])->GetChild(k + 1) : nullptr;
            engine::GameObject* item = pointed_[g][k].get();
            if (!pointer || !item || !pointer->activeInHierarchy()) continue;
            const engine::Vector3 at = item->position();
            pointer->setPosition(at);
            const engine::Vector3 screen = cam ? cam->WorldToScreenPoint(at) : at;
            // The lower edges are inside and the upper ones outside: on a screen 1080 wide, x = 0
            // counts as seen and x = 1080 does not. The item must also lie within its clipping
            // view.
            const bool seen = screen.x >= 0 && screen.y >= 0 && screen.x < engine::Screen::width() &&
                              screen.y < engine::Screen::height() && engine::RectMask2D::Shows(*item, at.xy());
            auto* fade = pointer->GetComponent<engine::CanvasGroup>();
            // A pointer without a CanvasGroup is already fully visible, so the group is added only
            // when the item first goes out of view. After that its alpha switches between 1 and 0.
            if (!fade && seen) continue;
            if (!fade) {
                fade = pointer->AddComponent<engine::CanvasGroup>();
                // Keeps the added group from catching taps meant for the item beneath the pointer.
                fade->blocksRaycasts = false;
            }
            fade->alpha = seen ? 1.0f : 0.0f;
        }
}

// ---- panels ----

void BoardingSystem::InfoPanel(engine::GameObject* panel, bool show, float seconds) {
    StartCoroutine(DelatInfoPanel(engine::Handle<engine::GameObject>(panel), show, seconds));
}

// The panel is held as a handle and resolved only after the wait, so no raw pointer is kept across
// the delay.
engine::Routine BoardingSystem::DelatInfoPanel(engine::Handle<engine::GameObject> panel, bool show, float seconds) {
    co_await engine::wait_seconds(seconds);
    if (auto* p = panel.get()) p->SetActive(show);
    if (GameManager::Instance) GameManager::Instance->IsPanelShow = show;
}

// The match is exact and case-sensitive. Null comes back both for an unknown name and for a known
// panel whose handle holds nothing.
engine::GameObject* BoardingSystem::PanelByName(const std::string& name) const {
    const std::pair<const char*, const engine::Handle<engine::GameObject>*> panels[] = {
        {"FindOwnWay", &FindOwnWay}, {"Satrbox", &Satrbox},       {"InfoHint", &InfoHint},
        {"InfoTimert", &InfoTimert}, {"InfoDirt", &InfoDirt},     {"InfoLevelChest", &InfoLevelChest},
        {"InfoStarChest", &InfoStarChest}, {"Istap", &Istap},
    };
    for (const auto& [n, h] : panels)
        if (name == n) return h->get();
    return nullptr;
}

// ---- the first level ----

void BoardingSystem::ResetClassData(bool value) {
    BoardingData& d = _boardingData;
    // The chest flags, the timer and dart grants and levelStars are not part of this reset and
    // keep their values.
    d.isObject = d.isfingertap = d.isZoom = d.isHint = d.isFindbyown = d.isStarbox = d.IfInfoComplete = value;
    EncodeData();
}

void BoardingSystem::OnFindByOwnClick() {
    if (auto* p = FindOwnWay.get()) p->SetActive(false);
    _boardingData.isFindbyown = true;
    if (GameManager::Instance) GameManager::Instance->IsPanelShow = false;
    _boardingData.IfInfoComplete = true;
    Log::info("AiFind started from level 1 toutorial");
    // The finished steps are stored before the AI mode is started.
    EncodeData();
    if (AiModeManager::Instance) AiModeManager::Instance->AiControllerManage();
}

// ---- star box, chests, booster unlocks ----

void BoardingSystem::StarBoxIntro() {
    // isStarbox is set when the panel is closed, not here, so a player who leaves before closing
    // it is shown the introduction again.
    if (_boardingData.isStarbox) return;
    InfoPanel(Satrbox.get(), true, 0.5f);
    EncodeData();
}

void BoardingSystem::OnCloseStarINfoClick() {
    if (auto* p = Satrbox.get()) p->SetActive(false);
    _boardingData.isStarbox = true;
    if (neighbours.OpenSurpriseGiftPopup) neighbours.OpenSurpriseGiftPopup();
    GameManager* gm = GameManager::Instance;
    // Level indexes 0 and 1 both pass, so the tap hint follows the star box only this early in the
    // game.
    if (gm && gm->LevelReached() <= 1 && UiManager::Instance) UiManager::Instance->ShowLevelTapTutoialLessThen3Level();
    EncodeData();
}

void BoardingSystem::StarChestIntro(int totalStars) {
    // 19 stars return here; 20 or more show the panel once, after which the stored flag stops it.
    if (totalStars < kStarChestStars || _boardingData.IsStarChestOpen) return;
    if (auto* p = InfoStarChest.get()) p->SetActive(true);
    _boardingData.IsStarChestOpen = true;
    EncodeData();
}

bool BoardingSystem::LevelChestOffered(int levelIndex) {
    // Despite its name, levelStars holds the level indexes where a chest was offered, not star
    // counts.
    std::vector<int>& offered = _boardingData.levelStars;
    if (std::find(offered.begin(), offered.end(), levelIndex) != offered.end()) return false;
    offered.push_back(levelIndex);
    EncodeData();
    return true;
}

bool BoardingSystem::LevelChestIntro(int levelIndex) {
    // IsLevelChestOpen is set below but not consulted, so a repeated call at 11, 41 or 61 shows
    // the panel again.
    if (levelIndex != 11 && levelIndex != kTimerUnlockLevel && levelIndex != kDartUnlockLevel) return false;
    if (auto* p = InfoLevelChest.get()) p->SetActive(true);
    _boardingData.IsLevelChestOpen = true;
    EncodeData();
    return true;
}

void BoardingSystem::GrantTimerUnlock() {
    // True here marks the timer as granted, not as locked; IsLockDart is used the same way.
    _boardingData.IsLockTimer = true;
    _boardingData.isTimerInfoPanelShown = true;
    EncodeData();
}

void BoardingSystem::GrantDartUnlock() {
    _boardingData.IsLockDart = true;
    _boardingData.isDirtInfoPanelShown = true;
    EncodeData();
}
