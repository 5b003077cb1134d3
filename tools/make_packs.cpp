// make_packs: renders the sample level pictures from the level catalogue and
// writes them as level packs (zip archives of ten levels each).
//
//   make_packs <catalogue.json> <output folder>
//   make_packs --story <story.json> <output folder>
//   make_packs --chapters <settings.json> <output folder>
//
// Every picture is drawn from the level's own numbers, so the output is the
// same on every run. A differences level gets two pictures per set that are
// equal everywhere except inside the set's hit areas, where the lower picture
// carries a shape; a hidden-object level gets one picture with an object drawn
// inside each hit area and one small icon per object name. Pack n holds the
// levels whose folder digits read 10n+1 to 10n+10 and is written as pack<n>.zip;
// pack 0 also holds the first-run sign "Level/1/10.png".
//
// With --story it draws the story's built-in pictures instead, as plain files:
// an item picture "Collection/<case>/<collection>/<item>.png" and a character
// picture "Char/<name>.png", each a mark coloured by its name.
//
// With --chapters it draws the level map's chapter pictures from the scene
// settings' "SceneScrollManager.Datas": "LevelUI/<range>/level <range>.png".
#include <zip.h>
#include <zlib.h>

#include <cstdlib>

// stb's own deflate is slow on large flat pictures; zlib's is many times faster.
static unsigned char* packsZlibCompress(unsigned char* data, int len, int* outLen, int quality) {
    uLongf size = compressBound(static_cast<uLong>(len));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out) return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(len), quality) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLen = static_cast<int>(size);
    return out;
}
#define STBIW_ZLIB_COMPRESS packsZlibCompress
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// A small deterministic generator (the pictures must not depend on the C library).
struct Lcg {
    std::uint64_t s;
    explicit Lcg(std::uint64_t seed) : s(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    std::uint32_t next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(s >> 33);
    }
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1)); }
};

struct Picture {
    int w, h;
    std::vector<std::uint8_t> px;  // RGB rows, top row first
    Picture(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height * 3, 0) {}
    void set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
};

// A hit area in picture pixels (x right, y down). Shapes for it are clipped to
// the area itself so that a difference never spills outside.
struct Area {
    bool polygon = false;
    double cx = 0, cy = 0, w = 0, h = 0;          // rectangle: centre and authored size
    std::vector<std::pair<double, double>> pts;   // polygon: absolute points
    bool contains(double x, double y) const {
        if (!polygon) return std::abs(x - cx) <= w / 2 && std::abs(y - cy) <= h / 2;
        bool in = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto [xi, yi] = pts[i];
            const auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    }
    void bounds(int& x0, int& y0, int& x1, int& y1) const {
        if (!polygon) {
            x0 = static_cast<int>(std::floor(cx - w / 2));
            x1 = static_cast<int>(std::ceil(cx + w / 2));
            y0 = static_cast<int>(std::floor(cy - h / 2));
            y1 = static_cast<int>(std::ceil(cy + h / 2));
            return;
        }
        double ax = 1e18, ay = 1e18, bx = -1e18, by = -1e18;
        for (auto [x, y] : pts) {
            ax = std::min(ax, x);
            ay = std::min(ay, y);
            bx = std::max(bx, x);
            by = std::max(by, y);
        }
        x0 = static_cast<int>(std::floor(ax));
        y0 = static_cast<int>(std::floor(ay));
        x1 = static_cast<int>(std::ceil(bx));
        y1 = static_cast<int>(std::ceil(by));
    }
};

Rgb mix(Rgb a, Rgb b, double t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Palettes by picture type: 0 plain, 1 night, 2 turned, 3 grey. The play round
// applies its own effect over the picture; the palette only tells the levels apart.
struct Palette {
    Rgb skyTop, skyBottom, ground, shapes[4];
};
Palette paletteFor(int type) {
    switch (type) {
        case 1: return {{16, 20, 60}, {50, 40, 100}, {20, 40, 30}, {{200, 200, 90}, {90, 90, 160}, {60, 110, 90}, {150, 70, 70}}};
        case 2: return {{250, 200, 140}, {250, 240, 200}, {150, 110, 60}, {{180, 60, 40}, {60, 120, 60}, {40, 80, 150}, {220, 170, 40}}};
        case 3: return {{170, 190, 210}, {220, 225, 230}, {110, 120, 110}, {{90, 90, 90}, {140, 110, 80}, {70, 100, 130}, {160, 160, 150}}};
        default: return {{110, 170, 240}, {200, 230, 255}, {90, 160, 70}, {{220, 80, 60}, {250, 200, 50}, {70, 120, 200}, {120, 80, 50}}};
    }
}

void fillEllipse(Picture& p, double cx, double cy, double rx, double ry, Rgb c, const Area* clip = nullptr) {
    const int x0 = static_cast<int>(cx - rx), x1 = static_cast<int>(cx + rx) + 1;
    const int y0 = static_cast<int>(cy - ry), y1 = static_cast<int>(cy + ry) + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy > 1) continue;
            if (clip && !clip->contains(x + 0.5, y + 0.5)) continue;
            p.set(x, y, c);
        }
}

