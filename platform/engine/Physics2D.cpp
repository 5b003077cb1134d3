/*
 * Finds which colliders lie under a world point by walking the scene's whole object tree on each
 * query; nothing is kept between calls. Each shape first maps the point into its object's own
 * space with toLocal, so its test runs on unrotated, unscaled numbers. The walk notes the order of
 * its visits, and query sorts the hits by it so that the topmost comes first. The point lookups
 * return the front of that list or all of it, and Raycast repeats the point lookup along a line.
 */
#include "platform/engine/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace engine {

// Undoes the placement in reverse: position, rotation, scale, then offset. With the object at (10,
// 0), turned 90 degrees and scaled by 2, world (10, 4) gives d = (0, 4), r = (4, 0) and local (2,
// 0) before the offset. Only the object's own z rotation counts, not its parents'.
Vector2 Collider2D::toLocal(Vector2 world) const {
    const GameObject* g = gameObject();
    Vector3 pos = g->position();
    Vector3 scale = g->lossyScale();
    float rad = -g->transform.localRotation * 3.14159265f / 180.0f;
    Vector2 d = world - pos.xy();
    Vector2 r{d.x * std::cos(rad) - d.y * std::sin(rad), d.x * std::sin(rad) + d.y * std::cos(rad)};
    // A zero scale leaves nothing to hit.
    if (scale.x == 0 || scale.y == 0) return {INFINITY, INFINITY};
    // The offset comes off after the division, so it is in local units and grows with the object.
    return Vector2{r.x / scale.x, r.y / scale.y} - offset;
}

// The infinite point of a zero scale fails these comparisons, so a finite box needs no extra
// check.
bool BoxCollider2D::OverlapPoint(Vector2 world) const {
    Vector2 p = toLocal(world);
    return std::fabs(p.x) <= size.x / 2 && std::fabs(p.y) <= size.y / 2;
}

// An index past the end grows the list with empty paths, which OverlapPoint skips for having under
// three points.
void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
    if (index < 0) return;
    if (static_cast<std::size_t>(index) >= paths.size()) paths.resize(static_cast<std::size_t>(index) + 1);
    paths[static_cast<std::size_t>(index)] = std::move(points);
}

std::vector<Vector2> PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= paths.size()) return {};
    return paths[static_cast<std::size_t>(index)];
}

namespace {
// The cross product is the distance from the line times the segment length, so scaling the
// tolerance by length keeps it at 1e-5 units for long edges. The box test then cuts the endless
// line down to the segment.
bool onSegment(Vector2 p, Vector2 a, Vector2 b) {
    const float eps = 1e-5f;
    float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    float len = (b - a).magnitude();
    if (std::fabs(cross) > eps * std::max(1.0f, len)) return false;
    return p.x >= std::min(a.x, b.x) - eps && p.x <= std::max(a.x, b.x) + eps && p.y >= std::min(a.y, b.y) - eps &&
           p.y <= std::max(a.y, b.y) + eps;
}
}  // namespace

bool PolygonCollider2D::OverlapPoint(Vector2 world) const {
    Vector2 p = toLocal(world);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // One flag runs through all paths: a point inside an outline and also inside a second path
    // within it flips twice and ends up outside.
    bool inside = false;
    for (auto& path : paths) {
        const std::size_t n = path.size();
        if (n < 3) continue;
        // j trails i and starts at the last vertex, so the closing edge is tested too.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            Vector2 a = path[i], b = path[j];
            if (onSegment(p, a, b)) return true;
            // Even-odd crossings of a ray to +x: concave outlines and holes work alike.
            if ((a.y > p.y) != (b.y > p.y)) {
                // The ends lie on different sides of p.y, so the divisor is never zero. For a =
                // (0, 0), b = (4, 2) and p = (1, 1), x is 2 and the flag flips.
                float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (p.x < x) inside = !inside;
            }
        }
    }
    return inside;
}

bool CircleCollider2D::OverlapPoint(Vector2 world) const {
    Vector2 p = toLocal(world);
    return std::isfinite(p.x) && std::isfinite(p.y) && p.magnitude() <= radius;
}

GameObject* RaycastHit2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }
std::string RaycastHit2D::name() const { return collider ? collider->gameObject()->name : std::string(); }
std::string RaycastHit2D::tag() const { return collider ? collider->gameObject()->tag : std::string(); }

namespace {
struct Candidate {
    Collider2D* c;
    int order;
};

// An inactive or dying object cuts off its whole subtree.
void collect(GameObject* g, Vector2 p, int& order, std::vector<Candidate>& out) {
    if (!g->activeInHierarchy() || g->pendingDestroy()) return;
    for (auto& comp : g->components()) {
        auto* c = dynamic_cast<Collider2D*>(comp.get());
        if (!c || c->pendingDestroy() || !c->enabled()) continue;
        ++order;
        if (c->OverlapPoint(p)) out.push_back({c, order});
    }
    for (auto* ch : g->children()) collect(ch, p, order, out);
}

std::vector<RaycastHit2D> query(const Scene& scene, Vector2 p) {
    std::vector<Candidate> found;
    int order = 0;
    for (auto* r : scene.roots()) collect(r, p, order, found);
    // Visit numbers are unique, so ties cannot occur and the unstable sort still gives one fixed
    // result.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.c->sortingOrder != b.c->sortingOrder) return a.c->sortingOrder > b.c->sortingOrder;
        return a.order > b.order;
    });
    std::vector<RaycastHit2D> hits;
    hits.reserve(found.size());
    for (auto& f : found) hits.push_back({f.c, p});
    return hits;
}
}  // namespace

RaycastHit2D Physics2D::OverlapPoint(const Scene& scene, Vector2 p) {
    auto hits = query(scene, p);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

RaycastHit2D Physics2D::OverlapPoint(Vector2 p) { return OverlapPoint(Engine::current().scene(), p); }

std::vector<RaycastHit2D> Physics2D::OverlapPointAll(Vector2 p) { return query(Engine::current().scene(), p); }

// Tests up to 1025 points, both ends included, each with a full scene query. A distance of 512
// puts them 0.5 apart; the hit's point is the sample, not the exact edge.
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance) {
    float len = direction.magnitude();
    if (len < 1e-6f || distance <= 0) return OverlapPoint(origin);
    Vector2 dir = direction / len;
    // Walk the ray in small steps; the first step that hits anything wins.
    const float reach = std::min(distance, 1e4f);
    const int steps = 1024;
    for (int i = 0; i <= steps; ++i) {
        Vector2 at = origin + dir * (reach * float(i) / float(steps));
        RaycastHit2D h = OverlapPoint(at);
        if (h) return h;
    }
    return {};
}

}  // namespace engine
