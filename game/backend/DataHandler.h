#pragma once
// A small local snapshot of the player's totals, kept as one JSON text in the
// preference store under "DataString". Nothing reads values back out of it:
// it is a record kept beside the game state. The first instance wins.
#include <string>
#include <vector>

#include "platform/engine/Json.h"
#include "platform/engine/Object.h"

struct LevelData {
    int LvlStar = 0;  // the best stars of one level
};
ENGINE_JSON_RECORD(LevelData, LvlStar)

struct Data {
    int LevelReach = 0;
    std::vector<LevelData> Level;
    int TotalHint = 0;
    int TotalTimer = 0;
    int TotalCoin = 0;
    int TotalLife = 0;
    int TotalStar = 0;
    int TotalKey = 0;
    int LvlChest = 0;
    int EnargyCapacity = 0;
    int CurrentEnargy = 0;
    int Exp_Lvl = 0;
    int Required_Experience = 0;
    int Old_Experience = 0;
    int Current_Experience = 0;
};
ENGINE_JSON_RECORD(Data, LevelReach, Level, TotalHint, TotalTimer, TotalCoin, TotalLife, TotalStar, TotalKey, LvlChest,
                   EnargyCapacity, CurrentEnargy, Exp_Lvl, Required_Experience, Old_Experience, Current_Experience)

class DataHandler : public engine::Behaviour {
public:
    static DataHandler* Instance;

    Data data;  // the snapshot in memory; its scene value is an empty record

    static std::string DataString();  // "DataString", empty by default
    static void DataString(const std::string& value);

    void SaveDataAll();
    void SaveData();
    void LoadData();
    void SaveLvlDataAll();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void copyTotals();
};
