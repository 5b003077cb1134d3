/*
 * Flattens the active scene into a list of drawn boxes and holds a screen to rules of geometry,
 * cover and contrast, giving each breach as a line of text. faults takes one snapshot from
 * drawOrder, then checks touch-taking panels, buttons and texts against it in turn. A position in
 * that list stands for depth: a later entry lies over an earlier one, so the order of the walk
 * matters. Rectangles count y upwards from the bottom edge, while the rendered picture's rows run
 * from the top.
 */
#include "tests/app/ScreenCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "app/ListViews.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"

namespace screencheck {

namespace {

// Visits a parent before its children and siblings in their order, which drawOrder depends on. An
// inactive object ends its branch, so nothing below it is seen.
void walk(const engine::GameObject* g, const std::function<void(const engine::GameObject*)>& fn) {
    if (!g->activeInHierarchy()) return;
    fn(g);
    for (auto* c : g->children()) walk(c, fn);
}

void walkScene(engine::Engine& e, const std::function<void(const engine::GameObject*)>& fn) {
    for (auto* r : e.scene().roots()) walk(r, fn);
}

// An object holds itself, so holds(x, x) is true; that keeps a button's own picture from counting
// as its cover. A null g gives false.
bool holds(const engine::GameObject* outer, const engine::GameObject* g) {
    for (; g; g = g->parent())
        if (g == outer) return true;
    return false;
}

std::string rectText(const ScreenRect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f, %.0f x %.0f)", r.x, r.y, r.w, r.h);
    return buf;
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// A touch-taking panel that lies over the whole screen (what look calls covering).
bool takesTheScreen(const engine::GameObject* g) {
    auto* cg = g->GetComponent<engine::CanvasGroup>();
    if (!cg || !cg->blocksRaycasts || cg->alpha <= 0.01f || !isVisible(g)) return false;
    return inside(screenRect(), screenRectOf(g), 0.5f);
}

}  // namespace

const engine::GameObject* listViewOf(const engine::GameObject* g) {
    // The climb starts at the parent, so a list is not taken as lying in its own view, and a null
    // g gives nullptr. With lists inside lists the nearest one wins.
    for (const engine::GameObject* p = g ? g->parent() : nullptr; p; p = p->parent()) {
        if (auto* scroll = p->GetComponent<engine::ScrollRect>())
            return scroll->viewport ? scroll->viewport.get() : p;
        if (p->GetComponent<engine::RecyclingList>() || p->GetComponent<engine::SnappingList>()) return p;
    }
    return nullptr;
}

bool outsideItsList(const engine::GameObject* g) {
    const engine::GameObject* view = listViewOf(g);
    // An object in no list gives false. One in a list counts as outside once an edge passes the
    // view's by more than a pixel, so a half-scrolled row is left out of the listed texts and
    // buttons.
    return view && !inside(screenRectOf(g), screenRectOf(view), 1);
}

ScreenRect screenRect() {
    return {0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

float overlapArea(const ScreenRect& a, const ScreenRect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    // Both extents are tested because for rectangles apart in x and in y both are negative, and
    // their product would look like a real area.
    return w > 0 && h > 0 ? w * h : 0;
}

bool overlap(const ScreenRect& a, const ScreenRect& b, float slack) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > slack && h > slack;
}

bool inside(const ScreenRect& inner, const ScreenRect& outer, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

namespace {
// Rectangles that do not meet give an empty box: 0 to 100 cut by 150 to 300 has x0 = 150, x1 = 100
// and so width 0. Such an entry stays in the list but overlaps nothing.
ScreenRect cut(const ScreenRect& r, const ScreenRect& by) {
    const float x0 = std::max(r.x, by.x), y0 = std::max(r.y, by.y);
    const float x1 = std::min(r.x + r.w, by.x + by.w), y1 = std::min(r.y + r.h, by.y + by.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

std::vector<Drawn> drawOrder(engine::Engine& engine) {
    std::vector<Drawn> out;
    // An object's picture goes in ahead of its letters, so its caption lies over it. Leaving the
    // callback early skips only that object: its children are still walked.
    walkScene(engine, [&](const engine::GameObject* g) {
        // What the views above an object clip away is not drawn.
        if (!isVisible(g) || !inView(g)) return;
        const ScreenRect clip = viewClipOf(g);
        if (const float a = pictureAlpha(g); a > 0.01f) out.push_back({g, Drawn::Kind::Picture, cut(screenRectOf(g), clip), a, 0, {}});
        for (const Letters& l : lettersOf(g)) {
            // The box is that of the measured letters, not the object's rectangle. Without extent
            // there is no entry, and faults then takes the text as drawing nothing.
            const consoletext::LabelBox b =
                consoletext::measureLabel(l.rect.x, l.rect.y, l.rect.w, l.rect.h, l.text, l.pixelHeight);
            if (b.w > 0 && b.h > 0)
                out.push_back({g, Drawn::Kind::Letters, {b.x, b.y, b.w, b.h}, l.colour.a, b.pixelHeight, l.colour});
        }
    });
    return out;
}

namespace {
// The toast banner slides over the top of any screen for a few seconds: what
// it hides meanwhile is no fault of that screen.
bool passingOver(const engine::GameObject* g) {
    for (; g; g = g->parent())
        if (g->name == "notificationContainer") return true;
    return false;
}
}  // namespace

int drawnOver(const std::vector<Drawn>& drawn, std::size_t index, const ScreenRect& box, float minAlpha,
              const engine::GameObject* exceptUnder) {
    // The alpha limit and exceptUnder apply to pictures alone: another object's letters count
    // however faint. Cover must exceed 2 pixels each way, so touching edges pass.
    for (std::size_t i = index + 1; i < drawn.size(); ++i) {
        const Drawn& d = drawn[i];
        if (passingOver(d.object)) continue;
        if (d.kind == Drawn::Kind::Picture && (d.alpha < minAlpha || (exceptUnder && holds(exceptUnder, d.object))))
            continue;
        if (d.kind == Drawn::Kind::Letters && d.object == drawn[index].object) continue;
        if (overlap(box, d.box, 2)) return static_cast<int>(i);
    }
    return -1;
}

float contrastOver(const std::vector<std::uint8_t>& picture, const ScreenRect& box, engine::Color colour) {
    const int W = engine::Screen::width(), H = engine::Screen::height();
    std::vector<float> ratios;
    // Clamping to the screen keeps the index inside the picture. A box wholly off the screen
    // leaves no samples and gets 1, the lowest contrast there is, which fails either limit.
    const int x0 = std::max(0, static_cast<int>(std::floor(box.x))), x1 = std::min(W, static_cast<int>(std::ceil(box.x + box.w)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.y))), y1 = std::min(H, static_cast<int>(std::ceil(box.y + box.h)));
    const float a = std::clamp(colour.a, 0.0f, 1.0f);
    // Every other pixel each way is plenty to know a background by.
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
            // Four bytes a pixel, with y turned round: for H = 1920, y = 0 reads row 1919, the
            // last.
            const std::size_t i = (static_cast<std::size_t>(H - 1 - y) * W + x) * 4;
            const engine::Color under{picture[i] / 255.0f, picture[i + 1] / 255.0f, picture[i + 2] / 255.0f, 1};
            const engine::Color ink{under.r * (1 - a) + colour.r * a, under.g * (1 - a) + colour.g * a,
                                    under.b * (1 - a) + colour.b * a, 1};
            ratios.push_back(consoletext::contrastRatio(ink, under));
        }
    if (ratios.empty()) return 1;
    // For 200 samples tenth is 20, so the 21st lowest ratio is returned; below ten samples it is 0
    // and the lowest counts. nth_element puts just that rank in place without a full sort.
    const std::size_t tenth = ratios.size() / 10;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(tenth), ratios.end());
    return ratios[tenth];
}

std::vector<const engine::GameObject*> listedTexts(engine::Engine& engine) {
    std::vector<const engine::GameObject*> out;
    walkScene(engine, [&](const engine::GameObject* g) {
        if (!isVisible(g) || coveredBy(g) || outsideItsList(g)) return;
        auto* t = g->GetComponent<engine::Text>();
        auto* f = g->GetComponent<engine::InputField>();
        if ((t && t->isActiveAndEnabled() && !t->visibleText().empty()) || (f && f->isActiveAndEnabled())) out.push_back(g);
    });
    return out;
}

std::vector<const engine::GameObject*> pressableButtons(engine::Engine& engine) {
    std::vector<const engine::GameObject*> out;
    walkScene(engine, [&](const engine::GameObject* g) {
        if (!isVisible(g) || coveredBy(g) || outsideItsList(g)) return;
        auto* b = g->GetComponent<engine::Button>();
        // Slack 0 keeps a button with some part on the screen, so faults can report one that lies
        // partly off it; one wholly outside is dropped.
        if (b && b->isActiveAndEnabled() && b->IsInteractable() && overlap(screenRectOf(g), screenRect(), 0)) out.push_back(g);
    });
    return out;
}

std::vector<std::string> faults(engine::Engine& engine, const Console& console) {
    std::vector<std::string> out;
    const std::vector<Drawn> drawn = drawOrder(engine);
    auto entryOf = [&](const engine::GameObject* g, Drawn::Kind kind) -> int {
        for (std::size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i].object == g && drawn[i].kind == kind) return static_cast<int>(i);
        return -1;
    };
    const ScreenRect screen = screenRect();

    // A panel that takes every touch shows that it does: it covers the screen
    // or shades it.
    walkScene(engine, [&](const engine::GameObject* g) {
        if (!takesTheScreen(g) || coveredBy(g)) return;
        // Each picture is judged alone: two halves that together fill the screen do not shade it.
        // The panel's own picture and those below it both count.
        bool shades = false;
        for (const Drawn& d : drawn)
            if (d.kind == Drawn::Kind::Picture && holds(g, d.object) && d.alpha >= 0.35f && inside(screen, d.box, 0.5f))
                shades = true;
        const std::string name =
            (g->name == "Shade" || g->name == "Backdrop") && g->parent() ? g->parent()->name : g->name;
        if (!shades) out.push_back(name + " takes the touches but neither covers nor shades what is under it");
    });

    // Buttons: on the screen, big enough for a finger, not under another
    // picture, and apart from each other.
    const auto buttons = pressableButtons(engine);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const engine::GameObject* b = buttons[i];
        const ScreenRect r = screenRectOf(b);
        if (!inside(r, screen)) out.push_back(b->name + " lies partly off the screen " + rectText(r));
        if (std::min(r.w, r.h) < kFingerSide) out.push_back(b->name + " is too small for a finger " + rectText(r));
        // What is drawn after the button, outside it, over a tenth of it hides it.
        int at = entryOf(b, Drawn::Kind::Picture);
        // A button without a picture goes by its letters. With neither, at stays -1 and the loop
        // below does not run; the max only keeps the cast from a negative number.
        if (at < 0) at = entryOf(b, Drawn::Kind::Letters);
        for (std::size_t k = static_cast<std::size_t>(std::max(at, 0)) + 1; at >= 0 && k < drawn.size(); ++k) {
            const Drawn& d = drawn[k];
            if (d.kind != Drawn::Kind::Picture || d.alpha < 0.3f || holds(b, d.object) || passingOver(d.object)) continue;
            // A 400 x 120 button allows 4800 square pixels; a 200 x 100 picture within it covers
            // 20000 and is named. The first such picture ends the search.
            if (overlapArea(r, d.box) > 0.1f * r.w * r.h) {
                out.push_back(b->name + " is under " + d.object->name);
                break;
            }
        }
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const engine::GameObject* o = buttons[j];
            if (holds(b, o) || holds(o, b)) continue;
            if (overlap(r, screenRectOf(o))) out.push_back(b->name + " and " + o->name + " overlap");
        }
    }

