// The end of a won level over the scene the installers build: the win screen's
// Continue, the way home, the crown, the win-streak chest, the spin wheel after
// level index 20 and the home crown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/backend/PlayFabManager.h"
#include "game/economy/DiscountedProductsManagerU.h"
#include "game/economy/StoreManagerU.h"
#include "game/economy/SpinManagerU.h"
#include "game/levels/BoardingSystem.h"
#include "game/levels/LevelDownloadManager.h"
#include "game/levels/LvlCreatorManager.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/SelectModeManager.h"
#include "game/play/WinGameManager.h"
#include "game/shell/NotificationHandler.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UI.h"
#include "tests/shell/ShellScene.h"

namespace fs = std::filesystem;

namespace {

// One frame at 60 a second. It is stepped on its own where something must happen exactly one frame
// later, and twice its length is the slack on a measured time.
constexpr double kFrame = 1.0 / 60;

// Each test gets its own scene and moves the engine clock by hand, so delays are checked by
// looking just before and just after they end. winLevel enters the chain at the win screen,
// atCrown enters it later at the crown step, and the hooks set in SetUp write what the chain calls
// into the members. A test that loops over cases shares one scene and must reset those members
// itself.
class LevelEnd : public shelltest::ShellScene {
protected:
    void SetUp() override {
        ShellScene::SetUp();
        // The mode index is static, so it is set before the build: whatever reads it while the
        // scene comes up already finds the duel mode.
        SelectModeManager::ModeIndex = SelectModeManager::DuelModeIndex;
        buildScene({.levels = true, .boarding = true}, [&](engine::Scene& s) {
            spin = s.CreateObject("SpinManagerU")->AddComponent<SpinManagerU>();
            // The popup starts hidden, so finding it shown later proves that the chain opened it.
            spin->spinWheelPopup = s.CreateObject("spinPopup");
            spin->spinWheelPopup->SetActive(false);
            offers = s.CreateObject("DiscountedProductsManagerU")->AddComponent<DiscountedProductsManagerU>();
            s.CreateObject("StoreManagerU")->AddComponent<StoreManagerU>();  // holds the offers' open-by-itself flag
        });
        ui = UiManager::Instance;
        gm = GameManager::Instance;
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(WinGameManager::Instance, nullptr);
        // The tests go up to level index 22, which needs more than 22 entries. A fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_GT(gm->levels.size(), 22u);
        duel = gm->activeGamePlayManager();
        ASSERT_NE(duel, nullptr);
        // No splash at this point of the game: its connection test stays out.
        ui->splaceLoadingScreen->SetActive(false);
        // The answer is read from ratingOpens at the time of the call, so a test may change it
        // after SetUp. True means that the prompt opened and the way home has to wait for its
        // close.
        ui->ratingCheck = [this] {
            ++ratingAsks;
            return ratingOpens;
        };
        // Keeps the engine time of each crown step, so a test can check both how many there were
        // and how long after another event they came.
        ui->crownUpdateStreak = [this] { crownAt.push_back(e.time()); };
        ui->enableUnlockEpisodeScreen = [this] { ++episodeScreens; };
        PlayHooks::get().CheckWhichTaskToday = [this](const std::string& task) { tasks.push_back(task); };
    }

