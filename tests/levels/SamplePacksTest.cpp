// The sample packs made by the build from the level catalogue: every level's
// pictures are there, and the differences and hidden objects sit exactly at the
// catalogue's hit areas.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "game/levels/LevelCatalogue.h"
#include "game/levels/LevelDownloadManager.h"
#include "game/levels/PackExtractor.h"
#include "platform/engine/Texture.h"
#include "tests/levels/PackTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Unpacks the numbered packs once for the whole suite into one temporary folder, which the tests
// then only read. The state is static because it has to outlive the fixture object made for each
// test.
class SamplePacksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new fs::path(packtest::makeTempDir("samplepacks"));
        catalogue = new LevelCatalogue(LoadLevelCatalogue(MIREVALE_CATALOGUE));
        // Packs are numbered from 0 without gaps: the first missing number ends the loop, so a
        // pack beyond a gap would not be read.
        for (int pack = 0;; ++pack) {
            const fs::path zip = fs::path(MIREVALE_PACK_DIR) / ("pack" + std::to_string(pack) + ".zip");
            if (!fs::exists(zip)) break;
            const std::string bytes = packtest::readFile(zip);
            // All packs go into the same folder, so each extraction must keep the levels placed by
            // the ones before it.
            const PackResult r = PackExtractor::ExtractFromMemory(bytes.data(), bytes.size(), *dir);
            ASSERT_TRUE(r.ok) << r.error;
            ++packs;
        }
    }
    static void TearDownTestSuite() {
        fs::remove_all(*dir);
        delete dir;
        delete catalogue;
    }

    // A missing file reads as an empty string, so callers check the returned pointer before using
    // it.
    static engine::TexturePtr picture(const std::string& folder, const std::string& name) {
        return engine::Texture2D::decode(packtest::readFile(*dir / folder / (name + ".png")));
    }

    // Whether picture pixel (x, y) (y down from the top) lies in the hit area,
    // with a pixel of slack at a rectangle's edge.
    static bool inside(const ObjectPosition& area, int x, int y, int w, int h) {
        // Converts the pixel's centre to catalogue coordinates, which start at the picture's
        // centre with y pointing up. In a 100 by 60 picture, pixel (0, 0) becomes (-49.5, 29.5).
        const double px = x + 0.5 - w / 2.0, py = h / 2.0 - (y + 0.5);
        const double dx = px - area.Position.x, dy = py - area.Position.y;
        if (!area.IsPolygonCollider) return std::abs(dx) <= area.Width / 2 + 1 && std::abs(dy) <= area.Height / 2 + 1;
        bool in = false;
        // The points are offsets from the area's Position, which is why they are compared with dx
        // and dy.
        const auto& p = area.polygonColliderPoints;
        // Even-odd rule: each edge crossed to the right of the point flips the result. For the
        // square (0,0), (4,0), (4,4), (0,4) and the point (1, 2), only the right edge counts, so
        // it is inside. j starts at the last point to include the closing edge. The first
        // condition rules out horizontal edges, so the division is never by zero, and an empty
        // list yields false.
        for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
            if ((p[i].y > dy) != (p[j].y > dy) && dx < (p[j].x - p[i].x) * (dy - p[i].y) / (p[j].y - p[i].y) + p[i].x)
                in = !in;
        return in;
    }

    static inline fs::path* dir = nullptr;
    static inline LevelCatalogue* catalogue = nullptr;
    static inline int packs = 0;
};

TEST_F(SamplePacksTest, CoverTwoFullPacksOfEveryKind) {
    // Fatal, because the counts below take packs 0 and 1 as the full ones.
    ASSERT_GE(packs, 2);
    EXPECT_TRUE(fs::exists(*dir / "Level/1/10.png"));  // the first-run sign
    std::set<int> kinds;
    int levelsInFullPacks = 0;
    bool twoSets = false;
    for (const auto& level : catalogue->levels) {
        const auto pack = LevelDownloadManager::PackForFolder(level.folderName);
        ASSERT_TRUE(pack) << level.folderName;
        if (*pack < 2) ++levelsInFullPacks;
        // A set, so the comparison below fails for a missing kind as well as for an unexpected
        // one.
        kinds.insert(LevelModeId(level.IsHidden, level.ModeAI));
        twoSets = twoSets || level.ModeAI.subAi.size() == 2;
        EXPECT_TRUE(fs::is_directory(*dir / level.folderName)) << level.folderName;
    }
    EXPECT_GE(levelsInFullPacks, 20);
    EXPECT_EQ(kinds, (std::set<int>{1, 5, 6, 7, 8}));
    EXPECT_TRUE(twoSets);
}

