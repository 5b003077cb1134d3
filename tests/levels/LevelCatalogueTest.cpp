// The shipped level catalogue and the checks that keep a broken one out of play.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "game/levels/LevelCatalogue.h"
#include "platform/engine/Json.h"

namespace {

// MIREVALE_SOURCE_DIR comes from the build, so the tests find the shipped file whatever directory
// they are started from.
std::string cataloguePath() { return std::string(MIREVALE_SOURCE_DIR) + "/assets/levels/catalogue.json"; }

// A file that cannot be opened gives an empty string, not an error, so a wrong path shows up
// later, in whatever parses or compares the text.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// One pass over the levels collects what they use into sets and flags, which are compared after
// the loop. The test asks for coverage by the catalogue as a whole, so no single level has to
// contain everything.
TEST(ShippedCatalogueTest, LoadsAndCoversEveryModeAndSetCount) {
    LevelCatalogue c = LoadLevelCatalogue(cataloguePath());
    ASSERT_GE(c.levels.size(), 20u);
    std::set<int> modes;
    std::set<std::size_t> setCounts;
    std::set<int> variants;
    bool polygon = false, secondCopy = false;
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
        const auto& l = c.levels[i];
        // Index 0 must be "Level1", index 1 "Level2" and so on, without gaps or reordering.
        EXPECT_EQ(l.folderName, "Level" + std::to_string(i + 1));  // the packs are cut by these numbers
        modes.insert(LevelModeId(l.IsHidden, l.ModeAI));
        setCounts.insert(l.ModeAI.subAi.size());
        variants.insert(l.ModeAI.variantId);
        for (const auto& s : l.ModeAI.subAi) {
            // The flags only ever turn from false to true, so one polygon hit area and one name
            // whose caption differs from the name itself are enough for the whole catalogue.
            for (const auto& p : s.ObjectPosition) polygon |= p.IsPolygonCollider;
            for (const auto& n : s.ImgName) secondCopy |= ObjectCaption(n) != n;
        }
    }
    // Exact equality works both ways: losing the last level of a mode fails, and so does adding a
    // level whose mode id is not listed here.
    EXPECT_EQ(modes, (std::set<int>{1, 5, 6, 7, 8}));
    EXPECT_EQ(setCounts, (std::set<std::size_t>{1, 2}));
    // Unlike the modes, other variant ids may occur as well; only 4 and 6 are required.
    EXPECT_TRUE(variants.count(4) && variants.count(6));
    EXPECT_TRUE(polygon);
    EXPECT_TRUE(secondCopy);
    EXPECT_GE(c.placeholderOpponents.size(), static_cast<std::size_t>(MinPlaceholderOpponents));
}

// Writes the loaded catalogue out and parses the text again. Because the parser also validates, a
// writer that drops a required field makes the second parse throw before the counts are compared.
TEST(ShippedCatalogueTest, SurvivesItsOwnWriter) {
    LevelCatalogue c = LoadLevelCatalogue(cataloguePath());
    LevelCatalogue again = ParseLevelCatalogue(LevelCatalogueToJson(c));
    ASSERT_EQ(again.levels.size(), c.levels.size());
    // Levels are counted from zero, so this looks at the second hit area of level 4. The indexing
    // is unchecked, so the shipped level must keep at least two hit areas in its first set.
    EXPECT_EQ(again.levels[3].ModeAI.subAi[0].ObjectPosition[1].polygonColliderPoints.size(),
              c.levels[3].ModeAI.subAi[0].ObjectPosition[1].polygonColliderPoints.size());
    EXPECT_EQ(again.variantId[0].noOfVariants.size(), c.variantId[0].noOfVariants.size());
}

// The back-end holds a player's level to the title's catalogue: its title
// seed must know every level the catalogue ships.
TEST(ShippedCatalogueTest, TheBackEndsTitleSeedCountsItsLevels) {
    LevelCatalogue c = LoadLevelCatalogue(cataloguePath());
    engine::Json seed = engine::Json::parse(readFile(std::string(MIREVALE_SOURCE_DIR) + "/server/data/title_seed.json"));
    // A seed without LevelCount reads as 0 and so fails against a catalogue that has levels.
    // Adding or removing a level means changing both files together.
    EXPECT_EQ(seed["titleData"].value("LevelCount", 0), static_cast<int>(c.levels.size()));
}

