/*
 * Checks when the engine calls a behaviour's callbacks across frames, scene loads, activation and
 * destruction, and how copies and searches by type behave. The first tests attach a recording
 * behaviour that appends its id and the callback's name to a vector owned by the fixture, reached
 * through a file-level pointer set before a test and cleared after it. They build a scene, clear
 * the log to drop calls already checked, step whole frames and compare the exact sequence. Later
 * tests count calls through pointers to local counters, or hold the scene's searches against a
 * plain walk of the hierarchy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

using namespace engine;

namespace {

// Set between the fixture's SetUp and TearDown. Engines are locals of the test bodies, so
// callbacks fired while one is torn down still find a live log.
std::vector<std::string>* g_log = nullptr;

// Writes entries such as "a.Awake" into one shared log, so the interleaving of several objects can
// be compared as a single sequence.
struct Probe : Behaviour {
    std::string id;
    explicit Probe(std::string i) : id(std::move(i)) {}
    void rec(const char* what) {
        if (g_log) g_log->push_back(id + "." + what);
    }
    void Awake() override { rec("Awake"); }
    void OnEnable() override { rec("OnEnable"); }
    void Start() override { rec("Start"); }
    void Update() override { rec("Update"); }
    void LateUpdate() override { rec("LateUpdate"); }
    void OnDisable() override { rec("OnDisable"); }
    void OnDestroy() override { rec("OnDestroy"); }
};

struct LifecycleTest : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
};

TEST_F(LifecycleTest, SceneBuildWakesEverythingBeforeAnyStartAndStartsOnce) {
    Engine e;
    e.registerScene("S", [](Scene& s) {
        s.CreateObject("a")->AddComponent<Probe>("a");
        s.CreateObject("b")->AddComponent<Probe>("b");
    });
    e.loadScene("S");
    // Awake and OnEnable come as a pair for one object before the next object's pair, and no Start
    // appears until a frame runs.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    log.clear();
    e.step(0.016f);
    e.step(0.016f);
    // The first frame runs both Starts before either Update, and the second frame has no Start.
    // Within a frame both Updates come before the first LateUpdate.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                             "b.LateUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrameWithoutUpdateFirst) {
    Engine e;
    // The done flag limits it to one spawn. Without it the second step would create another "late"
    // object, whose wake calls would spoil the second comparison.
    struct Spawner : Behaviour {
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            gameObject()->scene().CreateObject("late")->AddComponent<Probe>("late");
        }
    };
    e.build([](Scene& s) { s.CreateObject("sp")->AddComponent<Spawner>(); });
    e.step(0.016f);
    // The new object wakes inside the step that creates it but gets no Start, Update or LateUpdate
    // until the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    log.clear();
    e.step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateIsDeferredAndHandleReadsNull) {
    Engine e;
    GameObject* victim = nullptr;
    // Drops its pointer right after asking for the destruction, so a later frame can't pass on an
    // object that is already gone.
    struct Killer : Behaviour {
        GameObject* target = nullptr;
        void Update() override {
            if (target) gameObject()->scene().Destroy(target);
            target = nullptr;
        }
    };
    Killer* k = nullptr;
    e.build([&](Scene& s) {
        k = s.CreateObject("k")->AddComponent<Killer>();
        victim = s.CreateObject("v");
        victim->AddComponent<Probe>("v");
    });
    // Taken while the object is alive: once the object is destroyed the raw pointer can't be
    // examined, but the handle can still be asked.
    Handle<GameObject> h(victim);
    e.step(0.016f);  // Start
    // Drops the wake calls and the whole first frame, leaving the frame of the kill alone in the
    // log.
    log.clear();
    // Set between frames so that the kill happens inside an Update. The killer was created before
    // the victim and so updates first; the victim's own Update would have come later in that same
    // frame.
    k->target = victim;
    e.step(0.016f);
    EXPECT_FALSE(h);
    // Destroyed at the end of the frame; marked at once, so it gets no Update after the kill.
    EXPECT_EQ(log, (std::vector<std::string>{"v.OnDisable", "v.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndDisablesOnDeactivation) {
    Engine e;
    GameObject* g = nullptr;
    e.build([&](Scene& s) {
        g = s.CreateObject("g");
        // Deactivated before the probe is added; an object that was active at that moment would
        // already have logged its wake calls.
        g->SetActive(false);
        g->AddComponent<Probe>("g");
    });
    EXPECT_TRUE(log.empty());
    g->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"g.Awake", "g.OnEnable"}));
    log.clear();
    g->SetActive(false);
    g->SetActive(true);
    // Awake belongs to the first activation and is not repeated, while the enable and disable
    // calls follow each switch. No frame is stepped, so Start is absent too.
    EXPECT_EQ(log, (std::vector<std::string>{"g.OnDisable", "g.OnEnable"}));
}

TEST_F(LifecycleTest, SceneLoadKeepsOnlyObjectsMarkedToSurvive) {
    Engine e;
    int builds = 0;
    e.registerScene("S", [&](Scene& s) {
        ++builds;
        s.CreateObject("plain")->AddComponent<Probe>("plain");
        // The builder runs on both loads but makes "kept" on the first one alone, so the object
        // checked after the second load has to be the original.
        if (builds == 1) {
            auto* kept = s.CreateObject("kept");
            kept->AddComponent<Probe>("kept");
            s.DontDestroyOnLoad(kept);
        }
    });
    e.loadScene("S");
    Handle<GameObject> kept(e.scene().Find("kept"));
    // A handle follows the object, not its name: after the second load a new "plain" can be found,
    // yet the handle to the first one reads null.
    Handle<GameObject> plain(e.scene().Find("plain"));
    e.step(0.016f);
    e.loadScene("S");
    EXPECT_TRUE(kept);
    EXPECT_FALSE(plain);
    EXPECT_NE(e.scene().Find("plain"), nullptr);
    EXPECT_EQ(builds, 2);
}

TEST_F(LifecycleTest, InstantiateCopiesHierarchyAndCloneableComponents) {
    Engine e;
    struct Counter : Behaviour {
        ENGINE_CLONEABLE(Counter)
        int value = 0;
    };
    GameObject* templ = nullptr;
    e.build([&](Scene& s) {
        templ = s.CreateObject("Row");
        templ->AddComponent<Counter>()->value = 7;
        s.CreateObject("Label", templ);
    });
    // The copy takes the "(Clone)" suffix, the counter's 7 instead of its default 0, and the
    // child, which is still found under its plain name.
    GameObject* copy = e.scene().Instantiate(*templ);
    EXPECT_EQ(copy->name, "Row(Clone)");
    ASSERT_NE(copy->GetComponent<Counter>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Counter>()->value, 7);
    ASSERT_NE(copy->Find("Label"), nullptr);

    // The copy has its own token: destroying it leaves the template's handles alone and the other way round.
    Handle<Counter> ofCopy(copy->GetComponent<Counter>()), ofTemplate(templ->GetComponent<Counter>());
    e.scene().Destroy(copy);
    // Destruction is completed at the end of a frame, so one step has to pass before the handles
    // are compared.
    e.step(0.016f);
    EXPECT_FALSE(ofCopy);
    EXPECT_TRUE(ofTemplate);
}

// The frame's Update and LateUpdate loops hold the behaviours whose class
// declares them, however it declares them (public, protected, in a base
// class, only one of the two), copies included, and they follow the object's
// activity through its parents.
struct Counts {
    int updates = 0, lates = 0;
};
struct PublicUpdate : Behaviour {
    ENGINE_CLONEABLE(PublicUpdate)
    Counts* c = nullptr;
    void Update() override { ++c->updates; }
};
struct ProtectedBoth : Behaviour {
    Counts* c = nullptr;

protected:
    void Update() override { ++c->updates; }
    void LateUpdate() override { ++c->lates; }
};
// Declares neither callback itself: both, and the counter pointer, come from the base, where the
// callbacks are protected.
struct FromBase : ProtectedBoth {};
struct OnlyLate : Behaviour {
    Counts* c = nullptr;
    void LateUpdate() override { ++c->lates; }
};
// In neither per-frame loop, yet it must still get its Start.
struct Neither : Behaviour {
    int starts = 0;
    void Start() override { ++starts; }
};

TEST_F(LifecycleTest, UpdateLoopsHoldEveryClassThatDeclaresThemAndFollowActivity) {
    Engine e;
    Counts pub, prot, base, late;
    GameObject* parent = nullptr;
    GameObject* other = nullptr;
    PublicUpdate* templ = nullptr;
    Neither* neither = nullptr;
    e.build([&](Scene& s) {
        parent = s.CreateObject("Parent");
        other = s.CreateObject("Other");
        // The object's own active flag is never switched in this test; its activity changes
        // through its parents.
        GameObject* g = s.CreateObject("G", parent);
        templ = g->AddComponent<PublicUpdate>();
        // The counter pointers are set before the first step, because the callbacks use them
        // without a null check.
        templ->c = &pub;
        g->AddComponent<ProtectedBoth>()->c = &prot;
        g->AddComponent<FromBase>()->c = &base;
        g->AddComponent<OnlyLate>()->c = &late;
        neither = g->AddComponent<Neither>();
    });
    e.step(0.016f);
    EXPECT_EQ(pub.updates, 1);
    EXPECT_EQ(prot.updates, 1);
    EXPECT_EQ(prot.lates, 1);
    EXPECT_EQ(base.updates, 1);
    EXPECT_EQ(base.lates, 1);
    EXPECT_EQ(late.lates, 1);
    EXPECT_EQ(neither->starts, 1);

    parent->SetActive(false);
    e.step(0.016f);
    EXPECT_EQ(pub.updates, 1) << "the parent went inactive";
    EXPECT_EQ(late.lates, 1);
    parent->SetActive(true);
    e.step(0.016f);
    EXPECT_EQ(pub.updates, 2);
    EXPECT_EQ(late.lates, 2);

    // Here the move alone has to stop the updates, since nothing is switched off after it: the
    // count stays at 2 under the inactive object and reaches 3 after the move back.
    other->SetActive(false);
    GameObject* g = parent->GetChild(0);
    g->SetParent(other);
    e.step(0.016f);
    EXPECT_EQ(pub.updates, 2) << "moved under an inactive object";
    g->SetParent(parent);
    e.step(0.016f);
    EXPECT_EQ(pub.updates, 3);

    Counts copied;
    GameObject* copy = e.scene().Instantiate(*g);
    // Pointed at its own counter before a frame runs, so the copy's two updates are not mixed with
    // the template's.
    copy->GetComponent<PublicUpdate>()->c = &copied;
    e.step(0.016f);
    e.step(0.016f);
    EXPECT_EQ(copied.updates, 2) << "a copy updates as its template does";
}

// Component searches find a component through any of its bases, at the right
// address, however often they ask and among many types.
struct Listens {
    virtual ~Listens() = default;
    int heard = 0;
};
struct Widget : Behaviour {
    int size = 1;
};
// The second base lies at a different address from the first, so a search that merely
// reinterpreted the component's pointer would return a wrong one.
struct ListeningWidget : Widget, Listens {};
// Gives a distinct, otherwise empty component type for each number.
template <int N>
struct Many : Behaviour {};

TEST_F(LifecycleTest, ComponentSearchesFindEachComponentThroughItsBasesAtTheRightAddress) {
    Engine e;
    GameObject* g = e.scene().CreateObject("G");
    g->AddComponent<Many<0>>();
    g->AddComponent<Many<1>>();
    g->AddComponent<Many<2>>();
    auto* both = g->AddComponent<ListeningWidget>();
    GameObject* child = e.scene().CreateObject("Child", g);
    auto* plain = child->AddComponent<Widget>();
    // Asks the same questions again, so an answer remembered from an earlier round must still be
    // right.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(g->GetComponent<Listens>(), static_cast<Listens*>(both));
        EXPECT_EQ(g->GetComponent<Widget>(), static_cast<Widget*>(both));
        // GetComponent looks at the object alone. The parent's listener is found from the child
        // only by the search through parents at the end of the round.
        EXPECT_EQ(child->GetComponent<Listens>(), nullptr);
        EXPECT_EQ(child->GetComponent<Widget>(), plain);
        // Components keep the order they were added in, so the third one added is at index 2.
        EXPECT_EQ(g->GetComponent<Many<2>>(), g->components()[2].get());
        EXPECT_EQ(g->GetComponentsInChildren<Widget>(), (std::vector<Widget*>{both, plain}));
        EXPECT_EQ(e.scene().FindObjectsOfType<Listens>(), (std::vector<Listens*>{both}));
        EXPECT_EQ(child->GetComponentInParent<Listens>(), static_cast<Listens*>(both));
    }
}

// The scene's searches by type answer as the depth-first walk from the roots
// does (an object's own components before its children's, inactive branches
// skipped unless asked), through re-parenting, sibling moves, deactivation and
// destruction.
template <class T>
std::vector<T*> walkFromRoots(const Scene& s, bool includeInactive) {
    std::vector<T*> out;
    for (auto* r : s.roots()) {
        auto v = r->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

template <class T>
void expectSearchesAsTheWalk(const Scene& s, const std::string& step) {
    for (bool inactive : {false, true}) {
        SCOPED_TRACE(step + (inactive ? " (inactive too)" : ""));
        const auto all = walkFromRoots<T>(s, inactive);
        EXPECT_EQ(s.FindObjectsOfType<T>(inactive), all);
        EXPECT_EQ(s.FindObjectOfType<T>(inactive), all.empty() ? nullptr : all.front());
    }
}

struct ListeningBehaviour : Behaviour, Listens {};

TEST_F(LifecycleTest, SceneSearchesByTypeAnswerAsTheWalkFromTheRoots) {
    Engine e;
    Scene& s = e.scene();
    GameObject* a = s.CreateObject("a");
    GameObject* b = s.CreateObject("b");
    GameObject* a1 = s.CreateObject("a1", a);
    GameObject* a2 = s.CreateObject("a2", a);
    GameObject* a11 = s.CreateObject("a11", a1);
    // Added in an order unlike the hierarchy's: Many<0> goes to b, a11, a2 and then a, while the
    // walk meets a, a11, a2, b. An answer in order of addition would fail.
    b->AddComponent<Many<0>>();
    a11->AddComponent<Many<0>>();
    a2->AddComponent<ListeningWidget>();
    a2->AddComponent<Many<0>>();
    auto* late = a->AddComponent<Many<0>>();  // on the first root, added last
    a1->AddComponent<Widget>();
    b->AddComponent<ListeningBehaviour>();
    auto check = [&](const std::string& step) {
        expectSearchesAsTheWalk<Many<0>>(s, step);
        expectSearchesAsTheWalk<Widget>(s, step);
        expectSearchesAsTheWalk<Listens>(s, step);
        // Never added to an object, so this covers the empty answer at each step.
        expectSearchesAsTheWalk<Many<1>>(s, step);
    };
    check("built");
    ASSERT_EQ(s.FindObjectOfType<Many<0>>(), late);
    // The walk for Many<0> now gives a, a2, a11, b, although no component was added or removed.
    a2->SetSiblingIndex(0);
    check("a2 before a1");
    a->SetActive(false);
    check("a inactive");
    a->SetActive(true);
    a11->SetParent(b);
    check("a11 moved under b");
    b->SetSiblingIndex(0);
    check("b the first root");
    a1->SetActive(false);
    check("a1 inactive");
    // Destroys the component and leaves its object. The searches are compared once while the
    // removal is pending and again after the frame that completes it.
    s.Destroy(late);
    check("a component destroyed (pending)");
    e.step(0.01f);
    check("after the frame");
    // Needs no frame, and takes a11 along, which was moved under b earlier.
    s.DestroyImmediate(b);
    check("b gone");
    // The active widgets are now 21, these twenty and the one on a2; asking for inactive ones adds
    // a1's, making 22.
    for (int i = 0; i < 20; ++i) s.CreateObject("w" + std::to_string(i), a2)->AddComponent<Widget>();
    check("many widgets");
}

}  // namespace
