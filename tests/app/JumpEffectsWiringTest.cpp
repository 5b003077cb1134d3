// The program wires the round's jump effects: the streak timer's picture by
// its seconds, and the free clue's target.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "game/play/AiModeManager.h"
#include "game/play/GamePlayManager.h"
#include "game/shell/effects/VFXU_TimerJump.h"
#include "platform/engine/Scene.h"
#include "tests/app/GameFixture.h"

namespace {

using JumpEffects = apptest::GameTest;

TEST_F(JumpEffects, StreakTimerShowsThePictureOfItsSeconds) {
    auto* ai = AiModeManager::Instance;
    // A missing manager or jump object ends the test here, before the lines below go through the
    // pointers.
    ASSERT_TRUE(ai && ai->jumpTimerObj);
    auto* jump = ai->jumpTimerObj->GetComponent<VFXU_TimerJump>();
    ASSERT_TRUE(jump && jump->timerParticle && jump->isTimer);
    const struct {
        int seconds;
        std::shared_ptr<engine::Material> picture;
    } cases[] = {{10, ai->matTimer10}, {20, ai->matTimer20}, {30, ai->matTimer30}};
    // The three cases share one jump object, so the second and third passes also show that a new
    // picture replaces the one left by the pass before.
    for (const auto& c : cases) {
        ai->opponentNeighbours.ShowStreakFreezeJump(c.seconds);
        // This compares which Material is held, so an equal-looking copy would fail; on failure
        // the seconds tell which case it was.
        EXPECT_EQ(jump->timerParticle->material, c.picture) << c.seconds;
    }
}

TEST_F(JumpEffects, FreeClueJumpsOntoTheItemGiven) {
    auto* ai = AiModeManager::Instance;
    ASSERT_TRUE(ai && ai->jumpHintObj);
    auto* gpm = ai->jumpHintObj->scene().FindObjectOfType<GamePlayManager>(true);
    ASSERT_TRUE(gpm);
    auto* jump = ai->jumpHintObj->GetComponent<VFXU_TimerJump>();
    ASSERT_TRUE(jump && !jump->isTimer);
    // The item is new to the scene, so endTarget can match it only if the ShowHintJump call set
    // it.
    engine::GameObject* item = ai->jumpHintObj->scene().CreateObject("item");
    gpm->boosterNeighbours.ShowHintJump(item);
    EXPECT_EQ(jump->endTarget.get(), item);
}

}  // namespace
