// In the program the timer booster holds the opponent's finds for its 30 s
// of play; then the opponent's wait goes on with what was left of it.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "game/play/AiModeManager.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/WinGameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "tests/app/GameFixture.h"

namespace {

using TimerFreeze = apptest::GameTest;

TEST_F(TimerFreeze, TheOpponentFindsNothingForThirtySecondsOfPlayThenGoesOn) {
    engine::Scene& scene = game->engine().scene();
    auto* ai = scene.FindObjectOfType<AiModeManager>(true);
    auto* gm = scene.FindObjectOfType<GameManager>(true);
    ASSERT_TRUE(ai && gm);
    if (auto* win = WinGameManager::Instance) win->isAiStop = false;
    gm->IsGamplay = true;
    gm->IsPanelShow = false;
    if (ai->freezeTimerForAi)
        for (auto* p = ai->freezeTimerForAi->parent(); p; p = p->parent()) p->SetActive(true);
    ai->aiFindObjectList1 = {0, 1, 2};
    ai->aiFindObjectList2 = {0, 1, 2};
    ai->noOfFindObject = 10;
    ai->FindByAi = 0;
    ai->isAiWinGame = false;
    ai->timeToFindAi = 12;
    ai->StartDelayPanelHideCorutine();  // the opponent's next find is 12 s away
    frames(4);
    ai->TimerBoosterToFreezAi(GamePlayManager::kTimerFreezeSeconds);
    frames(GamePlayManager::kTimerFreezeSeconds - 0.5);
    EXPECT_TRUE(ai->isUseTimerBoosterFreezAi);
    EXPECT_EQ(ai->FindByAi, 0) << "nothing found while frozen";
    // The freeze ends; the 8 s left of the wait run from there.
    frames(1.0);
    EXPECT_FALSE(ai->isUseTimerBoosterFreezAi);
    frames(6.0);
    EXPECT_EQ(ai->FindByAi, 0);
    frames(3.0);
    EXPECT_EQ(ai->FindByAi, 1) << "the opponent goes on after the freeze";
}

}  // namespace
