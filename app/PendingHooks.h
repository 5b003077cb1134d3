#pragma once
// The hooks and neighbour callbacks that the program leaves unset because
// what fills them is not built yet. The hook check in app_tests fails on any
// other unset hook, and on an entry here that is set by now: when you build
// the owner of one, wire it in app/Wiring.cpp and take its line out.
#include <span>

struct PendingHook {
    const char* hook;        // "Component.member.Name", as the hook check names it
    const char* filledBy;    // what will fill it
};

std::span<const PendingHook> PendingHooks();
