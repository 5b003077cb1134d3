/*
 * Keeps a second particle effect hidden until a delayed call, queued at each enable, shows and
 * plays it.
 */
#include "game/shell/effects/VFX_SubEmitter.h"

#include "platform/engine/UI.h"

void VFX_SubEmitter::hideSub() {
    if (auto* sub = _subFX.get()) sub->gameObject()->SetActive(false);
}

void VFX_SubEmitter::Awake() { hideSub(); }

void VFX_SubEmitter::OnEnable() {
    // Hidden again first, so the delay starts from a hidden effect.
    hideSub();
    Invoke("PlaySubFX", _emitDelay, [this] { PlaySubFX(); });
}

void VFX_SubEmitter::OnDisable() {
    hideSub();
    CancelInvoke();  // a named call would run on the disabled object
}

void VFX_SubEmitter::PlaySubFX() {
    auto* sub = _subFX.get();
    if (!sub) return;
    sub->gameObject()->SetActive(true);
    sub->Play();
}
