// The reward effects, the home counters and chests, and the surprise gift over
// the scene the installers build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levels/BoardingSystem.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/WinGameManager.h"
#include "game/shell/MainScreenManager.h"
#include "game/shell/UiManager.h"
#include "game/shell/effects/VFXManager.h"
#include "platform/ads/Ads.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UI.h"
#include "tests/shell/ShellScene.h"

namespace {

// One frame at 60 frames a second. It is both the step of the watch loops and the unit of the time
// tolerances, since a change can be seen only at the end of a frame.
constexpr double kFrame = 1.0 / 60;

// Checks what the reward effects, chests and gift pay out and when, by stepping the built scene
// and comparing stored totals before and after. Coins and stars are credited bit by bit over time,
// with the unpaid rest held as owed, so many tests let seconds pass before reading a total. The
// pointers stay null until Build() is called; a test that needs stored values at the start writes
// them before that call.
class Rewards : public shelltest::ShellScene {
protected:
    void SetUp() override {
        ShellScene::SetUp();
        // The ad service is one shared instance, so what an earlier test left in it is cleared
        // before it is started again.
        ads::AdService::instance().reset();
        ads::AdService::instance().Init("test");
    }

    // Builds the scene; the store can be prepared before.
    void Build() {
        // Boarding is installed too because the chest tests read its info panels and its list of
        // offered levels. The level list is then filled to index 199, past the highest level used
        // here, 161.
        buildScene({.levels = true, .boarding = true});
        ui = UiManager::Instance;
        gm = GameManager::Instance;
        vfx = VFXManager::Instance;
        home = MainScreenManager::Instance;
        ASSERT_TRUE(ui && gm && vfx && home && BoardingSystem::Instance);
        // The chests' rewards reach past the sample catalogue: a longer one.
        for (int i = static_cast<int>(gm->levels.size()); i < 200; ++i) gm->levels.push_back(gm->levels.back());
        ui->splaceLoadingScreen->SetActive(false);
        // Puts a recorder in the place of the crown step, so tests can check when the rewards hand
        // over to it. Tests that read crownAt clear it first, dropping anything noted during the
        // build.
        ui->crownUpdateStreak = [this] { crownAt.push_back(e.time()); };
        e.advance(0.1);
    }

    // The times (from now) at which the coin total changed, and by how much.
    struct Change {
        double at;
        int by;
    };
    // Steps one frame at a time and compares the total after each. Two changes within one frame
    // would be merged into one entry, and a spend would show as a negative amount.
    std::vector<Change> watchCoins(double seconds) {
        std::vector<Change> changes;
        const double start = e.time();
        int last = GameManager::TotalCoin();
        while (e.time() - start < seconds) {
            e.step(kFrame);
            if (GameManager::TotalCoin() != last) {
                changes.push_back({e.time() - start, GameManager::TotalCoin() - last});
                last = GameManager::TotalCoin();
            }
        }
        return changes;
    }
    // Notes only the times, so a frame that adds several stars gives a single entry; the number of
    // entries therefore shows whether stars came in one by one.
    std::vector<double> watchStars(double seconds) {
        std::vector<double> at;
        const double start = e.time();
        int last = GameManager::TotalStar();
        while (e.time() - start < seconds) {
            e.step(kFrame);
            if (GameManager::TotalStar() != last) {
                at.push_back(e.time() - start);
                last = GameManager::TotalStar();
            }
        }
        return at;
    }
    // Unlike a check of the object's own switch, this also counts an object under a hidden parent
    // as hidden.
    static bool shows(const engine::Handle<engine::GameObject>& g) { return g && g->activeInHierarchy(); }
    std::string text(const engine::Handle<engine::Text>& t) const { return t ? t->text : "<none>"; }
    // A ready chest shows its third child and hides its second, so the chest object must have at
    // least three children.
    bool chestReady(const engine::Handle<engine::GameObject>& chest) const {
        return chest->children()[2]->activeSelf() && !chest->children()[1]->activeSelf();
    }
    // Opens the level chest and claims it once the claim button shows.
    void openAndClaimLevelChest() {
        home->OnLvlChestOPen();
        ASSERT_TRUE(shows(ui->LvlChestPanel));
        // The claim button appears only after the chest has been open for a while; 3.1 s is long
        // enough for it to show.
        e.advance(3.1);
        ASSERT_TRUE(shows(ui->LvlChestClaim));
        ASSERT_TRUE(ui->LvlChestClaim->GetComponent<engine::Button>()->click());
    }

