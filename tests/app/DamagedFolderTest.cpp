// What the game does with a data folder that a device damaged; the table of
// damaged folders is scripts/damagetest, these are the in-process checks.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/Game.h"
#include "game/backend/PlayFabManager.h"
#include "game/play/GameManager.h"
#include "game/shell/NotificationHandler.h"
#include "platform/backend/Embedded.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Json.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UI.h"
#include "server/Server.h"
#include "tests/app/GameFixture.h"

namespace {

namespace fs = std::filesystem;

// Every text the toast banner showed while `frames` ran.
std::vector<std::string> toastsDuring(Game& game, double seconds, const std::function<bool()>& until = {}) {
    std::vector<std::string> shown;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        apptest::fastFrames(game, 1.0 / 60);
        if (auto* n = NotificationHandler::Instance; n && n->isShowing && n->text)
            if (shown.empty() || shown.back() != n->text->text) shown.push_back(n->text->text);
        if (until && until()) break;
    }
    return shown;
}

int count(const std::vector<std::string>& texts, const std::string& part) {
    int n = 0;
    for (const auto& t : texts) n += t.find(part) != std::string::npos;
    return n;
}

// A damaged back-end database: the start goes on with a fresh store, the
// device's level goes up to the new account, and the player is told once.
TEST(DamagedFolder, ADamagedBackEndStoreGivesANewAccountTheDevicesProgress) {
    apptest::TempDir dir;
    std::string oldAccount;
    {
        auto game = apptest::returningPlayer(dir.path, 3);
        apptest::fastFrames(*game, 25);
        oldAccount = PlayFabManager::Instance->PlayFabUserId;
    }
    for (const char* journal : {"-wal", "-shm"}) fs::remove(dir.path / (std::string("backend.sqlite") + journal));
    {
        std::fstream f(dir.path / "backend.sqlite", std::ios::in | std::ios::out | std::ios::binary);
        f.write(std::string(100, '\0').data(), 100);
    }
    auto game = std::make_unique<Game>(apptest::optionsFor(dir.path));
    ASSERT_TRUE(game->backend().startedFreshStore());
    game->start();
    const auto told = toastsDuring(*game, 60, [] {
        auto* s = PlayFabManager::Instance;
        return s && !s->PlayFabUserId.empty() && !engine::PlayerPrefs::HasKey(PlayFabManager::kUploadPending);
    });
    EXPECT_EQ(count(told, "was damaged and was set aside"), 1);
    auto* session = PlayFabManager::Instance;
    ASSERT_FALSE(session->PlayFabUserId.empty());
    EXPECT_NE(session->PlayFabUserId, oldAccount);
    EXPECT_EQ(GameManager::Instance->LevelReached(), 3);
    apptest::fastFrames(*game, 6);  // the splash hands over to the home screen
    EXPECT_NE(Console(game->engine()).look().find("levelBtnText: Level 4"), std::string::npos) << "the home shows it";
    const std::string id = session->PlayFabUserId;
    const std::string record = game->backend().server().withStore([&](server::Store& s) {
        auto data = s.getData(id, server::DataSpace::User, {"GameData"});
        return data.count("GameData") ? data["GameData"].value : std::string();
    });
    engine::Json j = engine::Json::parse(record, nullptr, false);
    ASSERT_TRUE(j.is_object()) << record;
    EXPECT_EQ(j.value("LevelReached", -1), 3);
    EXPECT_TRUE(fs::exists(dir.path / "backend.sqlite.damaged"));

    // The next start finds the fresh store whole and says nothing.
    game.reset();
    game = std::make_unique<Game>(apptest::optionsFor(dir.path));
    EXPECT_FALSE(game->backend().startedFreshStore());
    game->start();
    EXPECT_EQ(count(toastsDuring(*game, 10), "was damaged"), 0);
    EXPECT_EQ(PlayFabManager::Instance->PlayFabUserId, id);
}

// A preference store that will not take writes: the player is told once, the
// game plays on, and the writes land once the store takes them again.
TEST(DamagedFolder, AnUnwritablePreferenceStoreIsToldOnceAndCaughtUpLater) {
    apptest::TempDir dir;
    auto game = apptest::returningPlayer(dir.path, 2);
    apptest::fastFrames(*game, 10);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / "prefs.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::PlayerPrefs::SetInt("TotalCoin", 321);
    engine::PlayerPrefs::SetInt("TotalHint", 9);
    const auto told = toastsDuring(*game, 5);
    EXPECT_EQ(count(told, "Your progress cannot be saved on this device"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalCoin"), 321);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The end of a frame tries again at most once a second of real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (game->engine().prefs().unstoredCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        apptest::fastFrames(*game, 1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(game->engine().prefs().unstoredCount(), 0u);
    engine::Preferences reader((dir.path / "prefs.sqlite").string());
    EXPECT_EQ(reader.GetInt("TotalCoin"), 321);
    EXPECT_EQ(reader.GetInt("TotalHint"), 9);
}

}  // namespace
