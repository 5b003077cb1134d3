/*
 * Mirrors the GameManager totals into a record and stores that as JSON text in the preferences. At
 * start, an existing text is loaded into memory; without one, a first snapshot is written. Later
 * saves refresh the totals in the record before writing the whole of it, so fields that are not
 * copied keep their loaded values.
 */
#include "game/backend/DataHandler.h"

#include "game/play/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;
using engine::PlayerPrefs;

DataHandler* DataHandler::Instance = nullptr;

std::string DataHandler::DataString() { return PlayerPrefs::GetString("DataString", ""); }
void DataHandler::DataString(const std::string& value) { PlayerPrefs::SetString("DataString", value); }

void DataHandler::Awake() {
    if (!Instance) Instance = this;
}

void DataHandler::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void DataHandler::Start() {
    if (DataString().empty()) SaveDataAll();
    else LoadData();
}

void DataHandler::copyTotals() {
    data.TotalCoin = GameManager::TotalCoin();
    data.TotalHint = GameManager::TotalHint();
    data.TotalStar = GameManager::TotalStar();
    data.TotalTimer = GameManager::TotalTimer();
    data.TotalLife = GameManager::TotalLife();
}

void DataHandler::SaveDataAll() {
    copyTotals();
    SaveData();
}

// Writes the record as it stands; SaveDataAll is the call that refreshes the totals first.
void DataHandler::SaveData() {
    std::string text = engine::Json(data).dump();
    DataString(text);
    Log::info(text);
}

void DataHandler::LoadData() {
    std::string text = DataString();
    Log::info(text + "  11");
    auto loaded = engine::fromJsonText<Data>(text);
    if (!loaded) {
        // Keeps the snapshot it had: a damaged text must not stop the start.
        Log::error("DataString is not a totals snapshot; it is left as it is");
        return;
    }
    // Reached only after the whole text has parsed, so the record is never left half loaded.
    data = *loaded;
}

void DataHandler::SaveLvlDataAll() {
    // With LevelReached() at 5 this reads the stars under "Lv4". Without a GameManager the index
    // is -1, and a missing key counts as 0 stars.
    int previous = GameManager::Instance ? GameManager::Instance->LevelReached() - 1 : -1;
    data.Level.push_back(LevelData{PlayerPrefs::GetInt("Lv" + std::to_string(previous), 0)});
    copyTotals();
    SaveData();
}
