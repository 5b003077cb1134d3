#include "game/economy/SpinWheelController.h"

#include "game/common/ServerFunction.h"

SpinWheelController* SpinWheelController::Instance = nullptr;

void SpinWheelController::Awake() {
    if (!Instance) Instance = this;
}

void SpinWheelController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SpinWheelController::EvaluateSpinWheel() {
    engine::Handle<SpinWheelController> self(this);
    ServerFunction::Legacy(
        "evaluateSpinWheel", std::nullopt,
        [self](const backend::FunctionReply& r) {
            if (auto* s = self.get()) s->lastResult = ServerFunction::ResultText(r);
        },
        ServerFunction::LogFailure("evaluateSpinWheel"));
}
