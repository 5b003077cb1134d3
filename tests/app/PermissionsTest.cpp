// The device's permission prompts at start-up: the game state store asks for
// the legacy storage permission while it is not granted, the level packs ask
// for the storage permission (its answer only logged) and keep the screen
// awake. A refusal changes nothing else: the player still logs in. The
// answers are kept in the data folder, so a grant is not asked again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Game.h"
#include "game/backend/PlayFabManager.h"
#include "platform/device/Permissions.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "tests/app/GameFixture.h"

namespace {

const std::string kLegacy = "android.permission.requestLegacyExternalStorage";
const std::string kWrite = "android.permission.WRITE_EXTERNAL_STORAGE";

struct Start {
    std::vector<std::string> prompts;  // sorted
    bool loggedIn = false;
    bool keptAwake = false;
    std::string log;
};

// One start of the game on `folder`, its player answering the prompts with
// `allow`, played until the login.
Start startOn(const apptest::fs::path& folder, bool allow) {
    engine::LogCapture log;
    Game game(apptest::optionsFor(folder));
    device::Permissions::setPromptAllows(allow);
    game.start();
    Start s;
    s.loggedIn = apptest::fastUntil(
        game, [] { return PlayFabManager::Instance && !PlayFabManager::Instance->PlayFabUserId.empty(); }, 60);
    s.prompts = device::Permissions::prompts();
    std::sort(s.prompts.begin(), s.prompts.end());
    s.keptAwake = device::Display::keptAwake();
    s.log = log.all();
    return s;
}

TEST(Permissions, ARefusalIsOnlyLoggedAndAskedAgainAGrantIsKept) {
    const std::vector<std::string> both = [] {
        std::vector<std::string> v{kLegacy, kWrite};
        std::sort(v.begin(), v.end());
        return v;
    }();
    struct Case {
        const char* what;
        const char* stored;  // the data folder's answers before the first start; nullptr: none
        bool allow;
        const char* logged;
        std::vector<std::string> promptedAgain;
    } cases[] = {
        {"allowed", nullptr, true, "We have permission to access external storage!", {}},
        {"refused", nullptr, false, "Permission state: Denied", both},
        {"allowed over a file that does not read", "\x01garbage\nandroid.permission.X=Maybe\n", true,
         "We have permission to access external storage!", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        apptest::TempDir dir("mv-perm");
        if (c.stored) {
            ASSERT_TRUE(engine::Files::writeFile(dir.path / "permissions", c.stored));
        }
        const Start first = startOn(dir.path, c.allow);
        EXPECT_EQ(first.prompts, both);
        EXPECT_NE(first.log.find(c.logged), std::string::npos);
        EXPECT_TRUE(first.loggedIn) << "the answer stops nothing";
        EXPECT_TRUE(first.keptAwake);
        const std::string kept = engine::Files::readFile(dir.path / "permissions").value_or("");
        EXPECT_NE(kept.find(kWrite + (c.allow ? "=Granted" : "=Denied")), std::string::npos) << kept;
        const Start second = startOn(dir.path, c.allow);
        EXPECT_EQ(second.prompts, c.promptedAgain);
        EXPECT_TRUE(second.loggedIn);
    }
}

}  // namespace