void fillRect(Picture& p, int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(0, y0); y < std::min(p.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.w, x1); ++x) p.set(x, y, c);
}

// Sky, ground and a scatter of hills, houses and trees, all from the seed.
void drawScenery(Picture& p, std::uint64_t seed, int type) {
    const Palette pal = paletteFor(type);
    const int horizon = p.h * 3 / 5;
    for (int y = 0; y < p.h; ++y) {
        const Rgb row = y < horizon ? mix(pal.skyTop, pal.skyBottom, static_cast<double>(y) / horizon)
                                    : mix(pal.ground, {0, 0, 0}, 0.25 * (y - horizon) / (p.h - horizon));
        for (int x = 0; x < p.w; ++x) p.set(x, y, row);
    }
    Lcg rng(seed);
    for (int i = 0; i < 4; ++i)
        fillEllipse(p, rng.range(0, p.w), horizon + 20, rng.range(p.w / 8, p.w / 3), rng.range(40, p.h / 5),
                    mix(pal.ground, {255, 255, 255}, 0.15 * i));
    for (int i = 0; i < 6; ++i) {
        const int x = rng.range(20, p.w - 120), y = rng.range(horizon - 60, p.h - 140);
        const Rgb wall = pal.shapes[rng.range(0, 3)];
        fillRect(p, x, y, x + rng.range(60, 110), y + rng.range(50, 100), wall);
    }
    for (int i = 0; i < 8; ++i) {
        const int x = rng.range(10, p.w - 10), y = rng.range(horizon, p.h - 30);
        fillRect(p, x - 6, y, x + 6, y + 40, {90, 60, 30});
        fillEllipse(p, x, y, rng.range(25, 45), rng.range(30, 50), mix(pal.shapes[2], {0, 80, 0}, 0.4));
    }
}

// The shape that marks one hit area: a ring of one colour with a dot of another,
// drawn only inside the area.
void drawMark(Picture& p, const Area& a, Rgb outer, Rgb inner) {
    int x0, y0, x1, y1;
    a.bounds(x0, y0, x1, y1);
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    const double rx = std::max(2.0, (x1 - x0) / 2.0), ry = std::max(2.0, (y1 - y0) / 2.0);
    fillEllipse(p, cx, cy, rx, ry, outer, &a);
    fillEllipse(p, cx, cy, rx * 0.45, ry * 0.45, inner, &a);
}

std::vector<std::uint8_t> encodePng(const Picture& p) {
    std::vector<std::uint8_t> out;
    auto sink = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        const auto* b = static_cast<const std::uint8_t*>(data);
        v->insert(v->end(), b, b + size);
    };
    stbi_write_png_compression_level = 6;
    if (!stbi_write_png_to_func(sink, &out, p.w, p.h, 3, p.px.data(), p.w * 3))
        throw std::runtime_error("cannot encode a picture");
    return out;
}

int levelNumber(const std::string& folder) {
    std::string digits;
    for (char c : folder)
        if (c >= '0' && c <= '9') digits += c;
    if (digits.empty() || digits.size() > 9) throw std::runtime_error("folder \"" + folder + "\" has no level number");
    const int n = std::stoi(digits);
    if (n < 1) throw std::runtime_error("folder \"" + folder + "\" reads as level 0");
    return n;
}

Area areaFrom(const json& op, int pw, int ph) {
    Area a;
    const double x = op.at("Position").at("x").get<double>();
    const double y = op.at("Position").at("y").get<double>();
    a.cx = pw / 2.0 + x;
    a.cy = ph / 2.0 - y;
    a.polygon = op.value("IsPolygonCollider", false);
    if (a.polygon) {
        for (const auto& pt : op.at("polygonColliderPoints"))
            a.pts.emplace_back(a.cx + pt.at("x").get<double>(), a.cy - pt.at("y").get<double>());
        if (a.pts.size() < 3) throw std::runtime_error("a polygon hit area has fewer than three points");
    } else {
        a.w = op.at("Width").get<double>();
        a.h = op.at("Height").get<double>();
    }
    return a;
}

