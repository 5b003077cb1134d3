/*
 * Carries out the arrival of a timer jump; without isTimer it does nothing. The order matters: the
 * display takes the opponent panel's size and place before it is switched on, and the duration is
 * set before the countdown starts.
 */
#include "game/shell/effects/VFXU_TimerJump.h"

#include "game/play/AiModeManager.h"
#include "game/play/GameManager.h"
#include "game/play/PlayHooks.h"
#include "game/shell/effects/VFX_FreezeTimer.h"

void VFXU_TimerJump::OnArrive() {
    if (!isTimer) return;
    if (auto* t = endTarget.get()) t->SetActive(true);
    auto* ai = AiModeManager::Instance;
    if (!ai) return;
    if (auto* display = ai->freezeTimerForAi.get()) {
        if (auto* panel = ai->opponentMainObject.get()) {
            display->transform.sizeDelta = panel->transform.sizeDelta;
            display->transform.setAnchoredPosition(panel->transform.anchoredPosition());
        }
        display->SetActive(true);  // the countdown runs on it
    }
    const int streak = GameManager::Instance ? GameManager::Instance->consicutiveWinInt() : 0;
    if (auto* freeze = ai->freeTimer.get()) {
        // A result of zero or less keeps the duration already set on the freeze timer.
        if (const int seconds = AiModeManager::StreakFreezeSeconds(streak); seconds > 0)
            freeze->_effectDuration = static_cast<float>(seconds);
        freeze->TimerActive();
    }
    PlayHooks::call(ai->opponentNeighbours.PlayTimerFreezeClip);
}
