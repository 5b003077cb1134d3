/*
 * Implements the object tree and the life of the components attached to it. A component reaches
 * the engine through its GameObject and that object's scene, and coroutines and timed calls are
 * forwarded there. Whether an object is active is cached in flags, which SetActive and SetParent
 * push down the subtree through refreshActive before the engine wakes or deactivates it. An object
 * sits either in its parent's child list or in the scene's root list, and the parent pointer must
 * change together with that list.
 */
#include "platform/engine/Object.h"

#include <mutex>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pool.h"

namespace engine {

// Numbers a component's dynamic type and caches the number in the component. Call it only once the
// object is fully built: during a base constructor typeid reports the base type.
std::uint16_t detail::componentTypeId(const Component& c) {
    // Keyed by the address of the type's record: two records of one type (one
    // per shared library) give two numbers, each with the right answers.
    static std::mutex mutex;
    static std::unordered_map<const std::type_info*, std::uint16_t> ids;
    const std::type_info* type = &typeid(c);
    std::uint16_t id;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The candidate number is worked out before the insertion, so the first type gets 1 and
        // the second 2. For a type already in the map try_emplace ignores it and returns the
        // existing entry.
        auto [it, added] = ids.try_emplace(type, static_cast<std::uint16_t>(std::min<std::size_t>(ids.size() + 1, UINT16_MAX)));
        id = it->second;
    }
    const_cast<Component&>(c).typeId_ = id;
    return id;
}

void* Component::operator new(std::size_t size) { return detail::takeBlock(size); }
void Component::operator delete(void* p, std::size_t size) noexcept { detail::giveBlock(p, size); }

// ---------------------------------------------------------------- Component

Component::~Component() {
    if (indexSlot_ != UINT32_MAX && gameObject_) gameObject_->scene().unindexComponent(this);
}

// attach() sets gameObject_, so neither accessor can be used from a component's constructor.
Transform& Component::transform() const { return gameObject_->transform; }
Engine& Component::engine() const { return gameObject_->engine(); }

// Whether the source was awoken, enabled or registered is not copied, so attach() can take the
// copy through its own Awake and OnEnable.
Behaviour::Behaviour(const Behaviour& o)
    : Component(o), enabled_(o.enabled_), declaresUpdate_(o.declaresUpdate_), declaresLateUpdate_(o.declaresLateUpdate_) {}

Behaviour::~Behaviour() {
    // The scene unregisters its behaviours before destroying them; this is
    // the last guard (the engine's routines and calls must not outlive it).
    if (updateSlot_ >= 0 && gameObject_) gameObject_->engine().unregisterBehaviour(this);
}

// The flag changes even on an inactive object, but the callbacks need an active, awoken one.
// onEnableCalled_ keeps OnEnable and OnDisable in strict pairs. It is set before the call, so an
// OnEnable that disables its own behaviour gets the matching OnDisable.
void Behaviour::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on && gameObject_) gameObject_->engine().noteStartable();
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_ || pendingDestroy_) return;
    if (on && !onEnableCalled_) {
        onEnableCalled_ = true;
        OnEnable();
    } else if (!on && onEnableCalled_) {
        onEnableCalled_ = false;
        OnDisable();
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !pendingDestroy_;
}

RoutineHandle Behaviour::StartCoroutine(Routine r) { return engine().startRoutine(this, std::move(r)); }
void Behaviour::StopCoroutine(RoutineHandle h) { engine().stopRoutine(h); }
void Behaviour::StopAllCoroutines() { engine().stopRoutinesOf(this); }
bool Behaviour::IsRunning(RoutineHandle h) const { return engine().routineRunning(h); }

void Behaviour::Invoke(const std::string& name, double delay, std::function<void()> fn) {
    // The -1 stands where InvokeRepeating passes its period.
    engine().invoke(this, name, delay, -1, std::move(fn));
}
void Behaviour::InvokeRepeating(const std::string& name, double first, double period, std::function<void()> fn) {
    engine().invoke(this, name, first, period, std::move(fn));
}
void Behaviour::CancelInvoke(const std::string& name) { engine().cancelInvoke(this, &name); }
void Behaviour::CancelInvoke() { engine().cancelInvoke(this, nullptr); }
bool Behaviour::IsInvoking(const std::string& name) const { return engine().isInvoking(this, &name); }
bool Behaviour::IsInvoking() const { return engine().isInvoking(this, nullptr); }

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_->engine(); }

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Matches one path segment per pass among direct children. For "a/b" the slash is at 1, so the
// first pass looks for "a" and the second starts at 2 and looks for "b". There is no backtracking:
// if two children are named "a" and only the second holds "b", the result is nullptr.
GameObject* GameObject::Find(const std::string& path) const {
    const GameObject* cur = this;
    std::size_t start = 0;
    while (cur) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const GameObject* next = nullptr;
        for (auto* c : cur->children_)
            if (c->name == part && !c->pendingDestroy()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        if (slash == std::string::npos) return const_cast<GameObject*>(next);
        cur = next;
        start = slash + 1;
    }
    return nullptr;
}

