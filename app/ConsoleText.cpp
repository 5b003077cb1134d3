/*
 * Turns label text into wrapped, centred, alpha-blended letters in an RGBA image, and does the
 * colour arithmetic for judging their contrast. Text is decoded to code points, layOut picks a
 * scale and the line breaks, and drawLabel rasterises each glyph through stb_truetype.
 * measureLabel runs the same layout without drawing, so its box agrees with what drawLabel paints
 * for the same arguments. Both share one font, loaded on first use; when it cannot be loaded,
 * nothing is drawn and measured boxes have no size.
 */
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

// The stbtt_fontinfo keeps a pointer into `bytes`, so the buffer must stay alive and unchanged as
// long as `info` is used. A copied Font would still point into the original's buffer.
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
    // Built once, on the first call. A failed load is kept too, so a font installed later is not
    // noticed until the program restarts.
    static const Font f;
    return f;
}

// The code points of UTF-8 text (a broken sequence reads as '?').
std::vector<int> codePoints(const std::string& s) {
    std::vector<int> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length: 0xC3 >> 5 is 6, so two bytes. A
        // stray continuation byte matches no case and gets 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload, and each following byte adds six bits. For C3
        // A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9.
        int cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// A label's lines at one scale: the text broken at spaces (and at line
// breaks it holds) so that each line fits `width` where it can.
struct Lines {
    std::vector<std::vector<int>> lines;
    // Pixel widths, one for each entry of `lines` at the same index.
    std::vector<float> widths;
    float widest = 0;
};

float advanceOf(const Font& f, const std::vector<int>& cps, float scale) {
    // Summed in unscaled font units and multiplied once at the end; kerning is added between
    // neighbours, so the last letter has none.
    int advance = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&f.info, cps[i], &adv, &lsb);
        advance += adv;
        if (i + 1 < cps.size()) advance += stbtt_GetCodepointKernAdvance(&f.info, cps[i], cps[i + 1]);
    }
    return advance * scale;
}

Lines breakLines(const Font& f, const std::vector<int>& cps, float scale, float width) {
    Lines out;
    std::vector<int> line, word;
    // Trailing spaces are dropped before measuring, otherwise they would push the centred line to
    // the left.
    auto push = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        const float w = advanceOf(f, line, scale);
        out.lines.push_back(line);
        out.widths.push_back(w);
        out.widest = std::max(out.widest, w);
        line.clear();
    };
    // Moves the pending word onto the line, starting a new line first if it would overflow. A word
    // wider than `width` by itself stays whole, so `widest` can exceed the limit and the caller
    // has to check it.
    auto place = [&] {
        if (word.empty()) return;
        std::vector<int> joined = line;
        joined.insert(joined.end(), word.begin(), word.end());
        if (!line.empty() && width > 0 && advanceOf(f, joined, scale) > width) {
            push();
            joined = word;
        }
        line = std::move(joined);
        word.clear();
    };
    for (int cp : cps) {
        if (cp == '\n') {
            place();
            // Pushed even when the line is empty, so that blank lines in the text keep their
            // height.
            push();
        } else {
            word.push_back(cp);
            if (cp == ' ') place();
        }
    }
    place();
    // Empty input still yields one empty line, while a final line break adds no extra one.
    if (!line.empty() || out.lines.empty()) push();
    return out;
}

struct Layout {
    Lines lines;
    float scale = 0;
    float lineHeight = 0;
};

