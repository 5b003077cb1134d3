#pragma once
// Scene objects, components and safe handles.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace engine {

class Engine;
class Scene;
class GameObject;
class Component;

namespace detail {
template <class T, class C>
T* componentCast(C* c);
// The dense number of a component's concrete type (1, 2, ... in the order
// first seen in this process), kept in the component once looked up.
std::uint16_t componentTypeId(const Component& c);
// Casts are remembered for the first kCastTypes numbers.
inline constexpr std::uint16_t kCastTypes = 512;
}  // namespace detail

// Base of everything a handle can point at. The token dies with the object, so
// a handle reads null once the object is gone (destroy is deferred to the end of
// the frame; `pendingDestroy()` is true from the Destroy call on).
class Object {
public:
    Object() = default;
    Object(const Object&) : token_(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;
    bool pendingDestroy() const { return pendingDestroy_; }
    std::weak_ptr<char> token() const { return token_; }

protected:
    friend class Scene;
    friend class Engine;
    std::shared_ptr<char> token_ = std::make_shared<char>(0);
    bool pendingDestroy_ = false;
};

// A non-owning reference that reads null once its object is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p) {
        if (p) token_ = static_cast<const Object*>(p)->token();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : Handle(o.get()) {}
    T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

// The rect transform every object carries. Positions are in the parent's space;
// for UI the anchored position and the local position are the same point.
struct Transform {
    Vector3 localPosition;
    Vector3 localScale{1, 1, 1};
    float localRotation = 0;  // degrees about z
    // Turns about x and y (3D effects); the z angle is localRotation.
    float localRotationX = 0, localRotationY = 0;
    Vector3 localEulerAngles() const { return {localRotationX, localRotationY, localRotation}; }
    void setLocalEulerAngles(Vector3 a) {
        localRotationX = a.x;
        localRotationY = a.y;
        localRotation = a.z;
    }
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};

    Vector2 anchoredPosition() const { return localPosition.xy(); }
    void setAnchoredPosition(Vector2 p) {
        localPosition.x = p.x;
        localPosition.y = p.y;
    }
};

class Component : public Object {
public:
    Component() = default;
    // A copy joins no scene list until it is attached.
    Component(const Component& o) : Object(o), typeId_(o.typeId_), gameObject_(o.gameObject_) {}
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    Engine& engine() const;

    // A copy for GameObject instantiation; components without it are skipped
    // (declare ENGINE_CLONEABLE(ClassName) in the class to allow copying).
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    // From the engine's block pools (Pool.h): the behaviours a frame walks lie
    // side by side rather than among their objects' names and lists.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(p, size, align);
    }

protected:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    template <class T, class C>
    friend T* detail::componentCast(C* c);
    friend std::uint16_t detail::componentTypeId(const Component& c);
    // The dense number of its concrete type (0: not yet looked up), and its
    // place in the scene's list of the components of that type.
    std::uint16_t typeId_ = 0;
    std::uint32_t indexSlot_ = UINT32_MAX;
    GameObject* gameObject_ = nullptr;
};

namespace detail {
// dynamic_cast from a component to T, remembered per concrete type: a complete
// object of one type has one layout, so the cast of every component of that
// type moves the pointer by the same amount (or fails). Scene searches cast
// every component they pass, and most casts fail, which is the slow case of
// dynamic_cast. A table per T, indexed by the dense number of the concrete
// type, keeps the answers: 0 not asked yet, 1 not a T, else 4 * offset + 2.
// The answer is the same on every thread, so one table serves them all.
template <class T, class C>
T* componentCast(C* c) {
    if constexpr (std::is_base_of_v<T, C>) {
        return c;
    } else if constexpr (!std::is_base_of_v<Component, C>) {
        return dynamic_cast<T*>(c);
    } else {
        static std::atomic<std::int32_t> table[kCastTypes];
        const Component* base = c;
        std::uint16_t id = base->typeId_;
        if (id == 0) id = componentTypeId(*base);
        if (id >= kCastTypes) return dynamic_cast<T*>(c);
        std::int32_t e = table[id].load(std::memory_order_relaxed);
        if (e == 0) {
            T* p = dynamic_cast<T*>(c);
            e = p ? static_cast<std::int32_t>(4 * (reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(c)) + 2)
                  : 1;
            table[id].store(e, std::memory_order_relaxed);
            return p;
        }
        if (e == 1) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(const_cast<std::remove_const_t<C>*>(c)) + (e - 2) / 4);
    }
}
}  // namespace detail

