// Unpacking one sample level pack from memory, against `unzip -q` of the same
// archive in the same run. Each pass starts from an empty level root; the
// removal of the previous pass is not timed. The last line gives the ratio
// (goal: the pack extractor at least as fast as unzip).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "game/levels/PackExtractor.h"

// POSIX leaves this declaration to the program; posix_spawnp below passes it on so the child
// inherits the full environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

const fs::path& packFile() {
    static const fs::path p = fs::path(MIREVALE_PACK_DIR) / "pack1.zip";
    return p;
}

// Read once and shared by both benchmarks, so disk reads stay out of the extractor's timing. A
// pack that cannot be opened gives an empty string, which both benchmarks take as the signal to
// skip.
const std::string& packBytes() {
    static const std::string bytes = [] {
        std::ifstream in(packFile(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    return bytes;
}

// The process id keeps concurrent runs apart, and the tag keeps the two benchmarks apart. Only a
// leftover folder is removed here; the caller creates the new one.
fs::path scratch(const char* tag) {
    fs::path p = fs::temp_directory_path() / (std::string("mirevale-bench-") + tag + "-" + std::to_string(getpid()));
    fs::remove_all(p);
    return p;
}

void BM_PackExtractorFromMemory(benchmark::State& state) {
    const std::string& bytes = packBytes();
    if (bytes.empty()) {
        state.SkipWithError("no sample pack; build the level_packs target");
        return;
    }
    const fs::path base = scratch("own");
    const fs::path root = base / "AllLevels" / "Resources";
    for (auto _ : state) {
        // Clearing and recreating the root happens with the clock stopped, so each timed pass
        // writes into an empty folder.
        state.PauseTiming();
        fs::remove_all(base);
        fs::create_directories(root);
        state.ResumeTiming();
        const PackResult r = PackExtractor::ExtractFromMemory(bytes.data(), bytes.size(), root);
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            break;
        }
    }
    // Throughput counts the bytes of the archive, not the unpacked size, and BM_UnzipCommand
    // counts the same way, so the two rates can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    fs::remove_all(base);
}

// The timed part spans starting the process, unpacking and waiting for its exit, so process
// start-up counts towards unzip's time.
void BM_UnzipCommand(benchmark::State& state) {
    if (packBytes().empty()) {
        state.SkipWithError("no sample pack; build the level_packs target");
        return;
    }
    const fs::path base = scratch("unzip");
    const fs::path root = base / "AllLevels" / "Resources";
    const std::string file = packFile().string(), target = root.string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(base);
        fs::create_directories(root);
        state.ResumeTiming();
        // With -o unzip overwrites without asking, so it cannot stall on a prompt. The pointers
        // stay valid because both strings outlive the loop.
        const char* argv[] = {"unzip", "-q", "-o", file.c_str(), "-d", target.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "unzip", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
            state.SkipWithError("cannot start unzip");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // WEXITSTATUS has a meaning only after a normal exit, hence the order. Any non-zero status
        // ends the benchmark, including the one unzip uses for mere warnings.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("unzip failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packBytes().size()));
    fs::remove_all(base);
}

// Wall time is needed because the child's work does not show in this process's CPU time.
// UseRealTime also appends "/real_time" to the benchmark names, which Finalize looks up.
BENCHMARK(BM_PackExtractorFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnzipCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the usual table, then unzip's time over ours.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Failed runs and aggregates such as means are left out. With repetitions, the last one
    // replaces the earlier ones under the same name.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    // The ratio appears only if both benchmarks left a time, so a filtered or skipped one drops
    // the line. For example, 3 ms for the extractor and 6 ms for unzip print 2.00; above 1 the
    // extractor is faster.
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto own = times_.find("BM_PackExtractorFromMemory/real_time");
        const auto unzip = times_.find("BM_UnzipCommand/real_time");
        if (own != times_.end() && unzip != times_.end() && own->second > 0)
            std::printf("pack extractor %.3f ms, unzip -q %.3f ms, unzip / extractor = %.2f\n", own->second,
                        unzip->second, unzip->second / own->second);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
