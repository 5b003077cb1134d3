// The story's albums: loading and storing the current case, the case's
// percentage, the locked-collection message, the collection reward, the
// screens' close buttons and the move from one case to the next.
#include <gtest/gtest.h>

#include <set>

#include "game/levels/LevelCatalogue.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "tests/levels/StoryFixture.h"

namespace {

using Collections = StoryScene;

// With nothing stored, the manager takes the first case of the scene's list and writes it back
// during the start itself. Comparing whole cases, not just titles, also proves that the case
// survives the trip through its JSON text.
TEST_F(Collections, AFreshInstallLoadsTheFirstCaseAndStoresIt) {
    Build({Case("one", {Collection("a", 3), Collection("b", 3)}), Case("two", {Collection("c", 3)})});
    ASSERT_TRUE(cm->hasCurrentCase);
    EXPECT_EQ(cm->currentCase.caseTitle, "one");
    EXPECT_EQ(stored(), cm->currentCase);
}

TEST_F(Collections, ARestartReadsTheStoredCaseNotTheScenes) {
    Cases kept = Case("kept", {Collection("a", 3, 1, true)});
    // The text has to be stored before Build, because the manager picks its case while the scene
    // starts. The title "kept" exists in no built scene, so finding it afterwards shows where the
    // case came from.
    engine::PlayerPrefs::SetString(CollectionManager::kCaseKey, engine::toJsonText(kept));
    Build({Case("one", {Collection("a", 3)})});
    EXPECT_EQ(cm->currentCase, kept);
    // The count is worked out from the loaded case, which has one of its three items found.
    EXPECT_EQ(cm->finishedTaskCount, 1);
}

TEST_F(Collections, AStoredCaseThatDoesNotReadFallsBackToTheScenesCase) {
    // The JSON stops in the middle of an object, so parsing fails. The fallback then goes by the
    // reached index: 1 selects "two", whereas a plain reset to the start of the story would give
    // "one".
    engine::PlayerPrefs::SetString(CollectionManager::kCaseKey, "{\"caseTitle\":");
    engine::PlayerPrefs::SetInt("CollectionReachedAt", 1);
    engine::LogCapture log;
    Build({Case("one", {Collection("a", 3)}), Case("two", {Collection("b", 2)})});
    EXPECT_EQ(cm->currentCase.caseTitle, "two");
    EXPECT_TRUE(log.contains("stored case does not read"));
    // The fallback also replaces the broken text, so the next start reads a good case.
    EXPECT_EQ(stored().caseTitle, "two");
}

TEST_F(Collections, TheCaseScreenShowsTheWholePercentFound) {
    // Two of six items are 33.3 percent and show as "33%". A case without items has nothing to
    // divide by and counts as complete, so it shows "100%".
    struct Row { const char* name; Cases c; const char* shown; } rows[] = {
        {"6 items, 2 found", Case("c", {Collection("a", 3, 2, true), Collection("b", 3, 0)}), "33%"},
        {"all complete in the data", [] {
             // Only the collections' own IsCompleted flags are set here; the items stay as the
             // helper made them. The flag alone must therefore be enough for the full percentage.
             Cases c = Case("c", {Collection("a", 3), Collection("b", 2)});
             for (auto& t : c.alltasks) t.IsCompleted = true;
             return c;
         }(), "100%"},
        {"a case without items", Case("c", {}), "100%"},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Without a fresh state the case stored by the row before would win over r.c, as a stored
        // case goes before the scene's.
        Fresh();
        Build({r.c});
        cm->OpenCollectionHome();
        EXPECT_TRUE(shown("collectionHome"));
        // Both pairs, the case screen's and the reward screen's, show it.
        EXPECT_EQ(text("CaseProgressText"), r.shown);
        EXPECT_EQ(text("RewardCaseProgressText"), r.shown);
        ASSERT_EQ(cm->progressBars.size(), 2u);
        // The bars follow the manager's progress value itself, while the texts above show it as a
        // whole percentage.
        for (auto& bar : cm->progressBars) EXPECT_FLOAT_EQ(bar->fillAmount(), cm->progress);
    }
}

TEST_F(Collections, ThePrizeOfAnUnfinishedSecondCollectionShowsTheLockedMessage) {
    Build({Case("one", {Collection("a", 3, 1, true), Collection("b", 3)})});
    cm->OpenCollectionHome();
    // The header numbers the pressed collection from one, and the description names the collection
    // before it: prize 2 gives "Case 2 Locked" and "Solve Level 1".
    ASSERT_TRUE(press("Prize2"));
    EXPECT_TRUE(shown("lockedCollection"));
    EXPECT_EQ(text("LockedHeader"), "Case 2 Locked");
    EXPECT_EQ(text("LockedDescription"), "Solve Level 1 to unlock.");
    ASSERT_TRUE(press("CloseLockedCollection"));
    EXPECT_FALSE(shown("lockedCollection"));
}

TEST_F(Collections, TheCaseScreenCloses) {
    Build({Case("one", {Collection("a", 3)})});
    cm->OpenCollectionHome();
    ASSERT_TRUE(press("CloseCollectionHome"));
    EXPECT_FALSE(shown("collectionHome"));
}

TEST_F(Collections, TakingTheRewardAddsAHundredCoinsOncePerPress) {
    Build({Case("one", {Collection("a", 3)})});
    GameManager::TotalCoin(500);
    // The second pass catches a payment that builds up with each opening. The total must go 500,
    // 600, 700; a claim that paid twice on the second press would end at 800.
    for (int press_ = 1; press_ <= 2; ++press_) {
        cm->OnClickColelctionrewardOpen();
        ASSERT_TRUE(shown("collectionRewardScreen"));
        ASSERT_TRUE(press("CollectionRewardClaim"));
        EXPECT_EQ(GameManager::TotalCoin(), 500 + 100 * press_);
        EXPECT_EQ(text("CoinTxt"), std::to_string(500 + 100 * press_));
        EXPECT_FALSE(shown("collectionRewardScreen"));
    }
    // The flag is still 1 after two claims; it does not count them.
    EXPECT_EQ(CollectionManager::IsReward(), 1);
}

TEST_F(Collections, FindingTheLastItemOfACollectionMovesOnOnce) {
    struct Row {
        const char* name;
        int caseAt, collectionAt;            // before
        int caseAfter, collectionAfter;      // after
        const char* currentAfter;            // the current case's title
        bool nextUnlocked;                   // the new current collection is unlocked
    } rows[] = {
        {"a middle collection", 0, 0, 0, 1, "one", true},
        {"the last collection of a case", 0, 1, 1, 0, "two", true},
        {"the last collection of the last case", 1, 1, 2, 0, "two", false},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.name);
        Fresh();
        // The two keys read crosswise: "CollectionReachedAt" holds the index of the case in the
        // story, and "CaseReachedAt" holds the index of the collection inside that case.
        // ReachedAt() and CaseReachedAt() below follow the same split.
        engine::PlayerPrefs::SetInt("CollectionReachedAt", r.caseAt);
        engine::PlayerPrefs::SetInt("CaseReachedAt", r.collectionAt);
        // Each collection has a single item, so finding that one item completes the collection and
        // triggers the move.
        std::vector<Cases> story = {Case("one", {Collection("a", 1), Collection("b", 1)}),
                                    Case("two", {Collection("c", 1), Collection("d", 1)})};
        // Everything before the current collection is complete; the current one is unlocked.
        Cases start = story[r.caseAt];
        for (int i = 0; i < r.collectionAt; ++i) {
            start.alltasks[i].IsCompleted = start.alltasks[i].isUnlocked = true;
            start.alltasks[i].tasks[0].isFinished = true;
        }
        start.alltasks[r.collectionAt].isUnlocked = true;
        // The progress goes only into the stored copy. The story given to Build stays untouched,
        // so the manager has to work from the stored case.
        engine::PlayerPrefs::SetString(CollectionManager::kCaseKey, engine::toJsonText(start));
        Build(story);
        cm->CheckForCollection(start.alltasks[r.collectionAt].tasks[0].taskName);
        // In the second row the pair (0, 1) becomes (1, 0): the case index goes up and the
        // collection index starts again. In the last row (1, 1) becomes (2, 0), one past the two
        // cases, and the current case stays "two" because there is none to load.
        EXPECT_EQ(CollectionManager::ReachedAt(), r.caseAfter);
        EXPECT_EQ(CollectionManager::CaseReachedAt(), r.collectionAfter);
        EXPECT_EQ(cm->currentCase.caseTitle, r.currentAfter);
        EXPECT_EQ(stored(), cm->currentCase);
        // After the last case there is no new collection to unlock, and collection 0 of "two" was
        // unlocked from the start, so a check there would prove nothing.
        if (r.nextUnlocked) {
            EXPECT_TRUE(cm->currentCase.alltasks[r.collectionAfter].isUnlocked);
        }
        // The next start reads the same case, and the move is not made again.
        Restart();
        // The story is built again over the stored values. A move repeated at the start would push
        // the case index up once more.
        Build(story);
        EXPECT_EQ(CollectionManager::ReachedAt(), r.caseAfter);
        EXPECT_EQ(cm->currentCase.caseTitle, r.currentAfter);
    }
}