// One line, shrunk to the rectangle's width if it must be; or, when that
// leaves the letters smaller than breaking the text into lines would, as many
// lines as the rectangle's height takes, shrunk only as far as they must be.
Layout layOut(const Font& f, const std::vector<int>& cps, float w, float h, float pixelHeight) {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
    const float full = stbtt_ScaleForPixelHeight(&f.info, pixelHeight);
    const bool breaks = std::find(cps.begin(), cps.end(), '\n') != cps.end();
    Layout single;
    const float oneLine = advanceOf(f, cps, full);
    // A width of zero or less means no limit here. Text 300 pixels wide in a 200 pixel rectangle
    // gets two thirds of the full scale.
    single.scale = w > 0 && oneLine > w ? full * w / oneLine : full;
    single.lines.lines = {cps};
    single.lines.widths = {std::min(oneLine, w > 0 ? w : oneLine)};
    single.lines.widest = single.lines.widths[0];
    single.lineHeight = (ascent - descent) * single.scale;
    if (!breaks && (w <= 0 || oneLine <= w)) return single;
    Layout wrapped;
    // Tries go from large to small in 8% steps, so the first fit is the largest of them. The last
    // try is at about 0.205 of full size.
    for (float scale = full; scale > full * 0.2f; scale *= 0.92f) {
        wrapped.lines = breakLines(f, cps, scale, w);
        wrapped.scale = scale;
        wrapped.lineHeight = (ascent - descent + gap) * scale;
        if (wrapped.lines.widest <= w + 0.5f &&
            wrapped.lineHeight * static_cast<float>(wrapped.lines.lines.size()) <= h + 0.5f)
            return breaks || wrapped.scale > single.scale ? wrapped : single;
    }
    if (!breaks) return single;
    // Lines of its own that still do not fit: the smallest try, shrunk to the width.
    if (wrapped.lines.widest > w && wrapped.lines.widest > 0) {
        const float k = w / wrapped.lines.widest;
        wrapped.scale *= k;
        wrapped.lineHeight *= k;
        for (float& lw : wrapped.lines.widths) lw *= k;
        wrapped.lines.widest = w;
    }
    return wrapped;
}

}  // namespace

bool available() { return font().ok; }

float relativeLuminance(engine::Color c) {
    auto channel = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        // The sRGB curve is undone first, because the weights below apply to linear light. They
        // add up to 1, so white gives 1.
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

float contrastRatio(engine::Color a, engine::Color b) {
    const float la = relativeLuminance(a), lb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero; black against white gives 1.05 / 0.05 = 21, in either
    // order.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

LabelBox measureLabel(float x, float y, float w, float h, const std::string& text, float pixelHeight) {
    const Font& f = font();
    // With nothing to draw, the box is an empty point at the rectangle's centre.
    if (!f.ok || text.empty() || pixelHeight < 1) return {x + w / 2, y + h / 2, 0, 0, 0};
    const Layout l = layOut(f, codePoints(text), w, h, pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
    const float height = l.lineHeight * static_cast<float>(l.lines.lines.size());
    return {x + w / 2 - l.lines.widest / 2, y + h / 2 - height / 2, l.lines.widest, height,
            (ascent - descent) * l.scale};
}

void drawLabel(std::vector<std::uint8_t>& rgba, int width, int height, float x, float y, float w, float h,
               const std::string& text, float pixelHeight, engine::Color c) {
    const Font& f = font();
    if (!f.ok || text.empty() || pixelHeight < 1) return;
    const Layout l = layOut(f, codePoints(text), w, h, pixelHeight);
    const float scale = l.scale;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
    // Top-first rows: the block of lines is centred in the rectangle.
    const float block = l.lineHeight * static_cast<float>(l.lines.lines.size());
    // Flips from a bottom-left origin to top-first rows. With height 600, y 100, h 50 and a block
    // of 20, the top row is 600 - 135 = 465.
    const float top = static_cast<float>(height) - (y + h / 2 + block / 2);
    for (std::size_t n = 0; n < l.lines.lines.size(); ++n) {
        const std::vector<int>& cps = l.lines.lines[n];
        const float baseline = top + l.lineHeight * static_cast<float>(n) + ascent * scale;
        float penX = x + w / 2 - l.lines.widths[n] / 2;
        for (std::size_t i = 0; i < cps.size(); ++i) {
            int gw = 0, gh = 0, xoff = 0, yoff = 0;
            // The pen's fraction goes into the rasteriser and its whole part into `ox`, so letter
            // spacing is not rounded to whole pixels.
            unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(&f.info, scale, scale, penX - std::floor(penX), 0,
                                                                     cps[i], &gw, &gh, &xoff, &yoff);
            const int ox = static_cast<int>(std::floor(penX)) + xoff, oy = static_cast<int>(std::lround(baseline)) + yoff;
            for (int row = 0; row < gh; ++row)
                for (int col = 0; col < gw; ++col) {
                    const int px = ox + col, py = oy + row;
                    // Labels may hang over the image's edge; the pixels outside are skipped.
                    if (px < 0 || py < 0 || px >= width || py >= height) continue;
                    // Glyph coverage times the colour's alpha is the blend weight. The image's own
                    // alpha byte is left as it was.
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
            // Has to advance exactly as advanceOf does, or the line would no longer be centred on
            // its measured width.
            penX += adv * scale;
            if (i + 1 < cps.size()) penX += stbtt_GetCodepointKernAdvance(&f.info, cps[i], cps[i + 1]) * scale;
        }
    }
}

}  // namespace consoletext
