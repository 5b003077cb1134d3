#pragma once
// The back-end test panel's glue to the spin wheel's server functions: loads
// the first table and evaluates a spin without naming a table. The newest
// instance wins.
#include "game/economy/EconomyRecords.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"

class SpinWheelController : public engine::Behaviour {
public:
    static SpinWheelController* Instance;
    CloudResponse::SpinWheel::SpinWheel spinWheel;
    std::string lastResult;

    void LoadSpinWheelTable();
    void EvaluateSpinWheel();

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void send(const std::string& name);
    void onReply(const backend::FunctionReply& reply);
};
