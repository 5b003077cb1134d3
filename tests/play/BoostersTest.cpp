// The hint, dart and timer boosters: payment from stock, coins or the shop,
// the free uses, the markers and counters, the freeze, the unlock panels and
// the button states after a board reset.
#include "tests/play/BoosterScene.h"

using namespace booster_test;

namespace {

// Each test begins in a running round on level 3, a differences level with three items. The
// records and counters are cleared after the round starts, so that tests see only what their own
// actions add.
class Boosters : public BoosterScene {
protected:
    void SetUp() override {
        BoosterScene::SetUp();
        StartRound(3);
        tasks.clear();
        sounds.clear();
        infoPanels.clear();
        // These accessors set the value when given an argument and read it when called without
        // one; the tests below use both forms.
        UiManager::userSpentCoinsForLevelClear(0);
        gm->ResetBoosterUsedInLevel();
        gm->NumberOfBoostersUsedInLevel(0);
    }
    bool ShopOpen() const { return store->ShopPopup->activeSelf(); }
    // Reads the marker without Marked's null test, so it needs a board that has been loaded.
    bool MarkerShows() const { return gpm->HintObject1->activeSelf(); }
};

// ---------------------------------------------------------------- hint

TEST_F(Boosters, HintIsPaidFromStockThenCoinsThenTheShop) {
    // Stock is used first, coins only at zero stock, and the shop opens when neither is enough.
    // With no stock and 200 coins the price of 50 leaves 150; with 30 coins nothing is taken and
    // the shop opens. The price label appears as soon as the stock afterwards is 0, so a stock of
    // 1 shows it even though that hint cost no coins.
    struct Case {
        int stock, coins;
        int stockAfter, coinsAfter;
        bool used, shop, priceShown;
    } cases[] = {
        {2, 200, 1, 200, true, false, false}, {2, 30, 1, 30, true, false, false},
        {1, 200, 0, 200, true, false, true},  {1, 30, 0, 30, true, false, true},
        {0, 200, 0, 150, true, false, true},  {0, 30, 0, 30, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stock " + std::to_string(c.stock) + " coins " + std::to_string(c.coins));
        // Stock and coins are set before the round starts because the board build chooses the
        // button labels from them.
        GameManager::TotalHint(c.stock);
        GameManager::TotalCoin(c.coins);
        StartRound(3);
        // The shop and the play-area flag are put back by hand, so that a row which opens the shop
        // cannot make a later row pass.
        store->ShopPopup->SetActive(false);
        ui->IsGamePLayArea = false;
        // The use count adds up over the rows, so each row compares with its own starting value.
        const int usesBefore = gm->noOfHintUseInLevel();
        gpm->OnHint();
        EXPECT_EQ(GameManager::TotalHint(), c.stockAfter);
        EXPECT_EQ(GameManager::TotalCoin(), c.coinsAfter);
        EXPECT_EQ(MarkerShows(), c.used);
        EXPECT_EQ(gm->noOfHintUseInLevel() - usesBefore, c.used ? 1 : 0);
        EXPECT_EQ(ShopOpen(), c.shop);
        EXPECT_EQ(ui->IsGamePLayArea, c.shop);
        EXPECT_EQ(gpm->HintobjPurchess->activeSelf(), c.priceShown);
        EXPECT_EQ(gpm->HintobjYouHave->activeSelf(), !c.priceShown);
        // The button waits for a find after a hint; a refused hint leaves it usable.
        EXPECT_EQ(gpm->HintBtn->interactable, !c.used);
        // The price text is checked where a hint was served and the stock is now empty; the
        // refused row checks only that the label is visible.
        if (c.priceShown && c.used) {
            EXPECT_EQ(Number(gpm->HintobjPurchess), "50");
        }
        if (!c.priceShown) {
            EXPECT_EQ(Number(gpm->HintobjYouHave), std::to_string(c.stockAfter));
        }
    }
}

TEST_F(Boosters, AHintCountsOnceAndMarksOnlyItsItem) {
    for (int lvl : {3, 2}) {  // a differences level, then a hidden-object level
        SCOPED_TRACE("level " + std::to_string(lvl));
        StartRound(lvl);
        // The second pass would otherwise start with the counts of the first, and the expected
        // values below are totals, not differences.
        gm->ResetBoosterUsedInLevel();
        gm->NumberOfBoostersUsedInLevel(0);
        UiManager::userSpentCoinsForLevelClear(0);
        tasks.clear();
        sounds.clear();
        GameManager::TotalHint(5);
        gpm->OnHint();
        EXPECT_EQ(gm->noOfHintUseInLevel(), 1);
        EXPECT_EQ(gm->NumberOfBoostersUsedInLevel(), 1);
        EXPECT_EQ(tasks, std::vector<std::string>{"NoOfBoosterUsages"});
        EXPECT_EQ(Count("Hint_Booster"), 1);
        // The spending figure rises by 100 although this hint came from a stock of five and no
        // coins were paid; it is not the coin price of 50.
        EXPECT_EQ(UiManager::userSpentCoinsForLevelClear(), 100);
        EXPECT_TRUE(gm->IsHightlight);
        EXPECT_TRUE(ui->isHintUse);
        EXPECT_TRUE(ui->isGiftHintUse);
        const int marked = gm->HintIndex;
        EXPECT_TRUE(Marked(marked));
        // While the marker is up only the marked item can be tapped. With item 1 marked, items 0
        // and 2 are disabled until item 1 is found, which hides the marker and enables all three
        // again.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Tappable(i), i == marked) << "item " << i;
        Find(marked);
        EXPECT_FALSE(MarkerShows());
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(Tappable(i)) << "item " << i;
    }
}

TEST_F(Boosters, HintNeverMarksAFoundItem) {
    // Two of the three items are found first, leaving item 2 as the only candidate, so the result
    // does not depend on the random pick.
    Find(0);
    Find(1);
    GameManager::TotalHint(5);
    gpm->OnHint();
    EXPECT_EQ(gm->HintIndex, 2);
    EXPECT_EQ(gm->hintRemainList, std::vector<int>{2});
}

// Two flags make a hint free: the automatic one and the guided one. Coins are 0 in all rows, so a
// guided hint wrongly treated as paid would open the shop at stock 0 and would lower the stock in
// the other rows.
TEST_F(Boosters, FreeHintsTakeNoStockNoCoinsAndOpenNoShop) {
    struct Case {
        const char* name;
        bool automatic, guided;
        int stock;
    } cases[] = {
        {"win streak", true, false, 3}, {"win streak, one left", true, false, 1},
        {"guided, none left", false, true, 0}, {"guided, one left", false, true, 1}, {"guided, stock", false, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartRound(1);
        GameManager::TotalHint(c.stock);
        GameManager::TotalCoin(0);
        // The flags are set after the round has started, so that the board build cannot change
        // them before the hint reads them.
        ui->isAutoHintEnable = c.automatic;
        ui->IsHintGuidBelow3Level = c.guided;
        gpm->OnHint();
        EXPECT_EQ(GameManager::TotalHint(), c.stock);
        EXPECT_EQ(GameManager::TotalCoin(), 0);
        EXPECT_FALSE(ShopOpen());
        // This tells only that the marker object is active. It holds for the guided hint too,
        // whose image is fully transparent.
        EXPECT_TRUE(MarkerShows());
        EXPECT_FALSE(ui->isAutoHintEnable);
        EXPECT_FALSE(ui->IsHintGuidBelow3Level);  // one guided hint, then the flag goes
        // The guided hint marks invisibly, any other at 218 of 255.
        const float alpha = gpm->HintObject1->GetComponent<engine::Image>()->color.a;
        EXPECT_FLOAT_EQ(alpha, c.guided ? 0.0f : 218.0f / 255.0f);
    }
}

TEST_F(Boosters, GuidedHintOnAHiddenObjectLevelIsServedOnce) {
    StartRound(2);
    GameManager::TotalHint(3);
    ui->IsHintGuidBelow3Level = true;
    gpm->OnHint();
    EXPECT_EQ(GameManager::TotalHint(), 3);
    EXPECT_FALSE(ui->IsHintGuidBelow3Level);
    // The guided item is found first because the hint button stays off between a hint and the next
    // find. The second hint then lowers the stock from 3 to 2.
    Find(gm->HintIndex);
    gpm->OnHint();
    EXPECT_EQ(GameManager::TotalHint(), 2);  // the next hint is paid again
}

TEST_F(Boosters, NoHintWhenEverythingIsFound) {
    // Copying the full list into the used list makes every item count as found without tapping an
    // area. The hint must then leave stock, marker and use count as they were.
    gm->HintUsedList = gm->HintObjectListAdd;
    GameManager::TotalHint(3);
    gpm->OnHint();
    EXPECT_EQ(GameManager::TotalHint(), 3);
    EXPECT_FALSE(MarkerShows());
    EXPECT_EQ(gm->noOfHintUseInLevel(), 0);
}

// ---------------------------------------------------------------- dart

TEST_F(Boosters, DartShowsUpToThreeMarkersOneSecondAfterEachFind) {
    // Five items instead of three, so that a dart can be tried with more, fewer and just one item
    // left. The catalogue entry must be replaced before StartRound(4) reads it.
    gm->levels[4] = DiffLevel(5);
    // The number of markers is the smaller of three and the unfound items: 5 unfound give 3, 2
    // give 2 and 1 gives 1.
    struct Case { int items, found, markers; } cases[] = {{5, 0, 3}, {5, 3, 2}, {5, 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(5 - c.found) + " unfound");
        StartRound(4);
        gm->ResetBoosterUsedInLevel();
        gm->NumberOfBoostersUsedInLevel(0);
        sounds.clear();
        for (int i = 0; i < c.found; ++i) Find(i);
        GameManager::TotalDirt(5);
        gpm->OnDirt();
        EXPECT_TRUE(gpm->IsDartEvent);
        // DirtEventHint is the number of markers planned when the dart is used, while
        // DirtEventCount is how many have been shown so far. Both return to 0 when the last marked
        // item is found.
        EXPECT_EQ(gpm->DirtEventHint, c.markers);
        e.step(1.0f / 60);  // the first marker comes on the next frame
        int shown = 0;
        // Each pass finds the marked item and then waits for the next marker. The fatal assertions
        // leave the test when a marker is missing or sits on a found item, so a broken dart cannot
        // keep the loop running.
        while (gpm->IsDartEvent) {
            ASSERT_TRUE(MarkerShows());
            ASSERT_FALSE(Found(gm->HintIndex));
            ++shown;
            EXPECT_EQ(gpm->DirtEventCount, shown);
            Find(gm->HintIndex);
            // The find of the last marker ends the event at once, and no wait follows it.
            if (!gpm->IsDartEvent) break;
            EXPECT_FALSE(MarkerShows());
            // No marker may show 0.95 seconds after the find; the further 0.1 passes the
            // one-second mark at 1.05.
            e.advance(0.95);
            EXPECT_FALSE(MarkerShows()) << "marker " << shown + 1 << " came early";
            e.advance(0.1);
        }
        EXPECT_EQ(shown, c.markers);
        EXPECT_EQ(Count("Dart_Booster"), c.markers);
        EXPECT_EQ(gpm->DirtEventCount, 0);
        EXPECT_EQ(gpm->DirtEventHint, 0);
        // One dart pays for all its markers, so the stock goes from 5 to 4 even when three were
        // shown.
        EXPECT_EQ(GameManager::TotalDirt(), 4);
        EXPECT_EQ(gm->NoOfDartUseInLevel(), 1);
        // The general booster count rises by 3 for a dart however many markers it showed, while
        // the dart's own count rises by 1.
        EXPECT_EQ(gm->NumberOfBoostersUsedInLevel(), 3);
    }
}

TEST_F(Boosters, TwoFindsWithinTheGapGiveOneMarker) {
    gm->levels[4] = DiffLevel(5);
    StartRound(4);
    GameManager::TotalDirt(5);
    gpm->OnDirt();
    e.step(1.0f / 60);
    Find(gm->HintIndex);
    // During the gap every item can be found; found items are never marked afterwards.
    int other = 0;
    while (Found(other)) ++other;
    e.advance(0.5);
    Find(other);
    // Now 1.1 seconds have passed since the first find but only 0.6 since the second. The further
    // 0.5 below makes it 1.1 since the second, and the marker appears.
    e.advance(0.6);
    EXPECT_FALSE(MarkerShows()) << "the second find restarted the wait";
    e.advance(0.5);
    EXPECT_TRUE(MarkerShows());
    EXPECT_FALSE(Found(gm->HintIndex));
    // The extra find in the gap used up no marker: this is the second one shown, not the third.
    EXPECT_EQ(gpm->DirtEventCount, 2);
    EXPECT_EQ(Count("Dart_Booster"), 2);
}

TEST_F(Boosters, DartIsPaidFromStockThenCoinsThenTheShop) {
    // The last row is one coin short of the price of 100, which fixes the limit: 99 coins are left
    // alone and the shop opens.
    struct Case { int stock, coins, stockAfter, coinsAfter; bool marks, shop; } cases[] = {
        {2, 200, 1, 200, true, false}, {1, 200, 0, 200, true, false},
        {0, 200, 0, 100, true, false}, {0, 99, 0, 99, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stock " + std::to_string(c.stock) + " coins " + std::to_string(c.coins));
        StartRound(3);
        // No row finds its marked item, so the dart of the row before would still be pending.
        gpm->IsDartEvent = false;
        store->ShopPopup->SetActive(false);
        UiManager::userSpentCoinsForLevelClear(0);
        GameManager::TotalDirt(c.stock);
        GameManager::TotalCoin(c.coins);
        gpm->OnDirt();
        // OnDirt takes the payment at once, but the marker comes a frame later, so the marker
        // cannot be checked before this step.
        e.step(1.0f / 60);
        EXPECT_EQ(GameManager::TotalDirt(), c.stockAfter);
        EXPECT_EQ(GameManager::TotalCoin(), c.coinsAfter);
        EXPECT_EQ(MarkerShows(), c.marks);
        EXPECT_EQ(ShopOpen(), c.shop);
        // A dart adds 300 to the spending figure whether stock or coins paid for it, against 100
        // for a hint or a timer. A refused dart adds nothing.
        EXPECT_EQ(UiManager::userSpentCoinsForLevelClear(), c.marks ? 300 : 0);
        EXPECT_TRUE(gpm->IsDartEvent);  // a refused dart stays pending until the next find
    }
}

TEST_F(Boosters, FirstDartAfterUnlockOrStoreGrantIsFreeAndAddsNothing) {
    // The last two columns are the values after a second, paid dart. With no stock that dart takes
    // 100 of the 200 coins; with a stock of 3 it leaves 2 and the coins stay.
    struct Case { const char* name; bool unlocked; int store, stock, coins, stockNext, coinsNext; } cases[] = {
        {"unlocked, none in stock", true, 0, 0, 200, 0, 100},
        {"unlocked, stock", true, 0, 3, 200, 2, 200},
        {"store grant", false, 1, 2, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartRound(3);
        gpm->IsDartEvent = false;
        boarding->_boardingData.IsLockDart = c.unlocked;
        boarding->_boardingData.isDirtInfoPanelShown = false;
        boarding->EncodeData();
        GameManager::IsStoreDartPurchase(c.store);
        GameManager::TotalDirt(c.stock);
        GameManager::TotalCoin(c.coins);
        infoPanels.clear();
        gpm->OnDirt();
        e.step(1.0f / 60);
        EXPECT_EQ(GameManager::TotalDirt(), c.stock);
        EXPECT_EQ(GameManager::TotalCoin(), c.coins);
        EXPECT_TRUE(MarkerShows());
        EXPECT_TRUE(boarding->_boardingData.isDirtInfoPanelShown);
        // The store flag is 1 while a grant waits and 2 once it is used up. Any free dart sets it
        // to 2, also in the rows that began at 0, so one unlock and one grant cannot give two free
        // darts in a row.
        EXPECT_EQ(GameManager::IsStoreDartPurchase(), 2);
        EXPECT_EQ(infoPanels, std::vector<std::string>{"InfoDirt:off:0.0"});
        EXPECT_TRUE(gpm->DirtobjYouHave->activeSelf());
        EXPECT_FALSE(gpm->FreeDartLable->activeSelf());
        // The next dart is paid as usual.
        gpm->IsDartEvent = false;
        // No frame needs to run before the checks, because stock and coins change inside OnDirt
        // itself.
        gpm->OnDirt();
        EXPECT_EQ(GameManager::TotalDirt(), c.stockNext);
        EXPECT_EQ(GameManager::TotalCoin(), c.coinsNext);
    }
}

TEST_F(Boosters, NoDartWhenEverythingIsFound) {
    gm->HintUsedList = gm->HintObjectListAdd;
    GameManager::TotalDirt(3);
    gpm->OnDirt();
    e.step(1.0f / 60);
    EXPECT_EQ(GameManager::TotalDirt(), 3);
    // With nothing left to find the dart is dropped, unlike a dart refused for lack of coins,
    // which stays pending.
    EXPECT_FALSE(gpm->IsDartEvent);
    EXPECT_FALSE(MarkerShows());
}

// ---------------------------------------------------------------- timer

TEST_F(Boosters, TimerFreezesTheOpponentAndIsRefusedWhileFrozen) {
    // Starts the opponent's repeating counter. The assertion proves that it runs, so its absence
    // after the booster can be put down to the freeze.
    ai->AiControllerManage();
    ASSERT_TRUE(ai->IsInvoking(AiModeManager::kAiCounter));
    GameManager::TotalTimer(3);
    gpm->onTimer();
    EXPECT_TRUE(ai->isUseTimerBoosterFreezAi);
    EXPECT_TRUE(ai->freezeTimerForAi->activeSelf());
    EXPECT_FALSE(ai->IsInvoking(AiModeManager::kAiCounter));
    EXPECT_EQ(GameManager::TotalTimer(), 2);
    EXPECT_EQ(gm->noOfTimerUseInLeve(), 1);
    EXPECT_EQ(gm->NumberOfBoostersUsedInLevel(), 1);
    EXPECT_EQ(Count("Time_Booter"), 1);
    EXPECT_EQ(UiManager::userSpentCoinsForLevelClear(), 100);
    // A press during the freeze changes nothing: the stock stays at 2, the use count at 1, and no
    // second sound is played.
    gpm->onTimer();
    EXPECT_EQ(GameManager::TotalTimer(), 2);
    EXPECT_EQ(gm->noOfTimerUseInLeve(), 1);
    EXPECT_EQ(Count("Time_Booter"), 1);
}

TEST_F(Boosters, TimerIsPaidFromStockThenCoinsThenTheShop) {
    struct Case { int stock, coins, stockAfter, coinsAfter; bool frozen, shop; } cases[] = {
        {2, 200, 1, 200, true, false}, {1, 200, 0, 200, true, false},
        {0, 200, 0, 120, true, false}, {0, 79, 0, 79, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stock " + std::to_string(c.stock) + " coins " + std::to_string(c.coins));
        // The round is not restarted between rows, so the freeze is lifted by hand; a timer is
        // refused while it lasts.
        ai->isUseTimerBoosterFreezAi = false;
        store->ShopPopup->SetActive(false);
        GameManager::TotalTimer(c.stock);
        GameManager::TotalCoin(c.coins);
        gpm->onTimer();
        EXPECT_EQ(GameManager::TotalTimer(), c.stockAfter);
        EXPECT_EQ(GameManager::TotalCoin(), c.coinsAfter);
        EXPECT_EQ(ai->isUseTimerBoosterFreezAi, c.frozen);
        EXPECT_EQ(ShopOpen(), c.shop);
        // The price label follows the stock after the use. A stock of 1 falls to 0 and shows it,
        // as does a stock that was already 0; a stock of 2 leaves 1 and does not.
        EXPECT_EQ(gpm->TimeObjYouPurchess->activeSelf(), c.stock < 2);
    }
}

TEST_F(Boosters, FirstTimerAfterUnlockKeepsTheStockAndNeverAddsAfterCoins) {
    // At stock 0 a paid timer would take 80 of the 200 coins, and at stock 2 it would leave 1. The
    // first timer after the unlock must do neither, and must not raise the stock.
    for (int stock : {0, 2}) {
        SCOPED_TRACE("stock " + std::to_string(stock));
        ai->isUseTimerBoosterFreezAi = false;
        boarding->_boardingData.IsLockTimer = true;
        boarding->_boardingData.isTimerInfoPanelShown = false;
        boarding->EncodeData();
        GameManager::TotalTimer(stock);
        GameManager::TotalCoin(200);
        infoPanels.clear();
        gpm->onTimer();
        EXPECT_EQ(GameManager::TotalTimer(), stock);
        EXPECT_EQ(GameManager::TotalCoin(), 200);
        EXPECT_TRUE(ai->isUseTimerBoosterFreezAi);
        EXPECT_TRUE(boarding->_boardingData.isTimerInfoPanelShown);
        EXPECT_EQ(infoPanels, std::vector<std::string>{"InfoTimert:off:0.0"});
    }
}

TEST_F(Boosters, StoreTimerGrantIsFreeOnceAndThenOffersTheStoreDart) {
    GameManager::IsStoreTimerPurchased(1);
    GameManager::IsStoreDartPurchase(1);
    GameManager::TotalTimer(2);
    gpm->onTimer();
    EXPECT_EQ(GameManager::TotalTimer(), 2);
    EXPECT_EQ(GameManager::IsStoreTimerPurchased(), 2);
    // The order counts: using the timer closes its own panel at once and then asks for the dart
    // panel half a second later, because a store dart is waiting too.
    EXPECT_EQ(infoPanels, (std::vector<std::string>{"InfoTimert:off:0.0", "InfoDirt:on:0.5"}));
    EXPECT_TRUE(gpm->FreeDartLable->activeSelf());
    EXPECT_TRUE(gpm->DirtBtn->interactable);
}

// ---------------------------------------------------------------- unlock panels

TEST_F(Boosters, UnlockPanelsAtRoundStart) {
    // The level unlocks fire at exactly 41 for the timer and 61 for the dart, and only while the
    // panel has not been shown; 40 and 42 give nothing. A store grant ignores both conditions.
    // With both grants waiting only the timer panel is asked for, yet a timer grant at level 61
    // does not hold back the dart's own level panel.
    struct Case {
        int level;
        bool timerShown, dartShown;
        int storeTimer, storeDart;
        std::vector<std::string> panels;
    } cases[] = {
        {41, false, false, 0, 0, {"InfoTimert:on:0.5"}},
        {41, true, false, 0, 0, {}},
        {40, false, false, 0, 0, {}},
        {42, false, false, 0, 0, {}},
        {61, true, false, 0, 0, {"InfoDirt:on:0.5"}},
        {61, true, true, 0, 0, {}},
        {10, true, true, 1, 0, {"InfoTimert:on:0.5"}},
        {10, true, true, 0, 1, {"InfoDirt:on:0.5"}},
        {10, true, true, 1, 1, {"InfoTimert:on:0.5"}},
        {61, false, false, 1, 0, {"InfoTimert:on:0.5", "InfoDirt:on:0.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        gm->LevelReached(c.level);
        boarding->_boardingData.isTimerInfoPanelShown = c.timerShown;
        boarding->_boardingData.isDirtInfoPanelShown = c.dartShown;
        GameManager::IsStoreTimerPurchased(c.storeTimer);
        GameManager::IsStoreDartPurchase(c.storeDart);
        // The timer starts each row locked and disabled, so a button that is usable afterwards was
        // opened by this very call.
        gpm->TimerBtn->interactable = false;
        gpm->TimerLock->SetActive(true);
        infoPanels.clear();
        gpm->BoosterUnlockPanels();
        EXPECT_EQ(infoPanels, c.panels);
        // Where a row expects the timer panel it comes first in the list, so the first entry tells
        // whether the timer button should be open.
        const bool timer = !c.panels.empty() && c.panels.front() == "InfoTimert:on:0.5";
        EXPECT_EQ(gpm->TimerBtn->interactable, timer);
        EXPECT_EQ(gpm->TimerLock->activeSelf(), !timer);
    }
}

TEST_F(Boosters, UnlockPanelShowsAfterHalfASecondAndHoldsTheRound) {
    gm->LevelReached(41);
    boarding->_boardingData.isTimerInfoPanelShown = false;
    gpm->BoosterUnlockPanels();
    // The panel is due at 0.5 seconds: still closed at 0.45, open at 0.55. The recorder passes the
    // request on to the real handler, which is why the panel object itself can be checked here.
    e.advance(0.45);
    EXPECT_FALSE(boarding->InfoTimert->activeSelf());
    e.advance(0.1);
    EXPECT_TRUE(boarding->InfoTimert->activeSelf());
    EXPECT_TRUE(gm->IsPanelShow);
    EXPECT_TRUE(gpm->FreeTimerLable->activeSelf());
}

TEST_F(Boosters, FirstPlayPastTheUnlockLevelsGrantsThreeOnce) {
    // The rows build on one another, since the unlock flags are cleared once, before the loop.
    // Level 42 grants three timers and marks them as given, so level 62 adds darts but no timers,
    // and level 63 adds nothing. The two unlock levels themselves, 41 and 61, are left to the
    // panels.
    struct Case { int level; int timers, darts; } cases[] = {{41, 0, 0}, {42, 3, 0}, {62, 0, 3}, {63, 0, 0}};
    boarding->_boardingData.IsLockTimer = boarding->_boardingData.IsLockDart = false;
    boarding->EncodeData();
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameManager::TotalTimer(0);
        GameManager::TotalDirt(0);
        gm->LevelReached(c.level);
        gpm->id = 5;
        gpm->OnPlay();
        EXPECT_EQ(GameManager::TotalTimer(), c.timers);
        EXPECT_EQ(GameManager::TotalDirt(), c.darts);
    }
    EXPECT_TRUE(boarding->_boardingData.IsLockTimer && boarding->_boardingData.isTimerInfoPanelShown);
    EXPECT_TRUE(boarding->_boardingData.IsLockDart && boarding->_boardingData.isDirtInfoPanelShown);
}

// ---------------------------------------------------------------- button states

TEST_F(Boosters, ButtonStatesAfterABoardReset) {
    // Until its panel has been shown, a timer or dart is locked, disabled and without price or
    // stock label, whatever the stock. In the fourth row two timers and two darts change nothing.
    // Once opened, stock 0 shows the price and a larger stock shows the number. The hint has no
    // lock: while isHint is false its free label replaces the other two.
    struct Case {
        int hints, timers, darts;
        bool isHint, timerShown, dartShown;
        // hint: price, stock, free, interactable
        bool hPrice, hStock, hFree, hOn;
        // timer: lock, price, stock, interactable
        bool tLock, tPrice, tStock, tOn;
        // dart: lock, price, stock, interactable
        bool dLock, dPrice, dStock, dOn;
    } cases[] = {
        {0, 0, 0, true, true, true, true, false, false, true, false, true, false, true, false, true, false, true},
        {2, 2, 2, true, true, true, false, true, false, true, false, false, true, true, false, false, true, true},
        {2, 0, 0, false, false, false, false, false, true, false, true, false, false, false, true, false, false, false},
        {1, 2, 2, true, false, false, false, true, false, true, true, false, false, false, true, false, false, false},
        {1, 0, 2, true, true, false, false, true, false, true, false, true, false, true, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("hints " + std::to_string(c.hints) + " timers " + std::to_string(c.timers) + " darts " +
                     std::to_string(c.darts));
        // The scene's starting state of every part a row does not set.
        for (auto* b : {&gpm->HintBtn, &gpm->TimerBtn, &gpm->DirtBtn}) (*b)->interactable = true;
        // Both locks start closed while the buttons start usable, so each outcome has to be
        // produced by the reset: an open booster must drop its lock and a locked one must turn its
        // button off.
        gpm->TimerLock->SetActive(true);
        gpm->DirtLock->SetActive(true);
        for (auto* label : {&gpm->HintobjPurchess, &gpm->HintobjYouHave, &gpm->FreeHintLable, &gpm->TimeObjYouHave,
                            &gpm->TimeObjYouPurchess, &gpm->DirtobjYouHave, &gpm->DirtobjPurchess})
            (*label)->SetActive(false);
        // Stocks and flags have to be in place before StartRound, which reads them while it resets
        // the board.
        GameManager::TotalHint(c.hints);
        GameManager::TotalTimer(c.timers);
        GameManager::TotalDirt(c.darts);
        boarding->_boardingData.isHint = c.isHint;
        boarding->_boardingData.isTimerInfoPanelShown = c.timerShown;
        boarding->_boardingData.isDirtInfoPanelShown = c.dartShown;
        StartRound(3);  // the board build resets the board
        EXPECT_EQ(gpm->HintobjPurchess->activeSelf(), c.hPrice);
        EXPECT_EQ(gpm->HintobjYouHave->activeSelf(), c.hStock);
        EXPECT_EQ(gpm->FreeHintLable->activeSelf(), c.hFree);
        EXPECT_EQ(gpm->HintBtn->interactable, c.hOn);
        EXPECT_EQ(gpm->TimerLock->activeSelf(), c.tLock);
        EXPECT_EQ(gpm->TimeObjYouPurchess->activeSelf(), c.tPrice);
        EXPECT_EQ(gpm->TimeObjYouHave->activeSelf(), c.tStock);
        EXPECT_EQ(gpm->TimerBtn->interactable, c.tOn);
        EXPECT_EQ(gpm->DirtLock->activeSelf(), c.dLock);
        EXPECT_EQ(gpm->DirtobjPurchess->activeSelf(), c.dPrice);
        EXPECT_EQ(gpm->DirtobjYouHave->activeSelf(), c.dStock);
        EXPECT_EQ(gpm->DirtBtn->interactable, c.dOn);
        if (c.hPrice) {
            EXPECT_EQ(Number(gpm->HintobjPurchess), "50");
        }
        if (c.hStock) {
            EXPECT_EQ(Number(gpm->HintobjYouHave), std::to_string(c.hints));
        }
        if (c.tPrice) {
            EXPECT_EQ(Number(gpm->TimeObjYouPurchess), "80");
        }
        // This depends on the stock, not on the label being visible. In the fourth and fifth rows
        // the dart is locked and its stock label hidden, yet the text must already read "2".
        if (c.darts >= 1) {
            EXPECT_EQ(Number(gpm->DirtobjYouHave), std::to_string(c.darts));
        }
    }
}

// The hint and the dart are unlocked and in stock, so their price labels give way to the numbers 7
// and 4. The timer is neither unlocked nor in stock, so its price label stays.
TEST_F(Boosters, ReturnFromTheShopShowsTheStockOfUnlockedBoosters) {
    GameManager::TotalHint(7);
    GameManager::TotalDirt(4);
    GameManager::TotalTimer(0);
    boarding->_boardingData.isHint = true;
    boarding->_boardingData.IsLockDart = true;
    boarding->_boardingData.IsLockTimer = false;
    // All three price labels start visible, so a label that is hidden afterwards was hidden by the
    // refresh.
    gpm->HintobjPurchess->SetActive(true);
    gpm->DirtobjPurchess->SetActive(true);
    gpm->TimeObjYouPurchess->SetActive(true);
    gpm->SetStorePurchessData();
    EXPECT_FALSE(gpm->HintobjPurchess->activeSelf());
    EXPECT_EQ(Number(gpm->HintobjYouHave), "7");
    EXPECT_FALSE(gpm->DirtobjPurchess->activeSelf());
    EXPECT_EQ(Number(gpm->DirtobjYouHave), "4");
    EXPECT_TRUE(gpm->TimeObjYouPurchess->activeSelf());
}

}  // namespace
