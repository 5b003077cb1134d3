#pragma once
// The opponent search's and rankings' scene installer.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallRankings(engine::Scene& scene, const engine::Settings& settings);

// The battle test scene "SampleBattleScene": the duel context's two players,
// the win and loss reports, the two revenge updates and the way back home.
void InstallBattleScene(engine::Scene& scene, const engine::Settings& settings);
