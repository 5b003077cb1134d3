#pragma once
// 2D colliders and point queries.
//
// "Topmost" at a point: the hit with the highest `sortingOrder`; among equal
// orders, the one that comes later in the hierarchy (depth first, parents
// before children, earlier siblings before later ones, root objects in scene
// order), as later objects draw over earlier ones. Only enabled colliders on
// objects active in the hierarchy count. Edges count as inside.
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class Scene;

class Collider2D : public Behaviour {
public:
    Vector2 offset;
    bool isTrigger = false;
    int sortingOrder = 0;
    // Whether a world point lies inside (object position, scale and z rotation applied).
    virtual bool OverlapPoint(Vector2 world) const = 0;

protected:
    bool wantsUpdate() const override { return false; }
    Vector2 toLocal(Vector2 world) const;  // inverse of the object's placement
};

class BoxCollider2D : public Collider2D {
public:
    ENGINE_CLONEABLE(BoxCollider2D)
    Vector2 size{1, 1};
    bool OverlapPoint(Vector2 world) const override;
};

// One or more closed outlines (paths) in local units; any may be concave.
// A point is inside by the even-odd rule over all paths.
class PolygonCollider2D : public Collider2D {
public:
    ENGINE_CLONEABLE(PolygonCollider2D)
    std::vector<std::vector<Vector2>> paths;
    int pathCount() const { return static_cast<int>(paths.size()); }
    void SetPath(int index, std::vector<Vector2> points);
    std::vector<Vector2> GetPath(int index) const;
    bool OverlapPoint(Vector2 world) const override;
};

class CircleCollider2D : public Collider2D {
public:
    ENGINE_CLONEABLE(CircleCollider2D)
    float radius = 0.5f;
    bool OverlapPoint(Vector2 world) const override;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    GameObject* gameObject() const;
    std::string name() const;  // the object's name ("" when no hit)
    std::string tag() const;
    explicit operator bool() const { return collider != nullptr; }
};

struct Physics2D {
    // The topmost collider at a world point, in the current engine's scene.
    static RaycastHit2D OverlapPoint(Vector2 world);
    // Every collider at the point, topmost first.
    static std::vector<RaycastHit2D> OverlapPointAll(Vector2 world);
    // A ray of zero length (direction zero) is a point query; otherwise the
    // first collider the segment of `distance` meets, sampled along the ray.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = 1e6f);
    static RaycastHit2D OverlapPoint(const Scene& scene, Vector2 world);
};

}  // namespace engine