using Files = std::map<std::string, std::vector<std::uint8_t>>;  // entry name -> bytes

void renderLevel(const json& level, int number, const json& cat, Files& files) {
    const std::string folder = level.at("folderName").get<std::string>();
    const bool hidden = level.value("IsHidden", false);
    const json& sizeJ = cat.value(hidden ? "hiddenPicture" : "differencesPicture", json::object());
    const int pw = sizeJ.value("width", hidden ? 1000 : 1000);
    const int ph = sizeJ.value("height", hidden ? 1300 : 700);
    const auto& subAi = level.at("ModeAI").at("subAi");
    int setIndex = 0;
    for (const auto& set : subAi) {
        const auto& names = set.at("MainImg");
        const int upType = set.value("ImgUpModeTyp", 0);
        std::vector<Area> areas;
        for (const auto& op : set.at("ObjectPosition")) areas.push_back(areaFrom(op, pw, ph));
        const std::uint64_t seed = static_cast<std::uint64_t>(number) * 131 + setIndex;
        const Palette pal = paletteFor(upType);
        if (hidden) {
            if (names.empty()) throw std::runtime_error(folder + ": a hidden-object set names no picture");
            Picture pic(pw, ph);
            drawScenery(pic, seed, upType);
            const auto& objects = set.value("ImgName", json::array());
            for (std::size_t i = 0; i < areas.size(); ++i) {
                // An object keeps its colours wherever it appears, so its icon matches every copy.
                std::uint32_t hash = 2166136261u;
                if (i < objects.size())
                    for (char c : objects[i].get<std::string>()) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
                else
                    hash = static_cast<std::uint32_t>(i);
                const Rgb outer = pal.shapes[hash % 4], inner = pal.shapes[(hash / 4 + 1 + hash % 4) % 4];
                drawMark(pic, areas[i], outer, inner);
                if (i < objects.size()) {
                    // The icon of the find list: the same mark on a light square.
                    Picture icon(128, 128);
                    fillRect(icon, 0, 0, 128, 128, {245, 240, 230});
                    Area whole;
                    whole.cx = 64;
                    whole.cy = 64;
                    whole.w = 112;
                    whole.h = 112;
                    drawMark(icon, whole, outer, inner);
                    files[folder + "/" + objects[i].get<std::string>() + ".png"] = encodePng(icon);
                }
            }
            files[folder + "/" + names[0].get<std::string>() + ".png"] = encodePng(pic);
        } else {
            if (names.size() < 2) throw std::runtime_error(folder + ": a differences set needs two pictures");
            Picture upper(pw, ph);
            drawScenery(upper, seed, upType);
            Picture lower = upper;
            for (std::size_t i = 0; i < areas.size(); ++i)
                drawMark(lower, areas[i], pal.shapes[(i + 1) % 4], {250, 250, 250});
            files[folder + "/" + names[0].get<std::string>() + ".png"] = encodePng(upper);
            files[folder + "/" + names[1].get<std::string>() + ".png"] = encodePng(lower);
        }
        ++setIndex;
    }
}

void writeZip(const fs::path& path, const Files& files) {
    const fs::path tmp = path.string() + ".tmp";
    fs::remove(tmp);
    int err = 0;
    zip_t* za = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) throw std::runtime_error("cannot create " + tmp.string());
    for (const auto& [name, bytes] : files) {
        zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        if (!src) throw std::runtime_error("cannot add " + name);
        const zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            zip_source_free(src);
            throw std::runtime_error("cannot add " + name + ": " + zip_strerror(za));
        }
        // PNG data is already compressed: store it, and keep the archive byte-for-byte stable.
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
        zip_file_set_mtime(za, static_cast<zip_uint64_t>(idx), 1577836800, 0);
        zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX, 0100644u << 16);
    }
    if (zip_close(za) != 0) {
        const std::string why = zip_strerror(za);
        zip_discard(za);
        throw std::runtime_error("cannot write " + tmp.string() + ": " + why);
    }
    fs::rename(tmp, path);
}

}  // namespace

