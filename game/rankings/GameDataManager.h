#pragma once
// The duel's context that outlives scene loads: the player's and the
// opponent's records and the revenge target. The first instance to wake takes
// Instance and is kept across scene loads.
#include <optional>
#include <string>

#include "game/rankings/RankingsRecords.h"
#include "platform/engine/Object.h"

class GameDataManager : public engine::Behaviour {
public:
    static GameDataManager* Instance;

    std::optional<PlayerMatchmakerData> playerData;
    std::optional<PlayerMatchmakerData> opponentData;
    bool isDoingRevenge = false;
    std::string revengeId;

    void ClearRevenge() {
        isDoingRevenge = false;
        revengeId.clear();
    }

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
