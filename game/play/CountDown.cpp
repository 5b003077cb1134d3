/*
 * Runs the countdown that opens a round, then times how long the player goes without a find.
 * GameplayCountDown starts itself again each second until CountDowntInt reaches 0, then opens play
 * and hands over to SetData, which starts the no-find clock, the duel opponent, the mode effects
 * and the clues. Other objects are reached through Instance pointers, which are tested for null
 * and fetched again after a wait, and through PlayHooks. GameManager's IsPanelShow and IsGamplay
 * gate the clock.
 */
#include "game/play/CountDown.h"

#include <string>

#include "game/play/AiModeManager.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/PlayHooks.h"
#include "game/play/SelectModeManager.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UI.h"

CountDown* CountDown::Instance = nullptr;

namespace {
void setActive(const engine::Handle<engine::GameObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}
void setText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}
// The first picture set of the level being played, or null (logged) when the
// level index is outside the catalogue or the level has no picture set.
const AIModeData* firstSetOfCurrentLevel() {
    auto* gm = GameManager::Instance;
    if (!gm) return nullptr;
    int lvl = gm->LevelReached();
    // StoredLevelReached accepts an index equal to the number of levels: with 40 levels, 40 is a
    // valid stored value but has no entry here, so it ends in the null return.
    if (lvl < 0 || lvl >= static_cast<int>(gm->levels.size())) {
        engine::Log::error("CountDown: level index " + std::to_string(lvl) + " is outside the level catalogue");
        return nullptr;
    }
    const auto& sets = gm->levels[static_cast<std::size_t>(lvl)].ModeAI.subAi;
    if (sets.empty()) {
        engine::Log::error("CountDown: level index " + std::to_string(lvl) + " has no picture set");
        return nullptr;
    }
    return &sets.front();
}
}  // namespace

CountDown::~CountDown() {
    if (Instance == this) Instance = nullptr;
}

void CountDown::Awake() {
    if (!Instance) Instance = this;
}

// The 20 is set on the first enable only; a later disable and enable goes on with what Update and
// ObjectReminder have left in IncrementTIme.
void CountDown::OnEnable() {
    if (!firstEnabled_) {
        firstEnabled_ = true;
        IncrementTIme = 20;
    }
}

void CountDown::OnDestroy() {
    // Only the registered instance clears the pointer, so destroying a second CountDown leaves the
    // first one reachable.
    if (Instance == this) Instance = nullptr;
}

void CountDown::Update() {
    // A bonus window with no effect on play: it only runs out.
    if (IsBonus) {
        IncrementTIme -= engine::Time::deltaTime();
        if (IncrementTIme < 0) IsBonus = false;
    }
}

void CountDown::StopCountdownSteps() {
    for (auto h : countdownSteps_) StopCoroutine(h);
    countdownSteps_.clear();
}

// Each run is one step. Started at 3, the steps show 3, 2, 1 and "GO", so SetData comes about four
// seconds after the first.
engine::Routine CountDown::GameplayCountDown() {
    auto* ui = UiManager::Instance;
    if (CountDowntInt > 0) {
        if (auto* ai = AiModeManager::Instance) {
            setActive(ai->freezeTimerForAi, false);
            setActive(ai->jumpHintObj, false);
            setActive(ai->jumpTimerObj, false);
            ai->isUseTimerBoosterFreezAi = false;
        }
        if (ui) setActive(ui->CountDownScreen, true);
        if (GameManager::Instance) GameManager::Instance->IsPanelShow = true;
        if (ui) setText(ui->CountDownTimerTxt, std::to_string(CountDowntInt));
        // Lowered before the wait, so that the next run finds its own number; at 1 it drops to 0
        // and the next run takes the "GO" branch.
        CountDowntInt -= 1;
        co_await engine::wait_seconds(1.0f);
        countdownSteps_.push_back(StartCoroutine(GameplayCountDown()));
    } else {
        if (ui) setText(ui->CountDownTimerTxt, "GO");
        StopCountdownSteps();
        co_await engine::wait_seconds(1.0f);
        ui = UiManager::Instance;
        if (ui) setActive(ui->CountDownScreen, false);
        if (auto* gm = GameManager::Instance) {
            gm->IsPanelShow = false;
            // From here the no-find clock and GameManager's play time can count; both need this
            // flag set and IsPanelShow clear.
            gm->IsGamplay = true;
        }
        SetData();
    }
}

void CountDown::SetData() {
    auto* gm = GameManager::Instance;
    auto* ui = UiManager::Instance;
    auto& hooks = PlayHooks::get();
    if (gm) gm->IsPanelShow = false;
    engine::Log::info(std::to_string(SelectModeManager::ModeIndex) + "SelectModeManager.ModeIndex");
    PlayHooks::call(hooks.BGAndModeBGSoundPlay, SelectModeManager::ModeIndex);
    if (ui) setActive(ui->CountDownScreen, false);
    // Started before the level lookup, so the clock runs even when the level has no picture set
    // and the rest is skipped.
    CheckTimerForUserNotFindDifference();

    const AIModeData* first = firstSetOfCurrentLevel();
    if (!first) return;
    const int pictureType = first->ImgUpModeTyp;
    auto* ai = AiModeManager::Instance;

    // With automatic hints the duel opponent is started by FirstObjectClue after its wait, 0 s for
    // picture type 0 and 2.5 s for the others. Without them it starts right here.
    if (ui && ui->isAutoHintEnable) {
        if (pictureType == 0) {
            StartCoroutine(FirstObjectClue(0));
        } else {
            StartCoroutine(FirstObjectClue(2.5f));
            if (ai) ai->SetModeVfx();
        }
    } else {
        if (SelectModeManager::ModeIndex == SelectModeManager::DuelModeIndex) {
            engine::Log::info("countdown from aicontrollermanage");
            if (ai) ai->AiControllerManage();
        }
        if (pictureType != 0 && ai) ai->SetModeVfx();
    }

    BoardingData* boarding = hooks.Boarding ? hooks.Boarding() : nullptr;
    // Without boarding data this reads as true, which leaves out the first level's tutorial clue.
    const bool findByOwn = boarding ? boarding->isFindbyown : true;
    if (!findByOwn && gm && gm->LevelReached() == 0) {
        PlayHooks::call(hooks.ResetClassData, false);
        StartCoroutine(FirstObjectClue(0.5f));
    }
    PlayHooks::call(hooks.BoosterUnlockPanels);
}

