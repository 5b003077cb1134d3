#pragma once
// The opponent search's and rankings' scene installer.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallRankings(engine::Scene& scene, const engine::Settings& settings);
