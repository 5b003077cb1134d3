/*
 * Leads the player from a paused round back into it, home, or into a new attempt. The menu resumes
 * the round or asks for confirmation, and confirming costs a life and leads to the life-lost
 * screen, whose buttons go home or restart through RetryGame. The state of the round sits in
 * GameManager, where IsPanelShow and isDirection mark the pause, while AiModeManager is halted and
 * restarted for the duel's opponent. The handlers tolerate a missing manager or panel by skipping
 * that step.
 */
#include "game/play/PausScreenManager.h"

#include <cstdio>

#include "game/economy/LifeManager.h"
#include "game/play/AiModeManager.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/PlayHooks.h"
#include "game/play/SelectModeManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"

using engine::Log;

PausScreenManager* PausScreenManager::Instace = nullptr;

namespace {
void setActive(const engine::Handle<engine::GameObject>& obj, bool on) {
    if (auto* g = obj.get()) g->SetActive(on);
}
bool duel() { return SelectModeManager::ModeIndex == SelectModeManager::DuelModeIndex; }
engine::AudioSource* music() {
    auto* s = SoundManager::Instance;
    return s ? s->bGAndModeBgSoundAS.get() : nullptr;
}
}  // namespace

PausScreenManager::~PausScreenManager() {
    if (Instace == this) Instace = nullptr;
}

void PausScreenManager::Awake() {
    if (!Instace) Instace = this;
}

void PausScreenManager::OnDestroy() {
    if (Instace == this) Instace = nullptr;
}

std::string PausScreenManager::LevelCaption(int levelIndex) {
    // Index 4 gives "Level 05" and index 122 gives "Level 123"; the buffer has room for the
    // longest int.
    char text[32];
    std::snprintf(text, sizeof text, "Level %02d", levelIndex + 1);
    return text;
}

void PausScreenManager::click() {
    if (auto* s = SoundManager::Instance) s->SoundManage(s->BtnSound);
}

// The hook set on this component wins over GameManager's; with neither set, nothing happens.
void PausScreenManager::goHome() {
    if (neighbours.GoHomeEvent) {
        neighbours.GoHomeEvent();
    } else if (auto* gm = GameManager::Instance; gm && gm->neighbours.GoHomeEvent) {
        gm->neighbours.GoHomeEvent();
    }
}

void PausScreenManager::CountFirstTimeWinRetry() {
    // Each hook is tested before it is called, because calling an empty std::function throws.
    if (neighbours.IsDailyTaskAvailable && neighbours.IsDailyTaskAvailable() && neighbours.DailyTaskId &&
        neighbours.DailyTaskId() == "NoOfFirstTimeWin" && neighbours.IncrementTempFirstTimeWin)
        neighbours.IncrementTempFirstTimeWin();
}

// ---- pause menu ----

void PausScreenManager::pause() {
    auto* gm = GameManager::Instance;
    BoardingData* boarding = PlayHooks::get().Boarding ? PlayHooks::get().Boarding() : nullptr;
    const bool findByOwnDone = !PlayHooks::get().Boarding || (boarding && boarding->isFindbyown);
    // With no Boarding hook the onboarding counts as done, but a hook that returns null refuses
    // the pause, as does a round that is not in play.
    if (!gm || !findByOwnDone || !gm->IsGamplay) return;
    click();
    if (auto* src = music()) src->Stop();
    gm->isDirection = "Pause";
    setActive(PauseScreenPanel, true);
    setActive(PauseScreen, true);
    gm->IsPanelShow = true;
    if (CurrentLvl) CurrentLvl->text = LevelCaption(gm->LevelReached());
    // Only the opponent's clock halts. The picture effects that a night, turned
    // or grey level starts with finish on their own, so a pause in the first
    // seconds never leaves one half applied.
    if (duel())
        if (auto* ai = AiModeManager::Instance) ai->CancleInvokAi();
}

void PausScreenManager::Continue() {
    click();
    auto* gm = GameManager::Instance;
    if (gm) {
        gm->IsPanelShow = false;
        gm->isDirection.clear();
    }
    Log::info("pause screen: the round goes on");
    // Pausing stops the music whatever the setting, so resuming has to ask the setting before it
    // plays again.
    if (SoundManager::MUSIC() == 1)
        if (auto* src = music()) src->Play();
    if (duel())
        if (auto* ai = AiModeManager::Instance) ai->AiControllerManage();
    setActive(PauseScreen, false);
    // The zero wait still goes through the coroutine, which hides the backdrop and then the
    // screens on it.
    StartCoroutine(DelayPanelHide(0, PauseScreenPanel, false));
}

