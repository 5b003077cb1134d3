/*
 * Checks once, in Awake, whether the details are visible, so a later change does not reach the
 * animator; with no details object, punch and flag are both skipped.
 */
#include "game/shell/effects/VFX_OpenRewardButton.h"

#include "platform/engine/Tween.h"

void VFX_OpenRewardButton::Awake() {
    _animator = gameObject()->GetComponent<engine::Animator>();
    auto* details = _openPackDetails.get();
    if (details && details->activeInHierarchy())
        engine::tween::punchScale(gameObject(), {0, 0.25f, 0}, 1, 5, 1).target(this);
    if (details && _animator) _animator->SetBool("Idle", details->activeInHierarchy());
}

void VFX_OpenRewardButton::SetToDefault() {
    if (auto* a = _animator.get()) a->SetBool("Idle", false);
}
