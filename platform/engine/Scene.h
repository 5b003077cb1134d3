#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

class Engine;

// Owns every GameObject. Objects are destroyed at the end of the frame; objects
// kept across loads survive loadScene, all others are destroyed and the scene is
// rebuilt by its registered builder.
class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }

    // A new active object at the root, or under `parent`.
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    // A copy of `templ` and its children (named templ.name + "(Clone)"), with every
    // component that declares ENGINE_CLONEABLE; placed under `parent` (or the root).
    GameObject* Instantiate(const GameObject& templ, GameObject* parent = nullptr);

    // Deferred to the end of the frame (at once when called outside a frame and
    // `immediate` is set). Children go with their parent.
    void Destroy(GameObject* obj);
    void Destroy(Component* c);
    void DestroyImmediate(GameObject* obj);

    // Keeps a root object (and its children) across loadScene.
    void DontDestroyOnLoad(GameObject* obj);

    // The first active object with this name anywhere in the scene, or nullptr.
    GameObject* Find(const std::string& name) const;
    // Any object (active or not) with this name.
    GameObject* FindIncludingInactive(const std::string& name) const;
    const std::vector<GameObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }

    // The first component castable to T in a depth-first walk from the roots
    // (an object's own components before its children's), skipping inactive
    // objects unless includeInactive.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        // The scene's lists by concrete type give the few candidates; a type
        // with many (a widget) is looked for by the walk itself.
        if (candidatesOf<T>() > kListedSearchLimit) {
            for (auto* r : roots_)
                if (auto p = r->GetComponentInChildren<T>(includeInactive)) return p;
            return nullptr;
        }
        const Component* best = nullptr;
        for (const auto& list : byType_)
            if (!list.empty() && detail::componentCast<T>(list.front()))
                for (const Component* c : list)
                    if (findable(c, includeInactive) && (!best || walksBefore(c, best))) best = c;
        return best ? detail::componentCast<T>(const_cast<Component*>(best)) : nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        if (candidatesOf<T>() > kListedSearchLimit) {
            for (auto* r : roots_) {
                auto v = r->GetComponentsInChildren<T>(includeInactive);
                out.insert(out.end(), v.begin(), v.end());
            }
            return out;
        }
        std::vector<Component*> found;
        for (const auto& list : byType_)
            if (!list.empty() && detail::componentCast<T>(list.front()))
                for (Component* c : list)
                    if (findable(c, includeInactive)) found.push_back(c);
        std::sort(found.begin(), found.end(), [this](const Component* a, const Component* b) { return walksBefore(a, b); });
        out.reserve(found.size());
        for (Component* c : found) out.push_back(detail::componentCast<T>(c));
        return out;
    }

private:
    friend class Engine;
    friend class GameObject;
    friend class Component;
    static constexpr std::size_t kListedSearchLimit = 16;
    template <class T>
    std::size_t candidatesOf() const {
        std::size_t n = 0;
        for (const auto& list : byType_)
            if (!list.empty() && detail::componentCast<T>(list.front())) n += list.size();
        return n;
    }
    // Whether the walk from the roots reaches c (through active objects only,
    // unless includeInactive), and whether it reaches a before b.
    bool findable(const Component* c, bool includeInactive) const;
    bool walksBefore(const Component* a, const Component* b) const;
    void indexComponent(Component* c);
    void unindexComponent(Component* c);
    void flushDestroys();
    void destroyNow(GameObject* obj);
    void unloadAllButKept();
    void addRoot(GameObject* g);
    void removeRoot(GameObject* g);
    GameObject* cloneRecursive(const GameObject& src, GameObject* parent, bool isTop);

    Engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    // The live components of each concrete type, by its dense number.
    std::vector<std::vector<Component*>> byType_;
};

}  // namespace engine
