#pragma once
// The teams' and social scene installer.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallTeams(engine::Scene& scene, const engine::Settings& settings);
