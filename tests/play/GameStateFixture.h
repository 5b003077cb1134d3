/*
 * Builds the play scene anew for each test from settings given as JSON and hands the test its
 * GameManager.
 */
#pragma once
#include <gtest/gtest.h>

#include "game/play/GameManager.h"
#include "game/play/Install.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"

// A fresh scene holding the play round's installer output, on a manual clock.
class GameStateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DeviceClock::set(engine::DateTime::fromCivil(2026, 3, 5, 10, 0, 0));
        // The gate tests rely on the 5 given here: level 5 shows no interstitial, while level 9
        // does.
        build(engine::Json{{"GameManager", {{"isDebugEnabled", true}, {"IntrestitialAdShowAfterReachLevel", 5}}}});
    }
    // The device clock is global, so a time set here would carry over into later tests.
    void TearDown() override { engine::DeviceClock::reset(); }
    void build(const engine::Json& settingsJson) {
        engine::Settings settings(settingsJson, "test");
        e.build([&](engine::Scene& s) { InstallPlay(s, settings); });
        gm = GameManager::Instance;
        ASSERT_NE(gm, nullptr);
    }

    engine::Engine e;
    GameManager* gm = nullptr;
};
