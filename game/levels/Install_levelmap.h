#pragma once
// The level map's scene installer: the map screen with its chapter list and
// card template, the chapter-unlock popup, the managers, and the home screen's
// map button. The chapters are the "SceneScrollManager" section's "Datas"
// with GameManager's "ChapterDisplayCount" (a count at or past the chapters,
// or a range not "a-b", is a SettingsError); the chapter pictures are the
// built-in pictures drawn at build time under the "LevelMap" section's
// "pictures" folder. Run after InstallShellHub.
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

void InstallLevelMap(engine::Scene& scene, const engine::Settings& settings);

// Registers every picture under `folder` (LevelUI/<range>/level <range>.png)
// as a built-in picture by its path without the extension; returns how many.
int RegisterChapterPictures(const std::string& folder);
