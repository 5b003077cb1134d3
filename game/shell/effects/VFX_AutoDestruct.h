#pragma once
// Switches its object off (or removes it) `delay` seconds after each enable;
// disabled earlier, nothing happens.
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class VFX_AutoDestruct : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(VFX_AutoDestruct)
    float delay = 1;
    bool disableOnly = true;

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool wantsUpdate() const override { return false; }

private:
    engine::Routine EndLater();
};
