/*
 * Publishes the first awakened instance and starts the mode index outside the duel.
 */
#include "game/play/SelectModeManager.h"

SelectModeManager* SelectModeManager::Instance = nullptr;
int SelectModeManager::ModeIndex = 0;

void SelectModeManager::Awake() {
    if (!Instance) Instance = this;
}

void SelectModeManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}
