#include "game/shell/effects/VFX_FreezeTimer.h"

#include <string>

#include "game/play/AiModeManager.h"
#include "game/play/GameManager.h"
#include "platform/engine/Engine.h"

void VFX_FreezeTimer::TimerActive() {
    maxTime = _effectDuration;
    if (auto* t = winStreakTimerText.get()) t->text = std::to_string(static_cast<int>(maxTime));
    StopCoroutine(countdown_);  // a new start replaces the running countdown
    countdown_ = StartCoroutine(CountDown());
}

engine::Routine VFX_FreezeTimer::CountDown() {
    float elapsed = 0;
    // Counting starts with the next frame: a start late in a frame (the
    // timer jump lands among the tweens) must not count that frame's time.
    co_await engine::next_frame();
    for (;;) {
        co_await engine::end_of_frame();
        if (elapsed >= _effectDuration) {
            if (auto* ai = AiModeManager::Instance) ai->FinishTimerBoosterToFreezAi();
            gameObject()->SetActive(false);
            co_return;
        }
        auto* gm = GameManager::Instance;
        if (!gm || !gm->IsGamplay || gm->IsPanelShow) continue;  // stands still under a panel
        elapsed += engine::Time::deltaTime();
        remainingTime = maxTime - elapsed;
        const float share = _effectDuration > 0 ? remainingTime / _effectDuration : 0;
        if (auto* g = cg.get()) g->alpha = share;
        if (auto* f = fillTimer.get()) f->fillAmount(share);
        if (auto* t = winStreakTimerText.get()) t->text = std::to_string(static_cast<int>(remainingTime < 0 ? 0 : remainingTime));
    }
}
