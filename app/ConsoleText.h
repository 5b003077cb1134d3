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
// Where a label's lines lie on the screen (origin bottom-left) and how tall
// its letters are drawn, once wrapped and shrunk to its rectangle.
struct LabelBox {
    float x, y, w, h;
    float pixelHeight;
};
LabelBox measureLabel(float x, float y, float w, float h, const std::string& text, float pixelHeight);

// Draws `text` centred in the screen rectangle (x, y, w, h; origin bottom-left)
// into `rgba` (rows top first, `width` x `height`), `pixelHeight` pixels tall,
// in colour `c`. A text too wide for one line wraps at its spaces onto the
// lines the rectangle's height holds; what still does not fit is shrunk.
void drawLabel(std::vector<std::uint8_t>& rgba, int width, int height, float x, float y, float w, float h,
               const std::string& text, float pixelHeight, engine::Color c);

// The relative luminance of a colour (0 black to 1 white, its alpha ignored)
// and the contrast ratio of two colours (1 to 21), as readers of text see them.
float relativeLuminance(engine::Color c);
float contrastRatio(engine::Color a, engine::Color b);

}  // namespace consoletext
