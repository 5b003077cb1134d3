/*
 * Switches the background image along with the component and turns the icon by a fixed step each
 * frame.
 */
#include "game/shell/LoadingIndicator.h"

#include "platform/engine/UI.h"

void LoadingIndicator::OnEnable() {
    if (bgImage) bgImage->setEnabled(true);
}

void LoadingIndicator::OnDisable() {
    if (bgImage) bgImage->setEnabled(false);
}

void LoadingIndicator::Update() {
    if (bgImage && bgImage->enabled() && iconTransform) iconTransform->transform.localRotation += speed;
}