TEST(ShippedCatalogueTest, TimingTablesReachTheSceneComponent) {
    LevelCatalogue c = LoadLevelCatalogue(cataloguePath());
    VariantsOfAiTime t;
    ApplyTimingTables(c, t);
    EXPECT_EQ(t.aiSpeeds.size(), c.aiSpeeds.size());
    // SpeedOfAiFor is asked with the zero-based index of the last level, the one a table that
    // stops too early would miss first.
    EXPECT_GT(t.SpeedOfAiFor(static_cast<int>(c.levels.size()) - 1), 0);
    for (const auto& profile : t.Profiles()) EXPECT_GE(profile.noOfImage.size(), 2u);
}

// Each case breaks a sound catalogue in one place; the error must name the level
// (when there is one) and the field.
struct BrokenCase {
    // Labels the case in the failure text when the broken catalogue is accepted.
    const char* what;
    // Edits the parsed catalogue in place, before it is turned back into text.
    std::function<void(engine::Json&)> breakIt;
    // Every fragment has to occur in the error message; their order does not matter.
    std::vector<std::string> mentions;
};

class BrokenCatalogueTest : public ::testing::TestWithParam<BrokenCase> {};

// Takes a zero-based level, while the messages count from one: set0(j, 4) is reported as level 5.
// It returns a reference, so edits through it reach the document.
engine::Json& set0(engine::Json& j, int level) { return j["levels"][level]["ModeAI"]["subAi"][0]; }

// The cases lean on the shipped data. The first needs level 5 to have six names and six hit areas,
// so that erasing one gives "5 names for 6 hit areas". Changing those levels can therefore require
// changes here.
const BrokenCase kBroken[] = {
    {"hidden names and hit areas differ",
     [](engine::Json& j) { set0(j, 4)["ImgName"].erase(0); },
     {"level 5 (\"Level5\")", "ModeAI.subAi[0].ImgName", "5 names for 6 hit areas"}},
    {"differences level with one picture",
     [](engine::Json& j) { set0(j, 1)["MainImg"].erase(1); },
     {"level 2", "ModeAI.subAi[0].MainImg"}},
    {"no picture sets", [](engine::Json& j) { j["levels"][2]["ModeAI"]["subAi"] = engine::Json::array(); },
     {"level 3", "ModeAI.subAi", "one or two"}},
    {"three picture sets",
     [](engine::Json& j) {
         // Level 8 must ship with two sets for the copy to be a third; from one set the result
         // would be two, which is allowed.
         auto& sets = j["levels"][7]["ModeAI"]["subAi"];
         sets.push_back(sets[0]);
     },
     {"level 8", "ModeAI.subAi"}},
    {"no hit areas", [](engine::Json& j) { set0(j, 0)["ObjectPosition"] = engine::Json::array(); },
     {"level 1", "ObjectPosition", "no hit areas"}},
    {"hit area off the picture", [](engine::Json& j) { set0(j, 0)["ObjectPosition"][0]["Position"]["x"] = 480; },
     {"level 1", "ObjectPosition[0]", "outside the picture"}},
    {"polygon with two points",
     [](engine::Json& j) {
         // The polygon flag is set together with the points, so the case holds whatever shape the
         // shipped hit area has. Two points span no area, hence the minimum of three.
         auto& p = set0(j, 0)["ObjectPosition"][0];
         p["IsPolygonCollider"] = true;
         p["polygonColliderPoints"] = engine::Json::parse(R"([{"x":0,"y":0},{"x":10,"y":0}])");
     },
     {"level 1", "ObjectPosition[0]", "3 points"}},
    {"mode type out of range", [](engine::Json& j) { set0(j, 0)["ImgUpModeTyp"] = 4; },
     {"level 1", "ImgUpModeTyp"}},
    {"mistyped width", [](engine::Json& j) { set0(j, 0)["ObjectPosition"][0]["Width"] = "wide"; },
     {"level 1", "ObjectPosition[0].Width", "not a number"}},
    {"missing folder", [](engine::Json& j) { j["levels"][5].erase("folderName"); },
     {"level 6", "folderName", "missing"}},
    {"folder leaving the level root", [](engine::Json& j) { j["levels"][5]["folderName"] = "../Level6"; },
     {"level 6", "folderName", "plain folder name"}},
    {"folder without digits", [](engine::Json& j) { j["levels"][5]["folderName"] = "Beach"; },
     {"level 6", "folderName", "no digits"}},
    {"folder used twice", [](engine::Json& j) { j["levels"][5]["folderName"] = "Level5"; },
     {"level 6", "folderName", "earlier level"}},
    {"speed table ends early",
     [](engine::Json& j) { j["VariantsOfAiTime"]["aiSpeeds"].back()["levelOfSpeedAi"] = 21; },
     {"VariantsOfAiTime.aiSpeeds", "no row covers level 24"}},
    {"profile with one row",
     [](engine::Json& j) { j["VariantsOfAiTime"]["variantId"][0]["noOfVariants"][1]["noOfImage"].erase(1); },
     {"VariantsOfAiTime.variantId[0].noOfVariants[1].noOfImage", "two rows"}},
    {"no profiles", [](engine::Json& j) { j["VariantsOfAiTime"]["variantId"] = engine::Json::array(); },
     {"VariantsOfAiTime.variantId[0].noOfVariants", "no time profiles"}},
    {"sixteen opponents", [](engine::Json& j) {
         // Trims from the end to one below the minimum of 17, whatever number the catalogue ships.
         auto& o = j["placeholderOpponents"];
         while (o.size() > 16) o.erase(o.size() - 1);
     },
     {"placeholderOpponents", "16 opponents, at least 17"}},
    {"one name for every opponent",
     [](engine::Json& j) {
         // Renaming keeps the number of opponents, so only the rule about different names can be
         // broken.
         for (auto& o : j["placeholderOpponents"]) o["name"] = "Nadia";
     },
     {"placeholderOpponents", "two different names"}},
};

