/*
 * Lets a shortcut key through only while the current engine's switch is on; with it off, both
 * queries answer false without asking the input.
 */
#include "game/common/DebugKeys.h"

#include "platform/engine/Engine.h"

namespace debugkeys {

namespace {
struct Switch {
    explicit Switch(engine::Engine&) {}
    bool on = false;
};
bool& on() { return engine::Engine::current().system<Switch>().on; }
}  // namespace

void enable(bool value) { on() = value; }
bool down(engine::KeyCode key) { return on() && engine::Input::GetKeyDown(key); }
bool held(engine::KeyCode key) { return on() && engine::Input::GetKey(key); }

}  // namespace debugkeys
