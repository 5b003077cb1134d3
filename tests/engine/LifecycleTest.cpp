#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

using namespace engine;

namespace {

std::vector<std::string>* g_log = nullptr;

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
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    log.clear();
    e.step(0.016f);
    e.step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                             "b.LateUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrameWithoutUpdateFirst) {
    Engine e;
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
    EXPECT_EQ(log, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    log.clear();
    e.step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateIsDeferredAndHandleReadsNull) {
    Engine e;
    GameObject* victim = nullptr;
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
    Handle<GameObject> h(victim);
    e.step(0.016f);  // Start
    log.clear();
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
        g->SetActive(false);
        g->AddComponent<Probe>("g");
    });
    EXPECT_TRUE(log.empty());
    g->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"g.Awake", "g.OnEnable"}));
    log.clear();
    g->SetActive(false);
    g->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"g.OnDisable", "g.OnEnable"}));
}

TEST_F(LifecycleTest, SceneLoadKeepsOnlyObjectsMarkedToSurvive) {
    Engine e;
    int builds = 0;
    e.registerScene("S", [&](Scene& s) {
        ++builds;
        s.CreateObject("plain")->AddComponent<Probe>("plain");
        if (builds == 1) {
            auto* kept = s.CreateObject("kept");
            kept->AddComponent<Probe>("kept");
            s.DontDestroyOnLoad(kept);
        }
    });
    e.loadScene("S");
    Handle<GameObject> kept(e.scene().Find("kept"));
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
    GameObject* copy = e.scene().Instantiate(*templ);
    EXPECT_EQ(copy->name, "Row(Clone)");
    ASSERT_NE(copy->GetComponent<Counter>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Counter>()->value, 7);
    ASSERT_NE(copy->Find("Label"), nullptr);

    // The copy has its own token: destroying it leaves the template's handles alone and the other way round.
    Handle<Counter> ofCopy(copy->GetComponent<Counter>()), ofTemplate(templ->GetComponent<Counter>());
    e.scene().Destroy(copy);
    e.step(0.016f);
    EXPECT_FALSE(ofCopy);
    EXPECT_TRUE(ofTemplate);
}

}  // namespace