TEST_F(Collections, UnlockingPastTheLastCollectionChangesNothing) {
    // Index 5 lies far beyond the only collection, at index 0, so OpenLock must check the range
    // before it touches the list.
    engine::PlayerPrefs::SetInt("CaseReachedAt", 5);
    Build({Case("one", {Collection("a", 3)})});
    const Cases before = cm->currentCase;
    cm->OpenLock();
    EXPECT_EQ(cm->currentCase, before);
}

}  // namespace

namespace {

TEST(SampleStory, ItsItemsAreHiddenObjectsOfTheSampleLevelsAndEveryPictureIsBuilt) {
    engine::Engine e;
    const engine::Settings settings = engine::Settings::load(MIREVALE_SETTINGS);
    const StoryFile story = LoadStory(settings);
    ASSERT_EQ(story.allCase.size(), 2u);
    ASSERT_EQ(story.allDialogues.size(), 2u);
    const LevelCatalogue catalogue = LoadLevelCatalogue(MIREVALE_CATALOGUE);
    std::set<std::string> objects;
    // The names of all levels go into one set, so a story item may come from any sample level.
    for (const auto& level : catalogue.levels)
        for (const auto& set : level.ModeAI.subAi) objects.insert(set.ImgName.begin(), set.ImgName.end());
    // This manager is used without a scene, only for its picture loading, which is pointed at the
    // story folder here.
    CollectionManager pictures;
    pictures.pictureFolder = MIREVALE_STORY_DIR;
    for (std::size_t c = 0; c < story.allCase.size(); ++c)
        for (std::size_t k = 0; k < story.allCase[c].alltasks.size(); ++k) {
            const CollectionTask& col = story.allCase[c].alltasks[k];
            EXPECT_TRUE(pictures.LoadPicture("Char/" + col.characterImageName)) << col.characterImageName;
            for (const Task& t : col.tasks) {
                SCOPED_TRACE(t.taskName);
                EXPECT_TRUE(objects.count(t.taskName));
                // The picture path is built from the zero-based case and collection indices, so
                // reordering the story means moving its pictures too. The second collection of the
                // first case reads from "Collection/0/1/".
                EXPECT_TRUE(pictures.LoadPicture("Collection/" + std::to_string(c) + "/" + std::to_string(k) + "/" +
                                                 t.taskName));
            }
        }
}

}  // namespace
