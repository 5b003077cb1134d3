/*
 * Publishes the waking component as Instance and withdraws it when it is destroyed.
 */
#include "game/backend/SaveData.h"

SaveData* SaveData::Instance = nullptr;

SaveData& SaveData::Current() {
    if (Instance) return *Instance;
    static SaveData fallback;
    return fallback;
}

void SaveData::Awake() { Instance = this; }

void SaveData::OnDestroy() {
    // A newer component may have taken over, and its registration must survive.
    if (Instance == this) Instance = nullptr;
}
