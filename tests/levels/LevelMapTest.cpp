// The level map: which chapters are open, the one-time chapter announcement
// and its popup, the list of cards, the popup's follow-ups and the checks on
// the chapter settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/levels/GoldyScrollerObject.h"
#include "game/levels/Install_levelmap.h"
#include "game/levels/LevelscreenManager.h"
#include "game/levels/SceneScrollManager.h"
#include "game/play/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

namespace {

// Builds the settings in memory. Chapters are numbered from 1 in the order of the ranges, and a
// range is stored as the description: {"1-10", "11-20"} gives Chapter1 with "1-10" and Chapter2
// with "11-20".
engine::Settings MapSettings(int displayCount, const std::vector<std::string>& ranges) {
    engine::Json datas = engine::Json::array();
    int n = 0;
    for (const auto& r : ranges) {
        ++n;
        datas.push_back({{"chapterNumber", n}, {"animalName", "Chapter" + std::to_string(n)}, {"description", r}});
    }
    engine::Json j = {{"GameManager", {{"ChapterDisplayCount", displayCount}}},
                      {"SceneScrollManager", {{"Datas", datas}}},
                      {"LevelMap", {{"pictures", MIREVALE_LEVELUI_DIR}}}};
    return engine::Settings(j, "test-settings");
}

// Build() assembles the map for a stored level. The tests then change LEVELREACHED directly, call
// the map's methods and advance the clock, and read the outcome from the map, the chapter list in
// scroll and the recorded calls.
class LevelMap : public ::testing::Test {
protected:
    std::filesystem::path folder;
    std::unique_ptr<engine::Engine> engine_;
    GameManager* gm = nullptr;
    LevelscreenManager* map = nullptr;
    SceneScrollManager* scroll = nullptr;
    // Calls to the map's neighbours in the order they came in, so a test can compare the order as
    // well as the set.
    std::vector<std::string> calls;

    void SetUp() override {
        static int count = 0;
        folder = std::filesystem::temp_directory_path() / ("levelmap-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        std::filesystem::create_directories(folder);
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{folder.string()});
    }
    void TearDown() override {
        // The engine goes before its folder, and also before the fixture itself, which the
        // neighbour callbacks capture by pointer.
        engine_.reset();
        std::filesystem::remove_all(folder);
    }
    engine::Engine& e() { return *engine_; }