std::uint32_t nameHash(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// A mark on a light square, its colours drawn from `name`.
Picture storyPicture(const std::string& name, int w, int h) {
    const Palette pal = paletteFor(0);
    const std::uint32_t hash = nameHash(name);
    Picture pic(w, h);
    fillRect(pic, 0, 0, w, h, {245, 240, 230});
    Area whole;
    whole.cx = w / 2.0;
    whole.cy = h / 2.0;
    whole.w = w * 0.85;
    whole.h = h * 0.85;
    drawMark(pic, whole, pal.shapes[hash % 4], pal.shapes[(hash / 4 + 1 + hash % 4) % 4]);
    return pic;
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

int makeStory(const char* storyPath, const fs::path& out) {
    std::ifstream in(storyPath);
    if (!in) throw std::runtime_error(std::string("cannot read ") + storyPath);
    std::stringstream text;
    text << in.rdbuf();
    const json story = json::parse(text.str());
    std::set<std::string> characters;
    int items = 0;
    const auto& cases = story.at("allCase");
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const auto& collections = cases[c].at("alltasks");
        for (std::size_t k = 0; k < collections.size(); ++k) {
            characters.insert(collections[k].value("characterImageName", ""));
            for (const auto& task : collections[k].at("tasks")) {
                const std::string name = task.at("taskName").get<std::string>();
                writeFile(out / "Collection" / std::to_string(c) / std::to_string(k) / (name + ".png"),
                          encodePng(storyPicture(name, 128, 128)));
                ++items;
            }
        }
    }
    for (const auto& d : story.value("allDialogues", json::array()))
        for (const char* part : {"preDialogues", "postDialogues"})
            for (const auto& line : d.value(part, json::array())) characters.insert(line.value("CharacterImg", ""));
    characters.erase("");
    for (const auto& name : characters)
        writeFile(out / "Char" / (name + ".png"), encodePng(storyPicture(name, 128, 192)));
    std::printf("make_packs: %d item and %zu character pictures under %s\n", items, characters.size(), out.c_str());
    return 0;
}

int makeChapters(const char* settingsPath, const fs::path& out) {
    std::ifstream in(settingsPath);
    if (!in) throw std::runtime_error(std::string("cannot read ") + settingsPath);
    std::stringstream text;
    text << in.rdbuf();
    const json settings = json::parse(text.str());
    int count = 0;
    for (const auto& chapter : settings.at("SceneScrollManager").at("Datas")) {
        const std::string range = chapter.at("description").get<std::string>();
        if (range.empty() || range.find('/') != std::string::npos || range.find("..") != std::string::npos)
            throw std::runtime_error("chapter range \"" + range + "\" is not a plain name");
        writeFile(out / "LevelUI" / range / ("level " + range + ".png"), encodePng(storyPicture("chapter " + range, 256, 320)));
        ++count;
    }
    std::printf("make_packs: %d chapter pictures under %s\n", count, out.c_str());
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--chapters") {
        try {
            return makeChapters(argv[2], argv[3]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "make_packs: %s\n", e.what());
            return 1;
        }
    }
    if (argc == 4 && std::string(argv[1]) == "--story") {
        try {
            return makeStory(argv[2], argv[3]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "make_packs: %s\n", e.what());
            return 1;
        }
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_packs <catalogue.json> <output folder>\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::stringstream text;
        text << in.rdbuf();
        const json cat = json::parse(text.str());
        const auto& levels = cat.at("levels");

        std::map<int, Files> packs;
        std::set<int> numbers;
        for (const auto& level : levels) {
            const int n = levelNumber(level.at("folderName").get<std::string>());
            if (!numbers.insert(n).second) throw std::runtime_error("level number " + std::to_string(n) + " twice");
            renderLevel(level, n, cat, packs[(n - 1) / 10]);
        }
        if (packs.empty()) throw std::runtime_error("the catalogue holds no levels");

        // First-run sign: the start-up check looks for this file before it logs in.
        {
            Picture sign(64, 64);
            fillRect(sign, 0, 0, 64, 64, {255, 255, 255});
            packs[0]["Level/1/10.png"] = encodePng(sign);
        }

        const fs::path out = argv[2];
        fs::create_directories(out);
        for (const auto& [pack, files] : packs) writeZip(out / ("pack" + std::to_string(pack) + ".zip"), files);
        std::printf("make_packs: %zu levels in %zu packs under %s\n", levels.size(), packs.size(), out.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_packs: %s\n", e.what());
        return 1;
    }
}