void PausScreenManager::ExitGame() {
    click();
    setActive(PauseScreen, false);
    setActive(PauseConfirmScreen, true);
}

void PausScreenManager::ConfirmScreenClose() {
    click();
    setActive(PauseScreen, true);
    setActive(PauseConfirmScreen, false);
}

void PausScreenManager::ConfirmScreenContinue() {
    click();
    // The streak ends before the life check, so leaving ends it even when there is no life left to
    // take.
    if (auto* gm = GameManager::Instance) gm->consicutiveWinInt(0);
    if (neighbours.CrownUpdate) neighbours.CrownUpdate(false);
    // At zero lives LifeReduce is skipped, so leaving takes nothing, and the life panel is opened
    // along with the life-lost screen.
    if (GameManager::TotalLife() <= 0) {
        Log::info("pause screen: level left with no life to take");
        setActive(PauseLifeScreen, true);
        setActive(PauseConfirmScreen, false);
        if (auto* life = LifeManager::Instance) life->OpenPanel();
        return;
    }
    Log::info("pause screen: level left");
    if (auto* life = LifeManager::Instance) life->LifeReduce();
    setActive(PauseLifeScreen, true);
    setActive(PauseConfirmScreen, false);
}

// ---- life-lost screen ----

void PausScreenManager::PauseLifeScreenHome() {
    click();
    setActive(PauseLifeScreen, false);
    if (auto* life = LifeManager::Instance) setActive(life->MS_RefilLifePanel, false);
    StartCoroutine(DelayPanelHide(0, PauseScreenPanel, false));
    goHome();
    CountFirstTimeWinRetry();
}

void PausScreenManager::PauseLifeScreenClose() {
    click();
    setActive(PauseLifeScreen, false);
    if (auto* gm = GameManager::Instance) gm->isDirection.clear();
    StartCoroutine(DelayPanelHide(0, PauseScreenPanel, false));
    goHome();
    CountFirstTimeWinRetry();
}

void PausScreenManager::OnLifePurches() {
    click();
    // Returning before any screen changes keeps the life-lost screen up, so the player can press
    // again once a life is there.
    if (GameManager::TotalLife() <= 0) {
        if (auto* life = LifeManager::Instance) life->OpenPanel();
        return;
    }
    Log::info("pause screen: the level is played again");
    if (auto* s = SoundManager::Instance) s->BGAndModeBGSoundPlay(SelectModeManager::ModeIndex);
    setActive(PauseLifeScreen, false);
    setActive(PauseScreenPanel, false);
    // The new attempt is no longer paused: a later retry from the fail screen
    // takes the plain retry path, which closes that screen.
    if (auto* gm = GameManager::Instance) gm->isDirection.clear();
    // The reset comes before the opponent is started, so in a duel it begins on cleared counts.
    RetryGame();
    if (auto* ai = AiModeManager::Instance) {
        ai->AiControllerManage();
        ai->SetModeVfx();
    }
    CountFirstTimeWinRetry();
}

// ---- shared ----

void PausScreenManager::RetryGame() {
    // Expects the caller to have closed its own screens: only the state of the round is reset
    // here. The opponent's counts and the countdown's check for a player who finds nothing belong
    // to the duel alone. The level data is shown last, after the score and the counts are back at
    // zero.
    auto* gm = GameManager::Instance;
    auto* ai = AiModeManager::Instance;
    if (gm) {
        gm->IsPanelShow = false;
        gm->Score = 0;
        gm->IsGamplay = true;
    }
    if (ai) ai->isCheckBoxAllReadyCreated = false;
    if (duel()) {
        if (ai) {
            ai->imgNum = 0;
            ai->FindByAi = 0;
            ai->IsFirstImgFound = false;
        }
        if (auto* cd = CountDown::Instance) cd->CheckTimerForUserNotFindDifference();
    }
    if (auto* ui = UiManager::Instance) ui->LvlDataShow();
}

void PausScreenManager::ResetPanel() {
    setActive(PauseScreen, false);
    setActive(PauseConfirmScreen, false);
    setActive(PauseLifeScreen, false);
}

// The handle is taken by value, so the coroutine owns its copy across the wait. ResetPanel runs
// whatever IsTrue says, so even a call that shows the backdrop hides the three screens, including
// one opened during the wait.
engine::Routine PausScreenManager::DelayPanelHide(float waittime, engine::Handle<engine::GameObject> Panel,
                                                  bool IsTrue) {
    co_await engine::wait_seconds(waittime);
    setActive(Panel, IsTrue);
    ResetPanel();
}
