#pragma once
// The find list's auto scroll, shared by both board builders: the row of
// items slides its own width to the left at a steady speed, one frame at a time.
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace findlist {

// Whether the row still has a way to go.
inline bool scrolling(const engine::GameObject& content, engine::Vector2 size) {
    return content.transform.anchoredPosition().x + size.x > 2;
}

// One frame's step of the row towards its end place.
inline void step(engine::GameObject& content, engine::Vector2 size) {
    const engine::Vector2 at = content.transform.anchoredPosition();
    const engine::Vector2 goal{-size.x, 0};
    const float stride = 500 * engine::Time::deltaTime();
    const engine::Vector2 d = goal - at;
    const float dist = d.magnitude();
    content.transform.setAnchoredPosition(dist <= stride || dist == 0 ? goal : at + d * (stride / dist));
}

}  // namespace findlist
