/*
 * Waits a random time, then colours the images and starts the animation; the object's start and
 * each Shing call run this same routine.
 */
#include "game/shell/effects/VFX_ShingEffect.h"

#include "platform/engine/Random.h"
#include "platform/engine/UI.h"

void VFX_ShingEffect::tint() {
    const engine::Color c{shingColor.r, shingColor.g, shingColor.b, shingAlpha};
    for (auto* image : gameObject()->GetComponentsInChildren<engine::Image>()) image->color = c;
}

void VFX_ShingEffect::Start() {
    if (auto* a = gameObject()->GetComponent<engine::Animation>()) a->playAutomatically = false;
    tint();
    StartCoroutine(Play());
}

void VFX_ShingEffect::Shing() { StartCoroutine(Play()); }

engine::Routine VFX_ShingEffect::Play() {
    co_await engine::wait_seconds(engine::Random::value() * maxRandomDuration);
    tint();
    if (auto* a = gameObject()->GetComponent<engine::Animation>()) a->Play();
    // Ends the other plays still waiting, so overlapping Shing calls give one animation.
    StopAllCoroutines();
}
