// Cost of one engine frame per active component (an Update, a running routine
// and a repeating named call on each), against a bare loop of virtual calls
// over the same number of objects. Also counts heap allocations per frame in
// steady state, which should be zero.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/engine/Engine.h"

namespace {
std::atomic<long> g_allocations{0};
}

// Counting replacements of the global allocator; malloc/free pair up by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Busy : engine::Behaviour {
    long updates = 0, ticks = 0, resumes = 0;
    void Start() override {
        InvokeRepeating("tick", 0, 1.0 / 60.0, [this] { ++ticks; });
        StartCoroutine(Loop());
    }
    void Update() override { ++updates; }
    engine::Routine Loop() {
        for (;;) {
            co_await engine::next_frame();
            ++resumes;
        }
    }
};

struct Bare {
    virtual ~Bare() = default;
    virtual void Update() = 0;
};
struct BareImpl : Bare {
    long updates = 0;
    void Update() override { ++updates; }
};

void BM_EngineFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine e;
    e.build([n](engine::Scene& s) {
        for (int i = 0; i < n; ++i) s.CreateObject("o")->AddComponent<Busy>();
    });
    for (int i = 0; i < 5; ++i) e.step(1.0f / 60.0f);  // Start, first routine resumes, warm-up
    long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        e.step(1.0f / 60.0f);
        ++frames;
    }
    long allocs = g_allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0.0;
    state.counters["ns_per_component"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BareVirtualLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Bare>> objects;
    for (int i = 0; i < n; ++i) objects.push_back(std::make_unique<BareImpl>());
    for (auto _ : state) {
        for (auto& o : objects) o->Update();
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_component"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareVirtualLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
