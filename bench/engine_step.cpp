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
#include "platform/engine/Input.h"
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
    long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        e.step(1.0f / 60.0f);
        list->ScrollPosition(float(frames % 50) * 37.0f);
        ++frames;
    }
    long allocs = g_allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0.0;
    state.counters["tweens"] = double(tween::activeCount());
    state.counters["ns_per_tween"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_EngineFrameWithTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareVirtualLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
