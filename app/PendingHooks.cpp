#include "app/PendingHooks.h"

// One entry per hook left unset: {"Component.member.Name", "what will fill it"}.
// Every hook is wired now; a hook whose owner is not built yet goes here,
// one line each, until app/Wiring.cpp fills it.
std::span<const PendingHook> PendingHooks() { return {}; }
