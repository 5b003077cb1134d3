// mirevale: runs the game on this machine's headless engine, in real time,
// reading console commands from the terminal between frames; or, with
// --autoplay N, lets a player bot play N levels.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "app/Autoplay.h"
#include "app/Console.h"
#include "app/Game.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Http.h"
#include "platform/backend/Embedded.h"
#include "platform/engine/Log.h"

namespace {

void usage() {
    std::cout << "usage: mirevale [--data DIR] [--seed N] [--fast] [--offline] [--autoplay N] [--verbose] [--developer]\n"
                 "  --data DIR     the player's data folder (default $XDG_DATA_HOME/mirevale)\n"
                 "  --seed N       fixes every random draw\n"
                 "  --fast         game time runs as fast as the machine allows\n"
                 "  --offline      the device reports no network\n"
                 "  --autoplay N   a bot plays N levels, printing a line per level\n"
                 "  --verbose      print the game's log\n"
                 "  --developer    show the developer panels (the back-end test panel) and act on the debug keys\n"
                 "Without --autoplay, commands are read from the terminal; type help.\n";
}

bool readLine(std::string& line, bool& eof, int timeoutMs) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int r = poll(&p, 1, timeoutMs);
    if (r <= 0) return false;
    if (!std::getline(std::cin, line)) {
        eof = true;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    GameOptions options;
    int autoplay = 0;
    bool fast = false, verbose = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        try {
            if (a == "--data") options.dataFolder = next();
            else if (a == "--seed") options.seed = std::stoull(next()), options.seeded = true;
            else if (a == "--autoplay") autoplay = std::stoi(next());
            else if (a == "--fast") fast = true;
            else if (a == "--offline") options.offline = true;
            else if (a == "--verbose") verbose = true;
            else if (a == "--developer") options.developer = true;
            else if (a == "--help" || a == "-h") {
                usage();
                return 0;
            } else {
                std::cerr << "unknown option " << a << "\n";
                usage();
                return 2;
            }
        } catch (const std::exception&) {
            std::cerr << a << " needs a number\n";
            return 2;
        }
    }
    if (options.dataFolder.empty()) options.dataFolder = defaultDataFolder();
    options.fast = fast;

    try {
        // The game's diagnostics go to a file in the data folder, so they do not
        // mix with the console; --verbose prints them instead.
        std::filesystem::create_directories(options.dataFolder);
        std::ofstream logFile;
        if (!verbose) {
            logFile.open(std::filesystem::path(options.dataFolder) / "mirevale.log", std::ios::app);
            engine::Log::setSink([&logFile](engine::LogLevel level, const std::string& line) {
                const char* tag = level == engine::LogLevel::Error ? "error: " : level == engine::LogLevel::Warning ? "warning: " : "";
                // Each line reaches the file as it is written: a kill loses none.
                logFile << tag << line << '\n' << std::flush;
            });
        }
        struct SinkReset {
            ~SinkReset() { engine::Log::setSink(nullptr); }
        } sinkReset;
        Game game(options);
        // Game time drives the device clock when it runs faster than real time,
        // from the back-end's time, so both keep one time line.
        if (fast)
            engine::DeviceClock::set(game.backend().server().clock().now(),
                                     static_cast<int>(engine::DeviceClock::nowLocal().seconds - engine::DeviceClock::nowUtc().seconds));
        if (verbose) engine::Log::setEnabled(true);
        game.start();
        engine::Engine& eng = game.engine();
        const float frame = 1.0f / 60.0f;
        auto pace = [&](std::chrono::steady_clock::time_point& next) {
            if (fast) {
                // Game time races ahead, but work on other threads (back-end
                // replies, downloads) still takes real time: let it finish so
                // a run plays the same at any machine speed.
                game.backend().transport().waitIdle();
                for (int i = 0; i < 30000 && engine::HttpRequest::workersRunning() > 0; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return;
            }
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        };
        auto clock = std::chrono::steady_clock::now();

        if (autoplay > 0) {
            Autoplay bot(eng, autoplay, std::cout);
            while (!bot.finished() && !eng.quitRequested()) {
                eng.step(frame);
                bot.tick();
                pace(clock);
            }
            if (bot.exitCode() != 0) std::cerr << "autoplay stopped: " << bot.reason() << "\n";
            return bot.exitCode();
        }

        Console console(eng, options.developer);
        std::cout << "Mirevale. Type help for the commands.\n" << std::flush;
        double waitLeft = 0;
        bool eof = false;
        while (!eng.quitRequested()) {
            if (eof) break;
            if (waitLeft > 0) {
                // A wait lasts exactly as long as asked: whole frames, then the rest.
                while (waitLeft > 1e-9 && !eng.quitRequested()) {
                    const float dt = waitLeft < frame ? static_cast<float>(waitLeft) : frame;
                    eng.step(dt);
                    waitLeft -= dt;
                    pace(clock);
                }
                waitLeft = 0;
                continue;
            }
            std::string line;
            if (readLine(line, eof, fast ? 0 : 1)) {
                Console::Result r = console.execute(line);
                std::cout << r.output << std::flush;
                if (r.quit) break;
                waitLeft = r.waitSeconds;
                if (waitLeft > 0) continue;  // the wait is the frames that follow
            }
            eng.step(frame);
            pace(clock);
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "mirevale: " << e.what() << "\n";
        return 1;
    }
}
