/*
 * Runs one countdown per enable; clearing old coroutines on both enable and disable keeps an
 * earlier countdown from cutting a later showing short.
 */
#include "game/shell/effects/VFX_AutoDestruct.h"

#include "platform/engine/Scene.h"

void VFX_AutoDestruct::OnEnable() {
    StopAllCoroutines();
    StartCoroutine(EndLater());
}

void VFX_AutoDestruct::OnDisable() { StopAllCoroutines(); }

engine::Routine VFX_AutoDestruct::EndLater() {
    co_await engine::wait_seconds(delay);
    if (disableOnly) gameObject()->SetActive(false);
    else gameObject()->scene().Destroy(gameObject());
}

