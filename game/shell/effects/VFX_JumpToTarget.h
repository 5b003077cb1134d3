#pragma once
// A picture that jumps in an arc onto a target when its object is enabled:
// child 0 is the picture, the emitter on the object gives the wait before the
// jump (its start lifetime). On arrival the target gets a burst (a copy of
// `endVFX` made under it once) and a small punch; the object then goes off.
// A missing target or picture is logged and the object just goes off.
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"
#include "platform/engine/UI.h"

class VFX_JumpToTarget : public engine::Behaviour {
public:
    float JumpPower = 300;  // arc height
    float jumpSpeed = 0.6f;  // seconds of the jump
    engine::Handle<engine::GameObject> endTarget;
    engine::Handle<engine::ParticleSystem> endVFX;  // arrival burst template
    engine::Handle<engine::ParticleSystem> ps;
    std::vector<engine::Particle> m_Particles;
    engine::Sequence seq;
    engine::Handle<engine::ParticleSystem> burstFX;
    float attractDelay = 0;

    virtual void Spawn();
    virtual void AttractParticle();
    virtual void PunchScaleTarget();

protected:
    void OnEnable() override;
    bool wantsUpdate() const override { return false; }
    // What happens when the picture lands, before it hides and the target punches.
    virtual void OnArrive() {}

private:
    void Arrive();
};
