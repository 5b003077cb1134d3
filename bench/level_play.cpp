// Wall time of whole levels of the sample catalogue, played by the autoplay
// bot on the assembled scene with the embedded back-end, as
// `mirevale --autoplay N --fast` runs them: a duel level (level 2) and a
// hidden-object level (level 5), each from the returning player's home screen
// (the press on play) to its win screen; and the start-up of a returning
// player to the home screen. Each level also reports its frames, its game
// time, the disk syncs (fsync/fdatasync) made while it ran and its back-end
// round trips (MIREVALE_BENCH_TRACE=1 lists them).
//
// The player's folders are made once per run: a fresh player wins levels 1 to
// 4 with the bot, and the folder is copied at home before level 2 and before
// level 5. Each iteration starts from a fresh copy (not timed).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/Autoplay.h"
#include "app/Console.h"
#include "app/Game.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "platform/backend/Embedded.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Http.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"

namespace fs = std::filesystem;

// Disk syncs of this process, counted on their way to the C library (SQLite
// reaches them through the dynamic linker, so these definitions win).
namespace {
std::atomic<long> g_syncs{0};
template <class F>
F realCall(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" int fdatasync(int fd) {
    static auto real = realCall<int (*)(int)>("fdatasync");
    g_syncs.fetch_add(1, std::memory_order_relaxed);
    return real(fd);
}
extern "C" int fsync(int fd) {
    static auto real = realCall<int (*)(int)>("fsync");
    g_syncs.fetch_add(1, std::memory_order_relaxed);
    return real(fd);
}

namespace {

fs::path freshFolder(const char* stem) {
    std::string t = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (!mkdtemp(t.data())) throw std::runtime_error("cannot create a temporary folder");
    return t;
}

// One run of the game over a data folder, stepped as --fast steps it: before
// each frame the back-end and the downloads on worker threads finish.
struct Run {
    std::unique_ptr<Game> game;
    std::unique_ptr<Autoplay> bot;
    std::ostringstream botLines;
    long frames = 0;
    // Wall time spent outside the game's frames: the bot's looks and presses
    // and the checks of what the screen shows.
    std::chrono::nanoseconds lookTime{0};

    std::ofstream log;

