/*
 * Loads the level catalogue, gives it to the scene's GameManager and creates the objects behind
 * the level buttons. The timing tables are filled while the catalogue is still whole, before its
 * levels are moved out. The callbacks given to LvlCreatorManager look their singletons up when
 * called, so the order in which those managers appear does not matter here.
 */
#include "game/levels/Install.h"

#include <filesystem>

#include "game/economy/LifeManager.h"
#include "game/levels/LevelDownloadManager.h"
#include "game/levels/LvlCreatorManager.h"
#include "game/levels/MainImgSizer.h"
#include "game/play/GameManager.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Log.h"

LevelCatalogue LoadSceneCatalogue(const engine::Settings& settings) {
    namespace fs = std::filesystem;
    fs::path path = settings.section("LevelCatalogue").getString("path", "levels/catalogue.json");
    if (path.is_relative()) path = fs::path(settings.source()).parent_path() / path;
    return LoadLevelCatalogue(path.string());
}

void InstallLevels(engine::Scene& scene, const engine::Settings& settings) {
    LevelCatalogue catalogue = LoadSceneCatalogue(settings);

    auto* tables = scene.CreateObject("VariantsOfAiTime")->AddComponent<VariantsOfAiTime>();
    ApplyTimingTables(catalogue, *tables);

    if (auto* gm = scene.FindObjectOfType<GameManager>(true)) {
        // This only warns: with TotalLevel 50 and 40 levels loaded, both stay as they are. The
        // count has to be read before the move below takes the levels away.
        if (gm->TotalLevel > static_cast<int>(catalogue.levels.size()))
            engine::Log::warning("TotalLevel " + std::to_string(gm->TotalLevel) + " is above the " +
                                 std::to_string(catalogue.levels.size()) + " levels of the catalogue");
        gm->levels = std::move(catalogue.levels);
    }

    auto* lvl = scene.CreateObject("LvlCreatorManager")->AddComponent<LvlCreatorManager>();
    auto& n = lvl->neighbours;
    n.CheckForFolderAvailable = [](const std::string& folder) {
        // With no download manager a folder counts as available, so the answer does not hold a
        // level back.
        if (!LevelDownloadManager::Instance) return true;
        return LevelDownloadManager::Instance->CheckForFolderAvailable(folder);
    };
    // Without a UiManager the next level reads as not locked.
    n.isLevelLockedAfterWinning = [] { return UiManager::Instance && UiManager::Instance->isLevelLockedAfterWinning; };
    n.UserNameGetScreen = [] {
        if (UiManager::Instance) UiManager::Instance->UserNameGetScreen();
    };
    n.OnSHowStarScreen = [] {
        if (UiManager::Instance) UiManager::Instance->OnSHowStarScreen();
    };
    n.UpdateLevelButtonText = [] {
        if (UiManager::Instance) UiManager::Instance->UpdateLevelButtonText();
    };
    n.ResetLevelSpendAndTime = [] {
        // Both are static calls, so unlike their neighbours they need no instance check.
        UiManager::userSpentCoinsForLevelClear(0);
        UiManager::totalTimeToClearThisLevel(0);
    };
    n.OpenLifePanel = [] {
        if (LifeManager::Instance) LifeManager::Instance->OpenPanel();
    };

    scene.CreateObject("MainImg")->AddComponent<MainImgSizer>();

    // Kept across scene loads: a reloaded scene's copy destroys itself.
    InstallLevelDownloadManager(scene, settings);
}
