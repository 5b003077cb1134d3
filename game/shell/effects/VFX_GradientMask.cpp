/*
 * Writes CutOff to the material of an Image and of a SpriteRenderer on the object, skipping
 * whichever component or material is absent.
 */
#include "game/shell/effects/VFX_GradientMask.h"

#include "platform/engine/UI.h"

void VFX_GradientMask::Update() {
    if (auto* image = gameObject()->GetComponent<engine::Image>(); image && image->material)
        image->material->SetFloat("_Edges", CutOff);
    if (auto* sprite = gameObject()->GetComponent<engine::SpriteRenderer>(); sprite && sprite->material)
        sprite->material->SetFloat("_Edges", CutOff);
}

