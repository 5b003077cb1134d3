#pragma once
// The embedded game: the engine over a data folder, the in-process back-end
// with its database in that folder, the scene settings, and the scene
// "HiddenObj" assembled from every subsystem's installer.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Settings.h"

namespace engine {
class Engine;
class Scene;
}
namespace backend {
class EmbeddedBackend;
}
namespace server {
class ChatBroker;
}

struct GameOptions {
    std::string dataFolder;      // empty: a fresh temporary folder
    std::string assetsFolder;    // settings.json and the level catalogue
    std::string packsFolder;     // the sample level packs (file addresses point here)
    std::uint64_t seed = 0;      // fixes every random draw when set
    bool seeded = false;
    bool offline = false;        // the device reports no network
    bool developer = false;      // the developer panels show
    bool fast = false;           // game time may run ahead of real time: it drives the back-end's clock
};

// The default folders of this build (the source tree's assets, the build's packs).
std::string defaultAssetsFolder();
std::string defaultPacksFolder();
// The embedded back-end's title seed: catalogue, currencies and rival players.
std::string defaultTitleSeed();
// $XDG_DATA_HOME/mirevale, else ~/.local/share/mirevale.
std::string defaultDataFolder();

class Game {
public:
    explicit Game(GameOptions options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    engine::Engine& engine() { return *engine_; }
    backend::EmbeddedBackend& backend() { return *backend_; }
    server::ChatBroker& chatBroker() { return *chatBroker_; }
    const engine::Settings& settings() const { return settings_; }

    // Registers the game scene and loads it.
    void start();

private:
    void useSocialStandIn();
    void tellPlayer(const std::string& message);
    GameOptions options_;
    engine::Settings settings_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<backend::EmbeddedBackend> backend_;
    std::unique_ptr<server::ChatBroker> chatBroker_;  // the team chat service, beside the back-end
};

// Builds the scene "HiddenObj": every subsystem's objects, widgets and
// components, wired to each other, with the scene settings applied.
void AssembleHiddenObj(engine::Scene& scene, const engine::Settings& settings, const GameOptions& options);
