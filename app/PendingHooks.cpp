#include "app/PendingHooks.h"

namespace {

// One line per hook: the hook, then what will fill it. Keep it a plain table.
constexpr PendingHook kPending[] = {
    // ---- session ----
    {"PlayFabManager.neighbours.afterLogin", "the hub screens' loads after a login (level map, events)"},
    // ---- economy screens ----
    // ---- teams ----
    // ---- rankings ----
    // ---- level map, rewards and effects ----
};

}  // namespace

std::span<const PendingHook> PendingHooks() { return kPending; }
