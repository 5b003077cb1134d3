#pragma once
// A back-end over a temporary data folder, with helpers that collect one
// reply and pump the main queue until it has come.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

#include "platform/backend/Embedded.h"
#include "platform/engine/MainQueue.h"
#include "server/RankingsFunctions.h"
#include "server/RoundClaims.h"

namespace backendtest {

template <class R>
struct Reply {
    std::optional<R> value;
    std::optional<backend::Error> error;
    int calls = 0;
    bool done() const { return calls > 0; }
    auto ok() {
        return [this](const R& v) {
            value = v;
            ++calls;
        };
    }
    auto fail() {
        return [this](const backend::Error& e) {
            error = e;
            ++calls;
        };
    }
};

inline const char* kTestSeed = R"({
  "titleData": {"pvpArenaKey": {"a": 1}, "motd": "hello"},
  "primaryCatalog": "Main",
  "catalogs": {"Main": [
     {"ItemId": "Hint", "ItemClass": "Booster", "DisplayName": "Hint", "VirtualCurrencyPrices": {"CO": 50},
      "ConsumableUsageCount": 1},
     {"ItemId": "Crown", "ItemClass": "Badge", "DisplayName": "Crown"}]},
  "stores": {"Main": [{"StoreId": "Shop", "Items": [{"ItemId": "Hint", "VirtualCurrencyPrices": {"CO": 40}}]}]},
  "currencies": {"CO": {"initial": 200}, "HT": {"initial": 3},
                 "LF": {"initial": 5, "rechargeSeconds": 60, "rechargeMax": 5}}
})";

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / (std::string("mirevale-backend-") + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
        seedPath_ = (dir_ / "seed.json").string();
        std::ofstream(seedPath_) << kTestSeed;
        open();
    }
    void TearDown() override {
        backend_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    server::ServerConfig config() const {
        auto cfg = server::ServerConfig::inDataFolder(dir_.string());
        cfg.seedFiles = {seedPath_};
        cfg.passwordIterations = 1000;  // fast in tests; the default is far higher
        return cfg;
    }
    void open() {
        backend_ = std::make_unique<backend::EmbeddedBackend>(queue_, config());
        backend_->transport().setTimeout(0.2);
    }
    void reopen() {
        backend_.reset();
        open();
    }

    backend::Client& client() { return backend_->client(); }
    server::Server& srv() { return backend_->server(); }
    backend::InProcessTransport& transport() { return backend_->transport(); }

    // Drains the main queue until `done` holds (or a few seconds pass).
    template <class Pred>
    bool pumpUntil(Pred done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (queue_.drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    template <class R>
    Reply<R>& wait(Reply<R>& r) {
        EXPECT_TRUE(pumpUntil([&] { return r.done(); })) << "no reply arrived";
        return r;
    }

    backend::LoginResult loginCustom(const std::string& id, bool create = true) {
        Reply<backend::LoginResult> r;
        backend::LoginWithCustomIdRequest req;
        req.customId = id;
        req.createAccount = create;
        client().loginWithCustomId(req, r.ok(), r.fail());
        wait(r);
        EXPECT_TRUE(r.value) << (r.error ? r.error->report() : "");
        return r.value.value_or(backend::LoginResult{});
    }

    // The reply of a server function, expected to come; one without a result
    // is a refusal. A legacy call without arguments sends none.
    backend::FunctionReply callEntity(const std::string& name, engine::Json args = engine::Json::object()) {
        backend::ExecuteEntityFunctionRequest req;
        req.functionName = name;
        req.functionParameter = std::move(args);
        return functionReply([&](auto ok, auto fail) { client().executeEntityFunction(req, ok, fail); });
    }
    backend::FunctionReply callLegacy(const std::string& name, std::optional<engine::Json> args = std::nullopt) {
        backend::ExecuteLegacyFunctionRequest req;
        req.functionName = name;
        req.functionParameter = std::move(args);
        return functionReply([&](auto ok, auto fail) { client().executeLegacyFunction(req, ok, fail); });
    }
    template <class Send>
    backend::FunctionReply functionReply(Send send) {
        Reply<backend::FunctionReply> r;
        send(r.ok(), r.fail());
        wait(r);
        EXPECT_TRUE(r.value) << (r.error ? r.error->report() : "");
        return r.value.value_or(backend::FunctionReply{});
    }

    // A round of the logged-in player's that the server knows of: the
    // opponent search's "SetPVPData" against a rated rival of the title seed,
    // then the time a level takes. Claims of a round (stars, steps, a level)
    // need one.
    void playRound() {
        if (!srv().hasFunction("SetPVPData")) server::registerRankingsFunctions(srv());
        const std::string me = client().playerId();
        const std::string rival = srv().withStore([&](server::Store& s) {
            for (const auto& e : s.leaderboard(server::kMasterRatingBoard, 0, 10))
                if (e.playerId != me) return e.playerId;
            return std::string();
        });
        ASSERT_FALSE(rival.empty()) << "no rival on the rating board";
        ASSERT_TRUE(callEntity("SetPVPData", engine::Json{{"lastOpponentPlayfabID", rival}}).hasResult());
        srv().clock().advance(server::kRoundSecondsAtLeast);
    }

    engine::MainQueue queue_;
    std::filesystem::path dir_;
    std::string seedPath_;
    std::unique_ptr<backend::EmbeddedBackend> backend_;
};

}  // namespace backendtest
