#pragma once
// Text in the console's screenshots: labels drawn with a free TrueType font
// (DejaVu Sans from fonts-dejavu-core) rendered by stb_truetype.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace consoletext {

// Whether the font was found and loaded (a shot without it has no text).
bool available();
// Draws `text` centred in the screen rectangle (x, y, w, h; origin bottom-left)
// into `rgba` (rows top first, `width` x `height`), `pixelHeight` pixels tall
// (shrunk to fit the rectangle's width), in colour `c`.
void drawLabel(std::vector<std::uint8_t>& rgba, int width, int height, float x, float y, float w, float h,
               const std::string& text, float pixelHeight, engine::Color c);

}  // namespace consoletext
