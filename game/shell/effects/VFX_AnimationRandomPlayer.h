#pragma once
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

// Plays the object's animation again and again, a random `min` to `max`
// seconds apart.
namespace engine {
class Animation;
}

class VFX_AnimationRandomPlayer : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(VFX_AnimationRandomPlayer)
    engine::Handle<engine::Animation> animationLegacy;
    float min = 1;
    float max = 5;

protected:
    void Awake() override;
    void Start() override;
    bool wantsUpdate() const override { return false; }

private:
    engine::Routine PlayForEver();
};