engine::Routine CountDown::FirstObjectClue(float waitSeconds) {
    co_await engine::wait_seconds(waitSeconds);
    if (SelectModeManager::ModeIndex == SelectModeManager::DuelModeIndex) {
        engine::Log::info("countdown from aicontrollermanage");
        if (auto* ai = AiModeManager::Instance) ai->AiControllerManage();
    }
    PlayHooks::call(PlayHooks::get().OnHint);
}

void CountDown::CheckTimerForUserNotFindDifference() {
    // Stopping the old routine first keeps a single clock running, and each restart counts from
    // zero with the arrow hidden.
    CancelInvokeForNotFindDifference();
    notFindRoutine_ = StartCoroutine(NotFindDifferenceClock(kIdleArrowSeconds));
}

void CountDown::CancelInvokeForNotFindDifference() {
    if (auto* ui = UiManager::Instance) setActive(ui->HintArrowForUserNotClick20Sec, false);
    if (notFindRoutine_) {
        StopCoroutine(notFindRoutine_);
        notFindRoutine_ = {};
    }
}

namespace {
bool hintMarkerShows() {
    auto* ui = UiManager::Instance;
    GamePlayManager* gpm = ui ? ui->currentSelectedGamePlayManager.get() : nullptr;
    return gpm && gpm->HintObject1 && gpm->HintObject1->activeInHierarchy();
}
}  // namespace

// Frames with a panel up or play off add nothing to elapsed. On level indexes 0 to 2 the free hint
// at 10 s ends the clock; the arrow at 20 s can follow there only if a visible marker or the
// tutorial held that hint back.
engine::Routine CountDown::NotFindDifferenceClock(float target) {
    float elapsed = 0;
    for (;;) {
        co_await engine::end_of_frame();
        auto* gm = GameManager::Instance;
        auto* ui = UiManager::Instance;
        if (elapsed >= target) {
            if (ui && !ui->IsHintGuidBelow3Level && !hintMarkerShows())
                setActive(ui->HintArrowForUserNotClick20Sec, true);
            notFindRoutine_ = {};
            co_return;
        }
        if (!gm || gm->IsPanelShow || !gm->IsGamplay) continue;
        elapsed += engine::Time::deltaTime();
        // The first level's tutorial points at its own item and waits for the
        // player as long as it takes: no guided hint moves its finger elsewhere.
        const BoardingData* boarding = PlayHooks::get().Boarding ? PlayHooks::get().Boarding() : nullptr;
        const bool tutorial = boarding && !boarding->IfInfoComplete;
        if (gm->LevelReached() <= kLastGuidedLevel && elapsed >= kGuidedHintSeconds && !hintMarkerShows() && !tutorial) {
            engine::Log::info("show hint after 10 second................................");
            if (ui) ui->IsHintGuidBelow3Level = true;
            // Cleared before the hook runs: if the hint restarts the clock, the restart must not
            // stop this routine through its old handle, nor have its new handle wiped afterwards.
            notFindRoutine_ = {};
            PlayHooks::call(PlayHooks::get().OnHint);
            co_return;
        }
    }
}

void CountDown::ResetStars() {
    auto* gm = GameManager::Instance;
    GamePlayManager* gpm = gm ? gm->activeGamePlayManager() : nullptr;
    if (!gpm) return;
    for (auto& star : gpm->WinScreenStars)
        if (star) star->gameObject()->SetActive(false);
}

void CountDown::EnableDart() {
    engine::Log::info("Gamemanager dart enable called here");
    PlayHooks::call(PlayHooks::get().DartUnlockPanel);
}

void CountDown::PlayTickSound() {
    // An absent "SOUND" value reads as 1, so the tick plays until another value is stored.
    if (engine::PlayerPrefs::GetInt("SOUND", 1) == 1) PlayHooks::call(PlayHooks::get().TimerTick, true);
}

void CountDown::stopTickSound() {
    if (engine::PlayerPrefs::GetInt("SOUND", 1) == 1) PlayHooks::call(PlayHooks::get().TimerTick, false);
}

// One step per start: after a frame it takes 1 off, or only logs once the value is below 0. A
// value of 0 still steps, to -1.
engine::Routine CountDown::ObjectReminder() {
    co_await engine::next_frame();
    engine::Log::info("Isplay");
    if (IncrementTIme < 0) {
        engine::Log::info(std::to_string(IncrementTIme) + "  StopTimer");
    } else {
        IncrementTIme -= 1;
        engine::Log::info(std::to_string(IncrementTIme) + "  IncrementTime");
    }
}
