/*
 * Turns PNG and JPEG bytes into RGBA pixels, cuts sprites out of textures and writes pixels back
 * as PNG. A PNG takes two steps: LoadImage checks its header and chunks and keeps the bytes in
 * pending_, and decodePending fills pixels_ when a pixel is first read or written. A JPEG is
 * decoded at once. Code that touches pixels_ must therefore call decodePending first, or drop
 * pending_ when it replaces the pixels. Sprites share ownership of their texture, and loaded or
 * registered sprites are kept by path in the current engine's ResourceState.
 */
#include "platform/engine/Texture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

// Only the two formats the game loads; a bounded size keeps a hostile header
// from asking for gigabytes.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// stb_image refuses a larger width or height, so a decoded picture takes at most 8192 x 8192 x 4
// bytes, which is 256 MiB. The macro has to stand before the include to count.
#define STBI_MAX_DIMENSIONS 8192
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {
const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool isPng(const std::string& b) { return b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0; }

bool looksLikePicture(const std::string& b) {
    if (isPng(b)) return true;
    // The casts matter where char is signed: 0xFF would otherwise read as -1 and never match.
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
           static_cast<unsigned char>(b[2]) == 0xFF;
}
// The CRC-32 that PNG uses, one byte at a time. Inverting on entry and exit lets an earlier result
// be passed as crc to carry on over a further block.
std::uint32_t crc32(const unsigned char* p, std::size_t n, std::uint32_t crc = 0) {
    // Built once, on the first call: entry i is the remainder of the single byte i.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Each byte is widened before its shift, since shifting a promoted int by 24 would overflow for
// 0x80 and above.
std::uint32_t bigEndian(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// The chunks of a PNG from the header to the end chunk, each with its
// checksum: "" when whole, else what is wrong. Truncated or damaged bytes
// fail here, before any pixel is decoded.
std::string checkPngChunks(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    // Starts after the 8 signature bytes, which the caller has already matched.
    std::size_t at = 8;
    bool first = true, data = false;
    // Besides its data a chunk takes 12 bytes: 4 of length, 4 of type and 4 of checksum.
    while (at + 12 <= size) {
        const std::uint32_t length = bigEndian(p + at);
        // The loop condition keeps this subtraction from wrapping, and no sum with the length is
        // needed. With size 57 and at 33, a length above 12 is refused.
        if (length > size - at - 12) return "a chunk runs past the end";
        const unsigned char* type = p + at + 4;
        // The checksum covers the type and the data but not the length, and is stored right after
        // the data.
        if (crc32(type, 4 + std::size_t(length)) != bigEndian(type + 4 + length)) return "a chunk's checksum is wrong";
        if (first && std::memcmp(type, "IHDR", 4) != 0) return "the header chunk is missing";
        first = false;
        if (std::memcmp(type, "IDAT", 4) == 0) data = true;
        // The walk stops here, so bytes after the end chunk are not looked at.
        if (std::memcmp(type, "IEND", 4) == 0) return data ? "" : "no image data";
        at += 12 + std::size_t(length);
    }
    return "the end chunk is missing";
}
}  // namespace

// Negative sizes become 0 before the product is taken. This relies on width_ and height_ being
// declared before pixels_, as members are initialized in that order.
Texture2D::Texture2D(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

bool Texture2D::LoadImage(const std::string& bytes) {
    error_.clear();
    if (bytes.empty()) {
        error_ = "no picture data";
        return false;
    }
    if (!looksLikePicture(bytes)) {
        error_ = "not a PNG or JPEG picture";
        return false;
    }
    // stb_image takes the length as an int, so a longer string could not be passed on whole.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        error_ = "picture data too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    if (isPng(bytes)) {
        // Reads just the header, because width() and height() must answer before the pixels are
        // decoded.
        if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h,
                                   &channels)) {
            const char* why = stbi_failure_reason();
            error_ = std::string("picture cannot be decoded: ") + (why ? why : "unknown reason");
            return false;
        }
        if (std::string why = checkPngChunks(bytes); !why.empty()) {
            error_ = "picture cannot be decoded: " + why;
            return false;
        }
        width_ = w;
        height_ = h;
        pixels_.clear();
        // A copy, since the caller's string need not outlive this call. Until decodePending runs,
        // pixels_ is empty although the size is set.
        pending_ = std::make_shared<const std::string>(bytes);
        destroyed_ = false;
        return true;
    }
    // The final 4 asks for RGBA whatever the file holds, which is why the copy below is w * h * 4
    // bytes.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error_ = std::string("picture cannot be decoded: ") + (why ? why : "unknown reason");
        return false;
    }
    width_ = w;
    height_ = h;
    // Drops an earlier PNG still waiting, which would otherwise be decoded over these pixels
    // later.
    pending_.reset();
    pixels_.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    destroyed_ = false;
    return true;
}