    // As the program starts without --verbose: the log goes to a file in the
    // data folder, each line flushed.
    explicit Run(const fs::path& folder) : log(folder / "mirevale.log", std::ios::app) {
        engine::Log::setSink([this](engine::LogLevel, const std::string& line) { log << line << '\n' << std::flush; });
        GameOptions o;
        o.dataFolder = folder.string();
        o.seeded = true;
        o.seed = 1;
        o.fast = true;
        game = std::make_unique<Game>(o);
        engine::DeviceClock::set(game->backend().server().clock().now());
        game->start();
    }
    ~Run() {
        game.reset();
        engine::Log::setSink(nullptr);
    }
    engine::Engine& eng() { return game->engine(); }
    void frame() {
        game->backend().transport().waitIdle();
        for (int i = 0; i < 30000 && engine::HttpRequest::workersRunning() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        eng().step(1.0f / 60.0f);
        ++frames;
    }
    void play(int levels) { bot = std::make_unique<Autoplay>(eng(), levels, botLines); }
    // Steps (and ticks the bot, if one plays) until done() holds; false after
    // `seconds` of game time.
    template <class Done>
    bool until(Done done, double seconds = 600) {
        auto look = [&] {
            const auto start = std::chrono::steady_clock::now();
            // Checked before the bot acts on the new frame, which may leave
            // the state looked for at once (it presses play as home shows).
            const bool reached = done();
            if (!reached && bot) bot->tick();
            lookTime += std::chrono::steady_clock::now() - start;
            return reached;
        };
        if (look()) return true;
        for (long n = 0; n < static_cast<long>(seconds * 60); ++n) {
            frame();
            if (look()) return true;
        }
        return false;
    }
};

// The home screen shows: its play button can be pressed.
bool atHome(engine::Engine& e) {
    engine::GameObject* g = e.scene().Find("PlayLevelBtn");
    if (!g || !g->activeInHierarchy() || !isVisible(g) || coveredBy(g)) return false;
    auto* b = g->GetComponent<engine::Button>();
    return b && b->isActiveAndEnabled() && b->IsInteractable();
}

bool winShows() {
    auto* gm = GameManager::Instance;
    GamePlayManager* gpm = gm ? gm->activeGamePlayManager() : nullptr;
    return gpm && gpm->WinScreen && gpm->WinScreen->activeInHierarchy();
}

// The returning player's folders: at home before level 2 (a duel) and before
// level 5 (hidden objects).
struct Snapshots {
    fs::path beforeDuel, beforeHidden;
    Snapshots() {
        fs::path play = freshFolder("mv-bench-play");
        beforeDuel = freshFolder("mv-bench-duel");
        beforeHidden = freshFolder("mv-bench-hidden");
        {
            Run run(play);
            auto homeAfter = [&](int levels) {
                run.play(levels);
                if (!run.until([&] { return run.bot->finished(); }) || run.bot->exitCode() != 0)
                    throw std::runtime_error("the bot did not win: " + run.bot->reason() + "\n" + run.botLines.str());
                run.bot.reset();
                // The bot presses on through the end screens to the home screen.
                run.play(1);
                if (!run.until([&] { return atHome(run.eng()); }))
                    throw std::runtime_error("no home screen after the win:\n" + Console(run.eng()).look());
                run.bot.reset();
            };
            homeAfter(1);
            run.game.reset();  // closes the stores; reopened below
            fs::copy(play, beforeDuel, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        {
            Run run(play);
            if (!run.until([&] { return atHome(run.eng()); })) throw std::runtime_error("no home screen at start");
            run.play(3);
            if (!run.until([&] { return run.bot->finished(); }) || run.bot->exitCode() != 0)
                throw std::runtime_error("the bot did not win: " + run.bot->reason());
            run.bot.reset();
            run.play(1);
            if (!run.until([&] { return atHome(run.eng()); })) throw std::runtime_error("no home screen");
            run.bot.reset();
            run.game.reset();
            fs::copy(play, beforeHidden, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        std::error_code ec;
        fs::remove_all(play, ec);
    }
    ~Snapshots() {
        std::error_code ec;
        fs::remove_all(beforeDuel, ec);
        fs::remove_all(beforeHidden, ec);
    }
};

Snapshots& snapshots() {
    static Snapshots s;
    return s;
}

struct Copy {
    fs::path path;
    explicit Copy(const fs::path& from) : path(freshFolder("mv-bench-run")) {
        fs::copy(from, path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    ~Copy() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// From the home screen's play button to the win screen, one level per iteration.
void playLevel(benchmark::State& state, const fs::path& snapshot) {
    long frames = 0, syncs = 0, calls = 0;
    double lookNs = 0;
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<Copy>(snapshot);
        auto run = std::make_unique<Run>(copy->path);
        if (!run->until([&] { return atHome(run->eng()); })) {
            state.SkipWithError("no home screen");
            break;
        }
        run->play(1);
        const long frames0 = run->frames, syncs0 = g_syncs.load();
        const auto look0 = run->lookTime;
        const std::size_t calls0 = run->game->backend().transport().sentRequests().size();
        const double time0 = run->eng().time();
        state.ResumeTiming();
        const bool won = run->until(winShows);
        state.PauseTiming();
        if (!won) {
            state.SkipWithError("the level was not won");
            break;
        }
        frames += run->frames - frames0;
        lookNs += static_cast<double>((run->lookTime - look0).count());
        syncs += g_syncs.load() - syncs0;
        const auto sent = run->game->backend().transport().sentRequests();
        calls += static_cast<long>(sent.size() - calls0);
        if (std::getenv("MIREVALE_BENCH_TRACE"))
            for (std::size_t i = calls0; i < sent.size(); ++i)
                std::cerr << "call " << sent[i].api << " " << sent[i].functionName << "\n";
        gameSeconds += run->eng().time() - time0;
        run.reset();
        copy.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["frames"] = static_cast<double>(frames) / n;
        state.counters["look_ms"] = lookNs / 1e6 / n;
        state.counters["game_s"] = gameSeconds / n;
        state.counters["syncs"] = static_cast<double>(syncs) / n;
        state.counters["backend_calls"] = static_cast<double>(calls) / n;
    }
}

void BM_DuelLevel(benchmark::State& state) { playLevel(state, snapshots().beforeDuel); }
void BM_HiddenObjectLevel(benchmark::State& state) { playLevel(state, snapshots().beforeHidden); }

// A returning player's start: the game and its back-end made over the data
// folder, the scene built, frames until the home screen shows.
void BM_StartToHome(benchmark::State& state) {
    long frames = 0, syncs = 0;
    double lookNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<Copy>(snapshots().beforeDuel);
        const long syncs0 = g_syncs.load();
        state.ResumeTiming();
        auto run = std::make_unique<Run>(copy->path);
        const bool home = run->until([&] { return atHome(run->eng()); });
        state.PauseTiming();
        if (!home) {
            state.SkipWithError("no home screen");
            break;
        }
        frames += run->frames;
        lookNs += static_cast<double>(run->lookTime.count());
        syncs += g_syncs.load() - syncs0;
        run.reset();
        copy.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["frames"] = static_cast<double>(frames) / n;
        state.counters["look_ms"] = lookNs / 1e6 / n;
        state.counters["syncs"] = static_cast<double>(syncs) / n;
    }
}

BENCHMARK(BM_DuelLevel)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_HiddenObjectLevel)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartToHome)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
