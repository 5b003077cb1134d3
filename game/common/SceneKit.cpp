/*
 * Creates scene objects from screen-pixel positions and gives them their components. The builders
 * rest on node, which makes an object under its parent, places it and sets its active state;
 * labels, buttons, cards and covered panels then add their own parts. Popups and pages are the
 * same hidden panel with a different cover colour. The sprites share one routine that paints a
 * square texture pixel by pixel from a colour function.
 */
#include "game/common/SceneKit.h"

#include <cmath>

#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace scenekit {

void place(engine::GameObject* g, engine::Vector2 at, engine::Vector2 size) {
    engine::GameObject* parent = g->parent();
    // With the parent at {540, 960}, a point at {540, 1200} is stored as {0, 240}. The parent's
    // position is read now, so place the parent before its children.
    g->transform.setAnchoredPosition(parent ? at - parent->position().xy() : at);
    g->transform.sizeDelta = size;
}

engine::GameObject* node(engine::Scene& s, engine::GameObject* parent, const std::string& name, bool active,
                         engine::Vector2 at, engine::Vector2 size) {
    engine::GameObject* g = s.CreateObject(name, parent);
    place(g, at, size);
    g->SetActive(active);
    return g;
}

engine::Text* label(engine::Scene& s, engine::GameObject* parent, const std::string& name, engine::Vector2 at,
                    engine::Vector2 size) {
    return node(s, parent, name, true, at, size)->AddComponent<engine::Text>();
}

engine::Text* textLabel(engine::Scene& s, engine::GameObject* parent, const std::string& name, const std::string& text,
                        engine::Vector2 at, engine::Vector2 size) {
    engine::Text* t = label(s, parent, name, at, size);
    t->text = text;
    return t;
}

engine::Button* button(engine::Scene& s, engine::GameObject* parent, const std::string& name, engine::Vector2 at,
                       std::function<void()> onClick, engine::Vector2 size, bool active) {
    engine::GameObject* g = node(s, parent, name, active, at, size);
    g->AddComponent<engine::Image>()->color = kButtonColour;
    auto* b = g->AddComponent<engine::Button>();
    // An empty function is not registered, since calling an empty std::function throws.
    if (onClick) b->onClick.add(std::move(onClick));
    return b;
}

namespace {
// A hidden full-screen panel whose first child, `cover`, lies over the whole
// screen in `colour` and takes the touches meant for what is under it.
engine::GameObject* covered(engine::Scene& s, engine::GameObject* parent, const std::string& name, const char* cover,
                            engine::Color colour) {
    engine::GameObject* g = node(s, parent, name, false);
    // Made before any contents, so that whatever callers add comes after it among the children.
    // The cover itself is active and shows as soon as the panel does.
    engine::GameObject* c = node(s, g, cover);
    fill(c, colour);
    c->AddComponent<engine::CanvasGroup>();
    return g;
}
}  // namespace

engine::GameObject* popup(engine::Scene& s, engine::GameObject* parent, const std::string& name) {
    return covered(s, parent, name, "Shade", kShadeColour);
}

engine::GameObject* popup(engine::Scene& s, engine::GameObject* parent, const std::string& name, engine::Vector2 at,
                          engine::Vector2 size) {
    engine::GameObject* g = popup(s, parent, name);
    card(s, g, name + "Card", at, size);
    return g;
}

engine::GameObject* page(engine::Scene& s, engine::GameObject* parent, const std::string& name) {
    return covered(s, parent, name, "Backdrop", kPageColour);
}

engine::GameObject* card(engine::Scene& s, engine::GameObject* parent, const std::string& name, engine::Vector2 at,
                         engine::Vector2 size) {
    engine::GameObject* g = node(s, parent, name, true, at, size);
    fill(g, kCardColour);
    return g;
}

engine::Image* fill(engine::GameObject* g, engine::Color c) {
    auto* img = g->GetComponent<engine::Image>();
    // An object that already has an Image is recoloured instead of getting a second one.
    if (!img) img = g->AddComponent<engine::Image>();
    img->color = c;
    return img;
}

engine::GameObject* homePlace(engine::Scene& s, const char* place) {
    // Inactive objects are searched too, so the home screen is found while it is hidden.
    engine::GameObject* home = s.FindIncludingInactive("mainscreen");
    engine::GameObject* found = home ? home->Find(place) : nullptr;
    return found ? found : home;
}

namespace {

engine::SpritePtr squareSprite(const std::string& name, int side, const std::function<engine::Color(int, int)>& at) {
    auto tex = std::make_shared<engine::Texture2D>(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) tex->SetPixel(x, y, at(x, y));
    tex->name = name;
    engine::SpritePtr sprite = engine::Sprite::Create(tex, engine::Rect{0, 0, float(side), float(side)});
    // A null from Create is passed on, so callers can receive an empty pointer.
    if (sprite) sprite->name = name;
    return sprite;
}

}  // namespace

engine::SpritePtr solidSprite(const std::string& name, engine::Color c, int side) {
    return squareSprite(name, side, [c](int, int) { return c; });
}

engine::SpritePtr ringSprite(const std::string& name, engine::Color c, int side, int border) {
    // Distances run from the middle of the pixel grid. For side 8 and border 2, centre is 3.5,
    // outer 4 and inner 2: pixel (0, 3) lies about 3.5 away and is coloured, while (3, 3) at 0.7
    // and the corner (0, 0) at 4.9 stay clear. A border of half the side or more leaves no hole.
    const float centre = (side - 1) / 2.0f, outer = side / 2.0f, inner = outer - static_cast<float>(border);
    return squareSprite(name, side, [=](int x, int y) {
        const float d = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
        // Clear pixels keep the ring's red, green and blue with zero alpha, so smoothing along the
        // edge does not blend in another colour.
        return d <= outer && d >= inner ? c : engine::Color{c.r, c.g, c.b, 0};
    });
}

}  // namespace scenekit
