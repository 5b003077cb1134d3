#pragma once
// The game scene the subsystems' installers build, on a portrait phone screen,
// for the shell tests that play over it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/backend/Install.h"
#include "game/economy/Install.h"
#include "game/levels/Install.h"
#include "game/levels/Install_boarding.h"
#include "game/play/Install.h"
#include "game/play/PlayHooks.h"
#include "game/shell/Install.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"

namespace shelltest {

// The game's own settings file.
inline engine::Settings gameSettings() {
    return engine::Settings::load(std::string(MIREVALE_SOURCE_DIR) + "/assets/settings.json");
}

// Which installers join the play, shell and hub ones every such scene has.
struct Installers {
    bool levels = false;
    bool boarding = false;
    bool backend = false;
    bool economy = false;
};

// The installers in the order the game runs them.
inline void installScene(engine::Scene& s, const engine::Settings& settings, Installers with) {
    InstallPlay(s, settings);
    if (with.levels) InstallLevels(s, settings);
    if (with.boarding) InstallBoarding(s, settings);
    InstallShell(s, settings);
    InstallShellHub(s, settings);
    if (with.backend) InstallBackend(s, settings);
    if (with.economy) InstallEconomy(s, settings);
}

// A test over one engine's scene: the play hooks start and end empty, and the
// screen is a 1080 x 1920 portrait phone's.
class ShellScene : public ::testing::Test {
protected:
    void SetUp() override {
        PlayHooks::reset();
        engine::Screen::setSize(1080, 1920);
    }
    void TearDown() override { PlayHooks::reset(); }

    // Builds the scene; `extra` adds to it inside the same build, after the installers.
    void buildScene(Installers with, const std::function<void(engine::Scene&)>& extra = {}) {
        settings = gameSettings();
        e.build([&](engine::Scene& s) {
            installScene(s, settings, with);
            if (extra) extra(s);
        });
    }

    engine::Engine e;
    engine::Settings settings;
};

}  // namespace shelltest
