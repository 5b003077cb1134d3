#pragma once
// The play round's scene installer: creates the game state store, the mode
// selector and the play-mode objects with their popups and screens, and wires
// their references. Other play components add their objects here too.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallPlay(engine::Scene& scene, const engine::Settings& settings);
