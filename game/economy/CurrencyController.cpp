/*
 * Sends each spend to the back-end as a named server function and logs the outcome. The public
 * methods differ in the function name and in whether they pass an amount; all of them go through
 * spend. No balance held on the device is changed here.
 */
#include "game/economy/CurrencyController.h"

#include "game/common/ServerFunction.h"
#include "game/economy/EconomyRecords.h"
#include "platform/engine/Log.h"

using engine::Log;

CurrencyController* CurrencyController::Instance = nullptr;

void CurrencyController::Awake() { Instance = this; }

void CurrencyController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The callbacks hold no pointer to this object, so a reply may arrive after it is destroyed. The
// error callback keeps its own copy of name for the log.
void CurrencyController::spend(const std::string& name, std::optional<engine::Json> args) {
    ServerFunction::Legacy(
        name, std::move(args),
        [](const backend::FunctionReply& r) {
            Log::info("Successfully executed " + r.functionName + " " + ServerFunction::ResultText(r));
        },
        [name](const backend::Error& e) { Log::error(name + " request failed: " + std::to_string(e.code)); });
}

void CurrencyController::DeductHints() { spend("deductHints", std::nullopt); }

void CurrencyController::DeductCoins(int coinsToDeduct) {
    spend("deductCoins", engine::Json(DeductAmountArgs{coinsToDeduct}));
}

void CurrencyController::DeductDarts(int coinsToDeduct) {
    spend("deductDarts", engine::Json(DeductAmountArgs{coinsToDeduct}));
}

void CurrencyController::DeductLife() { spend("deductLife", std::nullopt); }

void CurrencyController::DeductTimer() { spend("deductTimer", std::nullopt); }
