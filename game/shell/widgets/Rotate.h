#pragma once
// A steady turn of 100 degrees a second about the vertical axis, from the
// angles the object had when the component first ran.
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class Rotate : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(Rotate)
    static constexpr float kDegreesPerSecond = 100;
    engine::Vector3 angle;

protected:
    void Start() override;
    void Update() override;
};
