#pragma once
// The jump effect of the round: with `isTimer` it carries the win-streak
// timer (10, 20 or 30 s by the streak) onto the opponent's panel and starts
// the opponent's freeze countdown there; without it, it shows the free
// clue's jump onto the item to find.
#include "game/shell/effects/VFX_JumpToTarget.h"

class VFXU_TimerJump : public VFX_JumpToTarget {
public:
    engine::Handle<engine::ParticleSystemRenderer> timerParticle;  // its material is the timer's picture
    bool isTimer = false;

protected:
    void OnArrive() override;
};
