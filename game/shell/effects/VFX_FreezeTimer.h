#pragma once
// The opponent's freeze countdown over its panel: it counts `_effectDuration`
// seconds down while the round is in play and no panel covers it, fading
// and emptying as it goes, and then lets the opponent go on
// (AiModeManager::FinishTimerBoosterToFreezAi) and hides itself. One
// countdown per display: enabling it and TimerActive each (re)start it, so
// each freeze ends once.
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

class VFX_FreezeTimer : public engine::Behaviour {
public:
    float _effectDuration = 1;
    engine::Handle<engine::CanvasGroup> cg;
    engine::Handle<engine::Image> fillTimer;
    float maxTime = 0;
    float remainingTime = 0;
    engine::Handle<engine::Text> winStreakTimerText;

    void TimerActive();
    bool counting() const { return IsRunning(countdown_); }

protected:
    void OnEnable() override { TimerActive(); }
    bool wantsUpdate() const override { return false; }

private:
    engine::Routine CountDown();
    engine::RoutineHandle countdown_;
};
