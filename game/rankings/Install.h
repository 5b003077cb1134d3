#pragma once
// The opponent search's and rankings' scene installer.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallRankings(engine::Scene& scene, const engine::Settings& settings);

// The battle test scene "SampleBattleScene": the duel context's two players,
// the win and loss reports, the two revenge updates and the way back home.
void InstallBattleScene(engine::Scene& scene, const engine::Settings& settings);

// The star tournament's intro, home button and popup, the tournament screen
// in the home bar's events tab and the leaderboard screen in its ranks tab.
// Runs after the home tab bar is installed.
void InstallTournamentScreens(engine::Scene& scene, const engine::Settings& settings);
