// The opponent's clock arithmetic: the wait table, the total-time set-up and
// the star rule, checked without a scene.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/play/AiControllerManage.h"

namespace {

NoOfImage Row(int t1, int t2, int t3) {
    NoOfImage r;
    r.time1Max = t1;
    r.time2Max = t2;
    r.time3Mex = t3;
    return r;
}

// Runs the table over one set from counter k0 and returns the waits.
std::vector<float> Waits(int T, const NoOfImage& R, int n, AiSetPhase phase, int k0, int finds, int* kOut = nullptr) {
    std::vector<float> out;
    int k = k0;
    for (int i = 0; i < finds; ++i) {
        AiWait w = AiWaitFor(T, R, n, k, phase);
        out.push_back(w.timeToFindAi);
        k = w.nextCount;
    }
    if (kOut) *kOut = k;
    return out;
}

struct WaitCase {
    const char* what;
    int T;
    NoOfImage R;
    int n;
    AiSetPhase phase;
    int k0;
    std::vector<float> waits;
    int kAfter;
};

class AiWaitTable : public ::testing::TestWithParam<WaitCase> {};

TEST_P(AiWaitTable, WaitsAndCounter) {
    const auto& c = GetParam();
    int k = -1;
    auto got = Waits(c.T, c.R, c.n, c.phase, c.k0, static_cast<int>(c.waits.size()), &k);
    ASSERT_EQ(got.size(), c.waits.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], c.waits[i]) << c.what << " wait " << i;
    EXPECT_EQ(k, c.kAfter) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AiWaitTable,
    ::testing::Values(
        // The worked example: 120 s, one set of 8, row (20, 50, 30).
        WaitCase{"single set of 8", 120, Row(20, 50, 30), 8, AiSetPhase::SingleSet, 0,
                 {12, 12, 12, 12, 12, 12, 12, 36}, 0},
        // The counter starts over after the last find of a single set.
        WaitCase{"single set, again after the last find", 120, Row(20, 50, 30), 8, AiSetPhase::SingleSet, 0,
                 {12, 12, 12, 12, 12, 12, 12, 36, 12}, 1},
        // Two-set level, set 0 with row 0 (per-set total 50): 50*30/100*0.5 = 7.5,
        // 50*40/100/3 = 6.6666665 in 32-bit floats, 50*30/100 = 15.
        WaitCase{"two sets, set 0 of 6", 50, Row(30, 40, 30), 6, AiSetPhase::TwoSetsFirst, 0,
                 {7.5f, 7.5f, 20.0f / 3.0f, 20.0f / 3.0f, 20.0f / 3.0f, 15.0f}, 0},
        // Set 1 keeps its counter on the last share: a further schedule uses it again.
        WaitCase{"two sets, set 1 of 5 and a schedule after the last", 50, Row(20, 50, 30), 5,
                 AiSetPhase::TwoSetsSecond, 0, {5, 5, 12.5f, 12.5f, 15, 15}, 4},
        // The product is an integer product before the float division: 33*7 = 231 -> 2.31 * 0.5.
        WaitCase{"integer product then float", 33, Row(7, 11, 13), 4, AiSetPhase::SingleSet, 0,
                 {static_cast<float>(231) / 100.0f * 0.5f, static_cast<float>(231) / 100.0f * 0.5f,
                  static_cast<float>(363) / 100.0f / 1.0f, static_cast<float>(429) / 100.0f},
                 0},
        // Small sets: three items have no middle finds; one item waits half the first share.
        WaitCase{"set of 3", 100, Row(20, 50, 30), 3, AiSetPhase::SingleSet, 0, {10, 10, 30}, 0},
        WaitCase{"set of 1", 100, Row(20, 50, 30), 1, AiSetPhase::SingleSet, 0, {10}, 1}));