TEST_F(SamplePacksTest, DifferencesSitExactlyAtTheHitAreas) {
    for (const auto& level : catalogue->levels) {
        if (level.IsHidden) continue;
        for (const auto& set : level.ModeAI.subAi) {
            // at() throws when a set names too few pictures, which fails the test instead of
            // reading past the list.
            SCOPED_TRACE(level.folderName + "/" + set.MainImg.at(0));
            auto upper = picture(level.folderName, set.MainImg.at(0));
            auto lower = picture(level.folderName, set.MainImg.at(1));
            ASSERT_TRUE(upper && lower);
            ASSERT_EQ(upper->width(), catalogue->differencesPicture.width);
            ASSERT_EQ(upper->height(), catalogue->differencesPicture.height);
            // One offset is used for both pictures below, so their rows must be equally long.
            ASSERT_EQ(lower->width(), upper->width());
            const int w = upper->width(), h = upper->height();
            std::vector<int> changedIn(set.ObjectPosition.size(), 0);
            int stray = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Four bytes per pixel; at width 100, pixel (3, 2) starts at byte 812. The
                    // cast comes first so the product is not computed in int.
                    const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 4;
                    // Only the first three bytes are compared, so a change in the fourth alone is
                    // no difference.
                    if (std::memcmp(&upper->pixels()[at], &lower->pixels()[at], 3) == 0) continue;
                    bool found = false;
                    for (std::size_t a = 0; a < set.ObjectPosition.size(); ++a)
                        if (inside(set.ObjectPosition[a], x, y, w, h)) {
                            // The search goes on after a hit, so a pixel in overlapping areas
                            // counts for each of them.
                            ++changedIn[a];
                            found = true;
                        }
                    stray += !found;
                }
            EXPECT_EQ(stray, 0);
            // At least 51 changed pixels are needed, so a few at an edge do not pass for a
            // difference.
            for (std::size_t a = 0; a < changedIn.size(); ++a) EXPECT_GT(changedIn[a], 50) << "hit area " << a;
        }
    }
}

TEST_F(SamplePacksTest, HiddenObjectsAndTheirIconsArePresent) {
    for (const auto& level : catalogue->levels) {
        if (!level.IsHidden) continue;
        for (const auto& set : level.ModeAI.subAi) {
            SCOPED_TRACE(level.folderName + "/" + set.MainImg.at(0));
            auto scene = picture(level.folderName, set.MainImg.at(0));
            ASSERT_TRUE(scene);
            EXPECT_EQ(scene->width(), catalogue->hiddenPicture.width);
            EXPECT_EQ(scene->height(), catalogue->hiddenPicture.height);
            for (std::size_t a = 0; a < set.ImgName.size() && a < set.ObjectPosition.size(); ++a) {
                auto icon = picture(level.folderName, set.ImgName[a]);
                ASSERT_TRUE(icon) << set.ImgName[a];
                // The object is drawn with the icon's colours at the centre of its hit area.
                const auto& pos = set.ObjectPosition[a];
                // A polygon's Position need not lie inside its outline, so its centre colour
                // proves nothing. Its icon has already been checked by then.
                if (pos.IsPolygonCollider) continue;
                // The reverse of the conversion in inside(): with a scene 200 wide and 100 high,
                // position (30, 20) is pixel (130, 30).
                const int cx = static_cast<int>(scene->width() / 2.0 + pos.Position.x);
                const int cy = static_cast<int>(scene->height() / 2.0 - pos.Position.y);
                const engine::Color atObject = scene->GetPixel(cx, cy);
                // The two centres match only if the object is drawn centred on its hit area.
                const engine::Color iconCentre = icon->GetPixel(icon->width() / 2, icon->height() / 2);
                EXPECT_NEAR(atObject.r, iconCentre.r, 0.01) << set.ImgName[a];
                EXPECT_NEAR(atObject.g, iconCentre.g, 0.01) << set.ImgName[a];
                EXPECT_NEAR(atObject.b, iconCentre.b, 0.01) << set.ImgName[a];
            }
        }
    }
}

}  // namespace
