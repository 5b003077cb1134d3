#pragma once
// A device (engine over its own data folder, back-end client) talking to a
// back-end server that several devices may share, with the back-end session
// installed the way the game installs it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/backend/GF_SaveLoad.h"
#include "platform/engine/Http.h"
#include "game/backend/Install.h"
#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/backend/SaveData.h"
#include "platform/backend/Client.h"
#include "platform/backend/InProcessTransport.h"
#include "platform/device/Connectivity.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/social/Social.h"
#include "server/Server.h"

namespace sessiontest {

// Member records as read-only data: the two server functions the session calls.
inline void registerMemberFunctions(server::Server& srv) {
    srv.registerFunction("UpdateUserReadOnlyData", [](server::FunctionContext& ctx, const engine::Json& args) {
        ctx.store.setData(ctx.playerId, server::DataSpace::ReadOnly, "PlayerData",
                          args.value("PlayerData", std::string()), server::Permission::Public);
        return server::FunctionResult::none();
    });
    srv.registerFunction("GetUserReadOnlyData", [](server::FunctionContext& ctx, const engine::Json&) {
        auto data = ctx.store.getData(ctx.playerId, server::DataSpace::ReadOnly, {"PlayerData"});
        if (!data.count("PlayerData")) return server::FunctionResult::none();
        return server::FunctionResult::text(data["PlayerData"].value);
    });
}

inline std::shared_ptr<server::Server> makeServer() {
    server::ServerConfig cfg;
    cfg.passwordIterations = 1000;
    auto srv = std::make_shared<server::Server>(cfg);
    registerMemberFunctions(*srv);
    return srv;
}

// One phone: its own data folder, preference store and client.
struct Device {
    explicit Device(std::shared_ptr<server::Server> srv, std::string folder = {})
        : server(std::move(srv)),
          engine(engine::EngineConfig{std::move(folder)}),
          transport(std::make_shared<backend::InProcessTransport>(*server)),
          client(std::make_unique<backend::Client>(engine.mainQueue(), transport)) {
        if (!SaveData::Instance) {
            SaveData::Current().Username.clear();
            SaveData::Current().Password.clear();
            SaveData::Current().hashOfSaveData.clear();
        }
    }
    ~Device() {
        client.reset();
        transport.reset();
    }

    void install(const engine::Settings& settings = {}) {
        engine.build([&](engine::Scene& s) { InstallBackend(s, settings); });
        session = PlayFabManager::Instance;
        ui = PlayPabUiController::Instance;
    }

    // Frames until pred holds, letting the back-end answer between frames.
    bool settle(const std::function<bool()>& pred = [] { return false; }, int frames = 120) {
        for (int i = 0; i < frames; ++i) {
            transport->waitIdle();
            // Downloads (pictures) run on worker threads: let them finish,
            // bounded in real time, so the frames count game time alone.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (engine::HttpRequest::workersRunning() > 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.step(1.0f / 60.0f);
            if (pred()) return true;
        }
        return pred();
    }

    std::vector<std::string> apis() const {
        std::vector<std::string> out;
        for (auto& r : transport->sentRequests()) out.push_back(r.api);
        return out;
    }
    bool sent(const std::string& api) const {
        for (auto& a : apis())
            if (a == api) return true;
        return false;
    }

    std::shared_ptr<server::Server> server;
    engine::Engine engine;
    std::shared_ptr<backend::InProcessTransport> transport;
    std::unique_ptr<backend::Client> client;
    PlayFabManager* session = nullptr;
    PlayPabUiController* ui = nullptr;
};

// Resets the process-wide platform stand-ins around each test.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override { resetPlatform(); }
    void TearDown() override { resetPlatform(); }
    static void resetPlatform() {
        device::Connectivity::reset();
        device::DeviceInfo::reset();
        social::Sdk::instance().reset();
    }
};

// Writes a credential file for the pair, as a successful login would.
inline void writeCredentialFile(const std::string& user, const std::string& pass) {
    SaveData& r = SaveData::Current();
    r.Username = user;
    r.Password = pass;
    r.hashOfSaveData.clear();
    ASSERT_TRUE(GF_SaveLoad::SaveProgress());
    r.Username.clear();
    r.Password.clear();
}

}  // namespace sessiontest
