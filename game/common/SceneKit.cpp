#include "game/common/SceneKit.h"

#include <cmath>

#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace scenekit {

engine::GameObject* node(engine::Scene& s, engine::GameObject* parent, const std::string& name, bool active,
                         engine::Vector2 at, engine::Vector2 size) {
    engine::GameObject* g = s.CreateObject(name, parent);
    g->transform.setAnchoredPosition(parent ? at - parent->position().xy() : at);
    g->transform.sizeDelta = size;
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
    g->AddComponent<engine::Image>()->color = {0.2f, 0.5f, 0.9f, 1};
    auto* b = g->AddComponent<engine::Button>();
    if (onClick) b->onClick.add(std::move(onClick));
    return b;
}

engine::GameObject* popup(engine::Scene& s, engine::GameObject* parent, const std::string& name) {
    engine::GameObject* g = node(s, parent, name, false);
    node(s, g, "Shade")->AddComponent<engine::CanvasGroup>();
    return g;
}

namespace {

engine::SpritePtr squareSprite(const std::string& name, int side, const std::function<engine::Color(int, int)>& at) {
    auto tex = std::make_shared<engine::Texture2D>(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) tex->SetPixel(x, y, at(x, y));
    tex->name = name;
    engine::SpritePtr sprite = engine::Sprite::Create(tex, engine::Rect{0, 0, float(side), float(side)});
    if (sprite) sprite->name = name;
    return sprite;
}

}  // namespace

engine::SpritePtr solidSprite(const std::string& name, engine::Color c, int side) {
    return squareSprite(name, side, [c](int, int) { return c; });
}

engine::SpritePtr ringSprite(const std::string& name, engine::Color c, int side, int border) {
    const float centre = (side - 1) / 2.0f, outer = side / 2.0f, inner = outer - static_cast<float>(border);
    return squareSprite(name, side, [=](int x, int y) {
        const float d = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
        return d <= outer && d >= inner ? c : engine::Color{c.r, c.g, c.b, 0};
    });
}

}  // namespace scenekit
