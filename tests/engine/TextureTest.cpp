// Textures from PNG and JPEG bytes, sprites, PNG writing, and safe file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Texture.h"

// A JPEG writer for the test only, kept private to this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

using namespace engine;

namespace {

// Builds w*h RGBA pixels, four bytes each, row by row, with red telling the column and green the
// row, so swapped axes or channels change the bytes. The casts wrap modulo 256: in the 8 by 8
// picture the last column's red is 7 * 40 = 280, stored as 24. Alpha falls from 255 by one per
// column, so a codec that drops or flattens alpha fails an exact comparison.
std::vector<std::uint8_t> pattern(int w, int h) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            px.push_back(static_cast<std::uint8_t>(x * 40));
            px.push_back(static_cast<std::uint8_t>(y * 60));
            px.push_back(200);
            px.push_back(static_cast<std::uint8_t>(255 - x));
        }
    return px;
}

TEST(TextureTest, GeneratedPngRoundTrips) {
    auto px = pattern(5, 3);
    std::string png = encodePng(5, 3, px);
    ASSERT_FALSE(png.empty());
    // Starts non-empty so that the check after decoding proves success clears an old message.
    std::string error = "stale";
    auto tex = Texture2D::decode(png, &error);
    ASSERT_NE(tex, nullptr) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(tex->width(), 5);
    EXPECT_EQ(tex->height(), 3);
    EXPECT_EQ(tex->pixels(), px);
    // Encoding the decoded pixels has to give the same bytes again, so the encoder's output must
    // depend on nothing but size and pixels.
    EXPECT_EQ(tex->EncodeToPNG(), png);
}

TEST(TextureTest, JpegDecodes) {
    auto px = pattern(8, 8);
    std::string jpg;
    // The writer hands over its output in pieces, so the sink appends to the string behind ctx
    // instead of assigning.
    auto sink = [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); };
    ASSERT_TRUE(stbi_write_jpg_to_func(sink, &jpg, 8, 8, 4, px.data(), 90));
    Texture2D tex;
    ASSERT_TRUE(tex.LoadImage(jpg)) << tex.error();
    // JPEG is lossy and has no alpha channel, so the size is compared and the pixels are not.
    EXPECT_EQ(tex.width(), 8);
    EXPECT_EQ(tex.height(), 8);
}

