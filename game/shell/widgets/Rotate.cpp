/*
 * Keeps its own running angle and writes it back each frame; 0.02 s adds 2 degrees.
 */
#include "game/shell/widgets/Rotate.h"

#include "platform/engine/Engine.h"

void Rotate::Start() { angle = gameObject()->transform.localEulerAngles(); }

void Rotate::Update() {
    angle.y += engine::Time::deltaTime() * kDegreesPerSecond;
    gameObject()->transform.setLocalEulerAngles(angle);
}