    UiManager* ui = nullptr;
    GameManager* gm = nullptr;
    VFXManager* vfx = nullptr;
    MainScreenManager* home = nullptr;
    std::vector<double> crownAt;
};

// ---- the coin count-up ----

TEST_F(Rewards, CountUpTicksByTheAmountsStepTable) {
    Build();
    // The ticks and the last step must add up to the grant: 5 x 2 + 10 = 20, 9 x 15 + 15 = 150, 9
    // x 100 + 100 = 1000. A last of 0 means that the ticks alone pay it all, as with 5 and 37,
    // which go one coin at a time.
    struct Case {
        int coin, step, ticks, last;
    } cases[] = {{20, 2, 5, 10}, {150, 15, 9, 15}, {1000, 100, 9, 100}, {5, 1, 5, 0}, {37, 1, 37, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("grant " + std::to_string(c.coin));
        const int before = GameManager::TotalCoin();
        vfx->PlayCoinParticle(c.coin);
        // The window allows 0.15 s a tick, more than the real 0.13 s, because each wait ends on a
        // whole frame. For 20 coins it is 1.0 + 0.15 x 6 + 0.5 = 2.4 s.
        auto changes = watchCoins(1.0 + 0.15 * (c.ticks + 1) + 0.5);
        ASSERT_EQ(changes.size(), static_cast<std::size_t>(c.ticks + (c.last ? 1 : 0)));
        for (int i = 0; i < c.ticks; ++i) {
            EXPECT_EQ(changes[i].by, c.step) << "tick " << i;
            // The first tick after a second, then one every 0.13 s (to the frame).
            const double expected = i == 0 ? 1.0 : changes[i - 1].at + 0.13;
            // With half a frame added and one frame of tolerance, a tick may be seen from half a
            // frame before the expected time to one and a half frames after it.
            EXPECT_NEAR(changes[i].at, expected + kFrame / 2, kFrame) << "tick " << i;
        }
        if (c.last) {
            EXPECT_EQ(changes.back().by, c.last);
        }
        EXPECT_EQ(GameManager::TotalCoin(), before + c.coin);
        EXPECT_EQ(text(ui->CoinTxt), std::to_string(before + c.coin));
        EXPECT_EQ(VFXManager::CoinsOwed(), 0);
        EXPECT_EQ(vfx->CoinAdd, 0);
    }
}

TEST_F(Rewards, AGrantOfNothingOnlyEndsTheCountUpAfterOneSecond) {
    Build();
    gm->LevelReached(11);
    ui->isLevelLockedAfterWinning = true;
    gm->Score = 40;
    // -1 serves as a mark that no roll has happened yet. The level is set to 11 above because the
    // gift is not offered at level index 10.
    ui->surpriseShowPercentage = -1;
    const int before = GameManager::TotalCoin();
    vfx->PlayCoinParticle(0);
    // 0.95 s and then 0.1 s more bracket the one-second mark: the lock, the score and the roll
    // must be untouched before it and handled after it.
    e.advance(0.95);
    EXPECT_TRUE(ui->isLevelLockedAfterWinning);
    EXPECT_EQ(ui->surpriseShowPercentage, -1);
    e.advance(0.1);
    EXPECT_FALSE(ui->isLevelLockedAfterWinning);
    EXPECT_EQ(gm->Score, 0);
    EXPECT_NE(ui->surpriseShowPercentage, -1);  // the surprise gift was rolled
    EXPECT_EQ(GameManager::TotalCoin(), before);
}

TEST_F(Rewards, ASpendAndASecondGrantDuringACountUpEachCountOnce) {
    Build();
    const int before = GameManager::TotalCoin();
    vfx->PlayCoinParticle(20);
    e.advance(1.2);  // some ticks in
    // The spend changes the total while coins are still owed. A count-up that wrote back a total
    // remembered from its start would undo it; here everything adds up to +20 - 15 + 50 = +55.
    GameManager::TotalCoin(GameManager::TotalCoin() - 15);  // a purchase with coins
    vfx->PlayCoinParticle(50);
    e.advance(8);
    EXPECT_EQ(GameManager::TotalCoin(), before + 20 - 15 + 50);
    EXPECT_EQ(VFXManager::CoinsOwed(), 0);
}

TEST_F(Rewards, ACountUpCutShortCreditsTheRestOnce) {
    Build();
    const int before = GameManager::TotalCoin();
    vfx->PlayCoinParticle(150);
    e.advance(1.3);
    // The two checks prove that the count-up really is under way, with part of the 150 paid and
    // part still owed, before it is cut short.
    ASSERT_GT(GameManager::TotalCoin(), before);
    ASSERT_LT(GameManager::TotalCoin(), before + 150);
    // Switching the object off must pay the rest at once, since no frame is stepped before the
    // next check. Switching it on again must not resume the old count-up and pay twice.
    vfx->gameObject()->SetActive(false);
    EXPECT_EQ(GameManager::TotalCoin(), before + 150);
    vfx->gameObject()->SetActive(true);
    e.advance(5);
    EXPECT_EQ(GameManager::TotalCoin(), before + 150);
    EXPECT_EQ(VFXManager::CoinsOwed(), 0);
}

TEST_F(Rewards, CountsLeftOwedByAnEndedProcessAreCreditedAtTheNextStart) {
    // Written before the scene is built, as an ended process would leave it. The start must give
    // 230 + 37 = 267 coins and 4 + 2 = 6 stars and clear both owed counts, or a further start
    // would credit them again.
    engine::PlayerPrefs::SetAll({{"TotalCoin", 230}, {VFXManager::kCoinsOwedKey, 37},
                                 {"TotalStar", 4}, {VFXManager::kStarsOwedKey, 2}});
    Build();
    EXPECT_EQ(GameManager::TotalCoin(), 267);
    EXPECT_EQ(GameManager::TotalStar(), 6);
    EXPECT_EQ(VFXManager::CoinsOwed(), 0);
    EXPECT_EQ(VFXManager::StarsOwed(), 0);
}

// ---- the star count-in ----

TEST_F(Rewards, NewStarsAreCountedInOneByOneThenTheCrown) {
    Build();
    GameManager::TotalStar(5);
    // Three stars now against none before make three new ones; the count-in pays the difference,
    // not the level's full result.
    CountDown::Instance->StarCount = 3;
    WinGameManager::Instance->previousLvlStar = 0;
    std::vector<std::string> tasks;
    vfx->neighbours.CheckWhichTaskToday = [&](const std::string& t) { tasks.push_back(t); };
    crownAt.clear();
    const double start = e.time();
    ui->StartCoroutine(vfx->DelayReward(0, 3));
    auto at = watchStars(3);
    ASSERT_EQ(at.size(), 3u);
    const double effect = 0.5;  // the star effect starts after half a second
    // Measured from the start, the stars land at about 1.2, 1.6 and 2.0 s, and the crown follows
    // at 2.5 s. watchStars begins at the same instant as start, because no frame is stepped
    // between them.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[k] - effect, 0.7 + 0.4 * k, 2 * kFrame);
    EXPECT_EQ(GameManager::TotalStar(), 8);
    EXPECT_EQ(text(ui->TotalStar), "8/20");
    ASSERT_EQ(crownAt.size(), 1u);
    EXPECT_NEAR(crownAt[0] - start - effect, 2.0, 2 * kFrame);
    EXPECT_EQ(tasks, (std::vector<std::string>(3, "NoOfStar")));
    EXPECT_EQ(VFXManager::StarsOwed(), 0);
}

TEST_F(Rewards, NoNewStarGoesToTheCrownAfterSevenTenths) {
    Build();
    CountDown::Instance->StarCount = 2;
    WinGameManager::Instance->previousLvlStar = 2;
    crownAt.clear();
    const int stars = GameManager::TotalStar();
    const double start = e.time();
    ui->StartCoroutine(vfx->DelayReward(0, 0));
    e.advance(1.5);
    ASSERT_EQ(crownAt.size(), 1u);
    // With nothing to count in, the half-second wait and the star effect are skipped: the crown
    // comes 0.7 s after the start itself.
    EXPECT_NEAR(crownAt[0] - start, 0.7, 2 * kFrame);
    EXPECT_EQ(GameManager::TotalStar(), stars);
    EXPECT_FALSE(shows(vfx->starParticle));
}

TEST_F(Rewards, AStarCountInCutShortKeepsEveryStar) {
    Build();
    GameManager::TotalStar(0);
    vfx->PlayStarParticle(3);
    // Played directly, the effect has no half-second wait before it: the first star lands at 0.7 s
    // and the second would at 1.1 s, so exactly one is in at 0.8 s.
    e.advance(0.8);  // one star in
    ASSERT_EQ(GameManager::TotalStar(), 1);
    vfx->gameObject()->SetActive(false);
    EXPECT_EQ(GameManager::TotalStar(), 3);
    vfx->gameObject()->SetActive(true);
    e.advance(3);
    EXPECT_EQ(GameManager::TotalStar(), 3);
}

// ---- counters and chests ----

TEST_F(Rewards, StarCounterAndTheStarChest) {
    Build();
    GameManager::TotalStar(19);
    home->OnManiScreenDataUpdate();
    home->MainScreenUpdateEvents();
    EXPECT_EQ(text(ui->TotalStar), "19/20");
    EXPECT_FLOAT_EQ(ui->StarChestSlider->value(), 19);
    EXPECT_FALSE(chestReady(ui->StarChest));
    home->OnStarChestOPen();  // not ready: the note
    EXPECT_TRUE(shows(ui->StarChestOpen));
    EXPECT_FALSE(shows(ui->StarChestPanel));

    // 25 stars are shown capped as 20/20, but the stored total keeps the surplus, so the claim
    // below leaves 25 - 20 = 5.
    GameManager::TotalStar(25);
    home->OnManiScreenDataUpdate();
    // Lowered first, so that finding it set afterwards shows that this refresh did it.
    ui->isLevelLockedAfterWinning = false;
    home->MainScreenUpdateEvents();
    EXPECT_EQ(text(ui->TotalStar), "20/20");
    EXPECT_TRUE(chestReady(ui->StarChest));
    EXPECT_TRUE(ui->isLevelLockedAfterWinning);
    EXPECT_TRUE(shows(BoardingSystem::Instance->InfoStarChest));

    const int coins = GameManager::TotalCoin();
    home->OnStarChestOPen();
    EXPECT_TRUE(shows(ui->StarChestPanel));
    EXPECT_FALSE(shows(ui->StarChestClaim));
    e.advance(3.1);
    // The prize is random, so the expected amount is worked out from the draw the chest kept.
    const int prize = MainScreenManager::StarChestPrize(home->randomRewardStarChest);
    EXPECT_EQ(text(home->StarChestCoinAmount), "+" + std::to_string(prize));
    ASSERT_TRUE(ui->StarChestClaim->GetComponent<engine::Button>()->click());
    home->OnStarChestClaim();  // a second press pays nothing
    EXPECT_EQ(GameManager::TotalStar(), 5);
    EXPECT_EQ(text(ui->TotalStar), "5/20");
    EXPECT_FALSE(ui->isLevelLockedAfterWinning);
    EXPECT_FALSE(chestReady(ui->StarChest));
    e.advance(3);
    EXPECT_EQ(GameManager::TotalCoin(), coins + prize);
}

TEST_F(Rewards, StarChestPrizeByTheDraw) {
    // Both ends of each range are tried: 1 to 50 pays 20 coins, 51 to 80 pays 50, and 81 to 100
    // pays 100.
    struct Case { int draw, coins; } cases[] = {{1, 20}, {50, 20}, {51, 50}, {80, 50}, {81, 100}, {100, 100}};
    for (const auto& c : cases) EXPECT_EQ(MainScreenManager::StarChestPrize(c.draw), c.coins) << c.draw;
}

TEST_F(Rewards, NextChestLevelCaption) {
    Build();
    // The caption is the chest's level index plus one: index 11 reads "Level 12". It moves on only
    // once that index is passed, so 11 still names its own chest and 12 names the next.
    struct Case { int level; const char* caption; } cases[] = {
        {0, "Level 12"}, {11, "Level 12"}, {12, "Level 22"}, {21, "Level 22"}, {22, "Level 32"}, {31, "Level 32"}};
    for (const auto& c : cases) {
        gm->LevelReached(c.level);
        EXPECT_EQ(home->SetINt(), c.caption) << c.level;
    }
}

TEST_F(Rewards, TheLevelChestAtIndexElevenIsGrantedOnce) {
    Build();
    // This list holds the levels whose chest was offered before; an entry for 11 would keep the
    // chest from being offered here.
    BoardingSystem::Instance->_boardingData.levelStars.clear();
    gm->LevelReached(11);
    home->OnManiScreenDataUpdate();
    home->MainScreenUpdateEvents();
    EXPECT_EQ(MainScreenManager::isLvlChestClaim(), "NO");
    EXPECT_TRUE(home->IsLevelChest);
    EXPECT_TRUE(chestReady(ui->LvlChest));
    EXPECT_TRUE(shows(BoardingSystem::Instance->InfoLevelChest));
    EXPECT_EQ(text(ui->RechLevel), "Level 12");

    const int hints = GameManager::TotalHint();
    openAndClaimLevelChest();
    EXPECT_EQ(GameManager::TotalHint(), hints + 1);
    // The caption moves to the next chest on the claim itself, although the level reached is still
    // 11.
    EXPECT_EQ(text(ui->RechLevel), "Level 22");
    EXPECT_EQ(MainScreenManager::isLvlChestClaim(), "YES");

    // A refresh right after the claim (a star chest claim, the end of a
    // count-in) does not offer the same chest again.
    home->MainScreenUpdateEvents();
    EXPECT_FALSE(home->IsLevelChest);
    EXPECT_FALSE(chestReady(ui->LvlChest));
    home->OnLvlChestOPen();
    EXPECT_FALSE(shows(ui->LvlChestPanel));
    // Called directly, past the closed panel: with no chest on offer it must pay nothing, however
    // long the effects are given to run.
    home->OnLevelChestClaim();
    e.advance(3);
    home->MainScreenUpdateEvents();
    EXPECT_EQ(GameManager::TotalHint(), hints + 1);
    EXPECT_FALSE(home->IsLevelChest);
}

TEST_F(Rewards, ALevelChestOfferedBeforeIsNotOfferedAgain) {
    Build();
    // 21 is already in the list, so reaching it offers no chest, although 21 is a chest level.
    BoardingSystem::Instance->_boardingData.levelStars = {11, 21};
    gm->LevelReached(21);
    home->MainScreenUpdateEvents();
    EXPECT_FALSE(home->IsLevelChest);
    EXPECT_EQ(MainScreenManager::isLvlChestClaim(), "YES");
}

TEST_F(Rewards, LevelChestRewardsByTheLevel) {
    Build();
    // The cases run in order on one scene, so what one unlocks stays: IsLockTimer, set by the
    // chest of level 41, is still set in the case for 61.
    struct Case {
        int level, hints, timers, darts;
        const char* slot0;
        const char* slot1;
        bool timerIntro, dartIntro;
    } cases[] = {{41, 0, 3, 0, "+3", nullptr, true, false}, {61, 0, 0, 3, "+3", "1Hr", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        gm->LevelReached(c.level);
        home->MainScreenUpdateEvents();
        // The reward is the one of the level at which the chest is opened.
        gm->LevelReached(c.level + 4);
        home->checkforLvlChest();
        ASSERT_TRUE(home->IsLevelChest);
        // Totals carry over between cases, so the gains are measured from here. TotalDirt is the
        // count of darts.
        const int h = GameManager::TotalHint(), t = GameManager::TotalTimer(), d = GameManager::TotalDirt();
        home->OnLvlChestOPen();
        EXPECT_EQ(text(home->LevelChestBonustext[0]), c.slot0);
        if (c.slot1) {
            EXPECT_EQ(text(home->LevelChestBonustext[1]), c.slot1);
        }
        EXPECT_EQ(BoardingSystem::Instance->_boardingData.IsLockTimer, c.timerIntro || c.level > 41);
        EXPECT_EQ(BoardingSystem::Instance->_boardingData.IsLockDart, c.dartIntro);
        e.advance(3.1);
        ASSERT_TRUE(ui->LvlChestClaim->GetComponent<engine::Button>()->click());
        EXPECT_EQ(GameManager::TotalHint() - h, c.hints);
        EXPECT_EQ(GameManager::TotalTimer() - t, c.timers);
        EXPECT_EQ(GameManager::TotalDirt() - d, c.darts);
        e.advance(2.5);
    }
}

TEST_F(Rewards, AboveLevelHundredTenTheDrawnRewardIsTheOneGranted) {
    Build();
    // Six rounds, at levels 111, 121 and so on to 161, because a single random draw could match
    // the granted reward by luck.
    for (int round = 0; round < 6; ++round) {
        const int level = 111 + 10 * round;
        gm->LevelReached(level);
        home->MainScreenUpdateEvents();
        ASSERT_TRUE(home->IsLevelChest);
        const int h = GameManager::TotalHint(), t = GameManager::TotalTimer(), d = GameManager::TotalDirt();
        home->OnLvlChestOPen();
        // The draw is read after the opening and before the claim, so a claim that drew again
        // could hand out something other than what was shown.
        const auto shown = MainScreenManager::LevelChestRewardFor(level, home->randomRewardLevelChest);
        const std::string label = text(home->LevelChestBonustext[0]);
        e.advance(3.1);
        ASSERT_TRUE(ui->LvlChestClaim->GetComponent<engine::Button>()->click());
        const int gh = GameManager::TotalHint() - h, gt = GameManager::TotalTimer() - t, gd = GameManager::TotalDirt() - d;
        EXPECT_EQ(gh, shown.hints);
        EXPECT_EQ(gt, shown.timers);
        EXPECT_EQ(gd, shown.darts);
        // The label has one number for whichever kind was drawn; adding the three gains gives that
        // number as long as the other two are zero.
        EXPECT_EQ(label, "+" + std::to_string(gh + gt + gd));
        e.advance(2.5);
    }
}

// ---- the surprise gift ----

TEST_F(Rewards, SurpriseGiftNeedsAHintUsedAndALevelPastTen) {
    Build();
    gm->LevelReached(10);
    // This call rolls at random, so thirty rounds without a popup point to the level rule and not
    // to unlucky rolls. The hint flag is set anew each round to keep that condition met.
    for (int i = 0; i < 30; ++i) {
        ui->isGiftHintUse = true;
        ui->OpenSurpriseGiftPopup();
        e.advance(1.1);
        ASSERT_FALSE(shows(ui->surpriseGiftPopup));
    }
    gm->LevelReached(11);
    ui->isGiftHintUse = true;
    // Passing the roll in takes chance out of the test: 40 is the highest roll that opens the
    // popup, which comes one second later, between 0.9 and 1.1 s.
    ui->SurpriseGiftRoll(40);
    e.advance(0.9);
    EXPECT_FALSE(shows(ui->surpriseGiftPopup));
    e.advance(0.2);
    EXPECT_TRUE(shows(ui->surpriseGiftPopup));
    ui->SurpriseCloseButtonClick();
    EXPECT_FALSE(shows(ui->surpriseGiftPopup));

    ui->isGiftHintUse = false;  // no hint in this level
    ui->SurpriseGiftRoll(40);
    e.advance(1.5);
    EXPECT_FALSE(shows(ui->surpriseGiftPopup));

    ui->isGiftHintUse = true;  // a roll above 40 cancels
    ui->SurpriseGiftRoll(41);
    e.advance(1.5);
    EXPECT_FALSE(shows(ui->surpriseGiftPopup));
}

TEST_F(Rewards, TheSurpriseGiftVideoCreditsTwentyCoinsThroughTheCountUp) {
    Build();
    gm->LevelReached(11);
    ui->isGiftHintUse = true;
    ui->SurpriseGiftRoll(10);
    e.advance(1.1);
    ASSERT_TRUE(shows(ui->surpriseGiftPopup));
    const int coins = GameManager::TotalCoin();
    ASSERT_TRUE(ui->surpriseGiftPopup->FindDeep("SurpriseWatchVideoButton")->GetComponent<engine::Button>()->click());
    // Half a second is enough for the video's reward to arrive, yet shorter than the one-second
    // wait before the first coin tick, so the watch that follows sees the whole count-up.
    e.advance(0.5);
    EXPECT_FALSE(shows(ui->surpriseGiftPopup));
    EXPECT_FALSE(ui->isGiftHintUse);
    auto changes = watchCoins(3);
    ASSERT_EQ(changes.size(), 6u);  // five ticks of 2 and a last step of 10
    EXPECT_EQ(GameManager::TotalCoin(), coins + 20);
}

}  // namespace
