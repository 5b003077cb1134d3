#pragma once
// The assembled game on a data folder of its own, stepped the way the
// program's --fast mode steps it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/Console.h"
#include "app/Game.h"
#include "platform/engine/Preferences.h"
#include "platform/backend/Embedded.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Http.h"

namespace apptest {

namespace fs = std::filesystem;

// A fresh folder under the temporary folder, removed with everything in it.
struct TempDir {
    fs::path path;
    explicit TempDir(const char* prefix = "mv-app") {
        std::string t = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        path = mkdtemp(t.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

inline GameOptions optionsFor(const fs::path& folder, std::uint64_t seed = 1, bool developer = false) {
    GameOptions o;
    o.dataFolder = folder.string();
    o.seeded = true;
    o.seed = seed;
    o.developer = developer;
    o.fast = true;  // frames run as the program's --fast runs them
    return o;
}

// Game time as the program's --fast runs it: before each frame the back-end
// and the downloads on worker threads finish, each wait bounded in real time.
inline void fastFrames(Game& game, double seconds) {
    const float frame = 1.0f / 60.0f;
    while (seconds > 1e-9) {
        const float dt = seconds < frame ? static_cast<float>(seconds) : frame;
        game.backend().transport().waitIdle();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (engine::HttpRequest::workersRunning() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        game.engine().step(dt);
        seconds -= dt;
    }
}

// Fast frames until pred holds (checked after each) or the game time runs out.
inline bool fastUntil(Game& game, const std::function<bool()>& pred, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        fastFrames(game, 1.0 / 60.0);
        if (pred()) return true;
    }
    return pred();
}

// A returning player at `level`: a first start makes the account, a second
// saves that progress on the back-end, and the game built third is the one the
// test plays. `beforeStart` sees it before it starts (a server clock to set).
inline std::unique_ptr<Game> returningPlayer(const fs::path& folder, int level,
                                             const std::function<void(Game&)>& beforeStart = {}) {
    std::unique_ptr<Game> game;
    for (int reached : {0, level}) {
        game = std::make_unique<Game>(optionsFor(folder));
        engine::PlayerPrefs::SetInt("IsWelcomeScreen", 1);
        engine::PlayerPrefs::SetInt("LEVELREACHED", reached);
        game->start();
        fastFrames(*game, 25);
        game.reset();
    }
    game = std::make_unique<Game>(optionsFor(folder));
    if (beforeStart) beforeStart(*game);
    game->start();
    return game;
}

// A test with a started game on a fresh folder (seed 1).
struct GameTest : ::testing::Test {
    TempDir dir;
    std::unique_ptr<Game> game;
    void SetUp() override {
        game = std::make_unique<Game>(optionsFor(dir.path));
        game->start();
    }
    void TearDown() override { game.reset(); }  // before the folder goes
    void frames(double seconds) { fastFrames(*game, seconds); }
};

// A returning player at level 10, played from the console.
struct ConsoleTest : ::testing::Test {
    TempDir dir;
    std::unique_ptr<Game> game;
    std::unique_ptr<Console> console;
    void SetUp() override {
        game = returningPlayer(dir.path, 10);
        console = std::make_unique<Console>(game->engine());
    }
    void TearDown() override {  // before the folder goes
        console.reset();
        game.reset();
    }
    std::string look() { return console->look(); }
    bool shows(const std::string& text) { return look().find(text) != std::string::npos; }
    bool until(const std::function<bool()>& pred, double seconds) { return fastUntil(*game, pred, seconds); }
    // A command, then one frame.
    std::string run(const std::string& line) {
        std::string out = console->execute(line).output;
        fastFrames(*game, 1.0 / 60);
        return out;
    }
    // Presses the create-team button; a player without a team user name is
    // asked for one first and answers "Ann".
    void pressCreateTeam() {
        ASSERT_EQ(run("press CreateTeamButton"), "pressed CreateTeamButton\n");
        if (shows("askUserNameTitle")) {
            run("type askUserNameText Ann");
            ASSERT_EQ(run("press ContinueCreateTeamButton"), "pressed ContinueCreateTeamButton\n");
        }
    }
    // From the home screen: the team tab, a new open team of that name, and
    // its my-team screen listing the player alone.
    void createOwnTeam(const std::string& name) {
        ASSERT_TRUE(until([&] { return shows(" TeamTab "); }, 60)) << look();
        run("press TeamTab");
        run("type groupName " + name);
        ASSERT_NO_FATAL_FAILURE(pressCreateTeam());
        ASSERT_TRUE(until([&] { return shows("myTeamMemberCount: 1/30"); }, 20)) << look();
    }
};

}  // namespace apptest