    // The win of a level as the round ends it: the win screen is up and the
    // stars are being counted in.
    void winLevel(int level) {
        // LevelReached stores an index when given one and reads it back without one. The win moves
        // it on by itself: after winLevel(4) the stored index is 5.
        gm->LevelReached(level);
        // The home screen is hidden during the round, or wentHome could not tell a return from a
        // screen that never left.
        ui->mainscreen->SetActive(false);
        duel->gameObject()->SetActive(true);
        duel->GameplayScreen->SetActive(true);
        WinGameManager::Instance->YouWin();
        // Long enough for the win screen to open and the index to move on, yet short of the end of
        // the star count. The ASSERT lines below leave only this helper, so a failure is recorded
        // while the calling test carries on.
        e.advance(2.1);
        ASSERT_TRUE(shows(duel->WinScreen));
        ASSERT_EQ(gm->LevelReached(), level + 1);
    }
    // Gives false when the button refuses the click, which is how a second press is told from the
    // first.
    bool pressContinue() { return duel->WinContinue->click(); }
    bool press(const engine::Handle<engine::GameObject>& panel, const std::string& name) {
        // A missing panel, object or button and a hidden object all give false, so a wrong name
        // fails the test's assertion instead of dereferencing null. The checks run in that order:
        // b is non-null only if g is.
        engine::GameObject* g = panel ? panel->FindDeep(name) : nullptr;
        auto* b = g ? g->GetComponent<engine::Button>() : nullptr;
        return b && g->activeInHierarchy() && b->click();
    }
    // An empty handle counts as not shown, and an object that is active under an inactive parent
    // does too.
    static bool shows(const engine::Handle<engine::GameObject>& g) { return g && g->activeInHierarchy(); }
    bool wentHome() const { return shows(ui->mainscreen) && !gm->IsGamplay; }
    // The frame is the image on the star's parent object, not the star itself. Its sprite is
    // compared with starFilled and starNormal.
    engine::SpritePtr starFrame(int i) const {
        return duel->WinScreenStars[static_cast<std::size_t>(i)]->gameObject()->parent()->GetComponent<engine::Image>()->sprite;
    }
    // The hub at the crown step of a win that reached `level` with `streak` wins in a row.
    void atCrown(int level, int streak, bool winStreak = true) {
        gm->isWinStreakEnable = winStreak;
        gm->LevelReached(level);
        gm->consicutiveWinInt(streak);
        // The lock is set as Continue leaves it, so finding it cleared later marks the end of the
        // chain.
        ui->isLevelLockedAfterWinning = true;
        ui->StartCrownAnim();
    }

    // These point into the scene that SetUp builds; the fixture only borrows them and deletes
    // none.
    UiManager* ui = nullptr;
    GameManager* gm = nullptr;
    GamePlayManager* duel = nullptr;
    SpinManagerU* spin = nullptr;
    DiscountedProductsManagerU* offers = nullptr;
    int ratingAsks = 0;
    bool ratingOpens = false;
    int episodeScreens = 0;
    std::vector<double> crownAt;
    std::vector<std::string> tasks;
};

// ---- the advance ----

TEST_F(LevelEnd, NextLevelAdvancesAndDeletesTheWonLevelsPictures) {
    const int level = 3;
    const fs::path folder = fs::path(LevelDownloadManager::AllLevelImagePath()) / gm->levels[level].folderName;
    // The folder has to exist first, or its absence after the advance would prove nothing.
    fs::create_directories(folder);
    gm->LevelReached(level);
    ui->OnNextLvlImg();
    EXPECT_EQ(gm->LevelReached(), level + 1);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(tasks, std::vector<std::string>{"NoOfClearedLevel"});
}

// The advance is written, with the upload-pending marker, before the won
// level's pictures go: stopped right there (where a kill could end it), the
// next level is current and its Play button starts it.
TEST_F(LevelEnd, StoppedBetweenTheAdvanceAndTheDeleteTheNextLevelIsCurrentAndPlayable) {
    const int level = 5;
    const fs::path root = LevelDownloadManager::AllLevelImagePath();
    const fs::path won = root / gm->levels[level].folderName;
    fs::create_directories(won);
    fs::create_directories(root / gm->levels[level + 1].folderName);
    gm->LevelReached(level);
    // The marker is removed and the stamp set to a known 3, so the "*" and the 4 checked below can
    // only come from this advance.
    engine::PlayerPrefs::DeleteKey(PlayFabManager::kUploadPending);
    engine::PlayerPrefs::SetInt(PlayFabManager::kSaveStamp, 3);
    // Makes OnNextLvlImg return between storing the new index and deleting the folder, the same
    // state a kill at that point would leave.
    ui->stopAfterLevelAdvance = true;
    ui->OnNextLvlImg();
    // Read straight from the preferences and not through GameManager, since only what is stored
    // survives a restart.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LEVELREACHED", 0), level + 1);
    EXPECT_EQ(engine::PlayerPrefs::GetString(PlayFabManager::kUploadPending, ""), "*");
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PlayFabManager::kSaveStamp, 0), 4);
    EXPECT_TRUE(fs::exists(won)) << "stopped before the delete";

    // With the stop and the lock lifted, the home screen's Play button must lead to index 6, the
    // one stored after winning 5.
    ui->stopAfterLevelAdvance = false;
    ui->isLevelLockedAfterWinning = false;
    ASSERT_TRUE(press(ui->mainscreen, "PlayLevelBtn"));
    GamePlayManager* next = ui->currentModeGamePlayManager();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(shows(next->StarScreen)) << "the next level's start popup opens";
    EXPECT_EQ(LvlCreatorManager::Instance->CurrentLvl, level + 1);
}

