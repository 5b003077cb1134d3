#include "app/ConsoleText.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace consoletext {

namespace {

struct Font {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    bool ok = false;
    Font() {
        for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/TTF/DejaVuSans.ttf"}) {
            std::ifstream in(path, std::ios::binary);
            if (!in) continue;
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (!bytes.empty() && stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
                ok = true;
                return;
            }
        }
    }
};

const Font& font() {
    static const Font f;
    return f;
}

// The code points of UTF-8 text (a broken sequence reads as '?').
std::vector<int> codePoints(const std::string& s) {
    std::vector<int> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        int cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

}  // namespace

bool available() { return font().ok; }

void drawLabel(std::vector<std::uint8_t>& rgba, int width, int height, float x, float y, float w, float h,
               const std::string& text, float pixelHeight, engine::Color c) {
    const Font& f = font();
    if (!f.ok || text.empty() || pixelHeight < 1) return;
    const std::vector<int> cps = codePoints(text);
    auto measure = [&](float scale) {
        int advance = 0;
        for (std::size_t i = 0; i < cps.size(); ++i) {
            int adv = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(&f.info, cps[i], &adv, &lsb);
            advance += adv;
            if (i + 1 < cps.size()) advance += stbtt_GetCodepointKernAdvance(&f.info, cps[i], cps[i + 1]);
        }
        return advance * scale;
    };
    float scale = stbtt_ScaleForPixelHeight(&f.info, pixelHeight);
    float textWidth = measure(scale);
    if (w > 0 && textWidth > w) {  // shrink a long label to its rectangle
        scale *= w / textWidth;
        textWidth = w;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
    // Top-first rows: the baseline sits so the line is centred in the rectangle.
    const float lineHeight = (ascent - descent) * scale;
    const float top = static_cast<float>(height) - (y + h / 2 + lineHeight / 2);
    const float baseline = top + ascent * scale;
    float penX = x + w / 2 - textWidth / 2;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        int gw = 0, gh = 0, xoff = 0, yoff = 0;
        unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(&f.info, scale, scale, penX - std::floor(penX), 0,
                                                                 cps[i], &gw, &gh, &xoff, &yoff);
        const int ox = static_cast<int>(std::floor(penX)) + xoff, oy = static_cast<int>(std::lround(baseline)) + yoff;
        for (int row = 0; row < gh; ++row)
            for (int col = 0; col < gw; ++col) {
                const int px = ox + col, py = oy + row;
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                const float a = bitmap[row * gw + col] / 255.0f * std::clamp(c.a, 0.0f, 1.0f);
                if (a <= 0) continue;
                const std::size_t at = (static_cast<std::size_t>(py) * width + px) * 4;
                rgba[at] = static_cast<std::uint8_t>(rgba[at] * (1 - a) + 255 * c.r * a);
                rgba[at + 1] = static_cast<std::uint8_t>(rgba[at + 1] * (1 - a) + 255 * c.g * a);
                rgba[at + 2] = static_cast<std::uint8_t>(rgba[at + 2] * (1 - a) + 255 * c.b * a);
            }
        stbtt_FreeBitmap(bitmap, nullptr);
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&f.info, cps[i], &adv, &lsb);
        penX += adv * scale;
        if (i + 1 < cps.size()) penX += stbtt_GetCodepointKernAdvance(&f.info, cps[i], cps[i + 1]) * scale;
    }
}

}  // namespace consoletext
