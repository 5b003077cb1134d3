#pragma once
// The terminal console: reads what the scene shows and drives it the way a
// player would (press a button, tap a point, type into a field), between
// frames of the running game.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

class Console {
public:
    // With `developer` (the program's --developer) the debug keys can be pressed (`key`).
    explicit Console(engine::Engine& engine, bool developer = false);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    struct Result {
        std::string output;
        double waitSeconds = 0;  // game time to let pass before the next command
        bool quit = false;
    };
    // One command line; unknown commands and names get a clear message and change nothing.
    Result execute(const std::string& line);

    // What `look` prints; its `feedback:` line tells what happened since the
    // previous look (a difference found, a wrong tap, a toast, a counter's change).
    std::string look() const;
    static std::string help(bool developer = false);

    // Writes the visible pictures and images at their rect positions to a PNG,
    // with the texts and the names of buttons without a caption drawn over them
    // (`withText` false leaves them out). Only into a folder that exists.
    bool screenshot(const std::string& path, std::string* error, bool withText = true) const;
    // The picture a shot writes: RGBA, rows top first, the screen's size.
    std::vector<std::uint8_t> render(bool withText = true) const;

private:
    // Run before every frame: notes what the last frame showed the player.
    void observe();
    // The commands that act as a player's finger: a touch at a button's
    // centre, and typing over a field's text.
    std::string press(const std::string& name);
    std::string typeInto(const std::string& name, const std::string& text);

    engine::Engine& engine_;
    bool developer_ = false;
    int hook_ = -1;
    std::map<std::string, std::string> seen_;   // the watched things as the last frame left them
    mutable std::vector<std::string> feedback_;  // told by the next look
};

// Whether an object is seen: active, and no fading group above it is transparent.
bool isVisible(const engine::GameObject* g);
// The full-screen panel drawn over the object that takes the touches meant for
// it (a later, active, screen-covering object with a touch-blocking fading
// group), or nullptr when a touch can reach it.
const engine::GameObject* coveredBy(const engine::GameObject* g);
// The screen rectangle of an object's rect (the canvas is in screen pixels).
struct ScreenRect {
    float x, y, w, h;
};
ScreenRect screenRectOf(const engine::GameObject* g);
// Where a finger presses a button: the centre of the part of it that shows.
engine::Vector2 pressPoint(const engine::GameObject* g);
// Whether a touch at that point reaches the button itself.
bool touchReaches(const engine::GameObject* g);

// What a shot draws for an object: the alpha of its picture (0 when it draws
// none; an input field draws a light box), and its letters (its text, an
// input field's line or placeholder, the name of a button without a caption),
// each centred in its rectangle.
float pictureAlpha(const engine::GameObject* g);
struct Letters {
    std::string text;
    ScreenRect rect;
    float pixelHeight;
    engine::Color colour;
};
std::vector<Letters> lettersOf(const engine::GameObject* g);
