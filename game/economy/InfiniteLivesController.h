#pragma once
// Infinite-life periods: asks the back-end whether a bonus-life period runs
// and keeps its record, which the lives rules read. The first instance wins.
#include <functional>
#include <optional>

#include "game/economy/EconomyRecords.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"

class InfiniteLivesController : public engine::Behaviour {
public:
    static InfiniteLivesController* Instance;

    // Absent until the first reply of "CheckIfExpired".
    std::optional<BonusLifeTimer> bonusLifeTimer;

    void CheckIfBonusLifeExpired();
    void OnCheckIfExpired(const backend::FunctionReply& reply);

    struct Neighbours {
        // Starts (true) or clears the infinite-lives countdown of the lives screen.
        std::function<void(const BonusLifeTimer&)> BonusCountdown;
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