TEST_F(LevelEnd, TheLastLevelLeadsPastTheCatalogueToTheAllCompleteMessage) {
    const int last = static_cast<int>(gm->levels.size()) - 1;
    // TotalLevel is a count and last an index, so the advance ends at a number equal to
    // TotalLevel, one past the final valid index. On this path the folder stays and no task is
    // reported, unlike an ordinary advance.
    gm->TotalLevel = last + 1;
    const fs::path folder = fs::path(LevelDownloadManager::AllLevelImagePath()) / gm->levels[last].folderName;
    fs::create_directories(folder);
    gm->LevelReached(last);
    ui->OnNextLvlImg();
    EXPECT_EQ(gm->LevelReached(), last + 1);
    EXPECT_TRUE(fs::exists(folder));
    EXPECT_TRUE(tasks.empty());

    // Play with the index past the end must show the message and leave the start popup closed.
    LvlCreatorManager::Instance->OnPlayLevelClick();
    EXPECT_EQ(NotificationHandler::Instance->text->text, gm->AllLevelCompleteMsgShow);
    EXPECT_FALSE(shows(duel->StarScreen));
}

// ---- Continue ----

TEST_F(LevelEnd, ContinueBeforeTheStarsEndCompletesThemAndClosesHalfASecondLater) {
    // winLevel returns 2.1 seconds after YouWin, while the stars are still being counted. Tests
    // that need the count finished advance another 3.1 seconds.
    winLevel(4);
    ASSERT_TRUE(pressContinue());
    EXPECT_FALSE(pressContinue()) << "the second press finds the button non-interactable";
    // The press fills all three frames at once, but the lock is not set until the screen closes.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(starFrame(i), WinGameManager::Instance->starFilled) << i;
    EXPECT_FALSE(ui->isLevelLockedAfterWinning);

    // The two advances look at 0.45 and 0.55 seconds, on either side of the half second.
    e.advance(0.45);
    EXPECT_TRUE(shows(duel->WinScreen));
    e.advance(0.1);
    EXPECT_TRUE(ui->isLevelLockedAfterWinning);
    EXPECT_FALSE(shows(duel->WinScreen));
    EXPECT_FALSE(shows(duel->GameplayScreen));
    EXPECT_FALSE(shows(gm->WinConfict));
    EXPECT_TRUE(wentHome());
    EXPECT_EQ(ratingAsks, 1);
    // Closing puts the frames back to normal, so the next win starts its count from empty ones.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(starFrame(i), WinGameManager::Instance->starNormal) << i;
    e.step(kFrame);
    EXPECT_FALSE(duel->gameObject()->activeSelf()) << "the mode object goes the frame after";
}

TEST_F(LevelEnd, ContinueAfterTheStarsClosesAtOnceAndOpensOffersOfTheNewLevel) {
    offers->products.discountedProducts.resize(2);
    // Winning 4 reaches 5, which the first offer lists twice and the second not at all. One
    // matching offer is enough to set the store's flag.
    offers->products.discountedProducts[0].requiredLevels = {2, 5, 5};
    offers->products.discountedProducts[1].requiredLevels = {9};
    winLevel(4);
    e.advance(3.1);
    ASSERT_TRUE(gm->isStarDisplayedSuccess);
    ASSERT_TRUE(pressContinue());
    EXPECT_TRUE(ui->isLevelLockedAfterWinning);
    EXPECT_TRUE(wentHome());
    EXPECT_TRUE(StoreManagerU::Instance->isMakeEligibleToPurchaseLimitedOffer);
}

