#pragma once
// Textures decoded from PNG or JPEG bytes (stb_image) and sprites over a
// texture rectangle. Bytes that are not a picture give an error, not a crash.
// A PNG is checked whole when it loads (header, every chunk's checksum, the
// end chunk) but its pixels are decoded on their first use: a headless game
// that never reads them never pays for them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

class Texture2D {
public:
    Texture2D() = default;
    Texture2D(int width, int height);   // transparent black RGBA
    std::string name;

    // Replaces the pixels by the decoded picture; false (and error() set, the
    // texture unchanged) when the bytes are not a PNG or JPEG picture.
    bool LoadImage(const std::string& bytes);
    static std::shared_ptr<Texture2D> decode(const std::string& bytes, std::string* error = nullptr);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const;  // RGBA8, rows top first
    Color GetPixel(int x, int y) const;   // y from the top; clear outside
    void SetPixel(int x, int y, Color c);
    const std::string& error() const { return error_; }

    // PNG bytes of the texture ("" when destroyed or empty).
    std::string EncodeToPNG() const;

    // Frees the pixels; the texture reads destroyed (0 x 0) afterwards.
    void Destroy();
    bool destroyed() const { return destroyed_; }

private:
    // Decodes the checked PNG bytes kept by LoadImage; a picture that still
    // fails reads as transparent, with error() set.
    void decodePending() const;
    int width_ = 0, height_ = 0;
    mutable std::vector<std::uint8_t> pixels_;
    mutable std::shared_ptr<const std::string> pending_;  // PNG bytes not decoded yet
    mutable std::string error_;
    bool destroyed_ = false;
};
using TexturePtr = std::shared_ptr<Texture2D>;

// A picture over a rectangle of a texture (pixels, origin bottom-left), with a
// pivot as a fraction of the rectangle and pixels per world unit.
class Sprite {
public:
    // nullptr when the texture is missing or destroyed or the rectangle leaves it.
    static std::shared_ptr<Sprite> Create(const TexturePtr& texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100);
    std::string name;
    TexturePtr texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return ppu_; }
    Vector2 boundsSize() const { return {rect_.width / ppu_, rect_.height / ppu_}; }
    void Destroy();   // drops the texture reference; the sprite reads destroyed
    bool destroyed() const { return destroyed_; }

private:
    TexturePtr texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float ppu_ = 100;
    bool destroyed_ = false;
};
using SpritePtr = std::shared_ptr<Sprite>;

// Pictures packed together and found by name.
class SpriteAtlas {
public:
    explicit SpriteAtlas(std::string name = "") : name(std::move(name)) {}
    std::string name;
    // A later picture of the same name takes its place.
    void Add(SpritePtr sprite);
    // The picture of that name, or nullptr.
    SpritePtr GetSprite(const std::string& spriteName) const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }

private:
    std::vector<SpritePtr> sprites_;
};
using SpriteAtlasPtr = std::shared_ptr<SpriteAtlas>;

// PNG writing, for screenshots and generated pictures.
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

// The app's built-in pictures by resource path ("LevelUI/1-10/bg"). The
// pictures do not ship here: an unregistered path gives a small named
// placeholder sprite, the same one for each call with that path.
struct Resources {
    static SpritePtr LoadSprite(const std::string& path);
    static void registerSprite(const std::string& path, SpritePtr sprite);
    static bool has(const std::string& path);
};

}  // namespace engine
