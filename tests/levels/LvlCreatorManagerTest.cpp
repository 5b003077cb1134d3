// The level buttons and their order of checks.
#include <gtest/gtest.h>

#include <set>

#include "game/levels/Install.h"
#include "game/levels/LvlCreatorManager.h"
#include "game/levels/MainImgSizer.h"
#include "game/play/GameManager.h"
#include "game/shell/Install.h"
#include "game/shell/NotificationHandler.h"
#include "game/shell/UiManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UI.h"

namespace {

using Trail = std::vector<std::string>;

// Runs the level buttons with a real GameManager and shell, while their neighbours are replaced by
// recorders. A test sets the catalogue, the level and the lock, presses a button, and then reads
// the trail, the analytics starts, the click sounds and the toast.
class LevelButtonsTest : public ::testing::Test {
protected:
    engine::Engine e;
    GameManager* gm = nullptr;
    LvlCreatorManager* buttons = nullptr;
    std::set<std::string> present;  // level folders on the device
    // Read through the callback at each press, so a test can change it between two presses.
    bool locked = false;
    Trail trail;                    // neighbour calls in order

    void SetUp() override {
        // The events are kept outside the fixture, so without this reset starts() would also
        // return those of earlier tests.
        analytics::GameAnalytics::Reset();
        e.build([&](engine::Scene& s) {
            gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
            // toastShown() reads NotificationHandler::Instance, which the shell has to provide.
            InstallShell(s, engine::Settings());
            buttons = s.CreateObject("LvlCreatorManager")->AddComponent<LvlCreatorManager>();
        });
        setCatalogue(5, 5);
        auto& n = buttons->neighbours;
        // The question is written down before it is answered, so a missing folder leaves a trail
        // entry too. That is how the tests see whether the folder was asked about at all.
        n.CheckForFolderAvailable = [this](const std::string& f) {
            trail.push_back("folder " + f);
            return present.count(f) > 0;
        };
        // Asking about the lock leaves no trail entry, so an empty trail does not mean that the
        // lock was not consulted.
        n.isLevelLockedAfterWinning = [this] { return locked; };
        n.UserNameGetScreen = [this] { trail.push_back("UserNameGetScreen"); };
        n.OnSHowStarScreen = [this] { trail.push_back("OnSHowStarScreen"); };
        n.UpdateLevelButtonText = [this] { trail.push_back("UpdateLevelButtonText"); };
        n.ResetLevelSpendAndTime = [this] { trail.push_back("ResetLevelSpendAndTime"); };
        n.OpenLifePanel = [this] { trail.push_back("OpenLifePanel"); };
        e.step(1.0f / 60);
        // Sounds from the setup are dropped, so clicks() counts only what the test itself causes.
        engine::AudioLog::clear();
    }
    // The two numbers are separate so that TotalLevel can exceed the catalogue. Indices count from
    // 0 and folders from 1: index 2 is "Level3". Each folder is present again after the call,
    // which undoes what a previous case removed.
    void setCatalogue(int totalLevel, int entries) {
        gm->TotalLevel = totalLevel;
        gm->AllLevelCompleteMsgShow = "All levels completed!";
        gm->levels.clear();
        present.clear();
        for (int i = 0; i < entries; ++i) {
            LvlCreator l;
            l.folderName = "Level" + std::to_string(i + 1);
            gm->levels.push_back(l);
            present.insert(l.folderName);
        }
    }
    // The text is compared as well, so another notification does not pass for the message about
    // all levels.
    bool toastShown() const {
        return NotificationHandler::Instance->isShowing &&
               NotificationHandler::Instance->text->text == "All levels completed!";
    }
    // Only start events are kept, in the order they were sent.
    std::vector<std::string> starts() const {
        std::vector<std::string> out;
        for (const auto& ev : analytics::GameAnalytics::ProgressionEvents())
            if (ev.status == analytics::ProgressionStatus::Start) out.push_back(ev.name);
        return out;
    }
    int clicks() const { return engine::AudioLog::count("BtnSound"); }
};

// One press of the play button: the state before it and what must follow. The level is an index
// from 0, and the trail lists the expected neighbour calls in order.
struct PlayCase {
    const char* what;
    int level;
    int totalLevel, entries;
    bool locked, folderPresent;
    int lives;
    bool toast;
    Trail trail;
    bool started;  // analytics start, click sound and isDirection cleared
};

class PlayButtonTest : public LevelButtonsTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayButtonTest, ChecksInOrder) {
    const auto& c = GetParam();
    setCatalogue(c.totalLevel, c.entries);
    // With an argument LevelReached stores the index, without one it reads it back.
    gm->LevelReached(c.level);
    locked = c.locked;
    // The folder is numbered one above the index, so this removes that of the very level about to
    // be played.
    if (!c.folderPresent) present.erase("Level" + std::to_string(c.level + 1));
    GameManager::TotalLife(c.lives);
    // Starts non-empty, so that a cleared value can be told from one never touched.
    gm->isDirection = "FailClose";

