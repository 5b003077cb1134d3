#pragma once
// The developer's keyboard shortcuts (Delete: reset the saved progress; L: the
// limited offers' eligibility; PageDown and PageUp: the fly-in spawners) act
// only while the current engine's switch is on, which the program sets from
// its --developer option when it assembles the scene. Off in a new engine.
#include "platform/engine/Input.h"

namespace debugkeys {

void enable(bool on);
// The key went down this frame, and the shortcuts are on.
bool down(engine::KeyCode key);
// The key is held, and the shortcuts are on.
bool held(engine::KeyCode key);

}  // namespace debugkeys
