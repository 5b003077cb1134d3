// The first level's tutorial step by step on a fresh record: the hint with
// the tap finger, the pinch hand, the zoom, the hint introduction, the
// find-on-your-own panel, and the opponent idle until that panel's button.
#include "tests/play/BoosterScene.h"

using namespace booster_test;

namespace {

class FirstLevelTutorial : public BoosterScene {
protected:
    std::vector<LvlCreator> Levels() const override {
        std::vector<LvlCreator> levels = BoosterScene::Levels();
        levels[0] = DiffLevel(5);
        return levels;
    }
    void Record(BoardingData&) const override {}  // a fresh install

    BoardingData& rec() { return boarding->_boardingData; }
    GameObject* Finger(int group) const { return (group == 1 ? boarding->Parent1 : boarding->Parent2)->GetChild(1); }
    GameObject* Hand(int group) const { return (group == 1 ? boarding->Parent1 : boarding->Parent2)->GetChild(2); }
    bool OpponentRuns() const { return ai->IsInvoking(AiModeManager::kAiCounter) || static_cast<bool>(ai->delayPanelHide); }
    Brisolde* UpperView() const { return ai->Ai[0].Content1->parent()->parent()->GetComponent<Brisolde>(); }

    // The round of level 0 begins as the countdown's end leaves it.
    void BeginLevelZero() {
        StartRound(0);
        GameManager::TotalHint(0);
        GameManager::TotalCoin(0);
        cd->SetData();
    }
};

TEST_F(FirstLevelTutorial, WalksThroughEveryStepAndStartsTheOpponentLast) {
    // Step 1: the countdown's end resets the tutorial, keeps the opponent idle
    // and asks for a hint 0.5 s later.
    rec().isHint = true;  // left over from an earlier attempt
    BeginLevelZero();
    EXPECT_FALSE(rec().isHint);
    EXPECT_FALSE(OpponentRuns());
    e.advance(0.45);
    EXPECT_FALSE(gpm->HintObject1->activeSelf());
    e.advance(0.1);

    // Step 2: a free hint (no stock, no coins, no shop) with the tap finger on both pictures.
    e.step(1.0f / 60);
    const int first = gm->HintIndex;
    EXPECT_TRUE(rec().isfingertap);
    EXPECT_EQ(GameManager::TotalHint(), 0);
    EXPECT_EQ(GameManager::TotalCoin(), 0);
    EXPECT_FALSE(store->ShopPopup->activeSelf());
    ASSERT_TRUE(Finger(1)->activeSelf());
    ASSERT_TRUE(Finger(2)->activeSelf());
    EXPECT_EQ(Finger(1)->position(), Area(0, first)->position());
    EXPECT_EQ(Finger(2)->position(), Area(1, first)->position());
    EXPECT_TRUE(Marked(first));

    // Step 3: the tap on that object hides the finger and shows the pinch hand.
    Find(first);
    e.step(1.0f / 60);
    EXPECT_FALSE(Finger(1)->activeSelf());
    EXPECT_TRUE(gm->IsPanelShow);
    EXPECT_TRUE(Hand(1)->activeSelf());
    EXPECT_TRUE(Hand(2)->activeSelf());
    EXPECT_FALSE(rec().isfingertap);
    EXPECT_TRUE(rec().isObject);
    const int second = gm->HintIndex;  // the pinch hand's object
    EXPECT_NE(second, first);
    EXPECT_EQ(Hand(1)->position(), Area(0, second)->position());

    // Step 4: a zoom lifts the hold and brings the finger to that object.
    UpperView()->SetZoom(2, 0);
    e.step(1.0f / 60);
    EXPECT_FALSE(gm->IsPanelShow);
    EXPECT_TRUE(rec().isZoom);
    EXPECT_FALSE(Hand(1)->activeSelf());
    EXPECT_TRUE(Finger(1)->activeSelf());
    EXPECT_EQ(Finger(1)->position(), Area(0, second)->position());

    // Step 5: the tap on it holds the round and shows the hint introduction 0.3 s later.
    gpm->HintBtn->interactable = false;
    Find(second);
    EXPECT_TRUE(gm->IsPanelShow);
    EXPECT_TRUE(gpm->HintBtn->interactable);
    EXPECT_TRUE(rec().isfingertap);
    e.advance(0.25);
    EXPECT_FALSE(boarding->InfoHint->activeSelf());
    e.advance(0.1);
    EXPECT_TRUE(boarding->InfoHint->activeSelf());
    EXPECT_FALSE(Finger(1)->activeSelf());

    // Step 6: the hint button closes the introduction; the hint is free.
    ASSERT_TRUE(gpm->HintBtn->click());
    EXPECT_TRUE(rec().isHint);
    EXPECT_FALSE(gm->IsPanelShow);
    EXPECT_EQ(GameManager::TotalHint(), 0);
    EXPECT_EQ(GameManager::TotalCoin(), 0);
    EXPECT_FALSE(store->ShopPopup->activeSelf());
    EXPECT_TRUE(gpm->HintobjYouHave->activeSelf());
    e.step(1.0f / 60);
    EXPECT_FALSE(boarding->InfoHint->activeSelf());
    EXPECT_FALSE(OpponentRuns());

    // Step 7: the next find shows the find-on-your-own panel 1 s later.
    Find(gm->HintIndex);
    e.advance(0.95);
    EXPECT_FALSE(boarding->FindOwnWay->activeSelf());
    e.advance(0.1);
    EXPECT_TRUE(boarding->FindOwnWay->activeSelf());
    EXPECT_TRUE(gpm->HintBtn->interactable);
    EXPECT_FALSE(OpponentRuns());

    // Step 8: the panel's button completes the tutorial and starts the opponent.
    engine::LogCapture log;
    boarding->OnFindByOwnClick();
    EXPECT_FALSE(boarding->FindOwnWay->activeSelf());
    EXPECT_TRUE(rec().isFindbyown);
    EXPECT_TRUE(rec().IfInfoComplete);
    EXPECT_FALSE(gm->IsPanelShow);
    EXPECT_TRUE(log.contains("AiFind started from level 1 toutorial"));
    EXPECT_TRUE(OpponentRuns());
    // The record on the device says the same.
    auto stored = engine::fromJsonText<BoardingData>(BoardingSystem::boardingDataString());
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, rec());
}

TEST_F(FirstLevelTutorial, TheFirstLevelCannotBePausedBeforeTheTutorialEnds) {
    BeginLevelZero();
    e.advance(0.6);
    pauseScreen->pause();
    EXPECT_FALSE(pauseScreen->PauseScreenPanel->activeSelf());
    EXPECT_TRUE(gm->isDirection.empty());
}

TEST_F(FirstLevelTutorial, RestartingBeforeTheEndStartsAgainFromStepOne) {
    BeginLevelZero();
    e.advance(0.6);
    Find(gm->HintIndex);
    ASSERT_TRUE(rec().isObject);
    BeginLevelZero();
    EXPECT_FALSE(rec().isObject);
    EXPECT_FALSE(rec().isfingertap);
    e.advance(0.6);
    EXPECT_TRUE(rec().isfingertap);
    EXPECT_TRUE(Finger(1)->activeSelf());
}

TEST_F(FirstLevelTutorial, AFirstPlayPastLevelZeroMarksTheTutorialDone) {
    gm->LevelReached(5);
    gpm->id = 5;
    gpm->OnPlay();
    EXPECT_TRUE(rec().isObject);
    EXPECT_TRUE(rec().IfInfoComplete);
    EXPECT_TRUE(rec().isFindbyown);
    EXPECT_FALSE(rec().IsLockTimer);
}

}  // namespace
