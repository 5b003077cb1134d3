/*
 * Pins the device clock to a fixed time, puts a scripted back-end on the engine and builds the
 * play and economy parts into one scene, after which tests script answers and step frames to have
 * them delivered.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "game/economy/Install.h"
#include "game/play/GameManager.h"
#include "game/play/Install.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "tests/economy/ScriptedBackend.h"

// A fresh scene with the play round's store and the economy, over a scripted
// back-end and a manual clock.
class EconomyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DeviceClock::set(engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0));
        backend = std::make_unique<ScriptedBackend>(e);
        engine::Settings settings(engine::Json{{"GameManager", {{"isDebugEnabled", true}}}}, "test");
        e.build([&](engine::Scene& s) {
            InstallPlay(s, settings);
            InstallEconomy(s, settings);
        });
        gm = GameManager::Instance;
    }
    // The clock is shared beyond this object, so the fixed time would otherwise reach later tests.
    void TearDown() override { engine::DeviceClock::reset(); }
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i) e.step(1.0f / 60);
    }

    engine::Engine e;
    std::unique_ptr<ScriptedBackend> backend;
    GameManager* gm = nullptr;
};
