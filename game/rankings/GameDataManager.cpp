/*
 * Sets Instance at the first wake and clears it with that object; only a parentless object asks to
 * outlive scene loads.
 */
#include "game/rankings/GameDataManager.h"

#include "platform/engine/Scene.h"

GameDataManager* GameDataManager::Instance = nullptr;

void GameDataManager::Awake() {
    if (Instance) return;
    Instance = this;
    if (!gameObject()->parent()) gameObject()->scene().DontDestroyOnLoad(gameObject());
}

void GameDataManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}
