#pragma once
// The team information screen, the own team's information popup, the join
// user-name and change-team popups, the edit screen with the badge picker,
// the search screen's content and the application row template of the chat
// feed. Runs after the team tab and the chat screen are built.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallTeamInfo(engine::Scene& scene, const engine::Settings& settings);
