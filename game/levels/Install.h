#pragma once
// The scene installer of levels and progression: the level catalogue into
// GameManager::levels, the opponent's timing tables, and the level buttons.
#include <string>

#include "game/levels/LevelCatalogue.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

// The catalogue named by the "LevelCatalogue" section's "path" (relative paths
// are read from the folder of the settings file). Throws LevelCatalogueError.
LevelCatalogue LoadSceneCatalogue(const engine::Settings& settings);

// Creates "LvlCreatorManager" (with MainImgSizer's frame) and "VariantsOfAiTime",
// and fills the scene's GameManager (created before) with the catalogue.
void InstallLevels(engine::Scene& scene, const engine::Settings& settings);
