#pragma once
// The spin-wheel test controller: holds a wheel table and evaluates a spin.
#include "game/economy/EconomyRecords.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"

class SpinWheelController : public engine::Behaviour {
public:
    static SpinWheelController* Instance;
    SpinWheel spinWheel;
    std::string lastResult;

    void EvaluateSpinWheel();

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
