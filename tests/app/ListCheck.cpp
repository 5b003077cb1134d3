/*
 * Measures the rows of a list in screen pixels and turns every broken layout rule into a line of
 * text. listFaults does the measuring for one view: it finds the content and the viewport, widens
 * a row's rect by the drawn parts that overhang it, then compares the result with viewport,
 * content and the row before. shownListFaults runs it over the lists on show, and the two
 * assertion functions turn the lines into a test result. Nothing is kept between calls and rects
 * are read as they stand, so the frame that lays the rows out has to run first.
 */
#include "tests/app/ListCheck.h"

#include <algorithm>
#include <sstream>

#include "app/Console.h"
#include "app/ListViews.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace apptest {

namespace {

constexpr float kSlack = 0.5f;  // a rounding's worth of pixels

// An interval along one axis.
struct Span {
    float from, to;
};
// A rect's x and y are its lesser edges and y grows up the screen, so on the y axis `from` is the
// bottom and `to` the top.
Span spanOf(const ScreenRect& r, bool xAxis) { return xAxis ? Span{r.x, r.x + r.w} : Span{r.y, r.y + r.h}; }
// The slack widens the outer span at both ends: against 0 to 800, an inner end of 800.5 passes and
// 801 does not.
bool within(Span inner, Span outer) { return inner.from >= outer.from - kSlack && inner.to <= outer.to + kSlack; }
bool within(const ScreenRect& inner, const ScreenRect& outer) {
    return within(spanOf(inner, true), spanOf(outer, true)) && within(spanOf(inner, false), spanOf(outer, false));
}

ScreenRect unite(const ScreenRect& a, const ScreenRect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    // Sizes come from the far edges, not from adding widths: {0, 0, 100, 50} with {90, 10, 30, 20}
    // gives {0, 0, 120, 50}.
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

std::string describe(const ScreenRect& r) {
    std::ostringstream out;
    out << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
    return out.str();
}

// What a player sees of an object: a picture, a text, a control.
bool draws(const engine::GameObject* g) {
    if (!isVisible(g)) return false;
    // An image with an alpha of 0.01 or less counts as unseen, so by itself it does not widen a
    // row.
    if (auto* img = g->GetComponent<engine::Image>(); img && img->isActiveAndEnabled() && img->visibleAlpha() > 0.01f) return true;
    if (auto* raw = g->GetComponent<engine::RawImage>(); raw && raw->isActiveAndEnabled() && raw->visibleAlpha() > 0.01f) return true;
    if (auto* t = g->GetComponent<engine::Text>(); t && t->isActiveAndEnabled() && !t->visibleText().empty()) return true;
    if (auto* b = g->GetComponent<engine::Button>(); b && b->isActiveAndEnabled()) return true;
    if (auto* f = g->GetComponent<engine::InputField>(); f && f->isActiveAndEnabled()) return true;
    return false;
}

// Walks the whole active subtree, always against the row's own box. A child that fits or draws
// nothing is still searched, since its own children can stick out; an inactive child is skipped
// with all below it.
void partsOutside(const engine::GameObject* g, const ScreenRect& box, std::vector<const engine::GameObject*>& out) {
    for (const engine::GameObject* c : g->children()) {
        if (!c->activeSelf()) continue;
        if (draws(c) && !within(screenRectOf(c), box)) out.push_back(c);
        partsOutside(c, box, out);
    }
}

// Null means the view is no list. A ScrollRect decides first, even when its content is null; a
// RecyclingList without content stands in for its own content.
const engine::GameObject* contentOf(const engine::GameObject& view) {
    if (auto* scroll = view.GetComponent<engine::ScrollRect>()) return scroll->content.get();
    if (auto* list = view.GetComponent<engine::RecyclingList>()) return list->content.get() ? list->content.get() : &view;
    return nullptr;
}

const engine::GameObject* viewportOf(const engine::GameObject& view) {
    if (auto* scroll = view.GetComponent<engine::ScrollRect>(); scroll && scroll->viewport.get()) return scroll->viewport.get();
    return &view;
}

}  // namespace

std::vector<std::string> listFaults(const engine::GameObject& view) {
    std::vector<std::string> faults;
    const std::string name = listName(view);
    const engine::GameObject* content = contentOf(view);
    if (!content) return {name + ": not a list"};
    auto* scroll = view.GetComponent<engine::ScrollRect>();
    // A list that scrolls both ways, or has no ScrollRect, is checked as one running down.
    const bool across = scroll && scroll->horizontal && !scroll->vertical;  // rows left to right
    const ScreenRect port = screenRectOf(viewportOf(view));
    const ScreenRect body = screenRectOf(content);
    const std::vector<const engine::GameObject*> rows = listRows(view);
    // Along the list, rows run down the screen (left to right across).
    auto lead = [&](const ScreenRect& r) { return across ? r.x : r.y + r.h; };
    // Downwards the tail is the lower edge: a row at y 100 and 50 high leads at 150 and ends at
    // 100.
    auto tail = [&](const ScreenRect& r) { return across ? r.x + r.w : r.y; };
    ScreenRect before{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const engine::GameObject* row = rows[i];
        // A row takes the room of its rect and of everything it draws.
        const ScreenRect own = screenRectOf(row);
        std::vector<const engine::GameObject*> outside;
        partsOutside(row, own, outside);
        ScreenRect r = own;
        std::string parts;
        for (const engine::GameObject* part : outside) {
            // From here on the overhang counts as part of the row in each check below.
            r = unite(r, screenRectOf(part));
            parts += (parts.empty() ? " with its " : ", ") + part->name;
        }
        const std::string who = name + " row " + std::to_string(i + 1) + " (" + row->name + ")" + parts + " " + describe(r);
        // Only the side-to-side axis is held to the viewport; along the list, rows beyond it are
        // normal, as scrolling brings them in.
        if (!within(spanOf(r, !across), spanOf(port, !across)))
            faults.push_back(who + " sticks out of the view " + describe(port));
        if (!within(spanOf(r, across), spanOf(body, across)))
            faults.push_back(who + " lies outside the content " + describe(body) + ", where scrolling does not reach");
        // Such a row could not be seen whole at any scroll position.
        if ((across ? r.w : r.h) > (across ? port.w : port.h) + kSlack)
            faults.push_back(who + " is longer than the view " + describe(port));
        if (i > 0) {
            // This asks for order as well as distance: after a row ending at y 500, the next must
            // start at 500.5 or lower. Touching rows pass, while a row placed above its
            // predecessor fails even without overlap.
            const bool apart = across ? lead(r) >= tail(before) - kSlack : lead(r) <= tail(before) + kSlack;
            if (!apart) faults.push_back(who + " is not apart from and after row " + std::to_string(i) + " " + describe(before));
        }
        // The widened rect is kept, so a part of row 3 hanging over row 4 is reported against row
        // 4.
        before = r;
    }
    return faults;
}

std::vector<std::string> shownListFaults(const engine::Scene& scene) {
    std::vector<std::string> faults;
    for (const engine::GameObject* view : listViews(scene)) {
        const engine::GameObject* content = contentOf(*view);
        if (!view->activeInHierarchy() || !content || !content->activeInHierarchy()) continue;
        for (std::string& f : listFaults(*view)) faults.push_back(std::move(f));
    }
    return faults;
}

::testing::AssertionResult listsLayOut(const engine::Scene& scene) {
    const std::vector<std::string> faults = shownListFaults(scene);
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    for (const std::string& f : faults) failure << f << "\n";
    return failure;
}

::testing::AssertionResult listLaysOut(const engine::Scene& scene, const std::string& name) {
    for (const engine::GameObject* view : listViews(scene)) {
        const engine::GameObject* content = contentOf(*view);
        // Hidden lists of the same name are passed over, and the first one on show decides the
        // result.
        if (listName(*view) != name || !view->activeInHierarchy() || !content || !content->activeInHierarchy()) continue;
        // An empty list has no row to find fault with, so it would pass below; listsLayOut does
        // accept one.
        if (listRows(*view).empty()) return ::testing::AssertionFailure() << name << " shows no rows";
        const std::vector<std::string> faults = listFaults(*view);
        if (faults.empty()) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        for (const std::string& f : faults) failure << f << "\n";
        return failure;
    }
    return ::testing::AssertionFailure() << "no list named " << name << " shows";
}

}  // namespace apptest