TEST_F(LevelEnd, TheRatingPromptHoldsTheWayHomeExceptWhenLevelTenIsReached) {
    // Each row names the index that is won, so the index reached is one higher: 8 leads to 9, and
    // 9 leads to 10, where the prompt is not asked for even though it would open.
    struct Case {
        int won;
        bool promptOpens;
        int asks;
        bool homeAtOnce;
    } cases[] = {
        {8, true, 1, false},  // reaches 9: asked, the prompt opens, home waits for its close
        {8, false, 1, true},  // asked, no prompt
        {9, true, 0, true},   // reaches 10: never asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.won);
        ratingAsks = 0;
        ratingOpens = c.promptOpens;
        ui->isRatingShown = false;
        winLevel(c.won);
        e.advance(3.1);
        ASSERT_TRUE(pressContinue());
        EXPECT_EQ(ratingAsks, c.asks);
        EXPECT_EQ(wentHome(), c.homeAtOnce);
        // Called in every row: where the prompt held things up it brings the home screen, and
        // where home is already shown it must leave it so.
        ui->ContinueAfterRatingPopUp();
        EXPECT_TRUE(wentHome());
        EXPECT_FALSE(ui->isRatingShown);
        e.advance(3.5);  // let the chain of this win end
    }
}

TEST_F(LevelEnd, WithoutNewStarsTheCrownComesSevenTenthsAfterTheWayHome) {
    // With the streak off no chest follows, so the crown is the last step and releases the lock.
    gm->isWinStreakEnable = false;
    winLevel(4);
    // The earlier best is set equal to this round's count, which leaves no new stars to reward.
    WinGameManager::Instance->previousLvlStar = CountDown::Instance->StarCount;
    e.advance(3.1);
    ASSERT_TRUE(pressContinue());
    const double home = e.time();
    ASSERT_TRUE(wentHome());
    e.advance(0.65);
    EXPECT_TRUE(crownAt.empty());
    EXPECT_TRUE(ui->isLevelLockedAfterWinning);
    e.advance(0.1);
    ASSERT_EQ(crownAt.size(), 1u);
    EXPECT_NEAR(crownAt[0] - home, 0.7, 2 * kFrame);
    EXPECT_FALSE(ui->isLevelLockedAfterWinning) << "no chest, no chapter: the chain ends with the crown";
}

TEST_F(LevelEnd, TheRewardRoutineGetsTheRoundsCoinsAndTheNewStars) {
    // Starting from -1 makes a routine that was never called differ from one called with zero.
    int coin = -1, star = -1;
    ui->delayReward = [&](int c, int s) {
        coin = c;
        star = s;
    };
    winLevel(4);
    // Only stars beyond the earlier best are new: with a count of 3 and a best of 1 the routine
    // gets 2.
    WinGameManager::Instance->previousLvlStar = 1;
    e.advance(3.1);
    ASSERT_TRUE(pressContinue());
    EXPECT_EQ(coin, gm->Score);
    EXPECT_EQ(star, CountDown::Instance->StarCount - 1);
}

// ---- the crown step and the win-streak chest ----

TEST_F(LevelEnd, StreakThreeOpensTheChestTwoSecondsAfterTheCrownAndFillsItAfterAPause) {
    // The crown runs at time 0 and the chest is looked for at 1.95 and 2.05 seconds. The slider
    // opens at 0.6, the mark of streak 2, still stands there at 2.95, is moving by 3.15 and has
    // reached 1.0, the mark of streak 3, by 4.65.
    atCrown(8, 3);
    EXPECT_TRUE(shows(ui->winStreckBtn));
    e.advance(1.95);
    EXPECT_FALSE(shows(ui->winningChestObj));
    e.advance(0.1);
    ASSERT_TRUE(shows(ui->winningChestObj));
    EXPECT_FLOAT_EQ(ui->sliderWinningChest->value(), 0.6f);
    e.advance(0.9);
    EXPECT_FLOAT_EQ(ui->sliderWinningChest->value(), 0.6f);
    e.advance(0.2);
    EXPECT_GT(ui->sliderWinningChest->value(), 0.6f);
    EXPECT_LT(ui->sliderWinningChest->value(), 1.0f);
    e.advance(1.5);
    EXPECT_FLOAT_EQ(ui->sliderWinningChest->value(), 1.0f);
    EXPECT_TRUE(ui->isLevelLockedAfterWinning) << "the chain goes on from the popup's close";

    ASSERT_TRUE(press(ui->winningChestObj, "CloseWinningChest"));
    EXPECT_FALSE(shows(ui->winningChestObj));
    EXPECT_FALSE(ui->isLevelLockedAfterWinning);
    EXPECT_EQ(ratingAsks, 1);
}

