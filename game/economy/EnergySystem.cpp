/*
 * Requests go out through send, and their replies come back to CloudScriptSuccess, which tells
 * them apart by function name. An answer to GetEnergyUpdateTime starts a one-second countdown; at
 * its end the balances are loaded and the time is asked for again. A spend is checked against the
 * level table, so GetLevels must have been answered before deductEnergy sends anything.
 */
#include "game/economy/EnergySystem.h"

#include <cstdio>
#include <cstdlib>

#include "game/common/ServerFunction.h"
#include "game/economy/TradeSystemController.h"
#include "platform/engine/Log.h"

using engine::Log;

EnergySystem* EnergySystem::Instance = nullptr;

void EnergySystem::Awake() { Instance = this; }

void EnergySystem::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void EnergySystem::send(const std::string& name) {
    engine::Handle<EnergySystem> self(this);
    ServerFunction::Legacy(
        name, std::nullopt,
        [self](const backend::FunctionReply& r) {
            // The handle is asked only now, because the object may be gone when the reply comes.
            if (auto* s = self.get()) s->CloudScriptSuccess(r);
        },
        [](const backend::Error& e) { Log::error("EnergySystem request failed: " + std::to_string(e.code)); });
}

void EnergySystem::GetLevels() { send("GetLevels"); }
void EnergySystem::ResumeTimer() { send("GetEnergyUpdateTime"); }

void EnergySystem::CloudScriptSuccess(const backend::FunctionReply& result) {
    Log::info(ServerFunction::ResultText(result) + " " + result.functionName);
    if (result.functionName == "GetLevels") {
        if (auto table = ServerFunction::Parse<LevelsData>(result, "GetLevels")) levelsData = *table;
    } else if (result.functionName == "deductEnergy") {
        if (!result.hasResult()) return;  // refused: the balance stands
        if (neighbours.Energies && neighbours.SetEnergies) neighbours.SetEnergies(neighbours.Energies() - 1);
        if (TradeSystemController::Instance) TradeSystemController::Instance->LoadVirtualCurrency();
    } else if (result.functionName == "GetEnergyUpdateTime") {
        auto text = result.resultText();
        if (!text) return;
        char* end = nullptr;
        long seconds = std::strtol(text->c_str(), &end, 10);
        // strtol leaves end on the terminator for an empty text too, so emptiness needs its own
        // test.
        if (text->empty() || *end != '\0') {
            Log::error("GetEnergyUpdateTime: \"" + *text + "\" is not a number of seconds");
            return;
        }
        StartTimer(static_cast<int>(seconds));
    }
}

void EnergySystem::StartTimer(int time) {
    // A countdown under way keeps its own time; the new one is ignored.
    if (IsInvoking("EnergyTimer")) return;
    timeToDisplay = "00:00";
    timeDifference = time;
    InvokeRepeating("EnergyTimer", 1, 1, [this] { EnergyTimer(); });
}

void EnergySystem::EnergyTimer() {
    timeDifference -= 1;
    char buf[32];
    int t = timeDifference < 0 ? 0 : timeDifference;
    // With 3725 seconds left, the first tick shows 3724 as 01:02:04.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t / 3600, (t / 60) % 60, t % 60);
    timeToDisplay = buf;
    if (timeDifference < 1) {
        if (TradeSystemController::Instance) TradeSystemController::Instance->LoadVirtualCurrency();
        // The repeat must be cancelled before the new time arrives, or StartTimer would turn it
        // away.
        CancelInvoke();
        ResumeTimer();
    }
}

bool EnergySystem::CheckIfPlayerCanSpendEnergyAccordingToTheLevel() const {
    if (!levelsData || !neighbours.Energies) return false;
    int level = neighbours.MemberLevel ? neighbours.MemberLevel() : playerLevel;
    for (const auto& row : levelsData->PlayerLevelsSetup)
        if (row.Level == level) return neighbours.Energies() >= row.Consumption;
    // A level without a row in the table cannot spend.
    return false;
}

void EnergySystem::deductEnergy() {
    if (CheckIfPlayerCanSpendEnergyAccordingToTheLevel()) send("deductEnergy");
}
