#include "app/Game.h"

#include <cstdlib>
#include <filesystem>

#include "app/Wiring.h"
#include "server/ChatBroker.h"
#include "game/teams/Install_chat.h"
#include "game/teams/Install_myteam.h"
#include "game/teams/Install_teaminfo.h"
#include "game/backend/Install.h"
#include "game/backend/PlayFabManager.h"
#include "game/shell/NotificationHandler.h"
#include "game/economy/Install.h"
#include "game/levels/Install.h"
#include "game/levels/Install_boarding.h"
#include "game/levels/Install_daily.h"
#include "game/levels/Install_levelmap.h"
#include "game/levels/Install_story.h"
#include "game/play/Install.h"
#include "game/play/Install_boosters.h"
#include "game/rankings/Install.h"
#include "game/shell/Install.h"
#include "game/shell/Install_flyins.h"
#include "game/shell/Install_loaders.h"
#include "game/shell/Install_settings.h"
#include "game/shell/Install_tabbar.h"
#include "game/shell/Install_widgets.h"
#include "game/teams/Install.h"
#include "platform/appstore/AppStore.h"
#include "platform/backend/Embedded.h"
#include "platform/chat/Chat.h"
#include "platform/chat/InProcessTransport.h"
#include "platform/device/Permissions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Random.h"
#include "platform/engine/UI.h"
#include "platform/social/Social.h"

namespace fs = std::filesystem;

std::string defaultAssetsFolder() { return MIREVALE_ASSETS_DIR; }
std::string defaultPacksFolder() { return MIREVALE_PACKS_DIR; }
std::string defaultTitleSeed() { return MIREVALE_TITLE_SEED; }

std::string defaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "mirevale").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "mirevale").string();
    return (fs::current_path() / "mirevale-data").string();
}

Game::Game(GameOptions options) : options_(std::move(options)) {
    if (options_.assetsFolder.empty()) options_.assetsFolder = defaultAssetsFolder();
    if (options_.packsFolder.empty()) options_.packsFolder = defaultPacksFolder();
    settings_ = engine::Settings::load((fs::path(options_.assetsFolder) / "settings.json").string());
    engine::Log::setEnabled(settings_.section("GameManager").getBool("isDebugEnabled", false));
    if (options_.seeded) engine::Random::seed(options_.seed);
    engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{options_.dataFolder});
    engine::Screen::apply(settings_.section("Screen"));
    // How the player answers the device's permission prompts.
    device::Permissions::setPromptAllows(settings_.section("Device").getBool("allowPermissions", true));
    server::ServerConfig backendConfig = server::ServerConfig::inDataFolder(engine_->dataPath());
    backendConfig.seedFiles = {defaultTitleSeed()};
    backend_ = std::make_unique<backend::EmbeddedBackend>(engine_->mainQueue(), backendConfig);
    if (backend_->startedFreshStore()) {
        // The accounts went with the damaged store: the device's progress is
        // the newest there is, and goes up to the account the login makes.
        engine::PlayerPrefs::SetAll(PlayFabManager::UnsentProgressWrites("*"));
        tellPlayer("Your account data on this device was damaged and was set aside. "
                   "Your progress moves to a new account.");
    }
    // The preference store reports once that it cannot write; it keeps trying.
    engine_->prefs().setWriteFailureHandler([this](const std::string& error) {
        tellPlayer("Your progress cannot be saved on this device (" + error + ")");
    });
    RegisterServerFunctions(backend_->server(), engine_->system<appstore::AppStore>().publicKeyHex());
    if (options_.fast) {
        // The server's times (a round's length, the day of a daily task) pass
        // as the game's do, and never go back across restarts.
        backend_->server().useGameClock();
        engine_->addFrameHook(engine::FramePhase::BeforeUpdate,
                              [this] { backend_->server().clock().advance(engine_->unscaledDeltaTime()); });
    }
    useSocialStandIn();
    chatBroker_ = std::make_unique<server::ChatBroker>(backend_->server());
    chat::ChatClient::useTransport(std::make_shared<chat::InProcessTransport>(*chatBroker_));
}

Game::~Game() {
    // Everything that holds a back-end callback goes with the scene first.
    engine_->quit();
    chat::ChatClient::useTransport(nullptr);
    backend_.reset();
    engine_.reset();
    // Last: a chat client of the scene that is still connected leaves the broker as it goes.
    chatBroker_.reset();
}

// A notice for the player on the toast banner, in the next frame (the scene
// and its banner exist by then).
void Game::tellPlayer(const std::string& message) {
    engine::Log::warning("told the player: " + message);
    engine_->mainQueue().post([message] {
        if (auto* n = NotificationHandler::Instance) n->ShowNotification(message);
    });
}

// The social network's stand-in plays the account of the settings, with the
// picture the game ships, and the back-end asks it whether a token is its own.
void Game::useSocialStandIn() {
    const engine::Settings section = settings_.section("Social");
    social::Script& script = social::Sdk::instance().script();
    script.firstName = section.getString("firstName", script.firstName);
    script.lastName = section.getString("lastName", script.lastName);
    script.userId = section.getString("userId", script.userId);
    const std::string picture = section.getString("picture", "");
    if (auto path = engine::Files::safeJoin(options_.assetsFolder, picture))
        script.pictureUrl = "file://" + fs::absolute(*path).lexically_normal().string();
    // The account's token lasts beyond a run, as the network's own do.
    social::Sdk::instance().honourToken(script.token, script.userId);
    backend_->server().setSocialTokenVerifier(
        [](const std::string& token) { return social::Sdk::instance().tokenOwner(token); });
}

void Game::start() {
    engine::Settings settings = settings_;
    GameOptions options = options_;
    engine_->registerScene("HiddenObj", [settings, options](engine::Scene& scene) {
        AssembleHiddenObj(scene, settings, options);
    });
    // The build order: index 0 the loader scene, index 1 the game.
    engine_->registerScene("Loader", InstallLoaderScene);
    engine_->setBuildOrder(settings.section("Engine").get<std::vector<std::string>>("buildOrder", {"Loader", "HiddenObj"}));
    // The battle test scene the lobby's Battle opens; its home button goes back.
    engine_->registerScene("SampleBattleScene", [settings](engine::Scene& scene) { InstallBattleScene(scene, settings); });
    engine_->loadScene("HiddenObj");
}

void AssembleHiddenObj(engine::Scene& scene, const engine::Settings& settings, const GameOptions& options) {
    InstallPlay(scene, settings);
    InstallLevels(scene, settings);
    InstallShell(scene, settings);
    InstallShellHub(scene, settings);
    InstallBackend(scene, settings);
    InstallEconomy(scene, settings);
    InstallRankings(scene, settings);
    InstallTeams(scene, settings);
    InstallBoarding(scene, settings);
    InstallBoosters(scene, settings);
    InstallStory(scene, settings);
    InstallButterfly(scene, settings);
    InstallLevelMap(scene, settings);
    InstallDaily(scene, settings);
    InstallSettingsPanel(scene, settings);
    InstallHomeTabBar(scene, settings);
    InstallTournamentScreens(scene, settings);
    InstallTeamChatAndLives(scene, settings);
    InstallMyTeam(scene);
    InstallTeamInfo(scene, settings);
    // Last, on the objects of the screens above.
    InstallFlyInSpawners(scene);
    InstallSmallWidgets(scene);
    WireSubsystems(scene, settings, options);
}
