#pragma once
#include "platform/engine/Object.h"

// Shows and plays a second effect `_emitDelay` seconds after each enable;
// disabled earlier, the second effect stays hidden.
namespace engine {
class ParticleSystem;
}

class VFX_SubEmitter : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(VFX_SubEmitter)
    float _emitDelay = 0;
    engine::Handle<engine::ParticleSystem> _subFX;
    void PlaySubFX();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool wantsUpdate() const override { return false; }

private:
    void hideSub();
};
