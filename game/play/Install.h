#pragma once
// The play round's scene installer: creates the game state store, the mode
// selector and the play-mode objects with their popups and screens, and wires
// their references. Other play components add their objects here too.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallPlay(engine::Scene& scene, const engine::Settings& settings);

// The round's objects beyond the mode objects (camera, countdown, misses, the
// duel board and its templates, the win manager) and the popups' buttons;
// the last step of InstallPlay (game/play/Install_round.cpp).
void InstallPlayRound(engine::Scene& scene, const engine::Settings& settings);

// The butterfly coin bonus (ButterFlyManager with its butterfly and popups,
// "ButterFlyManager" section; game/play/Install_butterfly.cpp).
void InstallButterfly(engine::Scene& scene, const engine::Settings& settings);