TEST_F(LevelEnd, ChestPopupFillsToTheStreaksMark) {
    // The marks are uneven: 0, 0.2, 0.6 and 1.0 for streaks 0 to 3. A longer streak shows a full
    // bar and is stored back as 3, so 6 becomes 3.
    struct Case {
        int streak;
        float shown;
        int storedAfter;
    } cases[] = {{0, 0.0f, 0}, {1, 0.2f, 1}, {2, 0.6f, 2}, {3, 1.0f, 3}, {6, 1.0f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.streak);
        gm->consicutiveWinInt(c.streak);
        // No row expects 0.9, so a popup that left the slider alone would fail in every row.
        ui->sliderWinningChest->value(0.9f);
        ui->ShowWiningChestPopup();
        e.advance(3.0);
        EXPECT_TRUE(shows(ui->winningChestObj));
        EXPECT_FLOAT_EQ(ui->sliderWinningChest->value(), c.shown);
        EXPECT_EQ(gm->consicutiveWinInt(), c.storedAfter);
    }
}

TEST_F(LevelEnd, StreakAboveThreeSkipsTheChestAndEndsTheChainUnlessAChapterOpens) {
    for (bool chapter : {false, true}) {
        SCOPED_TRACE(chapter);
        episodeScreens = 0;
        ratingAsks = 0;
        // The flag is captured by value, since the hook stays in the UiManager after this pass of
        // the loop ends.
        ui->isNewChapterUnlocked = [chapter] { return chapter; };
        atCrown(8, 4);
        e.advance(3.0);
        EXPECT_FALSE(shows(ui->winningChestObj));
        EXPECT_EQ(ratingAsks, 1);
        // Without a chapter the chain is over and the lock is gone. With one, the lock stays on
        // while the episode screen is up.
        EXPECT_EQ(ui->isLevelLockedAfterWinning, chapter);
        EXPECT_EQ(episodeScreens, chapter ? 1 : 0);
    }
}

