#include "app/ListViews.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace {

ScreenRect intersect(const ScreenRect& a, const ScreenRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The object whose rect a scroll view shows its content in.
const engine::GameObject* viewportOf(const engine::ScrollRect& scroll) {
    const engine::GameObject* v = scroll.viewport.get();
    return v ? v : scroll.gameObject();
}

// A scroll view whose content a layout group lays out.
const engine::ScrollRect* laidOutScroll(const engine::GameObject& view) {
    auto* scroll = view.GetComponent<engine::ScrollRect>();
    const engine::GameObject* content = scroll ? scroll->content.get() : nullptr;
    return content && content->GetComponent<engine::LayoutGroup>() ? scroll : nullptr;
}

// Where a row begins along the list (its top, or its left across), and its length.
struct Extent {
    float start, length;
};
Extent along(const engine::GameObject* g, bool across) {
    const ScreenRect r = screenRectOf(g);
    return across ? Extent{r.x, r.w} : Extent{r.y + r.h, r.h};
}

// The row `rows` after `first` (before it when negative) among `count`, kept among them.
int rowAfter(int first, int rows, int count) {
    return static_cast<int>(std::clamp(static_cast<long long>(first) + rows, 0LL, static_cast<long long>(count) - 1));
}

}  // namespace

ScreenRect viewClipOf(const engine::GameObject* g) {
    ScreenRect clip{0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    if (!g) return clip;
    // The object and what holds it: a scroll view above whose content is among
    // them shows it only inside its viewport. (look asks this of every object.)
    thread_local std::vector<const engine::GameObject*> chain;
    chain.clear();
    for (const engine::GameObject* p = g; p; p = p->parent()) chain.push_back(p);
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const engine::GameObject* a = chain[i];
        if (auto* scroll = a->GetComponent<engine::ScrollRect>()) {
            const engine::GameObject* content = scroll->content.get();
            if (content && std::find(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(i), content) !=
                               chain.begin() + static_cast<std::ptrdiff_t>(i))
                clip = intersect(clip, screenRectOf(viewportOf(*scroll)));
        }
        if (a->GetComponent<engine::RecyclingList>()) clip = intersect(clip, screenRectOf(a));
    }
    return clip;
}

bool inView(const engine::GameObject* g) {
    if (!g) return false;
    const ScreenRect clip = viewClipOf(g);
    const ScreenRect r = screenRectOf(g);
    if (clip.w >= engine::Screen::width() && clip.h >= engine::Screen::height()) return true;
    return r.x < clip.x + clip.w && r.x + r.w > clip.x && r.y < clip.y + clip.h && r.y + r.h > clip.y;
}

std::vector<engine::GameObject*> listViews(const engine::Scene& scene) {
    std::vector<engine::GameObject*> out;
    std::function<void(engine::GameObject*)> visit = [&](engine::GameObject* g) {
        if (laidOutScroll(*g) || g->GetComponent<engine::RecyclingList>()) out.push_back(g);
        for (auto* c : g->children()) visit(c);
    };
    for (auto* r : scene.roots()) visit(r);
    return out;
}

std::vector<const engine::GameObject*> listRows(const engine::GameObject& view) {
    std::vector<const engine::GameObject*> rows;
    if (const engine::ScrollRect* scroll = laidOutScroll(view)) {
        for (const engine::GameObject* c : scroll->content.get()->children()) {
            if (!c->activeSelf() || c->pendingDestroy()) continue;
            if (auto* le = c->GetComponent<engine::LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
            rows.push_back(c);
        }
    } else if (auto* list = view.GetComponent<engine::RecyclingList>()) {
        for (int i = 0; i < list->NumberOfCells(); ++i)
            if (const engine::GameObject* cell = list->cellForDataIndex(i); cell && cell->activeSelf()) rows.push_back(cell);
    }
    return rows;
}

std::string listName(const engine::GameObject& view) {
    if (const engine::ScrollRect* scroll = laidOutScroll(view)) return scroll->content.get()->name;
    return view.name;
}

RowSpan rowsInView(const engine::GameObject& view) {
    RowSpan span;
    const std::vector<const engine::GameObject*> rows = listRows(view);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!inView(rows[i])) continue;
        if (span.first == 0) span.first = static_cast<int>(i) + 1;
        span.last = static_cast<int>(i) + 1;
    }
    return span;
}

bool scrollList(engine::GameObject& view, int rows) {
    if (auto* list = view.GetComponent<engine::RecyclingList>()) {
        const int n = list->NumberOfCells();
        if (n == 0) return false;
        int first = 0;
        while (first + 1 < n && list->GetScrollPositionForDataIndex(first + 1) <= list->ScrollPosition() + 0.5f) ++first;
        const float before = list->ScrollPosition();
        list->JumpToDataIndex(rowAfter(first, rows, n));
        return list->ScrollPosition() != before;
    }
    const engine::ScrollRect* found = laidOutScroll(view);
    const std::vector<const engine::GameObject*> all = listRows(view);
    if (!found || all.empty()) return false;
    auto* scroll = view.GetComponent<engine::ScrollRect>();
    engine::GameObject* content = scroll->content.get();
    const bool across = scroll->horizontal && !scroll->vertical;
    // Down the list is down the screen (y falls); across it is to the right.
    const float sign = across ? 1.0f : -1.0f;
    const Extent port = along(viewportOf(*scroll), across);
    const Extent body = along(content, across);
    if (body.length <= port.length + 0.5f) return false;  // every row shows already
    int first = static_cast<int>(all.size()) - 1;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (inView(all[i])) {
            first = static_cast<int>(i);
            break;
        }
    const int target = rowAfter(first, rows, static_cast<int>(all.size()));
    // How far the content moves (in the list's direction) to bring the target
    // row's leading edge to the view's, kept so the content covers the view.
    float shift = sign * (along(all[static_cast<std::size_t>(target)], across).start - port.start);
    const float scrolled = sign * (port.start - body.start);    // how far the list is scrolled now
    shift = std::clamp(shift, -scrolled, body.length - port.length - scrolled);
    if (std::fabs(shift) < 0.5f) return false;
    engine::Vector2 at = content->transform.anchoredPosition();
    const engine::Vector3 parentScale = content->parent() ? content->parent()->lossyScale() : engine::Vector3{1, 1, 1};
    const float scale = across ? parentScale.x : parentScale.y;
    const float moved = -sign * shift / (scale != 0 ? scale : 1.0f);
    if (across) at.x += moved;
    else at.y += moved;
    scroll->scrollTo(at);
    return true;
}
