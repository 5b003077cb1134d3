#pragma once
// What a person sees on a screen, read from the scene: where each object lies,
// what is drawn over what, the letters of each text and the colours under
// them; and the rules a screen is held to (nothing pressable overlaps, every
// listed text is inside the screen and its panel, uncovered, big enough and
// readable against what lies under it, every touch-taking panel covers or
// shades what is under it).
#include <cstdint>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/ConsoleText.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace screencheck {

// The smallest side of a button a finger presses, the smallest height of
// drawn letters, and the contrast texts must reach against what is under
// them (small letters the higher one).
inline constexpr float kFingerSide = 90;
inline constexpr float kLetterHeight = 28;
inline constexpr float kLargeLetters = 40;
inline constexpr float kContrastSmall = 4.5f;
inline constexpr float kContrastLarge = 3.0f;

ScreenRect screenRect();
// Whether two rectangles share more than `slack` pixels each way.
bool overlap(const ScreenRect& a, const ScreenRect& b, float slack = 1);
// Whether `inner` lies inside `outer`, give or take `slack` pixels.
bool inside(const ScreenRect& inner, const ScreenRect& outer, float slack = 1);
float overlapArea(const ScreenRect& a, const ScreenRect& b);

// One thing drawn, in the order the shot draws it: an object's picture, or
// its letters (a text, an input field's line, an uncaptioned button's name).
struct Drawn {
    enum class Kind { Picture, Letters };
    const engine::GameObject* object;
    Kind kind;
    ScreenRect box;
    float alpha;         // a picture's visible alpha
    float letterHeight;  // letters only
    engine::Color colour;
};
std::vector<Drawn> drawOrder(engine::Engine& engine);

// The first thing drawn after entry `index` that lies over `box` (a picture
// of at least `minAlpha`, or letters), skipping the pictures of `exceptUnder`
// and what it holds; -1 when nothing is.
int drawnOver(const std::vector<Drawn>& drawn, std::size_t index, const ScreenRect& box, float minAlpha,
              const engine::GameObject* exceptUnder = nullptr);

// The contrast a text reaches against the shot drawn without texts (`picture`,
// rows top first): the level that nine in ten of the pixels under its letters
// reach, its own colour laid over each at its alpha.
float contrastOver(const std::vector<std::uint8_t>& picture, const ScreenRect& box, engine::Color colour);

// The view of the list (scroll view, recycling or snapping list) an object
// lies in, or nullptr; and whether the object lies partly outside that view,
// where the view clips it (what a list shows is the list check's).
const engine::GameObject* listViewOf(const engine::GameObject* g);
bool outsideItsList(const engine::GameObject* g);

// What look lists and the rules hold: the shown texts and input fields, the
// pressable buttons, but for what a list's view clips.
std::vector<const engine::GameObject*> listedTexts(engine::Engine& engine);
std::vector<const engine::GameObject*> pressableButtons(engine::Engine& engine);

// Every fault of the screen shown now, one line each; empty when it reads right.
std::vector<std::string> faults(engine::Engine& engine, const Console& console);

}  // namespace screencheck