// Each run parses a fresh copy of the shipped file, so one case's damage cannot leak into the
// next.
TEST_P(BrokenCatalogueTest, IsRefusedNamingTheLevelAndField) {
    auto j = engine::Json::parse(readFile(cataloguePath()));
    GetParam().breakIt(j);
    try {
        // The second argument is the source name that the error has to repeat, checked below.
        ParseLevelCatalogue(j.dump(), "fixture.json");
        FAIL() << GetParam().what << ": accepted";
    } catch (const LevelCatalogueError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("fixture.json"), std::string::npos);
        for (const auto& m : GetParam().mentions) EXPECT_NE(msg.find(m), std::string::npos) << "missing '" << m << "' in\n" << msg;
    }
}

// Every row of kBroken becomes a test of its own, so one failing case does not hide the others.
INSTANTIATE_TEST_SUITE_P(Faults, BrokenCatalogueTest, ::testing::ValuesIn(kBroken));

TEST(BrokenCatalogueFileTest, TextThatIsNoCatalogueIsReported) {
    // The first two are not JSON at all; the last two parse as JSON but are no catalogue. All must
    // end in the same error type, so a caller needs to catch only one.
    for (const char* text : {"", "not json", "[1, 2]", "{}"}) {
        EXPECT_THROW(ParseLevelCatalogue(text), LevelCatalogueError) << text;
    }
    EXPECT_THROW(LoadLevelCatalogue("/nonexistent/catalogue.json"), LevelCatalogueError);
}

TEST(BrokenCatalogueFileTest, EveryFaultIsListedInOnePass) {
    auto j = engine::Json::parse(readFile(cataloguePath()));
    // Two unrelated places are broken, one in a level and one in the opponents. An empty opponent
    // list must count as one fault, not also as a lack of different names, or the total would be
    // three.
    set0(j, 0)["ImgUpModeTyp"] = 9;
    j["placeholderOpponents"] = engine::Json::array();
    try {
        ParseLevelCatalogue(j.dump());
        FAIL();
    } catch (const LevelCatalogueError& e) {
        EXPECT_EQ(e.faults().size(), 2u) << e.what();
    }
}

}  // namespace
