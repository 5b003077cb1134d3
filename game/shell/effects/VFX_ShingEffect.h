#pragma once
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

// A shine: tints the object's pictures and plays its animation once, after a
// random wait of up to `maxRandomDuration` seconds.
class VFX_ShingEffect : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(VFX_ShingEffect)
    engine::Color shingColor = engine::Color::white();
    float shingAlpha = 1;
    float maxRandomDuration = 1;
    void Shing();

protected:
    void Start() override;
    bool wantsUpdate() const override { return false; }

private:
    engine::Routine Play();
    void tint();
};
