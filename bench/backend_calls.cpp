// Round trips through the in-process back-end with no simulated latency: a
// small player-data read and a small server function. Each call is timed from
// the request to its callback on the main thread; p50 and p99 (microseconds)
// over 10,000 calls are reported as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/backend/Embedded.h"
#include "server/Store.h"

namespace {

using Clock = std::chrono::steady_clock;
// Sets both the fixed iteration count of the two small-call benchmarks and the capacity reserved
// for their samples, so the two stay in step.
constexpr int kCalls = 10000;

// The queue is declared before the back-end, so it is destroyed after it.
struct Rig {
    engine::MainQueue queue;
    std::filesystem::path dir;
    std::unique_ptr<backend::EmbeddedBackend> be;

    Rig() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / (std::string("mirevale-bench-") + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        auto cfg = server::ServerConfig::inDataFolder(dir.string());
        cfg.passwordIterations = 1000;
        be = std::make_unique<backend::EmbeddedBackend>(queue, cfg);
        // Costs one store read and a one-entry reply. The rig itself never writes Stars, and an
        // absent key is answered with "0".
        be->server().registerFunction("GetStars", [](server::FunctionContext& ctx, const engine::Json&) {
            auto d = ctx.store.getData(ctx.playerId, server::DataSpace::ReadOnly, {"Stars"});
            return server::FunctionResult::json({{"Stars", d.count("Stars") ? d["Stars"].value : "0"}});
        });
        bool done = false;
        be->client().loginWithCustomId({"bench", true, ""}, [&](const backend::LoginResult&) { done = true; }, nullptr);
        pumpUntil(done);
        // Still true from the login; without the reset the next pumpUntil would return before the
        // update had been answered.
        done = false;
        backend::UpdateUserDataRequest up;
        up.data = {{"GameData", R"({"LevelReached":12,"Coin":340})"}};
        be->client().updateUserData(up, [&](const backend::UpdateUserDataResult&) { done = true; }, nullptr);
        pumpUntil(done);
    }
    // The back-end goes first, so its folder is no longer in use when it is removed. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    ~Rig() {
        be.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Callbacks run inside drain() on this thread, so a plain bool taken by reference is enough.
    // The loop spins without sleeping, which keeps timer granularity out of the samples.
    void pumpUntil(const bool& done) {
        while (!done) queue.drain();
    }
};

// Sorts the samples in place and picks by rank: of 10,000 samples p50 is index 5000 and p99 index
// 9900. Needs at least one sample.
void report(benchmark::State& state, std::vector<double>& us) {
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * us.size()))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["calls"] = static_cast<double>(us.size());
}

// issue must start one call and have done set on success and on error alike, or the wait never
// ends. The flag outlives the call because pumpUntil returns only once it is set.
template <class Issue>
void roundTrips(benchmark::State& state, Issue issue) {
    Rig rig;
    std::vector<double> us;
    us.reserve(kCalls);
    for (auto _ : state) {
        bool done = false;
        auto t0 = Clock::now();
        issue(rig.be->client(), done);
        rig.pumpUntil(done);
        // The clock is read before push_back runs, so storing the sample is not part of it.
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    report(state, us);
}

// Reads back the GameData entry that the Rig constructor stored.
void BM_PlayerDataRead(benchmark::State& state) {
    roundTrips(state, [](backend::Client& c, bool& done) {
        c.getUserData({"", {"GameData"}}, [&](const backend::GetUserDataResult&) { done = true; },
                      [&](const backend::Error&) { done = true; });
    });
}

void BM_ServerFunction(benchmark::State& state) {
    roundTrips(state, [](backend::Client& c, bool& done) {
        c.executeEntityFunction({"GetStars", std::nullopt, false}, [&](const backend::FunctionReply&) { done = true; },
                                [&](const backend::Error&) { done = true; });
    });
}

// The opponent search's read: 100 entries around the player, with profiles,
// on a board of state.range(0) rated players; the player sits near the bottom,
// where a read that counted or skipped rows would pay the most.
void BM_LeaderboardAroundPlayer(benchmark::State& state) {
    Rig rig;
    const int players = static_cast<int>(state.range(0));
    rig.be->server().withStore([&](server::Store& s) {
        // The fixed seed gives the same ratings on every run. They span 0 to 2999, so on a board
        // of 100,000 about 100 players fall below the 3 given to the caller.
        std::mt19937 rng(7);
        for (int i = 0; i < players; ++i) {
            const std::string id = s.createPlayer().playerId;
            s.setDisplayName(id, "P" + std::to_string(i));
            s.setStatistic(id, "ArenaMMR", static_cast<int>(rng() % 3000));
        }
        s.setStatistic(rig.be->client().playerId(), "ArenaMMR", 3);
        return 0;
    });
    std::vector<double> us;
    for (auto _ : state) {
        bool done = false;
        auto t0 = Clock::now();
        backend::GetLeaderboardAroundPlayerRequest req;
        req.statisticName = "ArenaMMR";
        req.maxResultsCount = 100;
        req.profileConstraints = backend::ProfileConstraints{true, true, true, true};
        rig.be->client().getLeaderboardAroundPlayer(req, [&](const backend::GetLeaderboardAroundPlayerResult&) { done = true; },
                                                    [&](const backend::Error&) { done = true; });
        rig.pumpUntil(done);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    report(state, us);
}

}  // namespace

// The fixed count keeps the library from rerunning the function to find one, which would rebuild
// the board each time. With 1,000 samples p99 is index 990, so ten samples lie at or above it.
BENCHMARK(BM_LeaderboardAroundPlayer)->Arg(1000)->Arg(100000)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerDataRead)->Iterations(kCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServerFunction)->Iterations(kCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