// Depth first, so a match deep under the first child wins over a later direct child. An object
// pending destruction is not returned itself, but its descendants are still searched.
GameObject* GameObject::FindDeep(const std::string& n) const {
    for (auto* c : children_) {
        if (c->name == n && !c->pendingDestroy()) return c;
        if (auto* f = c->FindDeep(n)) return f;
    }
    return nullptr;
}

int GameObject::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == this) return static_cast<int>(i);
    return -1;
}

// The index counts positions after this object has been taken out: in a, b, c, d, moving a to 2
// gives b, c, a, d. Values out of range are clamped to the ends.
void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    if (index < 0) index = 0;
    if (index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, this);
}

void GameObject::SetAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    // The size is one too many once the object is removed, and the clamp brings it back to the
    // end.
    SetSiblingIndex(static_cast<int>(list.size()));
}

// An object counts as a child of itself, which is how SetParent also refuses to make an object its
// own parent.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (g == ancestor) return true;
    return false;
}

Vector3 GameObject::lossyScale() const {
    Vector3 s = transform.localScale;
    for (const GameObject* p = parent_; p; p = p->parent_) {
        s.x *= p->transform.localScale.x;
        s.y *= p->transform.localScale.y;
        s.z *= p->transform.localScale.z;
    }
    return s;
}

// The local offset is stretched by the parent's accumulated scale: a parent at x 10 with scale 2
// and a local x of 3 give 16. Rotation plays no part.
Vector3 GameObject::position() const {
    if (!parent_) return transform.localPosition;
    Vector3 pp = parent_->position();
    Vector3 ps = parent_->lossyScale();
    const Vector3& l = transform.localPosition;
    return {pp.x + l.x * ps.x, pp.y + l.y * ps.y, pp.z + l.z * ps.z};
}

void GameObject::setPosition(Vector3 world) {
    if (!parent_) {
        transform.localPosition = world;
        return;
    }
    Vector3 pp = parent_->position();
    Vector3 ps = parent_->lossyScale();
    // Inverts position(): world 16 under a parent at 10 with scale 2 gives local 3. On an axis
    // where the parent's scale is 0 every local value lands on the parent, so 0 is stored instead
    // of dividing.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    transform.localPosition = {div(world.x - pp.x, ps.x), div(world.y - pp.y, ps.y), div(world.z - pp.z, ps.z)};
}

void GameObject::detachFromParent() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
}

void GameObject::SetParent(GameObject* p, bool worldPositionStays) {
    if (p == parent_) return;
    if (p && p->IsChildOf(this)) {
        Log::error("SetParent: " + name + " cannot become a child of its own descendant");
        return;
    }
    // Both must be read before the move, since they are computed through the old parent.
    Vector3 world = position();
    Vector3 scale = lossyScale();
    detachFromParent();
    parent_ = p;
    if (p) p->children_.push_back(this);
    else scene_->roots_.push_back(this);
    if (worldPositionStays) {
        setPosition(world);
        Vector3 ps = p ? p->lossyScale() : Vector3{1, 1, 1};
        auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        // A world scale of 6 under a new parent with scale 2 becomes a local 3.
        transform.localScale = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    }
    // An object without a parent is treated as if its parent were active.
    refreshActive(p ? p->activeInHierarchy_ : true);
}

void GameObject::SetActive(bool on) {
    if (on == activeSelf_) return;
    activeSelf_ = on;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    // Descendants depend on this object only through activeInHierarchy_, so if that stays the same
    // the subtree needs no update.
    if (now == activeInHierarchy_) return;
    // Flags of the whole subtree first, so callbacks see a consistent hierarchy.
    struct F {
        static void set(GameObject* g, bool pa) {
            g->activeInHierarchy_ = g->activeSelf_ && pa;
            for (auto& c : g->components_)
                if (auto* b = detail::componentCast<Behaviour>(c.get())) b->objectActive_ = g->activeInHierarchy_;
            for (auto* c : g->children_) set(c, g->activeInHierarchy_);
        }
    };
    F::set(this, parentActive);
    if (now) {
        engine().noteStartable();
        // While the engine is building, only the flags change here and no object is woken;
        // attach() holds back Awake in the same way.
        if (!engine().building()) engine().wakeObject(this);
    } else {
        engine().deactivateObject(this);
    }
}

// Takes ownership of the component. The owner pointer is set and the component stored and indexed
// before Awake, so Awake can already reach its object, scene and engine.
void GameObject::attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    scene_->indexComponent(raw);
    if (auto* b = detail::componentCast<Behaviour>(raw)) {
        b->objectActive_ = activeInHierarchy_;
        engine().registerBehaviour(b);
        if (activeInHierarchy_ && !engine().building()) {
            b->awoken_ = true;
            b->Awake();
            // Awake may have disabled the behaviour, deactivated the object or already led to
            // OnEnable, so the state is checked afresh.
            if (b->enabled_ && activeInHierarchy_ && !b->onEnableCalled_ && !b->pendingDestroy_) {
                b->onEnableCalled_ = true;
                b->OnEnable();
            }
        }
    }
}

// Only the flag on the topmost ancestor counts; one set on a child has no effect while it has a
// parent.
bool GameObject::keptAcrossLoads() const {
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g->dontDestroyOnLoad_;
}

}  // namespace engine
