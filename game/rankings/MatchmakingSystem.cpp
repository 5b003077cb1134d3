#include "game/rankings/MatchmakingSystem.h"

#include "platform/engine/Scene.h"

MatchmakingSystem* MatchmakingSystem::Instance = nullptr;

void MatchmakingSystem::Awake() {
    if (Instance) return;
    Instance = this;
    if (!gameObject()->parent()) gameObject()->scene().DontDestroyOnLoad(gameObject());
}

void MatchmakingSystem::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}
