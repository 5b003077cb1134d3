#include <gtest/gtest.h>

#include <filesystem>

#include "ProgressFixture.h"
#include "game/play/GameManager.h"
#include "platform/device/SecureStorage.h"

using namespace sessiontest;
using namespace progresstest;
using engine::PlayerPrefs;

namespace {

// One start of the game on a phone: the back-end session and the game state
// over the phone's data folder, the back-end keeping its database in the
// same folder (as the embedded default does).
struct Start {
    explicit Start(const std::string& folder) {
        auto cfg = server::ServerConfig::inDataFolder(folder);
        cfg.passwordIterations = 1000;
        srv = std::make_shared<server::Server>(cfg);
        server::registerSessionFunctions(*srv);
        device = std::make_unique<Device>(srv, folder);
        device->install();
        device->engine.build([](engine::Scene& s) { s.CreateObject("GameManager")->AddComponent<GameManager>(); });
        device->session->SessionManagement();
    }
    ~Start() { device.reset(); }
    PlayFabManager& session() { return *device->session; }
    bool settled() {
        return device->settle([&] {
            return !session().PlayFabUserId.empty() && session().currentMember.MemberPersonalData.has_value() &&
                   !PlayerPrefs::HasKey(PlayFabManager::kUploadPending);
        });
    }
    // The member record as the back-end holds it (a new account's goes up
    // after the login reply, so the device's own copy comes first).
    bool memberStored() {
        std::string id = session().PlayFabUserId;
        return srv->withStore([&](server::Store& st) {
            return st.getData(id, server::DataSpace::ReadOnly, {"PlayerData"}).count("PlayerData") > 0;
        });
    }
    std::optional<UserGameData> storedProgress() {
        std::string id = session().PlayFabUserId;
        return srv->withStore([&](server::Store& st) -> std::optional<UserGameData> {
            auto data = st.getData(id, server::DataSpace::User, {"GameData"});
            if (!data.count("GameData")) return std::nullopt;
            return engine::fromJsonText<UserGameData>(data["GameData"].value);
        });
    }
    std::shared_ptr<server::Server> srv;
    std::unique_ptr<Device> device;
};

class EndToEndTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        folder = (std::filesystem::temp_directory_path() / ("mv-progress-" + device::randomHex(6))).string();
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        PlatformTest::TearDown();
    }
    std::string folder;
};

TEST_F(EndToEndTest, SignedOutDeviceLogsBackIntoItsAccountAndReadsItsProgress) {
    std::string account;
    {
        // A fresh device: a new account with its member record; nothing is played.
        Start s(folder);
        ASSERT_TRUE(s.settled());
        ASSERT_TRUE(s.device->settle([&] { return s.memberStored(); }));
        account = s.session().PlayFabUserId;
        EXPECT_EQ(s.session().currentMember.GetLevelInt(), 1);
        EXPECT_FALSE(s.storedProgress());  // a new account reads and uploads nothing yet
        s.session().signOut();
        EXPECT_FALSE(PlayerPrefs::HasKey("Login_Type"));
    }
    {
        // The same data folder again: the device id opens the same account, whose
        // member record comes back; it never uploaded progress, so the device's goes up now.
        Start s(folder);
        ASSERT_TRUE(s.settled());
        EXPECT_EQ(s.session().PlayFabUserId, account);
        EXPECT_EQ(s.session().currentMember.GetLevelInt(), 1);
        EXPECT_EQ(s.session().currentMember.MemberPersonalData->RequiredExperience, 64);
        EXPECT_TRUE(s.session().currentMember.getChatEnabled());
        ASSERT_TRUE(s.device->settle([&] { return s.storedProgress().has_value(); }));
        auto first = s.storedProgress();
        EXPECT_EQ(first->Coin, 200);
        EXPECT_EQ(first->Hint, 3);
        EXPECT_EQ(first->Lifes, 5);

        // Progress made on this start is saved, then the player signs out.
        GameManager::Instance->LevelReached(4);
        GameManager::TotalCoin(350);
        GameManager::Instance->SaveUserData();
        ASSERT_TRUE(s.device->settle([&] { return s.storedProgress() && s.storedProgress()->Coin == 350; }));
        s.session().signOut();
        EXPECT_EQ(GameManager::TotalCoin(), 200);  // the device store is wiped
    }
    {
        Start s(folder);
        ASSERT_TRUE(s.settled());
        EXPECT_EQ(s.session().PlayFabUserId, account);
        ASSERT_TRUE(s.device->settle([&] { return GameManager::TotalCoin() == 350; }));
        EXPECT_EQ(GameManager::Instance->LevelReached(), 4);
    }
}

}  // namespace
