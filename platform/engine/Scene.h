#pragma once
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

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto* r : roots_)
            if (auto p = r->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : roots_) {
            auto v = r->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), v.begin(), v.end());
        }
        return out;
    }

private:
    friend class Engine;
    friend class GameObject;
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
};

}  // namespace engine
