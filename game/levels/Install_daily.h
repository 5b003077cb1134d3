#pragma once
// The daily challenge's scene installer: the daily popup with its loader,
// texts, progress bar, countdown, task picture and buttons, the home screen's
// daily button with its fill and countdown, and the two managers
// (EventControllerScript, DailyChallengeMechanicManager). The testing button
// shows only when the back-end test panel does (the program's --developer).
// Run after InstallShellHub and InstallBackend.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallDaily(engine::Scene& scene, const engine::Settings& settings);