// Const, yet it fills mutable members without a lock, so the first pixel read of a texture must
// not happen on two threads at once.
void Texture2D::decodePending() const {
    if (!pending_) return;
    // The bytes are taken out first, so a picture that fails is tried and logged once, not on each
    // read.
    std::shared_ptr<const std::string> bytes = std::move(pending_);
    pending_.reset();
    const std::size_t size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                                static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    // The size must match the header's, because pixel indexes are worked out from width_ and
    // height_.
    if (data && w == width_ && h == height_) {
        pixels_.assign(data, data + size);
    } else {
        const char* why = data ? "its size changed" : stbi_failure_reason();
        error_ = std::string("picture cannot be decoded: ") + (why ? why : "unknown reason");
        Log::error("texture " + name + ": " + error_ + "; it shows transparent");
        pixels_.assign(size, 0);
    }
    if (data) stbi_image_free(data);
}

const std::vector<std::uint8_t>& Texture2D::pixels() const {
    decodePending();
    return pixels_;
}

std::shared_ptr<Texture2D> Texture2D::decode(const std::string& bytes, std::string* error) {
    auto t = std::make_shared<Texture2D>();
    if (!t->LoadImage(bytes)) {
        if (error) *error = t->error();
        return nullptr;
    }
    if (error) error->clear();
    return t;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    decodePending();
    // Four bytes a pixel, row by row: in a texture 4 wide, pixel (1, 2) starts at (2 * 4 + 1) * 4
    // = 36.
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Decoding has to come before the write, or a later decode would wipe the new pixel out.
    decodePending();
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    // Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128; the clamp keeps the cast in
    // range.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    pixels_[i] = byte(c.r);
    pixels_[i + 1] = byte(c.g);
    pixels_[i + 2] = byte(c.b);
    pixels_[i + 3] = byte(c.a);
}

std::string Texture2D::EncodeToPNG() const {
    if (destroyed_ || width_ == 0 || height_ == 0) return {};
    return encodePng(width_, height_, pixels());
}

void Texture2D::Destroy() {
    // Without this a later pixels() call would decode the dropped picture again.
    pending_.reset();
    pixels_.clear();
    pixels_.shrink_to_fit();
    width_ = height_ = 0;
    destroyed_ = true;
}

std::shared_ptr<Sprite> Sprite::Create(const TexturePtr& texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    if (!texture || texture->destroyed()) return nullptr;
    // The rectangle may touch the edge: x 32 with width 32 fits a texture 64 wide.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.x + rect.width > float(texture->width()) || rect.y + rect.height > float(texture->height()))
        return nullptr;
    auto s = std::make_shared<Sprite>();
    s->texture_ = texture;
    s->rect_ = rect;
    s->pivot_ = pivot;
    // boundsSize divides by this, so zero and negative values fall back to 100.
    s->ppu_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    s->name = texture->name;
    return s;
}

void Sprite::Destroy() {
    texture_.reset();
    destroyed_ = true;
}

std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return {};
    std::string out;
    // Has no captures, so it converts to the plain function pointer stb wants; the string travels
    // through ctx.
    auto sink = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(sink, &out, width, height, 4, rgba.data(), width * 4)) return {};
    return out;
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string bytes = encodePng(width, height, rgba);
    return !bytes.empty() && Files::writeFile(path, bytes);
}

// ------------------------------------------------------------------ built-in pictures

namespace {
struct ResourceState {
    explicit ResourceState(Engine&) {}
    std::map<std::string, SpritePtr> sprites;
};
}  // namespace

SpritePtr Resources::LoadSprite(const std::string& path) {
    auto& st = Engine::current().system<ResourceState>();
    auto it = st.sprites.find(path);
    // A null or destroyed entry is not returned but replaced by a fresh placeholder.
    if (it != st.sprites.end() && it->second && !it->second->destroyed()) return it->second;
    auto tex = std::make_shared<Texture2D>(1, 1);
    tex->name = path;
    tex->SetPixel(0, 0, Color::white());
    auto s = Sprite::Create(tex, {0, 0, 1, 1});
    st.sprites[path] = s;
    return s;
}

void Resources::registerSprite(const std::string& path, SpritePtr sprite) {
    Engine::current().system<ResourceState>().sprites[path] = std::move(sprite);
}

// LoadSprite stores its placeholder under the path, so this is also true for a path that was
// loaded but never registered.
bool Resources::has(const std::string& path) {
    auto& st = Engine::current().system<ResourceState>();
    return st.sprites.count(path) != 0;
}

// ------------------------------------------------------------------ atlas

void SpriteAtlas::Add(SpritePtr sprite) {
    // Leaving nulls out lets the name searches dereference each entry unchecked.
    if (!sprite) return;
    for (auto& s : sprites_)
        if (s->name == sprite->name) {
            s = std::move(sprite);
            return;
        }
    sprites_.push_back(std::move(sprite));
}

SpritePtr SpriteAtlas::GetSprite(const std::string& spriteName) const {
    for (auto& s : sprites_)
        if (s->name == spriteName) return s;
    return nullptr;
}

}  // namespace engine
