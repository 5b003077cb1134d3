/*
 * Checks how DataHandler keeps the player's totals as one JSON text under the preference key
 * DataString. Each test creates an engine, starts a scene that holds only the handler and steps
 * one frame, then compares the stored text with the record in memory. Preferences a test prepares
 * are written after the engine is created.
 */
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "game/backend/DataHandler.h"
#include "game/play/GameManager.h"
#include "platform/engine/Log.h"

using engine::PlayerPrefs;

namespace {

// Compared as exact text, so the order of the fields counts as well as the starting 3 hints, 200
// coins and 5 lives.
constexpr const char* kFirstSnapshot =
    R"({"LevelReach":0,"Level":[],"TotalHint":3,"TotalTimer":0,"TotalCoin":200,"TotalLife":5,"TotalStar":0,)"
    R"("TotalKey":0,"LvlChest":0,"EnargyCapacity":0,"CurrentEnargy":0,"Exp_Lvl":0,"Required_Experience":0,)"
    R"("Old_Experience":0,"Current_Experience":0})";

class SnapshotTest : public sessiontest::PlatformTest {
protected:
    DataHandler* start(engine::Engine& e) {
        e.build([](engine::Scene& s) { s.CreateObject("DataHandler")->AddComponent<DataHandler>(); });
        e.step(1.0f / 60.0f);
        return DataHandler::Instance;
    }
};

TEST_F(SnapshotTest, FirstStartStoresTheTotalsAndLaterStartsLoadThem) {
    engine::Engine e(engine::EngineConfig{});
    auto* h = start(e);
    ASSERT_TRUE(h);
    EXPECT_EQ(DataHandler::DataString(), kFirstSnapshot);

    // A butterfly tap stores the snapshot unchanged, whatever the totals are now.
    GameManager::TotalCoin(500);
    h->SaveData();
    EXPECT_EQ(DataHandler::DataString(), kFirstSnapshot);

    // A later start reads the stored snapshot back.
    PlayerPrefs::SetString("DataString", R"({"TotalCoin":42,"Level":[{"LvlStar":2}]})");
    h->LoadData();
    EXPECT_EQ(h->data.TotalCoin, 42);
    ASSERT_EQ(h->data.Level.size(), 1u);
    EXPECT_EQ(h->data.Level[0].LvlStar, 2);
}

TEST_F(SnapshotTest, DamagedSnapshotKeepsTheRecordInMemory) {
    engine::Engine e(engine::EngineConfig{});
    // Stored before the handler starts, so that its first load meets the damaged text.
    PlayerPrefs::SetString("DataString", "{broken");
    engine::LogCapture log;
    auto* h = start(e);
    ASSERT_TRUE(h);
    // Zero, not the 200 of a first start: a damaged snapshot does not count as an absent one, and
    // the stored text is left as it was.
    EXPECT_EQ(h->data.TotalCoin, 0);
    EXPECT_TRUE(log.contains("not a totals snapshot"));
    EXPECT_EQ(DataHandler::DataString(), "{broken");
}

TEST_F(SnapshotTest, LevelAppendTakesTheStarsOfThePreviousLevel) {
    engine::Engine e(engine::EngineConfig{});
    auto* h = start(e);
    PlayerPrefs::SetInt("Lv-1", 3);  // no game state in this scene: level 0, the one before it
    h->SaveLvlDataAll();
    ASSERT_EQ(h->data.Level.size(), 1u);
    EXPECT_EQ(h->data.Level[0].LvlStar, 3);
    // The new level reaches the stored text in the same call, not only the record in memory.
    EXPECT_NE(DataHandler::DataString().find(R"("Level":[{"LvlStar":3}])"), std::string::npos);
}

}  // namespace
