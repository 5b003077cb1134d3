#pragma once
// A chest button's idle look: while the chest is ready to open its details
// show, the button gives a little punch and the animator idles ("Idle").
// SetToDefault ends the idle when the chest is opened.
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class VFX_OpenRewardButton : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> _openPackDetails;
    engine::Handle<engine::Animator> _animator;

    void SetToDefault();

protected:
    void Awake() override;
    bool wantsUpdate() const override { return false; }
};
