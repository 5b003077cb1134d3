/*
 * Loops for as long as its coroutine lives: a random wait, then one play. Awake turns automatic
 * play off, leaving the timing to the loop.
 */
#include "game/shell/effects/VFX_AnimationRandomPlayer.h"

#include "platform/engine/Random.h"
#include "platform/engine/UI.h"

void VFX_AnimationRandomPlayer::Awake() {
    animationLegacy = gameObject()->GetComponent<engine::Animation>();
    if (auto* a = animationLegacy.get()) a->playAutomatically = false;
}

void VFX_AnimationRandomPlayer::Start() { StartCoroutine(PlayForEver()); }

engine::Routine VFX_AnimationRandomPlayer::PlayForEver() {
    for (;;) {
        co_await engine::wait_seconds(engine::Random::Range(min, max));
        if (auto* a = animationLegacy.get()) a->Play();
        // Keeps the loop yielding even when both bounds are zero.
        co_await engine::next_frame();
    }
}

