#pragma once
// Which play-mode object of GameManager::ModeList is active. Index 2 is the
// duel, the only mode with the opponent, the win and the miss penalty.
#include "platform/engine/Object.h"

class SelectModeManager : public engine::Behaviour {
public:
    static SelectModeManager* Instance;  // the first one stays
    static int ModeIndex;
    static constexpr int DuelModeIndex = 2;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