    buttons->OnPlayLevelClick();

    EXPECT_EQ(toastShown(), c.toast);
    EXPECT_EQ(trail, c.trail);
    EXPECT_EQ(starts(), c.started ? std::vector<std::string>{"Level " + gm->GetLevelString(c.level)}
                                  : std::vector<std::string>{});
    EXPECT_EQ(clicks(), c.started ? 1 : 0);
    EXPECT_EQ(gm->isDirection, c.started ? "" : "FailClose");
    EXPECT_EQ(gm->LevelReached(), c.level);  // the play button never moves the index
    // Checked for the locked level and the missing folder too: CurrentLvl is set even when the
    // level then does not start.
    if (!c.toast) {
        EXPECT_EQ(buttons->CurrentLvl, c.level);
    }
}

// The rows follow the order of the checks. A locked level leaves an empty trail although its
// folder is present, so the lock comes before the folder. With no lives the start is still
// reported and the click still sounds, and the lives panel opens in place of the level's popup.
// Only index 1 asks for the user name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayButtonTest,
    ::testing::Values(
        PlayCase{"all complete", 5, 5, 5, false, true, 5, true, {}, false},
        PlayCase{"past the catalogue's end", 6, 9, 6, false, true, 5, true, {}, false},
        PlayCase{"locked after winning", 2, 5, 5, true, true, 5, false, {}, false},
        PlayCase{"folder missing", 2, 5, 5, false, false, 5, false, {"folder Level3"}, false},
        PlayCase{"no lives", 2, 5, 5, false, true, 0, false, {"folder Level3", "OpenLifePanel"}, true},
        PlayCase{"second level asks for the user name", 1, 5, 5, false, true, 5, false,
                 {"folder Level2", "UserNameGetScreen"}, true},
        PlayCase{"first level", 0, 5, 5, false, true, 5, false, {"folder Level1", "OnSHowStarScreen"}, true},
        PlayCase{"later level", 3, 5, 5, false, true, 1, false, {"folder Level4", "OnSHowStarScreen"}, true}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "no lives" becomes
        // "no_lives". The cast matters because isalnum is undefined for negative char values. Two
        // descriptions that differ only in punctuation would end up with the same name.
        std::string n = info.param.what;
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(LevelButtonsTest, AnalyticsNamesCarryTheFiveDigitLevel) {
    setCatalogue(200, 200);
    // The name counts from 1 and is padded with zeros: index 0 gives "00001" and index 123 gives
    // "00124".
    for (int level : {0, 123}) {
        gm->LevelReached(level);
        buttons->OnPlayLevelClick();
    }
    EXPECT_EQ(starts(), (std::vector<std::string>{"Level 00001", "Level 00124"}));
}

TEST_F(LevelButtonsTest, PreviousMovesBackResetsTheLevelCountersAndOpensThePopup) {
    gm->LevelReached(2);
    // The three counters start above zero, since otherwise the reset could not be seen.
    gm->noOfHintUseInLevel(2);
    gm->NoOfDartUseInLevel(1);
    gm->NumberOfBoostersUsedInLevel(3);
    // Unlike the play button, Previous must leave this value alone, which is checked below.
    gm->isDirection = "Pause";
    buttons->OnpevLevelClick();
    EXPECT_EQ(gm->LevelReached(), 1);
    // The new index has to reach the preferences as well, so that it survives a restart.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LEVELREACHED"), 1);
    EXPECT_EQ(buttons->CurrentLvl, 1);
    // No user-name step on the way back to the second level.
    EXPECT_EQ(trail, (Trail{"folder Level2", "UpdateLevelButtonText", "ResetLevelSpendAndTime", "OnSHowStarScreen"}));
    EXPECT_EQ(gm->noOfHintUseInLevel(), 0);
    EXPECT_EQ(gm->NoOfDartUseInLevel(), 0);
    EXPECT_EQ(gm->NumberOfBoostersUsedInLevel(), 0);
    EXPECT_EQ(gm->isDirection, "Pause");
    // The start is reported for the level moved to, index 1, and not for the one left behind.
    EXPECT_EQ(starts(), std::vector<std::string>{"Level 00002"});
    EXPECT_EQ(clicks(), 1);
}

TEST_F(LevelButtonsTest, PreviousStopsAtTheFirstLevelWhenLockedOrWithoutItsFolder) {
    struct Case {
        const char* what;
        int level;
        bool locked, folderPresent;
        Trail trail;
    };
    // At index 3 the level before is index 2, whose folder is "Level3". The empty trail of the
    // locked row shows that the lock is checked before the folder here too.
    const Case cases[] = {
        {"first level", 0, false, true, {}},
        {"locked", 3, true, true, {}},
        {"folder missing", 3, false, false, {"folder Level3"}},
    };
    for (const auto& c : cases) {
        trail.clear();
        // Puts back the folders, so one case cannot affect the next.
        setCatalogue(5, 5);
        gm->LevelReached(c.level);
        locked = c.locked;
        // The target is one index lower and folders count from 1, so the two cancel out and the
        // number equals the current index.
        if (!c.folderPresent) present.erase("Level" + std::to_string(c.level));
        // Created anew for each case, so it holds only the lines of this press.
        engine::LogCapture log;
        buttons->OnpevLevelClick();
        // With no level before the first, the press is a player's, not a fault to log.
        if (c.level == 0) {
            EXPECT_EQ(log.all(), "") << c.what;
        }
        EXPECT_EQ(gm->LevelReached(), c.level) << c.what;
        EXPECT_EQ(trail, c.trail) << c.what;
        // The starts and clicks are not cleared between cases; none of the presses may add any.
        EXPECT_TRUE(starts().empty()) << c.what;
        EXPECT_EQ(clicks(), 0) << c.what;
    }
}

TEST_F(LevelButtonsTest, NextMovesUpToTheLastLevelAndNoFurther) {
    gm->LevelReached(3);  // TotalLevel - 2
    buttons->OnNextLevelClick();
    EXPECT_EQ(gm->LevelReached(), 4);
    // The folder is checked first, and the index moves only once it is found. The counters are
    // reset before the popup opens.
    EXPECT_EQ(trail, (Trail{"folder Level5", "UpdateLevelButtonText", "ResetLevelSpendAndTime", "OnSHowStarScreen"}));
    EXPECT_FALSE(toastShown());

    trail.clear();
    buttons->OnNextLevelClick();  // at TotalLevel - 1
    EXPECT_TRUE(toastShown());
    EXPECT_EQ(gm->LevelReached(), 4);
    EXPECT_TRUE(trail.empty());
    // The one start comes from the first press; the refused one reports nothing.
    EXPECT_EQ(starts().size(), 1u);
}

TEST_F(LevelButtonsTest, NextWithinTotalLevelButPastTheCatalogueShowsTheToast) {
    // Index 3 is the last of four entries. Index 4 would still be below TotalLevel but has no
    // entry, so the catalogue's size must stop the button as well.
    setCatalogue(10, 4);
    gm->LevelReached(3);
    buttons->OnNextLevelClick();
    EXPECT_TRUE(toastShown());
    EXPECT_EQ(gm->LevelReached(), 3);
    EXPECT_TRUE(trail.empty());
    // The catalogue's size is the all-complete index: Previous goes back to
    // the last level.
    gm->LevelReached(4);
    EXPECT_EQ(gm->LevelReached(), 4);
    buttons->OnpevLevelClick();
    EXPECT_EQ(gm->LevelReached(), 3);
    EXPECT_EQ(buttons->CurrentLvl, 3);
}

TEST_F(LevelButtonsTest, NextChecksTheEndBeforeTheLockAndTheLockBeforeTheFolder) {
    locked = true;
    // Index 4 is the last level, so the end and the lock both apply to this press.
    gm->LevelReached(4);
    buttons->OnNextLevelClick();
    EXPECT_TRUE(toastShown());  // the end wins over the lock

    // The flag is lowered by hand because no frames run here that could let the toast end by
    // itself.
    NotificationHandler::Instance->isShowing = false;
    gm->LevelReached(1);
    // This is the folder of index 2, the level Next would move to from index 1.
    present.erase("Level3");
    buttons->OnNextLevelClick();
    EXPECT_FALSE(toastShown());
    EXPECT_TRUE(trail.empty());  // locked: the folder is not even asked
    locked = false;
    // With the lock gone the same press gets as far as the folder, finds it missing and leaves the
    // index where it was.
    buttons->OnNextLevelClick();
    EXPECT_EQ(trail, Trail{"folder Level3"});
    EXPECT_EQ(gm->LevelReached(), 1);
}

TEST_F(LevelButtonsTest, PreviousAndNextWithNoLivesMoveTheIndexAndOpenTheLivesPanel) {
    GameManager::TotalLife(0);
    gm->noOfHintUseInLevel(2);
    gm->LevelReached(2);
    buttons->OnNextLevelClick();
    EXPECT_EQ(gm->LevelReached(), 3);
    // Neither ResetLevelSpendAndTime nor the level's popup appears: the lives panel takes their
    // place after the index has moved.
    EXPECT_EQ(trail, (Trail{"folder Level4", "UpdateLevelButtonText", "OpenLifePanel"}));
    EXPECT_EQ(gm->noOfHintUseInLevel(), 2);  // the counters are not reset on this path
    trail.clear();
    buttons->OnpevLevelClick();
    EXPECT_EQ(gm->LevelReached(), 2);
    EXPECT_EQ(trail, (Trail{"folder Level3", "UpdateLevelButtonText", "OpenLifePanel"}));
    // Both presses report a start although there are no lives to play with.
    EXPECT_EQ(starts().size(), 2u);
}

// A damaged stored index (below 0 or past the catalogue's size) reads as
// absent, with one log line: Play starts the first level. The size itself
// is all levels complete: Play says so.
TEST_F(LevelButtonsTest, AStoredIndexOutOfRangeReadsAsAbsentAndIsLoggedOnce) {
    // The catalogue has 5 entries, so 0 to 5 is the valid range: 6 reads as 0 and 5 stays 5. Two
    // different negative values follow each other because a new damaged value has to be logged
    // again, even right after another one.
    struct StoredCase {
        int stored;
        int reads;
        bool damaged;
    } cases[] = {{-4, 0, true}, {-7, 0, true}, {6, 0, true}, {2147483647, 0, true}, {5, 5, false}};
    setCatalogue(5, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        trail.clear();
        analytics::GameAnalytics::Reset();
        NotificationHandler::Instance->isShowing = false;
        // The value is stored as given; the range check takes effect when it is read.
        gm->LevelReached(c.stored);
        engine::LogCapture log;
        EXPECT_EQ(gm->LevelReached(), c.reads);
        // The second read, and those made by the button below, must not log the same value again.
        EXPECT_EQ(gm->LevelReached(), c.reads);
        buttons->OnPlayLevelClick();
        int lines = 0;
        // The result of the comparison counts as 0 or 1, so the sum is the number of matching
        // lines.
        for (const auto& line : log.lines()) lines += line.find("is outside 0 to 5") != std::string::npos;
        EXPECT_EQ(lines, c.damaged ? 1 : 0) << "a damaged value is logged once";
        const bool allComplete = c.reads == 5;
        EXPECT_EQ(toastShown(), allComplete);
        // A damaged value starts index 0, reported as "Level 00001"; with all levels complete
        // nothing starts.
        EXPECT_EQ(starts(), allComplete ? std::vector<std::string>{} : std::vector<std::string>{"Level " + gm->GetLevelString(0)});
    }
}

TEST(InstallLevelsTest, FillsTheCatalogueTheTimingTablesAndTheButtons) {
    engine::Engine e;
    const auto settings = engine::Settings::load(std::string(MIREVALE_SOURCE_DIR) + "/assets/settings.json");
    GameManager* gm = nullptr;
    e.build([&](engine::Scene& s) {
        // The GameManager is created first, so that InstallLevels has a catalogue to fill.
        gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
        InstallLevels(s, settings);
    });
    EXPECT_GE(gm->levels.size(), 20u);
    EXPECT_EQ(gm->levels[0].folderName, "Level1");
    ASSERT_NE(VariantsOfAiTime::Instance, nullptr);
    // The speed must be above 0, because 0 is what the table answers when no row fits.
    EXPECT_GT(VariantsOfAiTime::Instance->SpeedOfAiFor(0), 0);
    ASSERT_NE(LvlCreatorManager::Instance, nullptr);
    EXPECT_TRUE(LvlCreatorManager::Instance->neighbours.CheckForFolderAvailable);
    EXPECT_NE(MainImgSizer::Instance, nullptr);
}

TEST(InstallLevelsTest, PreviousAndNextResetTheCoinsSpentAndTheTimeToClear) {
    engine::Engine e;
    const auto settings = engine::Settings::load(std::string(MIREVALE_SOURCE_DIR) + "/assets/settings.json");
    GameManager* gm = nullptr;
    e.build([&](engine::Scene& s) {
        gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
        InstallLevels(s, settings);
    });
    e.step(1.0f / 60);
    ASSERT_NE(LvlCreatorManager::Instance, nullptr);
    // Every level is on the device; the reset stays the installer's own.
    LvlCreatorManager::Instance->neighbours.CheckForFolderAvailable = [](const std::string&) { return true; };
    // Together with a catalogue of at least 20 levels, this keeps index 3 clear of the end, so
    // Next really moves.
    gm->TotalLevel = static_cast<int>(gm->levels.size());
    gm->LevelReached(3);
    // Next goes from index 3 to 4 and Previous back to 3, which is why the last check expects 3.
    for (const char* press : {"next", "previous"}) {
        SCOPED_TRACE(press);
        // Both values are set again before each press, so each button has to do the reset itself.
        UiManager::userSpentCoinsForLevelClear(40);
        UiManager::totalTimeToClearThisLevel(75.5f);
        if (std::string(press) == "next") LvlCreatorManager::Instance->OnNextLevelClick();
        else LvlCreatorManager::Instance->OnpevLevelClick();
        EXPECT_EQ(UiManager::userSpentCoinsForLevelClear(), 0);
        EXPECT_FLOAT_EQ(UiManager::totalTimeToClearThisLevel(), 0);
    }
    EXPECT_EQ(gm->LevelReached(), 3);
}

TEST(InstallLevelsTest, ABrokenCatalogueStopsTheAssembly) {
    engine::Engine e;
    engine::Settings settings(engine::Json::parse(R"({"LevelCatalogue": {"path": "missing/catalogue.json"}})"),
                              std::string(MIREVALE_SOURCE_DIR) + "/assets/settings.json");
    // The error has to leave build() and reach the caller, so a game with no catalogue does not
    // start.
    EXPECT_THROW(e.build([&](engine::Scene& s) { InstallLevels(s, settings); }), LevelCatalogueError);
}

TEST(MainImgSizerTest, StretchesItsFrameToTheScreen) {
    engine::Engine e;
    // The size is set before the scene is built, so the sizer finds it from its first frame.
    engine::Screen::setSize(1080, 1920);
    MainImgSizer* sizer = nullptr;
    e.build([&](engine::Scene& s) { sizer = s.CreateObject("MainImg")->AddComponent<MainImgSizer>(); });
    // Instance is already set when the component has been added; the size is checked only after a
    // frame has run.
    EXPECT_EQ(MainImgSizer::Instance, sizer);
    e.step(1.0f / 60);
    EXPECT_EQ(sizer->gameObject()->transform.sizeDelta, (engine::Vector2{1080, 1920}));
}

}  // namespace
