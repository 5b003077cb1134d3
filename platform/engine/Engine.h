#pragma once
// The headless engine: one scene, the clocks, the frame loop, routines and
// named calls, the main-thread queue and the preference store.
//
// Frame order of step(dt): clocks; posted callbacks; due named calls; Start of
// new components; BeforeUpdate hooks (input); Update; routines whose wait ended;
// LateUpdate; Tween hooks; end-of-frame routines; destroys; a pending scene load;
// the asynchronous scene loads (one step each).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/MainQueue.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"

namespace engine {

class Preferences;

struct EngineConfig {
    // The persistent data folder (the app's data path). Empty: a fresh temporary folder.
    std::string dataFolder;
    // File name of the preference store inside the data folder.
    std::string prefsFile = "prefs.sqlite";
};

enum class FramePhase { BeforeUpdate, Tweens };

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (the one most recently created).
    static Engine& current();
    static Engine* currentOrNull();

    Scene& scene() { return *scene_; }
    MainQueue& mainQueue() { return mainQueue_; }
    Preferences& prefs() { return *prefs_; }
    const std::string& dataPath() const { return dataPath_; }

    // One frame of dt seconds (unscaled).
    void step(float dt);
    // Frames of `frame` seconds until `seconds` have passed (the last frame may be shorter).
    void advance(double seconds, float frame = 1.0f / 60.0f);
    // Steps until pred() holds or maxSeconds pass; returns whether it held.
    bool advanceUntil(const std::function<bool()>& pred, double maxSeconds, float frame = 1.0f / 60.0f);

    // Clocks
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    std::uint64_t frameCount() const { return frame_; }
    bool inFrame() const { return inFrame_; }

    // Scenes
    using SceneBuilder = std::function<void(Scene&)>;
    void registerScene(const std::string& name, SceneBuilder builder);
    // Inside a frame the load happens at the end of the frame; outside, at once.
    void loadScene(const std::string& name);
    // Runs fn to create objects, then wakes them all (Awake, OnEnable) as a
    // scene load does; for tests and installers that build outside a load.
    void build(const SceneBuilder& fn);
    const std::string& sceneName() const { return scene_->name_; }
    // The build order: scene names by index (index 1 is the game's "HiddenObj").
    void setBuildOrder(std::vector<std::string> names) { buildOrder_ = std::move(names); }
    const std::vector<std::string>& buildOrder() const { return buildOrder_; }
    std::string sceneNameAt(int index) const;  // "" when the index is outside the order
    // A scene load spread over frames: `progress` rises a step each frame up
    // to 0.9, then the scene switches at the end of that frame and the load is
    // done (progress 1, `completed` runs once). Null, logged, for a scene that
    // is not registered.
    struct SceneLoad {
        float progress = 0;
        bool isDone = false;
        std::function<void()> completed;
    };
    static constexpr int kSceneLoadFrames = 5;
    std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);
    int sceneLoadCount() const { return sceneLoads_; }

    // The app going to the background (true) and coming back (false).
    void setApplicationPaused(bool paused);
    // Ends the game: OnApplicationQuit, then every object is destroyed.
    void quit();
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    // Per-frame systems of other engine parts (input, tweens).
    int addFrameHook(FramePhase phase, std::function<void()> fn);
    void removeFrameHook(int id);

    // Engine-wide state of the other engine parts (tweens, input, audio log,
    // HTTP workers): made on first use as T(Engine&), ended after the scene.
    template <class T>
    T& system() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it == systems_.end()) {
            auto made = std::make_shared<T>(*this);
            T* raw = made.get();
            systems_.emplace(std::type_index(typeid(T)), std::move(made));
            return *raw;
        }
        return *static_cast<T*>(it->second.get());
    }
    template <class T>
    T* findSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // --- used by Behaviour and Scene ---
    RoutineHandle startRoutine(Behaviour* owner, Routine r);
    void stopRoutine(RoutineHandle h);
    void stopRoutinesOf(const Behaviour* owner);
    bool routineRunning(RoutineHandle h) const;
    std::size_t runningRoutines() const;

    void invoke(Behaviour* owner, const std::string& name, double delay, double period, std::function<void()> fn);
    void cancelInvoke(const Behaviour* owner, const std::string* name);
    bool isInvoking(const Behaviour* owner, const std::string* name) const;

    void registerBehaviour(Behaviour* b);
    void unregisterBehaviour(Behaviour* b);
    // A behaviour may start at the next start pass (enabled, or its object activated).
    void noteStartable() { startsDirty_ = true; }
    // Wakes (Awake then OnEnable) the behaviours of objects that became active.
    void wakeObject(GameObject* g);
    void deactivateObject(GameObject* g);
    bool building() const { return building_; }

