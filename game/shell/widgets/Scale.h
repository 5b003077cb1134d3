#pragma once
// The pop-in of a panel each time it is enabled: a quick fade in and a small
// bounce from 95 % to full size.
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class Scale : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(Scale)
    engine::Handle<engine::CanvasGroup> cg;
    void EnableAnim();

protected:
    void OnEnable() override { EnableAnim(); }
    bool wantsUpdate() const override { return false; }
};