TEST(AiWaitTableLog, LabelsByPhaseAndRow) {
    const NoOfImage R = Row(20, 50, 30);
    struct Case {
        AiSetPhase phase;
        int k;
        const char* line;
    } cases[] = {
        {AiSetPhase::SingleSet, 0, "timeToFindAi3:"},    {AiSetPhase::SingleSet, 2, "timeToFindAi4:"},
        {AiSetPhase::SingleSet, 7, "timeToFindAi5:"},    {AiSetPhase::TwoSetsFirst, 1, "timeToFindAi0:"},
        {AiSetPhase::TwoSetsFirst, 3, "timeToFindAi1:"}, {AiSetPhase::TwoSetsFirst, 7, "timeToFindAi2:"},
        {AiSetPhase::TwoSetsSecond, 0, "timeToFindAi6:"}, {AiSetPhase::TwoSetsSecond, 4, "timeToFindAi7:"},
        {AiSetPhase::TwoSetsSecond, 9, "timeToFindAi8:"},
    };
    for (const auto& c : cases) EXPECT_EQ(AiWaitFor(120, R, 8, c.k, c.phase).label, c.line);
    const AiWait middle = AiWaitFor(120, R, 8, 2, AiSetPhase::SingleSet);
    EXPECT_EQ(middle.middleShare, 5);
    EXPECT_NE(middle.LogLine().find(":diffeCount:5"), std::string::npos);
    EXPECT_EQ(AiWaitFor(120, R, 8, 0, AiSetPhase::SingleSet).LogLine().find(":diffeCount:"), std::string::npos);
}

TEST(AiSetChoiceRule, RowAndCountBySet) {
    struct Case {
        int findByAi, sets, first, second;
        AiSetPhase phase;
        int row, n;
    } cases[] = {
        {0, 1, 8, 0, AiSetPhase::SingleSet, 1, 8},
        {7, 1, 8, 0, AiSetPhase::SingleSet, 1, 8},
        {0, 2, 5, 6, AiSetPhase::TwoSetsFirst, 0, 5},
        {4, 2, 5, 6, AiSetPhase::TwoSetsFirst, 0, 5},
        {5, 2, 5, 6, AiSetPhase::TwoSetsSecond, 1, 6},
    };
    for (const auto& c : cases) {
        AiSetChoice got = AiSetFor(c.findByAi, c.sets, c.first, c.second);
        EXPECT_EQ(got.phase, c.phase);
        EXPECT_EQ(got.row, c.row);
        EXPECT_EQ(got.n, c.n);
    }
}

TEST(AiTotalTime, HardVariantsAndHalving) {
    struct Case {
        int drawn, variantId, sets, total;
    } cases[] = {
        {95, 4, 1, 86},   // 95 - 950/100 = 95 - 9
        {95, 5, 1, 86},
        {99, 6, 1, 80},   // 99 - 1980/100 = 99 - 19
        {99, 7, 1, 99},   // not hard
        {101, 0, 2, 50},  // halved by integer division
        {99, 6, 2, 40},   // reduction first, then halving
        {1, 0, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AiPerSetTotal(AiHardLevelTotal(c.drawn, c.variantId), c.sets), c.total)
            << c.drawn << " variant " << c.variantId << " sets " << c.sets;
}

TEST(AiTotalTime, ZeroTotalIsACatalogueFault) {
    std::vector<AiSpeed> speeds{{2, 16}, {4, 120}};
    std::vector<AiLevelTiming> levels{{0, 1}, {0, 2}, {6, 2}, {0, 1}, {0, 1}};
    auto faults = AiZeroTotalFaults(speeds, levels);
    // Level 2: 16 - 15 = 1 halved is 0; level 1 keeps 1 s on one set. Level 5
    // has no row at all: the coverage check reports that.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("level 2"), std::string::npos);
    EXPECT_TRUE(AiZeroTotalFaults({{10, 17}}, {{6, 2}, {0, 1}}).empty());
}

TEST(AiStars, RuleForTenItems) {
    for (int m = 0; m <= 10; ++m) {
        const int expected = m == 9 ? 1 : m == 8 ? 2 : 3;
        EXPECT_EQ(AiStarRule(10, m), expected) << "opponent count " << m;
    }
}

}  // namespace

#include "game/levels/LevelCatalogue.h"

namespace {

TEST(AiTotalTime, CatalogueCheckReportsAZeroTotal) {
    LevelCatalogue c;
    LvlCreator level;
    level.ModeAI.subAi.resize(2);  // two sets halve the total
    c.levels = {level};
    c.aiSpeeds = {{5, 16}};        // 16 - 15 = 1, halved 0
    bool reported = false;
    for (const auto& f : ValidateLevelCatalogue(c))
        if (f.find("level 1: VariantsOfAiTime.aiSpeeds: speedOfAi 16 can give a total time of 0") != std::string::npos)
            reported = true;
    EXPECT_TRUE(reported);
    c.aiSpeeds = {{5, 17}};
    for (const auto& f : ValidateLevelCatalogue(c)) EXPECT_EQ(f.find("can give a total time"), std::string::npos) << f;
}

}  // namespace
