#pragma once
// The level map's data as an earlier form of the map kept it: one entry per
// chapter. In a content bundle it is the asset of type "LevelDataUi", JSON
// {"AllLevelUi": [{"LevelName", "LevelRange", "LevelImage", "IsOpen"}]} whose
// "LevelImage" names a picture ("Texture2D") of the same bundle.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AssetBundle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture.h"

struct LevelUIData {
    std::string LevelName;
    std::string LevelRange;
    engine::SpritePtr LevelImage;
    engine::Handle<engine::GameObject> LvlPrefeb;  // no templates come in a bundle here
    bool IsOpen = false;
};

struct LevelDataUi {
    std::vector<LevelUIData> AllLevelUi;
};

// The "LevelDataUi" asset of that name in the bundle, its pictures loaded;
// nullopt when the bundle has no such asset or it does not read.
std::optional<LevelDataUi> LoadLevelDataUi(const engine::AssetBundle& bundle, const std::string& name);
