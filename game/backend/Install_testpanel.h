#pragma once
// The back-end test panel (UiController) and the three small test components.
// The component is always in the scene; its objects sit under one root,
// "BackendTestPanel", which shows only when the scene setting
// "UiController.showDeveloperPanel" is set (off by default) or the program
// starts with --developer.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallBackendTestPanel(engine::Scene& scene, const engine::Settings& settings);
// Shows or hides the panel's objects (the program's developer option).
void ShowBackendTestPanel(engine::Scene& scene, bool shown);
