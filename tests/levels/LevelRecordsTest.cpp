// The level records as the board and the opponent's clock read them.
#include <gtest/gtest.h>

#include "game/levels/LvlCreator.h"
#include "game/play/LevelRecords.h"
#include "platform/engine/Engine.h"

namespace {

// Each side is raised on its own, without keeping the proportions: 80 x 200 becomes 120 x 200, and
// a side of exactly 120 stays.
TEST(ObjectPositionTest, RectanglesAreBuiltAtLeast120OnEachSide) {
    struct Case {
        float w, h;
        float builtW, builtH;
    };
    const Case cases[] = {
        {80, 200, 120, 200}, {200, 80, 200, 120}, {10, 10, 120, 120}, {120, 120, 120, 120}, {300, 250, 300, 250},
    };
    for (const auto& c : cases) {
        ObjectPosition p;
        p.Width = c.w;
        p.Height = c.h;
        auto s = p.BuiltSize();
        EXPECT_EQ(s.x, c.builtW) << c.w << " x " << c.h;
        EXPECT_EQ(s.y, c.builtH) << c.w << " x " << c.h;
    }
}

// Both sides are below 120, so a polygon treated as a rectangle would come out as 120 x 120.
TEST(ObjectPositionTest, PolygonsKeepTheirOwnOutline) {
    ObjectPosition p;
    p.IsPolygonCollider = true;
    p.Width = 80;
    p.Height = 30;
    p.polygonColliderPoints = {{-10, -10}, {10, -10}, {0, 15}};
    auto s = p.BuiltSize();
    EXPECT_EQ(s.x, 80);
    EXPECT_EQ(s.y, 30);
    // The record goes through JSON and back. The final size check covers the polygon flag: if it
    // were lost, the copy's width would be 120 instead of 80.
    auto back = engine::fromJsonText<ObjectPosition>(engine::toJsonText(p));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->polygonColliderPoints.size(), 3u);
    EXPECT_EQ(back->polygonColliderPoints[2], (engine::Vector2{0, 15}));
    EXPECT_EQ(back->BuiltSize().x, 80);
}

TEST(ObjectCaptionTest, OneTrailingTwoIsRemoved) {
    const std::pair<const char*, const char*> cases[] = {
        {"Lamp2", "Lamp"}, {"Lamp22", "Lamp2"}, {"Lamp", "Lamp"}, {"2", ""}, {"", ""}, {"Cup2a", "Cup2a"},
    };
    // One "2" goes, and only from the very end: "Lamp22" keeps its first, "Cup2a" is untouched,
    // and the empty name stays empty.
    for (auto [name, caption] : cases) EXPECT_EQ(ObjectCaption(name), caption) << name;
}

TEST(LevelModeIdTest, HiddenIsOneDifferencesAreFivePlusTheUpperType) {
    ModeAI ai;
    // A hidden level gets its id even with an empty subAi list, so that list is not needed in this
    // case.
    EXPECT_EQ(LevelModeId(true, ai), 1);
    for (int typ = 0; typ <= 3; ++typ) {
        ai.subAi = {AIModeData{}};
        ai.subAi[0].ImgUpModeTyp = typ;
        // The two types always differ, so reading the wrong one shows: an upper type of 0 with a
        // lower one of 3 must give 5, not 8.
        ai.subAi[0].ImgDownModeTyp = 3 - typ;  // the lower picture does not decide
        EXPECT_EQ(LevelModeId(false, ai), 5 + typ);
    }
}

TEST(RecordsTest, CreatedEmpty) {
    LvlCreator l;
    EXPECT_EQ(l.ModeID, 0);
    EXPECT_FALSE(l.IsHidden);
    EXPECT_TRUE(l.folderName.empty());
    EXPECT_TRUE(l.ModeAI.subAi.empty());
    EXPECT_TRUE(l.ModeDifrencess.Diffrencess.empty());
    EXPECT_TRUE(l.ModeHidden.Hidden.empty());
    AIModeData s;
    EXPECT_TRUE(s.MainImg.empty() && s.ObjectPosition.empty() && s.ImgName.empty());
}

// Gives each test a fresh engine with one timing table. A row holds the bound on the level index
// first and the speed second.
class VariantsOfAiTimeTest : public ::testing::Test {
protected:
    engine::Engine e;
    VariantsOfAiTime* tables = nullptr;
    void SetUp() override {
        e.build([&](engine::Scene& s) { tables = s.CreateObject("AiTimes")->AddComponent<VariantsOfAiTime>(); });
        tables->aiSpeeds = {{3, 150}, {10, 130}, {20, 115}};
    }
};

TEST_F(VariantsOfAiTimeTest, FirstInstanceStays) {
    EXPECT_EQ(VariantsOfAiTime::Instance, tables);
    // A later component must not take over Instance, or readers would switch to its table halfway
    // through.
    e.build([](engine::Scene& s) { s.CreateObject("AiTimes2")->AddComponent<VariantsOfAiTime>(); });
    EXPECT_EQ(VariantsOfAiTime::Instance, tables);
}

TEST_F(VariantsOfAiTimeTest, SpeedIsTheFirstRowWhoseBoundExceedsTheLevel) {
    // A bound is exclusive: index 2 is below 3 and gives 150, while index 3 moves on to the next
    // row and gives 130. From 20 on no row fits and the answer is 0.
    const std::pair<int, int> cases[] = {{0, 150}, {2, 150}, {3, 130}, {9, 130}, {10, 115}, {19, 115}, {20, 0}, {500, 0}};
    for (auto [level, speed] : cases) EXPECT_EQ(tables->SpeedOfAiFor(level), speed) << "level index " << level;
    // List order, not the size of the bound, decides.
    tables->aiSpeeds = {{10, 90}, {3, 150}};
    // Level 1 is below both bounds, and the row listed first wins, although 3 is the closer bound.
    EXPECT_EQ(tables->SpeedOfAiFor(1), 90);
    tables->aiSpeeds.clear();
    EXPECT_EQ(tables->SpeedOfAiFor(0), 0);
}

TEST(HardLevelTotalTest, HardAndSuperHardVariantsShortenTheTotal) {
    struct Case {
        int total, variant, expected;
    };
    // Variants 4 and 5 take off a tenth, 6 a fifth, and the others listed nothing. Fractions
    // favour the longer time: 95 less 9.5 gives 86, and 99 less 19.8 gives 80. A negative total
    // shrinks towards zero, from -20 to -16.
    const Case cases[] = {
        {100, 4, 90}, {100, 5, 90}, {100, 6, 80}, {100, 7, 100}, {100, 0, 100}, {100, 3, 100},
        {95, 4, 86},  {99, 6, 80},  {9, 5, 9},    {0, 6, 0},     {-20, 6, -16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VariantsOfAiTime::HardLevelTotal(c.total, c.variant), c.expected)
            << c.total << " with variant " << c.variant;
}

TEST_F(VariantsOfAiTimeTest, ProfilesComeFromEntryZeroOnly) {
    // With no entries there is no entry zero to read, and the result is an empty list.
    EXPECT_TRUE(tables->Profiles().empty());
    DifficultyId first, second;
    // The sizes differ so that the count shows which entry was used: 3 for the first, 5 for the
    // second, 8 for both.
    first.noOfVariants.resize(3);
    second.noOfVariants.resize(5);
    tables->variantId = {first, second};
    EXPECT_EQ(tables->Profiles().size(), 3u);
}

}  // namespace