    // Call this before touching gm, map or scroll, which are null until then. The default display
    // count of 2 is the index of the last of the three default chapters.
    void Build(int levelReached, int displayCount = 2,
               std::vector<std::string> ranges = {"1-10", "11-20", "21-30"}) {
        // The level is stored before the scene exists, so whatever the components read while being
        // set up is already the value under test.
        engine::PlayerPrefs::SetInt("LEVELREACHED", levelReached);
        e().build([&](engine::Scene& s) {
            gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
            // The count goes both to the GameManager and into the settings; the two must agree.
            gm->ChapterDisplayCount = displayCount;
            s.CreateObject("mainscreen");
            InstallLevelMap(s, MapSettings(displayCount, ranges));
            map = s.FindObjectOfType<LevelscreenManager>(true);
            scroll = s.FindObjectOfType<SceneScrollManager>(true);
            auto& n = map->neighbours;
            // These replacements only write down the call, so the map can be tested without the
            // screens and services behind them.
            n.TrackSimpleEvent = [this](int i) { calls.push_back("attribution " + std::to_string(i)); };
            n.ShoWAndCheckForOtherScript = [this] { calls.push_back("rating"); };
            n.ClearLevelLock = [this] { calls.push_back("unlock"); };
            n.OpenSurpriseGiftPopup = [this] { calls.push_back("surprise"); };
            n.ShowSpinAfter21Level = [this] { calls.push_back("spin after 21"); };
            n.SpinButtonClick = [this] { calls.push_back("spin"); };
            n.ShowStarTournamentInfoPopup = [this] { calls.push_back("tournament"); };
        });
        // One frame runs here, so every test begins with a scene that has been through its first
        // step.
        e().step(1.0f / 60);
    }
    // The open flags in chapter order, copied out so that a whole row can be compared at once.
    std::vector<bool> open() const {
        std::vector<bool> out;
        for (const auto& c : scroll->Datas) out.push_back(c.isOpen);
        return out;
    }
    bool popupShown() const { return map->episodeUnlockScreen->activeSelf(); }
};

TEST_F(LevelMap, ChaptersOpenFromTheirFirstLevelAndTheBackgroundIsTheHighestOpen) {
    // The stored level counts from 0 and the ranges from 1, so the chapter "11-20" opens at 10: at
    // 9 only the first chapter is open, at 10 the second joins it.
    struct Case {
        int reached;
        std::vector<bool> open;
        int last;
    } cases[] = {{0, {true, false, false}, 0},
                 {9, {true, false, false}, 0},
                 {10, {true, true, false}, 1},
                 {19, {true, true, false}, 1},
                 {20, {true, true, true}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reached);
        engine::PlayerPrefs::SetInt("LEVELREACHED", c.reached);
        // Only the first case builds the scene. Later ones reuse it, which shows that
        // GenerateLevelUi works from the stored level anew each time.
        if (!map) Build(c.reached);
        map->GenerateLevelUi();
        EXPECT_EQ(open(), c.open);
        EXPECT_EQ(map->lastOpenedInt, c.last);
        ASSERT_TRUE(map->mainBg->sprite);
        // For the case with 10 reached, index 1 gives "11-20" and so the name "LevelUI/11-20/level
        // 11-20".
        const std::string range = scroll->Datas[static_cast<std::size_t>(c.last)].description;
        EXPECT_EQ(map->mainBg->sprite->name, "LevelUI/" + range + "/level " + range);
    }
}

TEST_F(LevelMap, AChapterIsAnnouncedOnceWhenItsFirstLevelIsReachedAndChapterZeroNever) {
    Build(0);
    EXPECT_FALSE(map->IsNewChapterUnlocked());  // a fresh install: chapter 0 stays unannounced
    // The key of a chapter is its range followed by "PlayerPref". For chapter 0 it must not even
    // be written.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("1-10PlayerPref"));
    engine::PlayerPrefs::SetInt("LEVELREACHED", 9);
    EXPECT_FALSE(map->IsNewChapterUnlocked());
    // The default is "close", so this accepts an absent key as well as a stored "close".
    EXPECT_EQ(engine::PlayerPrefs::GetString("11-20PlayerPref", "close"), "close");

    engine::PlayerPrefs::SetInt("LEVELREACHED", 10);
    EXPECT_TRUE(map->IsNewChapterUnlocked());
    EXPECT_EQ(engine::PlayerPrefs::GetString("11-20PlayerPref", ""), "open");
    EXPECT_EQ(map->episodeTitle->text, "Chapter2");
    EXPECT_EQ(map->episodeImage->sprite->name, "LevelUI/11-20/level 11-20");
    // The stored "open" is what prevents a repeat. It also has to hold when the level drops and
    // rises again, as below.
    EXPECT_FALSE(map->IsNewChapterUnlocked());

    // Back a level with the previous-level button and forward again: no second announcement.
    engine::PlayerPrefs::SetInt("LEVELREACHED", 9);
    EXPECT_FALSE(map->IsNewChapterUnlocked());
    engine::PlayerPrefs::SetInt("LEVELREACHED", 10);
    EXPECT_FALSE(map->IsNewChapterUnlocked());

    // The map catches up 2 s after the announcement.
    engine::PlayerPrefs::SetInt("LEVELREACHED", 0);
    // Brings the map back to one open chapter, so that the later change to three can be seen.
    map->GenerateLevelUi();
    engine::PlayerPrefs::SetInt("LEVELREACHED", 20);
    // The second chapter was announced above, so the third one, opening at 20, is what is new
    // here.
    EXPECT_TRUE(map->IsNewChapterUnlocked());
    // The two advances land on either side of the delay: 1.9 s is just short of it and 2.1 s just
    // past it.
    e().advance(1.9);
    EXPECT_EQ(open(), (std::vector<bool>{true, false, false}));
    e().advance(0.2);
    EXPECT_EQ(open(), (std::vector<bool>{true, true, true}));
}

TEST_F(LevelMap, TheListShowsChaptersFromTheDisplayCountDownToZero) {
    Build(10, 3, {"1-10", "11-20", "21-30", "31-40"});
    // The display count is the index of the highest chapter shown, not a number of chapters: 3
    // gives the four rows 3, 2, 1 and 0.
    EXPECT_EQ(scroll->displayed(), (std::vector<int>{3, 2, 1, 0}));
    auto* list = scroll->myScroller.get();
    EXPECT_EQ(list->NumberOfCells(), 4);
    map->OpenLevelMap();
    // The list gets a frame after opening before its cells are asked for.
    e().step(1.0f / 60);
    EXPECT_TRUE(map->LevelScreen->activeSelf());

    // Row r shows chapter index 3 - r, and the printed number is one more: row 2 is index 1,
    // "CHAPTER 2:". With level 10 reached, indices 0 and 1 are open, so of these rows only row 0
    // is grey.
    struct Card {
        int row;
        std::string number, range;
        bool grey;
    } cards[] = {{0, "CHAPTER 4:", "Lvl 31-40", true}, {2, "CHAPTER 2:", "Lvl 11-20", false}, {3, "CHAPTER 1:", "Lvl 1-10", false}};
    for (const auto& c : cards) {
        SCOPED_TRACE(c.row);
        // The row is brought into view before its cell is requested.
        list->JumpToDataIndex(c.row);
        engine::GameObject* cell = list->cellForDataIndex(c.row);
        ASSERT_TRUE(cell);
        auto* card = cell->GetComponent<GoldyScrollerObject>();
        ASSERT_TRUE(card && card->chapterNumberText);
        EXPECT_EQ(card->chapterNumberText->text, c.number);
        EXPECT_EQ(card->descriptionText->text, c.range);
        EXPECT_EQ(card->Objectimage->isGrey(), c.grey);
        // The result of the comparison is itself compared with the flag, so an open card fails if
        // it carries the disabled colour.
        EXPECT_EQ(card->HeaderImage->color == scroll->headerDisableColor, c.grey);
        EXPECT_TRUE(card->chapterNumberText->gameObject()->IsChildOf(cell));  // its own parts, not the template's
    }
    map->CloseLevelMap();
    EXPECT_FALSE(map->LevelScreen->activeSelf());
}

TEST_F(LevelMap, ThePopupOpensAfterOneAndAHalfSecondsWithTheAttributionIndex) {
    struct Case {
        int reached;
        // The index is one less than that of the highest open chapter: 25 opens chapters up to
        // index 2 and reports 1.
        int index;
    } cases[] = {{10, 0}, {25, 1}};
    Build(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reached);
        // Closing the popup at the end of the previous case records calls of its own, which must
        // not count here.
        calls.clear();
        engine::PlayerPrefs::SetInt("LEVELREACHED", c.reached);
        map->EnableUnlockEpisodeScreen();
        // 1.4 s is before the delay ends and 1.6 s after it, so the popup opening too early or too
        // late both fail.
        e().advance(1.4);
        EXPECT_FALSE(popupShown());
        e().advance(0.2);
        EXPECT_TRUE(popupShown());
        // The list must hold this one call: the follow-ups belong to closing the popup, not to
        // opening it.
        EXPECT_EQ(calls, std::vector<std::string>{"attribution " + std::to_string(c.index)});
        map->CloseUnlockAchivement();
        EXPECT_FALSE(popupShown());
    }
}

