// Small builders the installers use to lay out a screen: objects placed in
// screen pixels (1080 x 1920, y up), labels, plain buttons, pages over an
// opaque backdrop, shaded popups with their cards, the places of the home
// screen's plan, and one-colour pictures that stand in for scene art.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Texture.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Scene;
class Text;
}  // namespace engine

namespace scenekit {

inline constexpr engine::Vector2 kScreenCentre{540, 960};
inline constexpr engine::Vector2 kScreenSize{1080, 1920};

// The colours screens are drawn in. Texts are white unless they sit on a
// light picture, where they take kDarkInk.
inline constexpr engine::Color kHomeColour{0.10f, 0.12f, 0.28f, 1};   // the home screen's backdrop
inline constexpr engine::Color kPageColour{0.08f, 0.10f, 0.20f, 1};   // a page's opaque backdrop
inline constexpr engine::Color kShadeColour{0, 0, 0, 0.6f};            // what a popup lays over the screen
inline constexpr engine::Color kCardColour{0.17f, 0.20f, 0.36f, 1};   // a popup's card
inline constexpr engine::Color kButtonColour{0.13f, 0.37f, 0.78f, 1}; // white on it reads 6:1
inline constexpr engine::Color kDarkInk{0.08f, 0.08f, 0.10f, 1};

// A button's size on the home screen's side columns and offer grid.
inline constexpr engine::Vector2 kHomeCell{240, 120};
// The places of the home screen's plan: the two side columns (top down) and
// the offer grid between them (two across, rows down). A button a subsystem
// puts there finds its spot after the ones before it; hidden ones take none.
inline constexpr const char* kHomeLeftColumn = "HomeLeftColumn";
inline constexpr const char* kHomeRightColumn = "HomeRightColumn";
inline constexpr const char* kHomeOfferGrid = "HomeOfferGrid";
// The player's badge at the top left: picture, level and experience.
inline constexpr const char* kHomePlayerBadge = "HomePlayerBadge";

// Places an object at `at` in screen pixels (stored relative to its parent) with `size`.
void place(engine::GameObject* g, engine::Vector2 at, engine::Vector2 size);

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

// A hidden full-screen popup whose first child is a shade that dims the
// screens below it and takes their touches while it shows.
engine::GameObject* popup(engine::Scene& s, engine::GameObject* parent, const std::string& name);
// The same with its card (named after the popup) at `at`, `size`, right over the shade.
engine::GameObject* popup(engine::Scene& s, engine::GameObject* parent, const std::string& name, engine::Vector2 at,
                          engine::Vector2 size);

// A hidden full-screen page whose first child is an opaque backdrop that
// hides the screens below it and takes their touches.
engine::GameObject* page(engine::Scene& s, engine::GameObject* parent, const std::string& name);

// The card a popup's contents stand on.
engine::GameObject* card(engine::Scene& s, engine::GameObject* parent, const std::string& name, engine::Vector2 at,
                         engine::Vector2 size);

// Gives an object a picture of one colour over its rect (a backdrop, a card).
engine::Image* fill(engine::GameObject* g, engine::Color c);

// A place of the home screen's plan; the home screen itself when it is not
// laid out by the plan (a subsystem installed with a bare home screen), or
// nullptr when the scene has no home screen.
engine::GameObject* homePlace(engine::Scene& s, const char* place);

// A `side` x `side` picture of one colour.
engine::SpritePtr solidSprite(const std::string& name, engine::Color c, int side = 8);

// A `side` x `side` ring of one colour, `border` pixels wide, clear inside.
engine::SpritePtr ringSprite(const std::string& name, engine::Color c, int side, int border);

}  // namespace scenekit
