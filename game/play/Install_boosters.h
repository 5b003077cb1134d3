#pragma once
// The scene installer of the booster buttons (on every play-mode object), the
// matching screen and the pause screen, wired to the play round's hooks, the
// play-mode controllers and the opponent search. Run after InstallPlay and
// after the installer that creates PlayPabUiController (the search answers
// into the matching screen).
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallBoosters(engine::Scene& scene, const engine::Settings& settings);
