// Cost of one engine frame per active component (an Update, a running routine
// and a repeating named call on each), against a bare loop of virtual calls
// over the same number of objects; then each primitive on its own (Update,
// routine resume, repeating named call, tween step) beside its bare
// equivalent, with their ratio. Also counts heap allocations per frame in
// steady state, which should be zero.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <coroutine>
#include <functional>
#include <queue>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Tween.h"
#include "platform/engine/UI.h"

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

// The bare equivalent of a behaviour: a virtual Update on a small object.
// Outside the unnamed namespace and not inlined, so that the compiler cannot
// see every class of the hierarchy and turn the loop's virtual calls into a
// bare increment (which it does for a class local to this file).
namespace bare {
struct Bare {
    virtual ~Bare() = default;
    virtual void Update() = 0;
};
struct BareImpl : Bare {
    long updates = 0;
    [[gnu::noinline]] void Update() override;
};
void BareImpl::Update() { ++updates; }
}  // namespace bare

namespace {
using bare::Bare;
using bare::BareImpl;

// Heap blocks taken so far: the global allocator's and the engine's pools'.
long allocations() { return g_allocations.load() + static_cast<long>(engine::detail::blocksTaken()); }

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

void BM_EngineFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine e;
    e.build([n](engine::Scene& s) {
        for (int i = 0; i < n; ++i) s.CreateObject("o")->AddComponent<Busy>();
    });
    for (int i = 0; i < 5; ++i) e.step(1.0f / 60.0f);  // Start, first routine resumes, warm-up
    long before = allocations();
    long frames = 0;
    for (auto _ : state) {
        e.step(1.0f / 60.0f);
        ++frames;
    }
    long allocs = allocations() - before;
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


// 1,000 running tweens of every common kind (moves, scales, fades, fills,
// values, punches, jumps, paths, sequences), looping for ever, next to a few
// per-frame widgets (layout group, size fitter, recycling list) and the input
// hook. Steady-state frames must allocate nothing.
struct BenchRows : engine::RecyclingListSource {
    engine::GameObject* templ = nullptr;
    int GetNumberOfCells(engine::RecyclingList&) override { return 200; }
    float GetCellViewSize(engine::RecyclingList&, int) override { return 100; }
    engine::GameObject* GetCellView(engine::RecyclingList& list, int, int) override { return list.GetCellView(*templ); }
};

void BM_EngineFrameWithTweens(benchmark::State& state) {
    using namespace engine;
    const int n = static_cast<int>(state.range(0));
    Engine e;
    BenchRows rows;
    RecyclingList* list = nullptr;
    e.build([&](Scene& s) {
        GameObject* panel = s.CreateObject("panel");
        panel->AddComponent<VerticalLayoutGroup>()->spacing = 4;
        panel->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
        CanvasGroup* group = panel->AddComponent<CanvasGroup>();
        for (int i = 0; i < n; ++i) {
            GameObject* g = s.CreateObject("t", panel);
            Image* img = g->AddComponent<Image>();
            float d = 0.5f + float(i % 7) * 0.1f;
            switch (i % 10) {
                case 0: tween::anchorMove(g, {100, 50}, d).loops(-1, LoopType::Yoyo); break;
                case 1: tween::scale(g, 2.0f, d).ease(Ease::OutBounce).loops(-1, LoopType::Restart); break;
                case 2: tween::fill(img, 0, d).loops(-1, LoopType::Yoyo); break;
                case 3: tween::fade(static_cast<Graphic*>(img), 0.2f, d).loops(-1, LoopType::Yoyo); break;
                case 4: tween::value(0, 1, d, [img](float v) { img->color.r = v; }).loops(-1); break;
                case 5: tween::punchScale(g, {0.2f, 0.2f, 0.2f}, d).loops(-1); break;
                case 6: tween::jump(g, {5, 0, 0}, 2, 1, d).loops(-1, LoopType::Yoyo); break;
                case 7: tween::path(g, {{1, 1, 0}, {2, 0, 0}, {3, 2, 0}}, d).loops(-1, LoopType::Yoyo); break;
                case 8: tween::rotateBy(g, 360, d).ease(Ease::Linear).loops(-1, LoopType::Incremental); break;
                case 9: {
                    Sequence seq = tween::sequence();
                    seq.append(tween::localMoveX(g, 10, d)).appendInterval(0.1f).append(tween::scale(g, 0.5f, d));
                    seq.loops(-1);
                    break;
                }
            }
        }
        tween::fade(group, 0.5f, 1).loops(-1, LoopType::Yoyo);
        GameObject* view = s.CreateObject("view");
        view->transform.sizeDelta = {600, 1000};
        rows.templ = s.CreateObject("row");
        rows.templ->SetActive(false);
        list = view->AddComponent<RecyclingList>();
        list->Delegate = &rows;
    });
    list->ReloadData();
    Input::pointerDown({10, 10});
    // Warm-up: every tween has started, looped and sampled; the list has made its cells.
    for (int i = 0; i < 300; ++i) {
        e.step(1.0f / 60.0f);
        list->ScrollPosition(float(i % 50) * 37.0f);
    }
    long before = allocations();
    long frames = 0;
    for (auto _ : state) {
        e.step(1.0f / 60.0f);
        list->ScrollPosition(float(frames % 50) * 37.0f);
        ++frames;
    }
    long allocs = allocations() - before;
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0.0;
    state.counters["tweens"] = double(tween::activeCount());
    state.counters["ns_per_tween"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------------------
// Each engine primitive beside its bare equivalent in the same run. Every
// engine benchmark reports ns_per_component (the whole frame divided by the
// components, so the frame's fixed costs are included), the same figure for
// the bare loop measured just after it (bare_ns), their ratio, and the heap
// allocations per steady frame.

// Nanoseconds per element of a bare loop: runs it for about 50 ms.
template <class Loop>
double bareNsPer(int n, Loop loop) {
    using clock = std::chrono::steady_clock;
    for (int i = 0; i < 3; ++i) loop();
    long reps = 0;
    const auto start = clock::now();
    auto now = start;
    do {
        for (int i = 0; i < 16; ++i) loop();
        reps += 16;
        now = clock::now();
    } while (now - start < std::chrono::milliseconds(50));
    return std::chrono::duration<double, std::nano>(now - start).count() / double(reps) / double(n);
}

// Steps the engine in the benchmark loop and fills in the counters.
template <class Bare>
void stepFrames(benchmark::State& state, engine::Engine& e, int n, Bare bare) {
    for (int i = 0; i < 5; ++i) e.step(1.0f / 60.0f);  // Start, first resumes, warm-up
    const long before = allocations();
    long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        e.step(1.0f / 60.0f);
        ++frames;
    }
    const double engineNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(frames) /
        double(n);
    const long allocs = allocations() - before;
    const double bareNs = bareNsPer(n, bare);
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0.0;
    state.counters["ns_per_component"] = engineNs;
    state.counters["bare_ns"] = bareNs;
    state.counters["ratio"] = bareNs > 0 ? engineNs / bareNs : 0.0;
}

// Update on N components against a loop of N virtual calls.
struct OnlyUpdates : engine::Behaviour {
    long updates = 0;
    void Update() override { ++updates; }
};

void virtualLoop(std::vector<std::unique_ptr<Bare>>& objects) {
    for (auto& o : objects) o->Update();
    benchmark::ClobberMemory();
}

void BM_Update(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine e;
    e.build([n](engine::Scene& s) {
        for (int i = 0; i < n; ++i) s.CreateObject("o")->AddComponent<OnlyUpdates>();
    });
    std::vector<std::unique_ptr<Bare>> objects;
    for (int i = 0; i < n; ++i) objects.push_back(std::make_unique<BareImpl>());
    stepFrames(state, e, n, [&] { virtualLoop(objects); });
}

void BM_UpdateBare(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Bare>> objects;
    for (int i = 0; i < n; ++i) objects.push_back(std::make_unique<BareImpl>());
    for (auto _ : state) virtualLoop(objects);
    state.counters["ns_per_component"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A routine resumed every frame against a bare std::coroutine_handle resume.
struct OnlyRoutine : engine::Behaviour {
    long resumes = 0;
    void Start() override { StartCoroutine(Loop()); }
    engine::Routine Loop() {
        for (;;) {
            co_await engine::next_frame();
            ++resumes;
        }
    }

protected:
    bool wantsUpdate() const override { return false; }
};

struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> h;
};

BareTask bareLoop(long& resumes) {
    for (;;) {
        co_await std::suspend_always{};
        ++resumes;
    }
}

struct BareTasks {
    long resumes = 0;
    std::vector<std::coroutine_handle<BareTask::promise_type>> handles;
    explicit BareTasks(int n) {
        for (int i = 0; i < n; ++i) handles.push_back(bareLoop(resumes).h);
        for (auto h : handles) h.resume();  // to the first suspension
    }
    ~BareTasks() {
        for (auto h : handles) h.destroy();
    }
    void resumeAll() {
        for (auto h : handles) h.resume();
        benchmark::ClobberMemory();
    }
};

void BM_RoutineResume(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine e;
    e.build([n](engine::Scene& s) {
        for (int i = 0; i < n; ++i) s.CreateObject("o")->AddComponent<OnlyRoutine>();
    });
    BareTasks bare(n);
    stepFrames(state, e, n, [&] { bare.resumeAll(); });
}

void BM_RoutineResumeBare(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BareTasks bare(n);
    for (auto _ : state) bare.resumeAll();
    state.counters["ns_per_component"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A repeating named call due every frame against a std::priority_queue pop
// and push of the same call (its callback run through std::function too).
struct OnlyRepeating : engine::Behaviour {
    long ticks = 0;
    void Start() override { InvokeRepeating("tick", 0, 1.0 / 60.0, [this] { ++ticks; }); }

protected:
    bool wantsUpdate() const override { return false; }
};

struct BareQueue {
    struct Due {
        double at;
        std::uint64_t seq;
        std::uint32_t index;
        bool operator<(const Due& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    std::priority_queue<Due> queue;
    std::vector<std::function<void()>> calls;
    long ticks = 0;
    double now = 0;
    std::uint64_t seq = 0;
    explicit BareQueue(int n) {
        std::vector<Due> all;
        for (int i = 0; i < n; ++i) {
            calls.emplace_back([this] { ++ticks; });
            all.push_back({0, seq++, static_cast<std::uint32_t>(i)});
        }
        queue = std::priority_queue<Due>(std::less<Due>(), std::move(all));
    }
    void frame() {
        now += 1.0 / 60.0;
        while (!queue.empty() && queue.top().at <= now + 1e-6) {
            Due d = queue.top();
            queue.pop();
            calls[d.index]();
            d.at += 1.0 / 60.0;
            d.seq = seq++;
            queue.push(d);
        }
        benchmark::ClobberMemory();
    }
};

void BM_RepeatingCall(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine e;
    e.build([n](engine::Scene& s) {
        for (int i = 0; i < n; ++i) s.CreateObject("o")->AddComponent<OnlyRepeating>();
    });
    BareQueue bare(n);
    stepFrames(state, e, n, [&] { bare.frame(); });
}

void BM_RepeatingCallBare(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BareQueue bare(n);
    for (auto _ : state) bare.frame();
    state.counters["ns_per_component"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A running value tween (OutQuad, yoyo for ever) against the bare step: the
// time advanced, the ease evaluated and the value stored.
struct BareEases {
    std::vector<float> elapsed, values;
    explicit BareEases(int n) : elapsed(std::size_t(n)), values(std::size_t(n)) {
        for (int i = 0; i < n; ++i) elapsed[std::size_t(i)] = float(i % 60) / 60.0f;
    }
    void frame() {
        for (std::size_t i = 0; i < elapsed.size(); ++i) {
            float t = elapsed[i] += 1.0f / 60.0f;
            float f = t - std::floor(t);
            values[i] = engine::evaluateEase(engine::Ease::OutQuad, f);
        }
        benchmark::ClobberMemory();
    }
};

void BM_TweenStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine e;
    std::vector<float> values(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        engine::tween::value(0, 1, 1.0f, [v](float x) { *v = x; }).ease(engine::Ease::OutQuad).loops(-1, engine::LoopType::Yoyo);
    }
    BareEases bare(n);
    stepFrames(state, e, n, [&] { bare.frame(); });
}

void BM_TweenStepBare(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BareEases bare(n);
    for (auto _ : state) bare.frame();
    state.counters["ns_per_component"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Update)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateBare)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutineResumeBare)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepeatingCall)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepeatingCallBare)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenStepBare)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_EngineFrameWithTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareVirtualLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