TEST(TextureTest, BytesThatAreNotAPictureAreAnError) {
    std::string png = encodePng(4, 4, pattern(4, 4));
    std::string corrupt = png;
    // The PNG signature takes 8 bytes and the IHDR chunk 25, so offset 40 leaves the picture's
    // header whole and damages what follows it. XOR with a non-zero value is sure to change each
    // byte it touches.
    for (std::size_t i = 40; i < corrupt.size(); ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    // The binary cases pass their length explicitly. Built from a plain literal, the GIF string
    // would stop at its first zero byte, after 7 of its 10 bytes.
    const std::string cases[] = {
        "",
        "definitely not a picture",
        png.substr(0, 20),          // a PNG header with nothing after it
        corrupt,                    // a PNG whose data is garbage
        std::string("\xFF\xD8\xFF\xE0garbage", 11),
        std::string("GIF89a\x01\x00\x01\x00", 10),  // a real format we do not take
    };
    for (const auto& bytes : cases) {
        std::string error;
        EXPECT_EQ(Texture2D::decode(bytes, &error), nullptr) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
    Texture2D keep(2, 2);
    EXPECT_FALSE(keep.LoadImage("junk"));
    EXPECT_EQ(keep.width(), 2) << "a failed load leaves the texture as it was";
}

// A PNG is checked whole when it loads and decoded when its pixels are first
// read: a cut or damaged file still fails at the load, and one whose chunks
// are whole but whose compressed data is not reads as transparent, with an
// error, instead of crashing.
TEST(TextureTest, PngIsCheckedAtLoadAndDecodedOnFirstRead) {
    const auto px = pattern(6, 4);
    const std::string png = encodePng(6, 4, px);
    ASSERT_FALSE(png.empty());
    // The closing IEND chunk carries no data, so it is 12 bytes: length, type and checksum. The
    // cuts below drop that whole chunk, just the last byte of its checksum, and all but the first
    // 40 bytes.
    const std::size_t iend = png.size() - 12;
    const std::string cuts[] = {png.substr(0, iend), png.substr(0, png.size() - 1), png.substr(0, 40)};
    for (const auto& bytes : cuts) {
        std::string error;
        EXPECT_EQ(Texture2D::decode(bytes, &error), nullptr) << bytes.size();
        EXPECT_FALSE(error.empty());
    }

    auto lazy = Texture2D::decode(png);
    ASSERT_NE(lazy, nullptr);
    EXPECT_EQ(lazy->width(), 6);
    EXPECT_EQ(lazy->height(), 4);
    // The first pixel read on lazy is this single GetPixel, compared with a fresh decode. Reading
    // through pixels() earlier would hide a GetPixel that forgets to decode.
    EXPECT_EQ(lazy->GetPixel(1, 2), Texture2D::decode(png)->GetPixel(1, 2));
    EXPECT_EQ(lazy->pixels(), px);
    Texture2D edited;
    ASSERT_TRUE(edited.LoadImage(png));
    // The edit is the first touch of this texture's pixels. SetPixel has to decode before it
    // writes, or a later decode would overwrite the white pixel or the other pixels would be lost.
    edited.SetPixel(0, 0, Color::white());
    EXPECT_EQ(edited.GetPixel(0, 0), Color::white());
    EXPECT_EQ(edited.GetPixel(5, 3), lazy->GetPixel(5, 3)) << "the rest decoded before the edit";

    // Garbage inside the image data, with the chunk's checksum made right.
    std::string damaged = png;
    // Chunks start after the 8-byte signature. Each is a 4-byte big-endian length, a 4-byte type,
    // the data and a 4-byte checksum, so the next one lies 12 + length further on: IHDR with 13
    // data bytes moves the walk from 8 to 33.
    std::size_t at = 8;
    while (at + 8 <= damaged.size() && damaged.compare(at + 4, 4, "IDAT") != 0) {
        // Read as unsigned, since a plain char may be signed and a byte of 0x80 or more would then
        // spread its sign into the length.
        const auto* b = reinterpret_cast<const unsigned char*>(damaged.data() + at);
        at += 12 + ((std::size_t(b[0]) << 24) | (std::size_t(b[1]) << 16) | (std::size_t(b[2]) << 8) | b[3]);
    }
    ASSERT_LT(at + 8, damaged.size());
    const auto* b = reinterpret_cast<const unsigned char*>(damaged.data() + at);
    const std::size_t length = (std::size_t(b[0]) << 24) | (std::size_t(b[1]) << 16) | (std::size_t(b[2]) << 8) | b[3];
    // Length and type stay as they were, so the chunk can still be walked; what breaks is the
    // compressed stream inside it.
    for (std::size_t i = 0; i < length; ++i) damaged[at + 8 + i] = static_cast<char>(0xFF);
    // This is the bitwise CRC-32 that PNG uses. It covers the chunk's type and data but not its
    // length, hence the start at at + 4, and it is stored high byte first.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = at + 4; i < at + 8 + length; ++i) {
        crc ^= static_cast<unsigned char>(damaged[i]);
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc = ~crc;
    for (int k = 0; k < 4; ++k) damaged[at + 8 + length + std::size_t(k)] = static_cast<char>(crc >> (24 - 8 * k));
    Texture2D bad;
    ASSERT_TRUE(bad.LoadImage(damaged)) << bad.error();
    // The error is still empty because loading has not unpacked the data. The pixels() call below
    // does that, gives 6 * 4 * 4 = 96 zero bytes and sets the error, so the order of these checks
    // matters.
    EXPECT_TRUE(bad.error().empty());
    EXPECT_EQ(bad.pixels(), std::vector<std::uint8_t>(6 * 4 * 4, 0));
    EXPECT_FALSE(bad.error().empty());
    EXPECT_EQ(bad.width(), 6);
}

TEST(TextureTest, SpritesOverARectangleAndDestroy) {
    auto tex = std::make_shared<Texture2D>(200, 100);
    tex->name = "sheet";
    // The last argument is pixels per unit: a 100 by 100 rectangle at 50 gives bounds of 2 by 2.
    // The sprite also takes its name from the texture.
    auto s = Sprite::Create(tex, {50, 0, 100, 100}, {0.5f, 0}, 50);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->boundsSize(), Vector2(2, 2));
    EXPECT_EQ(s->pivot(), Vector2(0.5f, 0));
    EXPECT_EQ(s->name, "sheet");
    // 150 + 100 = 250 passes the texture's width of 200, so no sprite is made, rather than one
    // with a clipped rectangle.
    EXPECT_EQ(Sprite::Create(tex, {150, 0, 100, 100}), nullptr) << "the rectangle leaves the texture";
    EXPECT_EQ(Sprite::Create(nullptr, {0, 0, 1, 1}), nullptr);
    s->Destroy();
    EXPECT_TRUE(s->destroyed());
    EXPECT_EQ(s->texture(), nullptr);
    tex->Destroy();
    EXPECT_TRUE(tex->destroyed());
    EXPECT_EQ(tex->width(), 0);
    // The shared pointer is still valid here, but a destroyed texture has size 0 and is refused
    // like a null one.
    EXPECT_EQ(Sprite::Create(tex, {0, 0, 1, 1}), nullptr);
}

TEST(TextureTest, WritePngAndBuiltInPictures) {
    Engine e;
    auto path = std::filesystem::path(e.dataPath()) / "shots" / "a.png";
    ASSERT_TRUE(writePng(path.string(), 2, 2, pattern(2, 2)));
    auto bytes = Files::readFile(path);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_NE(Texture2D::decode(*bytes), nullptr);
    // Three bytes are given where 2 * 2 * 4 = 16 are needed.
    EXPECT_FALSE(writePng(path.string(), 2, 2, {1, 2, 3})) << "too few pixels";

    auto bg = Resources::LoadSprite("LevelUI/1-10/bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->name, "LevelUI/1-10/bg");
    // Compares pointers: loading the same name again gives the same sprite, not an equal copy.
    EXPECT_EQ(Resources::LoadSprite("LevelUI/1-10/bg"), bg);
}

// The accepted names show that a leading "./" is dropped and a trailing slash kept. Refused are
// names that climb out, such as "a/../../secret", and also those that resolve to the root itself,
// such as "a/..", because they name nothing below it. Drive prefixes and backslash paths are
// refused too, even where the platform would read them as ordinary characters.
TEST(FilesTest, NamesFromDataStayUnderTheRoot) {
    const std::filesystem::path root = "/data/app";
    struct Case {
        const char* name;
        const char* joined;  // nullptr: refused
    } cases[] = {
        {"a.png", "/data/app/a.png"},
        {"Level/11H/cloud.png", "/data/app/Level/11H/cloud.png"},
        {"./a.png", "/data/app/a.png"},
        {"Level/", "/data/app/Level/"},
        {"", nullptr},
        {"..", nullptr},
        {"../secret", nullptr},
        {"a/../../secret", nullptr},
        {"a/..", nullptr},
        {"/etc/passwd", nullptr},
        {"C:evil", nullptr},
        {"a\\..\\b", nullptr},
        {"/", nullptr},
        {".", nullptr},
    };
    for (const auto& c : cases) {
        auto j = Files::safeJoin(root, c.name);
        if (c.joined) {
            ASSERT_TRUE(j.has_value()) << c.name;
            EXPECT_EQ(j->string(), c.joined);
        } else {
            EXPECT_FALSE(j.has_value()) << c.name;
        }
    }
    // Stands outside the table because a C string would end at the zero byte and pass as plain
    // "a"; the explicit length keeps all three bytes.
    EXPECT_FALSE(Files::safeJoin(root, std::string("a\0b", 3)).has_value());
}

TEST(FilesTest, WriteReadListRemove) {
    Engine e;
    auto dir = std::filesystem::path(e.dataPath()) / "AllLevels";
    // Written in reverse order of name, so the listing below shows that names come back sorted,
    // and without their directory.
    ASSERT_TRUE(Files::writeFile(dir / "b.txt", "two"));
    ASSERT_TRUE(Files::writeFile(dir / "a.txt", "one"));
    EXPECT_EQ(Files::readFile(dir / "a.txt"), std::optional<std::string>("one"));
    EXPECT_EQ(Files::listFiles(dir), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_FALSE(Files::readFile(dir / "none").has_value());
    EXPECT_TRUE(Files::removeTree(dir));
    EXPECT_FALSE(Files::exists(dir));
    EXPECT_EQ(Files::persistentDataPath(), e.dataPath());
}

}  // namespace
