// Small builders the installers use to lay out a screen: objects placed in
// screen pixels (1080 x 1920, y up), labels, plain buttons, shaded popups and
// one-colour pictures that stand in for scene art.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Texture.h"

namespace engine {
class Button;
class GameObject;
class Scene;
class Text;
}  // namespace engine

namespace scenekit {

inline constexpr engine::Vector2 kScreenCentre{540, 960};
inline constexpr engine::Vector2 kScreenSize{1080, 1920};

// An object at `at` in screen pixels, stored relative to its parent.
engine::GameObject* node(engine::Scene& s, engine::GameObject* parent, const std::string& name, bool active = true,
                         engine::Vector2 at = kScreenCentre, engine::Vector2 size = kScreenSize);

// An empty text at `at`.
engine::Text* label(engine::Scene& s, engine::GameObject* parent, const std::string& name, engine::Vector2 at,
                    engine::Vector2 size = {600, 80});

// A text showing `text` at `at`.
engine::Text* textLabel(engine::Scene& s, engine::GameObject* parent, const std::string& name, const std::string& text,
                        engine::Vector2 at, engine::Vector2 size = {600, 80});

// A plain blue button; `onClick` may be empty.
engine::Button* button(engine::Scene& s, engine::GameObject* parent, const std::string& name, engine::Vector2 at,
                       std::function<void()> onClick, engine::Vector2 size = {400, 120}, bool active = true);

// A hidden full-screen popup whose first child is a shade, so the screens
// below it take no touch while it shows.
engine::GameObject* popup(engine::Scene& s, engine::GameObject* parent, const std::string& name);

// A `side` x `side` picture of one colour.
engine::SpritePtr solidSprite(const std::string& name, engine::Color c, int side = 8);

// A `side` x `side` ring of one colour, `border` pixels wide, clear inside.
engine::SpritePtr ringSprite(const std::string& name, engine::Color c, int side, int border);

}  // namespace scenekit
