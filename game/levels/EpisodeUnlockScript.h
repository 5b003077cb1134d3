#pragma once
// The chapter-unlock popup's opening: the title grows and rises, then the
// popup opens and its button and header pop in. It runs each time the popup
// is shown.
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"
#include "platform/engine/UI.h"

class EpisodeUnlockScript : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> popup;
    engine::Handle<engine::GameObject> btn;
    engine::Handle<engine::GameObject> btnVfx;
    engine::Handle<engine::GameObject> header;
    engine::Handle<engine::GameObject> headerVfx;
    engine::Handle<engine::GameObject> titleText;
    engine::Handle<engine::ParticleSystem> vfxConfetti;
    engine::Ease easeType = engine::Ease::OutBack;

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool wantsUpdate() const override { return false; }
};
