#pragma once
// A UI ray-cast filter: a point on the object counts as a hit only while the
// object is active in the scene hierarchy.
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class IgnoreUiRaycastWhenInactive : public engine::Behaviour, public engine::RaycastFilter {
public:
    ENGINE_CLONEABLE(IgnoreUiRaycastWhenInactive)
    bool IsRaycastLocationValid(engine::Vector2) const override { return gameObject()->activeInHierarchy(); }

protected:
    bool wantsUpdate() const override { return false; }
};