private:
    // A running routine. Its owner's routines are stopped (dead) when the owner
    // leaves the engine (unregisterBehaviour), before it is destroyed.
    struct RoutineSlot {
        Routine::Handle h;
        Behaviour* owner;
        std::uint64_t id;
        bool dead = false;
    };
    struct Invocation {
        Behaviour* owner = nullptr;
        std::weak_ptr<char> ownerToken;
        std::string name;
        double due = 0;
        double period = -1;  // < 0: once
        std::function<void()> fn;
        std::uint32_t generation = 0;  // bumped when the slot is freed
        bool live = false;
    };
    // A pending firing: slot index and the generation it was queued for.
    struct QueuedCall {
        double due;
        std::uint64_t seq;
        std::uint32_t slot;
        std::uint32_t generation;
    };
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
        bool removed = false;
    };

    void runInvocations();
    void runStarts();
    void runUpdates(bool late);
    void runRoutines(bool endOfFrame);
    void runHooks(FramePhase phase);
    bool waitOver(const WaitState& w, bool endOfFrame) const;
    void dateWait(WaitState& w);
    void resume(RoutineSlot& slot);
    void compactRoutines();
    void compactBehaviours();
    void buildScene(const std::string& name);
    void stepAsyncLoads();
    void wakeAll();

    static Engine* current_;
    Engine* previous_ = nullptr;
    bool inEndPass_ = false;
    EngineConfig config_;
    std::string dataPath_;
    bool ownsTempFolder_ = false;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<Scene> scene_;
    MainQueue mainQueue_;

    double time_ = 0, unscaledTime_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
    std::uint64_t frame_ = 0;
    bool inFrame_ = false;
    bool building_ = false;
    bool quitRequested_ = false;

    std::vector<RoutineSlot> routines_;
    std::uint64_t nextRoutineId_ = 1;
    bool routinesDirty_ = false;
    std::size_t endOfFrameWaits_ = 0;  // at least the routines waiting for the end of a frame

    std::deque<Invocation> invocations_;   // slots; a deque keeps references stable while calls append
    std::vector<std::uint32_t> freeSlots_;
    std::vector<QueuedCall> callQueue_;     // min-heap by (due, seq)
    std::vector<QueuedCall> deferredCalls_; // scheduled while dispatching: queued after the phase
    std::uint64_t nextInvokeSeq_ = 1;
    bool dispatchingInvokes_ = false;
    void freeInvocation(std::uint32_t slot);

    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> updaters_;  // the behaviours with an Update, in the same order
    std::vector<Behaviour*> lateUpdaters_;  // and with a LateUpdate
    std::vector<Behaviour*> toStart_;
    // Set when a behaviour may have become startable (registered, enabled, or
    // its object activated); the start pass skips the waiting list otherwise,
    // since behaviours on hidden screens wait there for good.
    bool startsDirty_ = true;
    bool behavioursDirty_ = false;

    std::deque<Hook> hooks_;
    bool runningHooks_ = false;
    int nextHookId_ = 1;

    std::map<std::string, SceneBuilder> builders_;
    std::string pendingLoad_;
    std::vector<std::string> buildOrder_;
    std::vector<std::pair<std::string, std::shared_ptr<SceneLoad>>> asyncLoads_;
    int sceneLoads_ = 0;
    // Declared last: ended first after the destructor's body, while the hooks
    // and the main queue still exist.
    std::map<std::type_index, std::shared_ptr<void>> systems_;
    friend class Scene;
};

// Static views of the current engine's clocks, as the game code reads them.
struct Time {
    static double time() { return Engine::current().time(); }
    static double unscaledTime() { return Engine::current().unscaledTime(); }
    static float deltaTime() { return Engine::current().deltaTime(); }
    static float unscaledDeltaTime() { return Engine::current().unscaledDeltaTime(); }
    static float timeScale() { return Engine::current().timeScale(); }
    static void setTimeScale(float s) { Engine::current().setTimeScale(s); }
    static std::uint64_t frameCount() { return Engine::current().frameCount(); }
};

}  // namespace engine