#define ENGINE_CLONEABLE(Type) \
    std::unique_ptr<::engine::Component> Clone() const override { return std::make_unique<Type>(*this); }

// A component with a lifecycle, routines and named calls.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o);
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Routines
    RoutineHandle StartCoroutine(Routine r);
    void StopCoroutine(RoutineHandle h);
    void StopAllCoroutines();
    bool IsRunning(RoutineHandle h) const;

    // Named calls (scaled time; they keep running while the object is inactive)
    void Invoke(const std::string& name, double delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, double first, double period, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Whether this class overrides Update/LateUpdate; the engine skips the
    // others in its per-frame loops. Overridden automatically is not possible
    // in C++, so the defaults say yes.
    virtual bool wantsUpdate() const { return true; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Scene;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran and no OnDisable since
    bool objectActive_ = true;      // its object's activeInHierarchy, kept by the object
    bool declaresUpdate_ = true;    // the class (or a base below Behaviour) declares Update
    bool declaresLateUpdate_ = true;
    std::int32_t updateSlot_ = -1;  // index in the engine's behaviour list
    std::int32_t updaterSlot_ = -1; // index in the engine's Update list
    std::int32_t lateSlot_ = -1;    // index in the engine's LateUpdate list
};

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform transform;

    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    // Hierarchy
    GameObject* parent() const { return parent_; }
    void SetParent(GameObject* parent, bool worldPositionStays = false);
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const;  // nullptr when out of range
    const std::vector<GameObject*>& children() const { return children_; }
    // A direct child by name, or a path "a/b/c" of names below this object.
    GameObject* Find(const std::string& path) const;
    // Depth-first search of all descendants by name.
    GameObject* FindDeep(const std::string& name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const GameObject* ancestor) const;

    // World placement (translation and scale through the parents; rotation is kept per object).
    Vector3 position() const;
    void setPosition(Vector3 world);
    Vector3 lossyScale() const;

    // Activation
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    // Components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            // A class that declares neither is left out of that per-frame loop.
            raw->declaresUpdate_ = declaresUpdate<T>();
            raw->declaresLateUpdate_ = declaresLateUpdate<T>();
        }
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->pendingDestroy())
                if (auto p = detail::componentCast<T>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->pendingDestroy())
                if (auto p = detail::componentCast<T>(c.get())) out.push_back(p);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto p = GetComponent<T>()) return p;
        for (auto* ch : children_)
            if (auto p = ch->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto p = g->GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool keptAcrossLoads() const;

private:
    friend class Scene;
    friend class Engine;
    // Whether T (or a base below Behaviour) declares Update / LateUpdate: only
    // the inherited Behaviour ones have the type void (Behaviour::*)(). One
    // this object cannot see (declared protected in T) counts as declared.
    template <class T>
    static constexpr bool declaresUpdate() {
        if constexpr (requires { &T::Update; }) return !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
        else return true;
    }
    template <class T>
    static constexpr bool declaresLateUpdate() {
        if constexpr (requires { &T::LateUpdate; })
            return !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
        else return true;
    }
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (!c->pendingDestroy())
                if (auto p = detail::componentCast<T>(c.get())) out.push_back(p);
        for (auto* ch : children_) ch->collectInChildren<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);
    void detachFromParent();

    Scene* scene_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dontDestroyOnLoad_ = false;
};

}  // namespace engine
