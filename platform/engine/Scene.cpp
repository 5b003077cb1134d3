/*
 * Owns the object tree of a scene and runs its teardown. objects_ holds the ownership, while
 * roots_ and the children lists are plain pointers that give the tree its shape. Destroy only
 * marks and queues; flushDestroys later empties the queues and hands objects to destroyNow, which
 * runs the callbacks before it frees anything. Components are also listed per type id, with
 * helpers that tell whether one may be found and which of two comes first in the tree.
 */
#include "platform/engine/Scene.h"

#include <unordered_set>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

Scene::Scene(Engine& engine) : engine_(&engine) {}

Scene::~Scene() {
    // Tear down from the roots so OnDisable/OnDestroy see live parents.
    while (!roots_.empty()) destroyNow(roots_.back());
    objects_.clear();
}

GameObject* Scene::CreateObject(const std::string& name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, name);
    GameObject* g = obj.get();
    objects_.push_back(std::move(obj));
    if (parent) {
        g->parent_ = parent;
        parent->children_.push_back(g);
        g->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(g);
    }
    return g;
}

GameObject* Scene::cloneRecursive(const GameObject& src, GameObject* parent, bool isTop) {
    GameObject* g = CreateObject(isTop ? src.name + "(Clone)" : src.name, parent);
    g->tag = src.tag;
    g->layer = src.layer;
    g->transform = src.transform;
    g->activeSelf_ = src.activeSelf_;
    // Replaces the flag CreateObject took from the parent: an active source under an inactive
    // parent gives false. It must be set before the children are cloned, since they read it from
    // g.
    g->activeInHierarchy_ = src.activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
    for (auto& c : src.components_) {
        if (c->pendingDestroy()) continue;
        auto copy = c->Clone();
        if (copy) g->attach(std::move(copy));
    }
    for (auto* child : src.children_)
        if (!child->pendingDestroy()) cloneRecursive(*child, g, false);
    return g;
}

GameObject* Scene::Instantiate(const GameObject& templ, GameObject* parent) {
    bool was = engine_->building_;
    engine_->building_ = true;  // every copy exists before any of them wakes
    GameObject* g = cloneRecursive(templ, parent, true);
    engine_->building_ = was;
    // A call made while building_ was already set wakes nothing itself; it only puts the flag
    // back.
    if (!was) engine_->wakeObject(g);
    return g;
}

// The whole subtree is marked at once, so Find and cloning skip it from now on, but only its top
// is queued. The objects stay valid until the flush, and a second call does nothing.
void Scene::Destroy(GameObject* obj) {
    if (!obj || obj->pendingDestroy_) return;
    struct M {
        static void run(GameObject* o) {
            o->pendingDestroy_ = true;
            for (auto& c : o->components_) c->pendingDestroy_ = true;
            for (auto* ch : o->children_) run(ch);
        }
    };
    M::run(obj);
    pendingDestroy_.push_back(obj);
}

void Scene::Destroy(Component* c) {
    if (!c || c->pendingDestroy_) return;
    c->pendingDestroy_ = true;
    pendingComponentDestroy_.push_back(c);
}

// Runs the callbacks and frees the subtree before returning, so pointers into it are dangling
// afterwards.
void Scene::DestroyImmediate(GameObject* obj) {
    if (!obj) return;
    destroyNow(obj);
}

void Scene::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    while (obj->parent_) obj = obj->parent_;
    obj->dontDestroyOnLoad_ = true;
}

// Scans in creation order, so among objects of the same name the oldest active one wins.
GameObject* Scene::Find(const std::string& name) const {
    for (auto& o : objects_)
        if (o->name == name && o->activeInHierarchy_ && !o->pendingDestroy_) return o.get();
    return nullptr;
}

GameObject* Scene::FindIncludingInactive(const std::string& name) const {
    for (auto& o : objects_)
        if (o->name == name && !o->pendingDestroy_) return o.get();
    return nullptr;
}

