#pragma once
// The onboarding's scene installer: the BoardingSystem with its pointer groups
// and panels, wired to the play round (its hooks, the game state store and
// every play-mode controller). Run after InstallPlay.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallBoarding(engine::Scene& scene, const engine::Settings& settings);