TEST_F(LevelMap, ClosingThePopupRunsTheFollowUpsOfTheLevel) {
    // In each row "unlock" and "surprise" come first and "tournament" last. Only the step between
    // depends on the level: the rating at 10, the spin after 21 at 20, nothing at 30, and the
    // plain spin at 120 and 220.
    struct Case {
        int reached;
        std::vector<std::string> calls;
    } cases[] = {
        {10, {"unlock", "surprise", "rating", "tournament"}},
        {20, {"unlock", "surprise", "spin after 21", "tournament"}},
        {30, {"unlock", "surprise", "tournament"}},
        {120, {"unlock", "surprise", "spin", "tournament"}},
        {220, {"unlock", "surprise", "spin", "tournament"}},
    };
    Build(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reached);
        engine::PlayerPrefs::SetInt("LEVELREACHED", c.reached);
        calls.clear();
        // The popup need not have been opened: the follow-ups depend on the stored level alone
        // here.
        map->CloseUnlockAchivement();
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(LevelMapSettings, ADisplayCountPastTheChaptersOrARangeNotAToBIsRefusedByName) {
    // The count is an index, so it must be below the number of chapters: 2 passes with three
    // chapters and 3 does not, and with no chapters even 0 is refused. The rows that expect
    // "Datas" have a valid count, so only the range can be at fault.
    struct Case {
        int displayCount;
        std::vector<std::string> ranges;
        const char* field;  // nullptr: accepted
    } cases[] = {
        {2, {"1-10", "11-20", "21-30"}, nullptr},
        {3, {"1-10", "11-20", "21-30"}, "ChapterDisplayCount"},
        {-1, {"1-10"}, "ChapterDisplayCount"},
        {0, {}, "ChapterDisplayCount"},
        {1, {"1-10", "11_20"}, "Datas"},
        {1, {"1-10", "20-11"}, "Datas"},
        {1, {"1-10", "-"}, "Datas"},
        {1, {"1-10", "11-2x"}, "Datas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.displayCount);
        engine::Settings s = MapSettings(c.displayCount, c.ranges);
        // A manager outside any scene is enough, since applySettings is called on it directly.
        SceneScrollManager probe;
        if (!c.field) {
            EXPECT_NO_THROW(probe.applySettings(s.section("SceneScrollManager"), c.displayCount));
            continue;
        }
        try {
            probe.applySettings(s.section("SceneScrollManager"), c.displayCount);
            // This records the failure without throwing, so the loop goes on to the remaining
            // cases.
            ADD_FAILURE() << "accepted";
        } catch (const engine::SettingsError& e) {
            // The message has to name the setting, so that whoever edits the settings can find the
            // bad entry.
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

// Build() is not called; the test needs only the engine from SetUp and takes its chapters from the
// sample settings.
TEST_F(LevelMap, TheBuiltInPicturesAreDrawnForEverySampleChapter) {
    engine::Settings settings = engine::Settings::load(MIREVALE_SETTINGS);
    SceneScrollManager probe;
    probe.applySettings(settings.section("SceneScrollManager"), settings.section("GameManager").getInt("ChapterDisplayCount", 0));
    ASSERT_EQ(probe.Datas.size(), 3u);
    // The pictures must be registered before the lookups below can find them.
    EXPECT_GE(RegisterChapterPictures(MIREVALE_LEVELUI_DIR), 3);
    for (const auto& c : probe.Datas) {
        SCOPED_TRACE(c.description);
        EXPECT_TRUE(engine::Resources::has(ChapterPicturePath(c.description)));
        // The width shows that an actual picture was loaded and not just an empty sprite.
        EXPECT_GT(engine::Resources::LoadSprite(ChapterPicturePath(c.description))->texture()->width(), 8);
    }
}

}  // namespace