void Scene::flushDestroys() {
    // OnDisable and OnDestroy may queue more work, so this repeats until both queues are empty.
    // Each batch is moved to a local list first, because a callback that calls Destroy would
    // otherwise grow the vector being walked.
    while (!pendingComponentDestroy_.empty() || !pendingDestroy_.empty()) {
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (Component* c : comps) {
            GameObject* g = c->gameObject_;
            if (!g) continue;
            auto it = std::find_if(g->components_.begin(), g->components_.end(),
                                   [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            if (it == g->components_.end()) continue;
            if (auto* b = detail::componentCast<Behaviour>(c)) {
                if (b->onEnableCalled_) {
                    b->onEnableCalled_ = false;
                    b->OnDisable();
                }
                engine_->unregisterBehaviour(b);
                if (b->awoken_) b->OnDestroy();
            }
            // Find again: OnDestroy may have added components.
            it = std::find_if(g->components_.begin(), g->components_.end(),
                              [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            if (it != g->components_.end()) g->components_.erase(it);
        }
        auto objs = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (GameObject* g : objs) {
            // A callback may have destroyed g since the batch was taken, so its pointer is only
            // compared here, not followed, until it is found among the owned objects.
            bool alive = std::any_of(objects_.begin(), objects_.end(),
                                     [g](const std::unique_ptr<GameObject>& p) { return p.get() == g; });
            if (alive) destroyNow(g);
        }
    }
}

void Scene::destroyNow(GameObject* obj) {
    std::vector<GameObject*> subtree;
    struct C {
        static void run(GameObject* o, std::vector<GameObject*>& out) {
            out.push_back(o);
            for (auto* ch : o->children_) run(ch, out);
        }
    };
    C::run(obj, subtree);
    // Callbacks run parent first, while the whole subtree is still allocated. Going by index lets
    // a callback add components, which may reallocate the vector. Each flag is cleared before its
    // callback, so a nested teardown does not call it twice.
    for (GameObject* g : subtree) {
        g->pendingDestroy_ = true;
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            c->pendingDestroy_ = true;
            if (auto* b = detail::componentCast<Behaviour>(c)) {
                if (b->onEnableCalled_) {
                    b->onEnableCalled_ = false;
                    b->OnDisable();
                }
                engine_->unregisterBehaviour(b);
                if (b->awoken_) {
                    b->awoken_ = false;
                    b->OnDestroy();
                }
            }
        }
    }
    obj->detachFromParent();
    obj->parent_ = nullptr;
    std::unordered_set<GameObject*> doomed(subtree.begin(), subtree.end());
    // Components go first, while every object of the subtree still exists.
    for (GameObject* g : subtree) g->components_.clear();
    std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& p) { return doomed.count(p.get()) != 0; });
    // Freed objects must leave the queue too, or a stale pointer could match a new object at the
    // same address.
    std::erase_if(pendingDestroy_, [&](GameObject* g) { return doomed.count(g) != 0; });
}

void Scene::unloadAllButKept() {
    // Collected first because destroyNow changes roots_, which would break a loop running over it.
    std::vector<GameObject*> gone;
    for (auto* r : roots_)
        if (!r->dontDestroyOnLoad_) gone.push_back(r);
    for (auto* r : gone) destroyNow(r);
}

void Scene::indexComponent(Component* c) {
    std::uint16_t id = c->typeId_ ? c->typeId_ : detail::componentTypeId(*c);
    if (byType_.size() <= id) byType_.resize(id + 1u);
    auto& list = byType_[id];
    c->indexSlot_ = static_cast<std::uint32_t>(list.size());
    list.push_back(c);
}

// Constant-time removal: the last entry fills the gap. Removing a from [a, b, c] gives [c, b],
// with c now in slot 0. List order thus says nothing about tree order. The component must be
// indexed, and its own slot is reset last because it may itself be the last entry.
void Scene::unindexComponent(Component* c) {
    auto& list = byType_[c->typeId_];
    Component* last = list.back();
    list[c->indexSlot_] = last;
    last->indexSlot_ = c->indexSlot_;
    list.pop_back();
    c->indexSlot_ = UINT32_MAX;
}

// With includeInactive the active flags are ignored, but the topmost ancestor must still be in
// roots_.
bool Scene::findable(const Component* c, bool includeInactive) const {
    if (c->pendingDestroy()) return false;
    const GameObject* top = nullptr;
    for (const GameObject* g = c->gameObject_; g; g = g->parent_) {
        if (!includeInactive && !g->activeInHierarchy_) return false;
        top = g;
    }
    return top && std::find(roots_.begin(), roots_.end(), top) != roots_.end();
}

namespace {
std::size_t depthOf(const GameObject* g) {
    std::size_t d = 0;
    for (; g->parent(); g = g->parent()) ++d;
    return d;
}
template <class List, class T>
std::size_t indexIn(const List& list, const T* item) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (&*list[i] == item) return i;
    return list.size();
}
}  // namespace

// Orders components as a depth-first walk meets them: parents before children, siblings in list
// order, and components of one object in their stored order. The deeper side is lifted first: with
// depths 3 and 1, ga climbs two levels, and landing on gb means b sits above a.
bool Scene::walksBefore(const Component* a, const Component* b) const {
    const GameObject* ga = a->gameObject_;
    const GameObject* gb = b->gameObject_;
    if (ga == gb) return indexIn(ga->components_, a) < indexIn(ga->components_, b);
    std::size_t da = depthOf(ga), db = depthOf(gb);
    // An object comes before everything below it.
    while (da > db) {
        ga = ga->parent_;
        --da;
        if (ga == gb) return false;
    }
    while (db > da) {
        gb = gb->parent_;
        --db;
        if (gb == ga) return true;
    }
    // At equal depth both sides climb together until they are siblings. Two roots both have a null
    // parent, which ends the loop and selects roots_ below.
    while (ga->parent_ != gb->parent_) {
        ga = ga->parent_;
        gb = gb->parent_;
    }
    const auto& siblings = ga->parent_ ? ga->parent_->children_ : roots_;
    return indexIn(siblings, ga) < indexIn(siblings, gb);
}

void Scene::addRoot(GameObject* g) { roots_.push_back(g); }
void Scene::removeRoot(GameObject* g) { std::erase(roots_, g); }

}  // namespace engine