TEST_F(LevelEnd, FromLevelIndexTwentyTheSpinWheelWaitsForTheChapterPopupOnce) {
    // Index 22 shows that the spin is due from 20 upwards and not just at 20. The last row repeats
    // 20 with the hint already used, and then the star box and the life tutorial come in place of
    // the spin.
    struct Case {
        int level;
        const char* routlePanelShown;
        bool spinDue;
    } cases[] = {{20, "no", true}, {22, "no", true}, {20, "yes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SCOPED_TRACE(c.routlePanelShown);
        // The rows share one scene and its stored flags, so everything an earlier row may have
        // opened or used up is put back first.
        BoardingSystem::Instance->_boardingData.isStarbox = false;
        BoardingSystem::Instance->Satrbox->SetActive(false);
        ui->IsLifeScreenTutorial(0);
        ui->lifeTutorialPanel->SetActive(false);
        UiManager::IsRoutleHintUsed(c.routlePanelShown);
        ui->isSpinShowAfter21Level = false;
        episodeScreens = 0;
        ui->isNewChapterUnlocked = [] { return true; };

        atCrown(c.level, 0, false);
        e.advance(0.6);
        EXPECT_EQ(ui->isSpinShowAfter21Level, c.spinDue);
        EXPECT_EQ(shows(BoardingSystem::Instance->Satrbox), !c.spinDue);
        EXPECT_EQ(shows(ui->lifeTutorialPanel), !c.spinDue);
        EXPECT_EQ(episodeScreens, 1);
        EXPECT_TRUE(ui->isLevelLockedAfterWinning);
    }

    // The chapter popup shown at level index 20 closes.
    spin->spinWheelPopup->SetActive(false);
    UiManager::IsRoutleHintUsed("no");
    ui->lifeTutorialPanel->SetActive(false);
    ui->IsLifeScreenTutorial(0);
    atCrown(20, 0, false);
    // Called with no time in between, it opens the wheel and stores "yes". That value is what
    // keeps the wheel from becoming due again, as in the third row above.
    ui->ShowSpinAfter21Level();
    EXPECT_EQ(UiManager::IsRoutleHintUsed(), "yes");
    EXPECT_TRUE(shows(spin->spinWheelPopup));
    EXPECT_TRUE(shows(ui->routleBtn));
    EXPECT_TRUE(shows(ui->routleInfoPanel));
    EXPECT_FALSE(ui->isSpinShowAfter21Level);
    EXPECT_TRUE(shows(ui->lifeTutorialPanel));
}

TEST_F(LevelEnd, TheHomeCrownOpensAndClosesTheChestAndNothingElse) {
    gm->isWinStreakEnable = true;
    gm->LevelReached(8);
    gm->consicutiveWinInt(2);
    ui->StartInitialize();
    ASSERT_TRUE(shows(ui->winStreckBtn));
    ui->isLevelLockedAfterWinning = false;
    // The tutorial is set back to unused, so its panel staying closed at the end is due to the way
    // the chest was opened.
    ui->IsLifeScreenTutorial(0);

    ASSERT_TRUE(ui->winStreckBtn->GetComponent<engine::Button>()->click());
    EXPECT_TRUE(shows(ui->winningChestObj));
    // This flag separates an opening from the home screen from one in the chain: the slider stands
    // at its mark at once, and closing asks for no rating and shows no tutorial.
    EXPECT_TRUE(ui->isHomeCrownClick);
    EXPECT_FLOAT_EQ(ui->sliderWinningChest->value(), 0.6f);
    e.advance(2.0);
    EXPECT_FLOAT_EQ(ui->sliderWinningChest->value(), 0.6f) << "no count-up from the home";

    ASSERT_TRUE(press(ui->winningChestObj, "CloseWinningChest"));
    EXPECT_FALSE(shows(ui->winningChestObj));
    EXPECT_FALSE(ui->isHomeCrownClick);
    EXPECT_FALSE(ui->isLevelLockedAfterWinning);
    EXPECT_EQ(ratingAsks, 0);
    EXPECT_FALSE(shows(ui->lifeTutorialPanel));
}

// ---- the whole chain, as the app plays it ----

TEST_F(LevelEnd, AWinLeadsBackHomeWithTheNextLevelPlayable) {
    winLevel(7);  // win streak open: the chest closes the chain
    e.advance(3.1);
    ASSERT_TRUE(pressContinue());
    EXPECT_TRUE(ui->isLevelLockedAfterWinning);
    e.advance(3.0);
    ASSERT_TRUE(shows(ui->winningChestObj));
    ASSERT_TRUE(press(ui->winningChestObj, "CloseWinningChest"));
    EXPECT_FALSE(ui->isLevelLockedAfterWinning);
    // The label counts from one while the index counts from zero, so reaching index 8 reads "Level
    // 9".
    EXPECT_EQ(ui->levelBtnText->text, "Level 9");

    fs::create_directories(fs::path(LevelDownloadManager::AllLevelImagePath()) / gm->levels[8].folderName);
    ASSERT_TRUE(press(ui->mainscreen, "PlayLevelBtn"));
    GamePlayManager* next = ui->currentModeGamePlayManager();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(shows(next->StarScreen)) << "the next level's start popup opens";
}

// The level's running time grows every frame but reaches the store only when
// its whole seconds change or it is set outright; reads always see it whole.
TEST(LevelClearTime, ReadsTheRunningTimeWhileTheStoreTakesWholeSeconds) {
    // A plain TEST has no fixture, so it makes the engine itself.
    engine::Engine e;
    // From 0.9 to 1.1 the whole second changes, so 1.1 is stored, and 1.7 leaves it there. The
    // last step falls from 0.5 to 0.25 within the same second and is stored all the same: going
    // backwards counts as setting the time outright.
    const struct {
        float set, reads, stored;
    } steps[] = {{0, 0, 0}, {0.4f, 0.4f, 0}, {0.9f, 0.9f, 0}, {1.1f, 1.1f, 1.1f}, {1.7f, 1.7f, 1.1f},
                 {2.05f, 2.05f, 2.05f}, {0, 0, 0}, {0.5f, 0.5f, 0}, {0.25f, 0.25f, 0.25f}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.set);
        UiManager::totalTimeToClearThisLevel(s.set);
        EXPECT_FLOAT_EQ(UiManager::totalTimeToClearThisLevel(), s.reads);
        // The default of -1 tells a key that was never written from a stored 0.
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("totalTimeToClearThisLevel", -1), s.stored);
    }
}

}  // namespace