    // Texts: inside the screen and their panel, uncovered, big and clear enough.
    const std::vector<std::uint8_t> background = console.render(false);
    for (const engine::GameObject* t : listedTexts(engine)) {
        // The toast banner on its way in or out is read once it has come to rest.
        if (passingOver(t) && !inside(screenRectOf(t->parent() ? t->parent() : t), screen)) continue;
        const int at = entryOf(t, Drawn::Kind::Letters);
        if (at < 0) {
            // A field with neither a line nor a placeholder draws only its box.
            if (!t->GetComponent<engine::InputField>()) out.push_back(t->name + " is listed but draws nothing");
            continue;
        }
        const Drawn& d = drawn[static_cast<std::size_t>(at)];
        if (!inside(d.box, screen)) out.push_back(t->name + " lies partly off the screen " + rectText(d.box));
        // The panel is the nearest ancestor whose picture has an alpha of at least 0.3; fainter
        // ones are climbed past, and a text with none skips the spill check.
        const engine::GameObject* panel = t->parent();
        while (panel && pictureAlpha(panel) < 0.3f) panel = panel->parent();
        if (panel && !inside(d.box, screenRectOf(panel), 2))
            out.push_back(t->name + " spills out of " + panel->name + " " + rectText(d.box) + " in " +
                          rectText(screenRectOf(panel)));
        if (d.letterHeight < kLetterHeight) out.push_back(t->name + " is drawn " + number(d.letterHeight) + " px high");
        if (const int over = drawnOver(drawn, static_cast<std::size_t>(at), d.box, 0.1f); over >= 0)
            out.push_back(t->name + " is drawn over by " + drawn[static_cast<std::size_t>(over)].object->name);
        const float need = d.letterHeight >= kLargeLetters ? kContrastLarge : kContrastSmall;
        if (const float c = contrastOver(background, d.box, d.colour); c < need)
            out.push_back(t->name + " reads " + number(c) + ":1 against what is under it");
    }
    return out;
}

}  // namespace screencheck
