/*
 * Sends two spin wheel calls through one path: send issues the named server function without
 * arguments, and onReply sorts the answer by the function name it carries. The results stay in
 * spinWheel and lastResult for whoever reads them.
 */
#include "game/economy/SpinWheelController.h"

#include "game/common/ServerFunction.h"
#include "game/economy/TradeSystemController.h"
#include "platform/engine/Log.h"

using engine::Log;

SpinWheelController* SpinWheelController::Instance = nullptr;

void SpinWheelController::Awake() { Instance = this; }

// An older instance that goes away must not clear the pointer to a newer one.
void SpinWheelController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SpinWheelController::LoadSpinWheelTable() { send("getSpinWheelInfo"); }

void SpinWheelController::EvaluateSpinWheel() { send("evaluateSpinWheel"); }

void SpinWheelController::send(const std::string& name) {
    engine::Handle<SpinWheelController> self(this);
    ServerFunction::Legacy(
        name, std::nullopt,
        [self](const backend::FunctionReply& r) {
            if (auto* s = self.get()) s->onReply(r);
        },
        [name](const backend::Error& e) { Log::error(name + " failed: " + std::to_string(e.code)); });
}

void SpinWheelController::onReply(const backend::FunctionReply& reply) {
    Log::info(reply.functionName + " " + ServerFunction::ResultText(reply));
    if (reply.functionName == "getSpinWheelInfo") {
        // A reply that does not parse leaves the previous table in place.
        if (auto table = ServerFunction::Parse<CloudResponse::SpinWheel::SpinWheel>(reply, "getSpinWheelInfo"))
            spinWheel = *table;
    } else if (reply.functionName == "evaluateSpinWheel") {
        lastResult = ServerFunction::ResultText(reply);
        // A spin can change the balances, so they are read again after its answer.
        if (auto* t = TradeSystemController::Instance) t->LoadVirtualCurrency();
    }
}
