/*
 * Runs a frame-driven world: step() moves the clocks, then runs queued work, named calls, starts,
 * updates, coroutines and hooks in a fixed order, and leaves destruction and scene switches to the
 * end. Callbacks may add or remove behaviours and routines in mid-pass, so the list passes go by
 * index up to a size taken at the start, removals only mark or null an entry, and the compact
 * functions drop these later. Engines nest through current_, and other code finds the running one
 * there.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

namespace engine {
namespace fs = std::filesystem;

Engine* Engine::current_ = nullptr;

namespace {
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

// Returning instead of rethrowing sends the coroutine to its final suspend point, so a failing
// routine is logged and ends while the frame that resumed it goes on.
void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::error("routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The old coroutine frame is destroyed before the new one is taken, and the source is
        // emptied so that no frame has two owners.
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

namespace {
thread_local std::function<bool()> t_stashedPredicate;
}

void detail::stashPredicate(std::function<bool()> pred) { t_stashedPredicate = std::move(pred); }

std::function<bool()> detail::takePredicate() {
    std::function<bool()> p = std::move(t_stashedPredicate);
    t_stashedPredicate = nullptr;
    return p;
}

WaitAwaiter wait_routine(RoutineHandle h) {
    // The lambda keeps the handle's value, not a slot, since slots move and vanish. A routine that
    // finished or was stopped reads as not running, which ends the wait.
    return wait_until([h] { return !Engine::current().routineRunning(h); });
}

// ------------------------------------------------------------------ Engine

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    // Engines stack: the destructor puts the previous one back, so they must be destroyed in
    // reverse order of creation.
    previous_ = current_;
    current_ = this;
    if (config_.dataFolder.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "mirevale-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) throw std::runtime_error("cannot create a temporary data folder");
        dataPath_ = buf.data();
        ownsTempFolder_ = true;
    } else {
        dataPath_ = config_.dataFolder;
        std::error_code ec;
        fs::create_directories(dataPath_, ec);
        if (ec) Log::error("data folder " + dataPath_ + " cannot be created: " + ec.message());
    }
    prefs_ = std::make_unique<Preferences>((fs::path(dataPath_) / config_.prefsFile).string());
    scene_ = std::make_unique<Scene>(*this);

}

Engine::~Engine() {
    Engine* restore = previous_;
    current_ = this;  // teardown callbacks reach this engine
    inFrame_ = false;
    // The scene goes first, while routines_, invocations_ and prefs_ still exist, because teardown
    // callbacks can reach this engine and use them.
    scene_.reset();
    for (auto& s : routines_)
        if (s.h) s.h.destroy();
    routines_.clear();
    invocations_.clear();
    prefs_.reset();
    if (ownsTempFolder_) {
        std::error_code ec;
        fs::remove_all(dataPath_, ec);
    }
    current_ = restore;
}

Engine& Engine::current() {
    if (!current_) throw std::logic_error("no engine is running");
    return *current_;
}

Engine* Engine::currentOrNull() { return current_; }

void Engine::step(float dt) {
    if (dt < 0) dt = 0;
    inFrame_ = true;
    ++frame_;
    unscaledDeltaTime_ = dt;
    // Only time_ follows timeScale_: at scale 0.5 a dt of 0.02 moves time_ by 0.01 and
    // unscaledTime_ by 0.02. At scale 0, scaled waits hold still while realtime waits go on.
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += dt;
    if (DeviceClock::isManual()) DeviceClock::advance(dt);

    // Callbacks depend on this order: starts come before updates, so a behaviour has had Start
    // before its first Update, and routines resume between Update and LateUpdate. The second
    // runRoutines call serves only end-of-frame waits.
    mainQueue_.drain();
    runInvocations();
    runStarts();
    runHooks(FramePhase::BeforeUpdate);
    runUpdates(false);
    runRoutines(false);
    runUpdates(true);
    runHooks(FramePhase::Tweens);
    runRoutines(true);
    scene_->flushDestroys();
    compactRoutines();
    compactBehaviours();
    if (!pendingLoad_.empty()) {
        // The name is moved out first: inFrame_ is still true, so a loadScene made while the new
        // scene builds writes pendingLoad_ again and takes effect at the end of the next frame.
        std::string name = std::move(pendingLoad_);
        pendingLoad_.clear();
        buildScene(name);
    }
    stepAsyncLoads();
    prefs_->SyncIfDue();
    inFrame_ = false;
}

std::string Engine::sceneNameAt(int index) const {
    return index >= 0 && index < static_cast<int>(buildOrder_.size()) ? buildOrder_[static_cast<std::size_t>(index)]
                                                                       : std::string();
}

std::shared_ptr<Engine::SceneLoad> Engine::loadSceneAsync(const std::string& name) {
    if (!builders_.count(name)) {
        Log::error("loadSceneAsync: no scene named " + name);
        return nullptr;
    }
    auto load = std::make_shared<SceneLoad>();
    asyncLoads_.emplace_back(name, load);
    return load;
}

// Each running load moves on a step; the first to reach the end switches the
// scene (later ones then load over it, as a second load call would).
void Engine::stepAsyncLoads() {
    if (asyncLoads_.empty()) return;
    // The list is taken away before the loop so that a builder or completed callback may call
    // loadSceneAsync; that load gets its first step next frame.
    auto loads = std::move(asyncLoads_);
    asyncLoads_.clear();
    for (auto& [name, load] : loads) {
        // Progress climbs in equal parts to 0.9 and the finished build makes it 1; over 3 frames
        // it would go 0.3, 0.6, then build. The 1e-6 allowance absorbs float rounding, which could
        // otherwise cost an extra frame.
        load->progress = std::min(0.9f, load->progress + 0.9f / static_cast<float>(kSceneLoadFrames));
        if (load->progress < 0.9f - 1e-6f) {
            asyncLoads_.emplace_back(name, load);
            continue;
        }
        buildScene(name);
        load->progress = 1;
        load->isDone = true;
        if (auto done = std::move(load->completed)) done();
    }
}

void Engine::advance(double seconds, float frame) {
    if (frame <= 0) frame = 1.0f / 60.0f;
    double left = seconds;
    // advance(1.0, 0.4) takes steps of 0.4, 0.4 and 0.2. As dt is a float, left may end as a tiny
    // remainder, and the epsilon keeps that from causing one more frame.
    while (left > kTimeEpsilon && !quitRequested_) {
        float dt = left < frame ? static_cast<float>(left) : frame;
        step(dt);
        left -= dt;
    }
}

bool Engine::advanceUntil(const std::function<bool()>& pred, double maxSeconds, float frame) {
    double spent = 0;
    // Tested before any step, so a condition already met costs no frame. Steps are whole frames
    // and may pass the limit: maxSeconds 1 with frame 0.4 runs up to three steps, 1.2 seconds.
    if (pred()) return true;
    while (spent < maxSeconds && !quitRequested_) {
        step(frame);
        spent += frame;
        if (pred()) return true;
    }
    return false;
}

// ------------------------------------------------------------- scenes

void Engine::registerScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

void Engine::loadScene(const std::string& name) {
    // Inside a frame the switch is put off, since it would destroy objects whose callbacks are
    // still running. Of two requests in one frame, the later wins.
    if (inFrame_) pendingLoad_ = name;
    else buildScene(name);
}

void Engine::build(const SceneBuilder& fn) {
    // Builds may nest. Only the outermost one calls wakeAll, so its objects have all been created
    // before that call wakes the first.
    bool was = building_;
    building_ = true;
    fn(*scene_);
    building_ = was;
    if (!was) wakeAll();
}

void Engine::wakeAll() {
    std::vector<GameObject*> roots = scene_->roots_;
    for (GameObject* r : roots)
        if (!r->pendingDestroy_) wakeObject(r);
}

void Engine::buildScene(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::error("loadScene: no scene named " + name);
        return;
    }
    // Reached only for a known name, so a bad one leaves the present scene untouched. The
    // compactions drop entries that unloading marked or nulled before the new scene adds its own.
    scene_->unloadAllButKept();
    compactRoutines();
    compactBehaviours();
    scene_->name_ = name;
    ++sceneLoads_;
    SceneBuilder builder = it->second;  // a builder may register scenes
    build(builder);
}

void Engine::setApplicationPaused(bool paused) {
    std::vector<Behaviour*> list = behaviours_;
    for (Behaviour* b : list) {
        if (!b || !b->awoken_ || !b->gameObject_ || !b->gameObject_->activeInHierarchy()) continue;
        if (std::find(behaviours_.begin(), behaviours_.end(), b) == behaviours_.end()) continue;
        b->OnApplicationPause(paused);
    }
    if (paused) prefs_->Sync();  // the app may not come back
}

void Engine::quit() {
    std::vector<Behaviour*> list = behaviours_;
    for (Behaviour* b : list)
        if (b && b->awoken_ && std::find(behaviours_.begin(), behaviours_.end(), b) != behaviours_.end())
            b->OnApplicationQuit();
    // Saved after the callbacks, so that preferences written in OnApplicationQuit are stored too.
    // quitRequested_ then stops advance and advanceUntil before their next step.
    prefs_->Sync();
    quitRequested_ = true;
}

// ------------------------------------------------------------- hooks

int Engine::addFrameHook(FramePhase phase, std::function<void()> fn) {
    hooks_.push_back({nextHookId_, phase, std::move(fn)});
    return nextHookId_++;
}

void Engine::removeFrameHook(int id) {
    if (runningHooks_) {
        // The running hook may be the one removed: drop it after the pass.
        for (auto& h : hooks_)
            if (h.id == id) h.removed = true;
        return;
    }
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Engine::runHooks(FramePhase phase) {
    runningHooks_ = true;
    // Hooks added during the pass run from the next pass; a deque keeps the
    // running hook in place while others are added.
    const std::size_t n = hooks_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (hooks_[i].phase == phase && !hooks_[i].removed) hooks_[i].fn();
    runningHooks_ = false;
    std::erase_if(hooks_, [](const Hook& h) { return h.removed; });
}

// ------------------------------------------------------------- behaviours

void Engine::registerBehaviour(Behaviour* b) {
    // The position in each list is kept in the behaviour so that unregisterBehaviour needs no
    // search there. One whose wantsUpdate() is false, such as AudioSource, joins neither update
    // list but is still in behaviours_ and toStart_.
    b->updateSlot_ = static_cast<std::int32_t>(behaviours_.size());
    behaviours_.push_back(b);
    if (b->wantsUpdate() && b->declaresUpdate_) {
        b->updaterSlot_ = static_cast<std::int32_t>(updaters_.size());
        updaters_.push_back(b);
    }
    if (b->wantsUpdate() && b->declaresLateUpdate_) {
        b->lateSlot_ = static_cast<std::int32_t>(lateUpdaters_.size());
        lateUpdaters_.push_back(b);
    }
    toStart_.push_back(b);
    startsDirty_ = true;
}

void Engine::unregisterBehaviour(Behaviour* b) {
    // Entries are nulled, not erased, because a pass may be walking these lists by index, and
    // erasing would make the slots stored for later entries wrong.
    if (b->updateSlot_ >= 0 && static_cast<std::size_t>(b->updateSlot_) < behaviours_.size() &&
        behaviours_[static_cast<std::size_t>(b->updateSlot_)] == b) {
        behaviours_[static_cast<std::size_t>(b->updateSlot_)] = nullptr;
        behavioursDirty_ = true;
    }
    b->updateSlot_ = -1;
    auto leave = [b](std::vector<Behaviour*>& list, std::int32_t& slot) {
        if (slot >= 0 && static_cast<std::size_t>(slot) < list.size() && list[static_cast<std::size_t>(slot)] == b)
            list[static_cast<std::size_t>(slot)] = nullptr;
        slot = -1;
    };
    leave(updaters_, b->updaterSlot_);
    leave(lateUpdaters_, b->lateSlot_);
    for (auto& s : toStart_)
        if (s == b) s = nullptr;
    stopRoutinesOf(b);
    cancelInvoke(b, nullptr);
}

void Engine::compactBehaviours() {
    if (!behavioursDirty_) return;
    // Closing gaps moves entries, so slots are rewritten at once: [A, null, B] becomes [A, B] and
    // B's slot goes from 2 to 1. With a stale slot, unregisterBehaviour would miss B and leave its
    // pointer behind.
    std::erase(behaviours_, nullptr);
    for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->updateSlot_ = static_cast<std::int32_t>(i);
    std::erase(updaters_, nullptr);
    for (std::size_t i = 0; i < updaters_.size(); ++i) updaters_[i]->updaterSlot_ = static_cast<std::int32_t>(i);
    std::erase(lateUpdaters_, nullptr);
    for (std::size_t i = 0; i < lateUpdaters_.size(); ++i) lateUpdaters_[i]->lateSlot_ = static_cast<std::int32_t>(i);
    behavioursDirty_ = false;
}

// Each component gets Awake, then OnEnable, before the next one is looked at, and the object comes
// before its children. The flags are set before the calls, so waking an object that stayed active,
// as wakeAll may do, repeats neither. The index loop allows for components added by a callback.
void Engine::wakeObject(GameObject* g) {
    if (!g->activeInHierarchy_ || g->pendingDestroy_) return;
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
        auto* b = detail::componentCast<Behaviour>(g->components_[i].get());
        if (!b || b->pendingDestroy_) continue;
        if (!b->awoken_) {
            b->awoken_ = true;
            b->Awake();
        }
        if (b->enabled_ && !b->onEnableCalled_ && g->activeInHierarchy_ && !b->pendingDestroy_) {
            b->onEnableCalled_ = true;
            b->OnEnable();
        }
        if (!g->activeInHierarchy_) return;  // a callback deactivated it
    }
    // Callbacks may change the children, so a copy is walked and each pointer is looked up in the
    // present list before the object is touched.
    std::vector<GameObject*> kids = g->children_;
    for (GameObject* c : kids)
        if (std::find(g->children_.begin(), g->children_.end(), c) != g->children_.end()) wakeObject(c);
}

// Expects activeInHierarchy_ to be updated already, as it picks the children to handle. Clearing
// onEnableCalled_ lets a later wake call OnEnable again, while Awake does not repeat. Routines
// stop here, but named calls stay scheduled.
void Engine::deactivateObject(GameObject* g) {
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
        auto* b = detail::componentCast<Behaviour>(g->components_[i].get());
        if (!b) continue;
        stopRoutinesOf(b);
        if (b->onEnableCalled_) {
            b->onEnableCalled_ = false;
            b->OnDisable();
        }
    }
    std::vector<GameObject*> kids = g->children_;
    for (GameObject* c : kids)
        if (!c->activeInHierarchy_) deactivateObject(c);
}

void Engine::runStarts() {
    if (toStart_.empty() || !startsDirty_) return;
    startsDirty_ = false;  // a Start that enables or activates others sets it again
    // Entries added while Starts run lie beyond n and wait for the next frame. An inactive
    // behaviour keeps its entry but is looked at again only once startsDirty_ is set, so whatever
    // activates it must set that.
    std::size_t n = toStart_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = toStart_[i];
        if (!b || b->started_) {
            toStart_[i] = nullptr;
            continue;
        }
        if (b->awoken_ && b->isActiveAndEnabled()) {
            b->started_ = true;
            toStart_[i] = nullptr;
            b->Start();
        }
    }
    std::erase(toStart_, nullptr);
}

void Engine::runUpdates(bool late) {
    const std::vector<Behaviour*>& list = late ? lateUpdaters_ : updaters_;
    // Behaviours registered during the pass are not reached. Removed ones leave a null, and
    // started_ holds back those whose Start has not run.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (!b || !b->started_ || !b->enabled_ || b->pendingDestroy_ || !b->objectActive_) continue;
        if (late) b->LateUpdate();
        else b->Update();
    }
}

// ------------------------------------------------------------- routines

RoutineHandle Engine::startRoutine(Behaviour* owner, Routine r) {
    if (!r.valid()) return {};
    if (!owner || !owner->gameObject_ || !owner->gameObject_->activeInHierarchy_ || owner->pendingDestroy_) {
        Log::error("StartCoroutine: the object " + (owner && owner->gameObject_ ? owner->gameObject_->name : std::string("?")) +
                   " is inactive; the routine does not run");
        return {};
    }
    // Ownership passes from r to the slot, which compactRoutines frees. The slot is added before
    // the first resume, so a stop made from inside that code has something to mark.
    Routine::Handle h = r.release();
    std::uint64_t id = nextRoutineId_++;
    routines_.push_back({h, owner, id, false});
    std::size_t index = routines_.size() - 1;
    h.resume();  // the code before the first wait runs now
    if (!h.done()) {
        dateWait(h.promise().wait);
    } else if (index < routines_.size() && routines_[index].id == id) {
        // The vector may have grown during resume: look the slot up again.
        routines_[index].dead = true;
        routinesDirty_ = true;
    }
    return {id};
}

void Engine::stopRoutine(RoutineHandle rh) {
    for (auto& s : routines_)
        if (s.id == rh.id && !s.dead) {
            // Only marked, since a routine may be stopping itself and its frame cannot be
            // destroyed while it runs.
            s.dead = true;
            routinesDirty_ = true;
        }
}

void Engine::stopRoutinesOf(const Behaviour* owner) {
    for (auto& s : routines_)
        if (s.owner == owner && !s.dead) {
            s.dead = true;
            routinesDirty_ = true;
        }
}

bool Engine::routineRunning(RoutineHandle rh) const {
    if (!rh) return false;
    for (auto& s : routines_)
        if (s.id == rh.id) return !s.dead;
    return false;
}

std::size_t Engine::runningRoutines() const {
    std::size_t n = 0;
    for (auto& s : routines_)
        if (!s.dead) ++n;
    return n;
}

// Called after each resume that ended in a wait (a resume that does not end
// the routine ends in a new one), so the frame and clocks are those of the co_await.
inline void Engine::dateWait(WaitState& w) {
    // Turns a length into a point in time: 2 seconds asked at time_ 10 gives target 12. A second
    // call for the same wait would add the clock again.
    w.frame = frame_;
    w.sameFrameOk = false;
    switch (w.kind) {
        case WaitKind::Scaled: w.target += time_; break;
        case WaitKind::Realtime: w.target += unscaledTime_; break;
        case WaitKind::EndOfFrame:
            // A wait made before this frame's end pass may finish in that pass; one made during
            // the end pass has to wait for the next frame's.
            w.sameFrameOk = inFrame_ && !inEndPass_;
            ++endOfFrameWaits_;
            w.target = 0;
            break;
        default: w.target = 0; break;
    }
}

bool Engine::waitOver(const WaitState& w, bool endPass) const {
    if (w.kind == WaitKind::EndOfFrame) {
        if (!endPass) return false;
        return w.frame < frame_ || w.sameFrameOk;
    }
    if (endPass) return false;
    if (w.frame >= frame_) return false;  // never in the frame the wait began
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        // Summed frame times may fall slightly short, such as 11.9999999 for 12; the epsilon ends
        // the wait in that frame and not one later.
        case WaitKind::Scaled: return time_ + kTimeEpsilon >= w.target;
        case WaitKind::Realtime: return unscaledTime_ + kTimeEpsilon >= w.target;
        case WaitKind::Until: return !w.until || !*w.until || (*w.until)();
        default: return true;
    }
}

void Engine::runRoutines(bool endPass) {
    if (endPass && endOfFrameWaits_ == 0) return;  // nobody waits for the end of the frame
    inEndPass_ = endPass;
    const std::size_t n = routines_.size();
    // Routines started during the pass run from the next one; the vector may
    // grow while a routine runs, so slots are read by index.
    for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
        const RoutineSlot& slot = routines_[i];
        if (slot.dead) continue;
        Routine::Handle h = slot.h;
        const WaitState& w = h.promise().wait;
        // The common wait (the next frame) decided here, the others by waitOver.
        if (w.kind == WaitKind::NextFrame && !endPass ? w.frame >= frame_ : !waitOver(w, endPass)) continue;
        const std::uint64_t id = slot.id;
        h.resume();
        if (!h.done()) {
            dateWait(h.promise().wait);
        } else {
            // Slots are only appended during the pass, so it is still at i.
            if (i < routines_.size() && routines_[i].id == id) routines_[i].dead = true;
            else
                for (auto& s : routines_)
                    if (s.id == id) s.dead = true;
            routinesDirty_ = true;
        }
    }
    inEndPass_ = false;
    if (endPass) {
        // Those still waiting (or waiting again) for the end of a frame.
        endOfFrameWaits_ = 0;
        // Counted afresh, because dateWait only adds and stopping a routine does not subtract. Too
        // high a count costs an idle pass; too low a one would leave a routine waiting.
        for (const auto& s : routines_)
            if (!s.dead && s.h && !s.h.done() && s.h.promise().wait.kind == WaitKind::EndOfFrame) ++endOfFrameWaits_;
    }
}

void Engine::compactRoutines() {
    if (!routinesDirty_) return;
    for (auto& s : routines_)
        if (s.dead && s.h) {
            // A slot does not free its handle, so the coroutine frame must be destroyed before the
            // slot is erased.
            s.h.destroy();
            s.h = {};
        }
    std::erase_if(routines_, [](const RoutineSlot& s) { return s.dead; });
    routinesDirty_ = false;
}

// ------------------------------------------------------------- named calls

namespace {
struct LaterCall {
    template <class Q>
    bool operator()(const Q& x, const Q& y) const {
        // The standard heap functions keep the greatest element in front, so ordering by later
        // puts the earliest call there. Equal due times fall back to seq, the order of scheduling.
        if (x.due != y.due) return x.due > y.due;
        return x.seq > y.seq;
    }
};
}  // namespace

void Engine::invoke(Behaviour* owner, const std::string& name, double delay, double period, std::function<void()> fn) {
    if (delay < 0) delay = 0;
    if (period >= 0 && period < 1e-3) period = 1e-3;  // a zero period would never let the frame end
    std::uint32_t slot;
    // While dispatching, a freed slot may belong to the callback that is running.
    if (!freeSlots_.empty() && !dispatchingInvokes_) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(invocations_.size());
        invocations_.emplace_back();
    }
    Invocation& inv = invocations_[slot];
    inv.owner = owner;
    inv.ownerToken = owner->token();
    inv.name = name;
    inv.due = time_ + delay;
    inv.period = period;
    inv.fn = std::move(fn);
    inv.live = true;
    // The entry carries the slot's generation so that a cancelled call is recognised: queued at 5,
    // the slot moves to 6 when freed, and runInvocations skips the entry even if the slot is in
    // use again.
    QueuedCall q{inv.due, nextInvokeSeq_++, slot, inv.generation};
    if (dispatchingInvokes_) {
        deferredCalls_.push_back(q);  // never in the phase that scheduled it
    } else {
        callQueue_.push_back(q);
        std::push_heap(callQueue_.begin(), callQueue_.end(), LaterCall{});
    }
}

void Engine::freeInvocation(std::uint32_t slot) {
    Invocation& inv = invocations_[slot];
    if (!inv.live) return;
    inv.live = false;
    ++inv.generation;  // its queued firing is now stale
    inv.owner = nullptr;
    inv.ownerToken.reset();
    if (!dispatchingInvokes_) inv.fn = nullptr;  // a running callback must not lose its closure
    freeSlots_.push_back(slot);
}

// A null name matches every call of the owner. Queue entries are not removed here; they go stale
// and are dropped when they come up.
void Engine::cancelInvoke(const Behaviour* owner, const std::string* name) {
    for (std::uint32_t i = 0; i < invocations_.size(); ++i) {
        Invocation& inv = invocations_[i];
        if (inv.live && inv.owner == owner && (!name || inv.name == *name)) freeInvocation(i);
    }
}

bool Engine::isInvoking(const Behaviour* owner, const std::string* name) const {
    for (auto& inv : invocations_)
        if (inv.live && inv.owner == owner && (!name || inv.name == *name)) return true;
    return false;
}

void Engine::runInvocations() {
    const double now = time_ + kTimeEpsilon;
    dispatchingInvokes_ = true;
    while (!callQueue_.empty() && callQueue_.front().due <= now) {
        std::pop_heap(callQueue_.begin(), callQueue_.end(), LaterCall{});
        QueuedCall q = callQueue_.back();
        callQueue_.pop_back();
        Invocation& inv = invocations_[q.slot];  // deque: stays valid while calls append
        if (!inv.live || inv.generation != q.generation) continue;
        if (inv.ownerToken.expired()) {
            freeInvocation(q.slot);
            continue;
        }
        const bool repeating = inv.period >= 0;
        // Slots are not reused during the phase (new calls wait in deferredCalls_
        // but take fresh or freed slots), so keep the closure alive by moving it
        // out only for a one-shot call, which is finished before it runs:
        // IsInvoking is false inside its own callback.
        if (!repeating) {
            std::function<void()> fn = std::move(inv.fn);
            freeInvocation(q.slot);
            fn();
            continue;
        }
        inv.fn();
        Invocation& again = invocations_[q.slot];
        if (again.live && again.generation == q.generation) {
            // The next due time counts from the last one, not from now, so a long frame catches
            // up: period 0.1, first due at 0.1, with time_ at 0.25 fires for 0.1 and 0.2 and
            // leaves 0.3 queued.
            again.due += again.period;
            QueuedCall next{again.due, nextInvokeSeq_++, q.slot, q.generation};
            callQueue_.push_back(next);
            std::push_heap(callQueue_.begin(), callQueue_.end(), LaterCall{});
        }
    }
    dispatchingInvokes_ = false;
    // Queued only after dispatch ends, so a callback that schedules a call with delay 0 gets it
    // next frame instead of looping in this one.
    for (const QueuedCall& q : deferredCalls_) {
        callQueue_.push_back(q);
        std::push_heap(callQueue_.begin(), callQueue_.end(), LaterCall{});
    }
    deferredCalls_.clear();
    // Closures of calls cancelled during the phase are released now.
    for (std::uint32_t slot : freeSlots_)
        if (!invocations_[slot].live) invocations_[slot].fn = nullptr;
}

}  // namespace engine
