// The game goes on while the back-end fails. Each row of the table starts a
// returning player with a fault of the in-process transport, lets the bot play
// levels through it, then clears the fault: the bot never stands still longer
// than its no-progress limit, the device keeps every level it reached, and the
// back-end's saved progress catches up with the device within the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "game/backend/PlayFabManager.h"
#include "game/play/GameManager.h"
#include "game/shell/NotificationHandler.h"
#include "platform/backend/Embedded.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Http.h"
#include "platform/engine/Json.h"
#include "platform/engine/UI.h"
#include "server/Server.h"
#include "tests/app/GameFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

struct FaultRow {
    const char* name;
    std::function<void(backend::InProcessTransport&)> inject;
    int levels;               // levels the bot plays while the fault lasts
    const char* toast = "";   // a text the toast banner shows meanwhile
};

// The level the back-end's saved progress holds for the session's player (-1: none).
int backendLevel(Game& game) {
    auto* session = PlayFabManager::Instance;
    if (!session || session->PlayFabUserId.empty()) return -1;
    const std::string id = session->PlayFabUserId;
    const std::string text = game.backend().server().withStore([&](server::Store& s) {
        auto data = s.getData(id, server::DataSpace::User, {"GameData"});
        return data.count("GameData") ? data["GameData"].value : std::string();
    });
    engine::Json j = engine::Json::parse(text, nullptr, false);
    return j.is_object() && j.contains("LevelReached") && j["LevelReached"].is_number_integer()
               ? j["LevelReached"].get<int>()
               : -1;
}

// A phone's frame: while requests are out, game time runs with real time (a
// reply takes the time it takes); when the back-end is idle, as fast as the
// machine allows. Downloads on worker threads finish first, bounded.
void frame(Game& game) {
    game.backend().transport().waitIdleFor(1.0 / 60);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (engine::HttpRequest::workersRunning() > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    game.engine().step(1.0f / 60);
}

void PrintTo(const FaultRow& row, std::ostream* os) { *os << row.name; }

class FaultTable : public ::testing::TestWithParam<FaultRow> {};

TEST_P(FaultTable, TheGameGoesOnAndTheBackEndCatchesUp) {
    const FaultRow& row = GetParam();
    apptest::TempDir dir;
    const int startLevel = 2;
    auto game = apptest::returningPlayer(dir.path, startLevel, [&](Game& g) {
        backend::InProcessTransport& t = g.backend().transport();
        t.setTimeout(1.5);  // a reply that never comes fails in 1.5 s of real time
        t.seedFaults(7);
        row.inject(t);
    });
    std::ostringstream out;
    Autoplay bot(game->engine(), row.levels, out);
    GameManager* gm = nullptr;
    int highest = -1;
    bool toastSeen = false;
    const auto realLimit = Clock::now() + std::chrono::minutes(4);
    // Each frame: the level never goes back, and the toast is noted.
    auto watch = [&] {
        gm = GameManager::Instance;
        if (!gm) return;
        const int level = gm->LevelReached();
        EXPECT_GE(level, highest) << "the device lost a level";
        highest = std::max(highest, level);
        if (auto* n = NotificationHandler::Instance; n && n->text && n->isShowing)
            toastSeen = toastSeen || (*row.toast && n->text->text.find(row.toast) != std::string::npos);
    };
    while (!bot.finished() && Clock::now() < realLimit) {
        frame(*game);
        bot.tick();
        watch();
    }
    ASSERT_TRUE(bot.finished()) << "the bot played " << bot.levelsPlayed() << " levels in 4 minutes\n" << out.str();
    ASSERT_EQ(bot.exitCode(), 0) << bot.reason() << "\n" << out.str();
    EXPECT_GE(highest, startLevel + 1) << out.str();
    if (*row.toast) {
        EXPECT_TRUE(toastSeen) << "the toast never said \"" << row.toast << "\"";
    }

    // The player leaves the last level for the home screen, the fault still
    // on, and starts no other: no later change carries the progress.
    Autoplay home(game->engine(), 100, out);
    home.leadingButtons.erase(std::find(home.leadingButtons.begin(), home.leadingButtons.end(), "PlayLevelBtn"));
    for (const double until = game->engine().time() + 30; game->engine().time() < until && Clock::now() < realLimit;) {
        frame(*game);
        home.tick();
        watch();
    }
    // The faults stop: the back-end takes the device's progress within the run.
    backend::InProcessTransport& t = game->backend().transport();
    t.clearFaults();
    t.setLatency(0);
    const double caughtUpBy = game->engine().time() + 120;
    while (backendLevel(*game) != gm->LevelReached() && game->engine().time() < caughtUpBy &&
           Clock::now() < realLimit + std::chrono::minutes(1)) {
        frame(*game);
        watch();
    }
    EXPECT_EQ(backendLevel(*game), gm->LevelReached()) << "the back-end did not catch up\n" << out.str();
    EXPECT_EQ(gm->LevelReached(), highest);
    game.reset();
}

const FaultRow kRows[] = {
    {"LoginFailsOnce", [](auto& t) { t.setFault("LoginWithAndroidDeviceId", backend::Fault::error(1123, 1)); }, 2,
     "Login failed"},
    {"LoginFailsThreeTimes", [](auto& t) { t.setFault("LoginWithAndroidDeviceId", backend::Fault::error(1123, 3)); },
     2, "Login failed"},
    {"LoginReplyDropped", [](auto& t) { t.setFault("LoginWithAndroidDeviceId", backend::Fault::dropReply(1)); }, 2,
     "Login failed"},
    {"EveryApiFailsThirtyPercent", [](auto& t) { t.setFault("*", backend::Fault::error(1123).sometimes(0.3)); }, 3},
    {"ThirtyPercentOfRepliesDropped", [](auto& t) { t.setFault("*", backend::Fault::dropReply().sometimes(0.3)); }, 2},
    {"TwoSecondsOfLatency", [](auto& t) { t.setLatency(2); }, 2},
    {"ProgressUploadAlwaysFails", [](auto& t) { t.setFault("UpdateUserData", backend::Fault::error(1123)); }, 2},
    {"OpponentSearchFails", [](auto& t) { t.setFault("ExecuteLegacyFunction", backend::Fault::error(1123)); }, 2},
};

INSTANTIATE_TEST_SUITE_P(Rows, FaultTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FaultRow>& info) { return std::string(info.param.name); });

}  // namespace
