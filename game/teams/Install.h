#pragma once
// The teams' and social scene installer.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallTeams(engine::Scene& scene, const engine::Settings& settings);

class PlayPabUiController;

// The team list inside `screen` (the team tab's teamAllScreen): the rows'
// parent and the hidden row template, set on the controller.
void InstallTeamList(engine::Scene& scene, engine::GameObject* screen, PlayPabUiController& ui);

// The create screen inside `screen` (createGroupScreen): name, description,
// badge picker, type and required-level pickers, the create button, the
// user-name and name-taken popups and the letter notice.
void InstallCreateTeamScreen(engine::Scene& scene, engine::GameObject* screen, PlayPabUiController& ui);
