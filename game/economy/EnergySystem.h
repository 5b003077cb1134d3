/*
 * Holds the state of the energy countdown and the level table, and reaches the player's balance
 * and level through replaceable functions. The server's replies fill the table and start the
 * countdown, while the spend check reads both the table and the balance.
 */
#pragma once
// Energy: the level table of energy use and capacity, the countdown to the
// back-end's next energy point, and the spend. The newest instance wins.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Types.h"
#include "platform/engine/Json.h"
#include "platform/engine/Object.h"

struct LevelSetup {
    int Level = 0;
    // The least energy a player of this level must hold for a spend to be sent.
    int Consumption = 0;
    int Capacity = 0;
};
ENGINE_JSON_RECORD(LevelSetup, Level, Consumption, Capacity)

struct LevelsData {
    std::vector<LevelSetup> PlayerLevelsSetup;
};
ENGINE_JSON_RECORD(LevelsData, PlayerLevelsSetup)

class EnergySystem : public engine::Behaviour {
public:
    static EnergySystem* Instance;

    // Empty until GetLevels is answered; until then the spend check says no.
    std::optional<LevelsData> levelsData;
    int timeDifference = 0;  // seconds
    std::string timeToDisplay;
    // Used by the spend check only when MemberLevel is not set.
    int playerLevel = 1;

    void GetLevels();
    void ResumeTimer();
    void StartTimer(int time);
    void EnergyTimer();
    bool CheckIfPlayerCanSpendEnergyAccordingToTheLevel() const;
    void deductEnergy();
    void CloudScriptSuccess(const backend::FunctionReply& result);
    void setplayerLevel(int level) { playerLevel = level; }
    int getplayerLevel() const { return playerLevel; }

    struct Neighbours {
        std::function<int()> Energies;           // PlayFabManager.Energies
        std::function<void(int)> SetEnergies;
        std::function<int()> MemberLevel;        // PlayFabManager.currentMember.GetLevelInt
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void send(const std::string& name);
};
