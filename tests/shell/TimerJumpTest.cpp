// The round's jump effects over the scene the installers build: the
// win-streak timer onto the opponent's freeze countdown, the free clue onto
// its item.
#include <gtest/gtest.h>

#include <string>

#include "game/play/AiModeManager.h"
#include "game/play/GameManager.h"
#include "game/shell/effects/VFXU_TimerJump.h"
#include "game/shell/effects/VFX_FreezeTimer.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"
#include "tests/shell/ShellScene.h"

namespace {

// Plays the jump effects in the full shell scene: a test prepares the round's state, activates an
// effect's object to start it, advances the engine by the flight time and looks at what the
// landing changed. AiModeManager ties the pieces together, holding the effect objects, the freeze
// countdown, the flag that says a freeze is in force and the clip callback. SetUp takes both
// managers from their Instance pointers, so the scene has to be built before they are read.
class TimerJump : public shelltest::ShellScene {
protected:
    void SetUp() override {
        ShellScene::SetUp();
        buildScene({});
        ai = AiModeManager::Instance;
        gm = GameManager::Instance;
        // These pointers are followed on the next lines, so a piece absent from the scene stops
        // the test here instead of crashing it.
        ASSERT_TRUE(ai && gm && ai->jumpTimerObj && ai->jumpHintObj && ai->freeTimer);
        timer = ai->jumpTimerObj->GetComponent<VFXU_TimerJump>();
        hint = ai->jumpHintObj->GetComponent<VFXU_TimerJump>();
        ASSERT_TRUE(timer && hint);
        e.step(1.0f / 60);
        // This pair describes a round in play with no panel over it. The pause test later raises
        // IsPanelShow to hold the countdown still.
        gm->IsGamplay = true;
        gm->IsPanelShow = false;
        // An object under an inactive parent does not become active in the scene, so the effect
        // would not start. The whole chain above it is switched on, while the object itself is
        // left for the tests.
        for (auto* p = ai->jumpTimerObj->parent(); p; p = p->parent()) p->SetActive(true);
        // Replaces the clip with a counter, so a test can tell one play from none or several.
        ai->opponentNeighbours.PlayTimerFreezeClip = [this] { ++clips; };
    }
    // Seconds from enabling to the landing.
    double flight(const VFXU_TimerJump* j) const { return j->attractDelay + j->jumpSpeed; }

    AiModeManager* ai = nullptr;
    GameManager* gm = nullptr;
    VFXU_TimerJump* timer = nullptr;
    VFXU_TimerJump* hint = nullptr;
    int clips = 0;
};

class StreakTimerJump : public TimerJump, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(StreakTimerJump, LandsOnTheOpponentAndFreezesItForTheStreaksSeconds) {
    const auto [streak, seconds] = GetParam();
    gm->consicutiveWinInt(streak);
    // Set by hand to stand for a booster in use; the end of the countdown is expected to clear it.
    ai->isUseTimerBoosterFreezAi = true;
    ai->freezeTimerForAi->SetActive(false);
    ai->jumpTimerObj->SetActive(true);
    engine::GameObject* picture = ai->jumpTimerObj->GetChild(0);
    EXPECT_TRUE(picture->activeSelf());
    // Stops 0.1 s short of the landing; the 0.2 s step after it ends 0.1 s past, so the landing is
    // pinned between the two.
    e.advance(flight(timer) - 0.1);
    EXPECT_FALSE(ai->freezeTimerForAi->activeSelf()) << "nothing before the landing";
    e.advance(0.2);
    EXPECT_TRUE(ai->freezeTimerForAi->activeSelf());
    EXPECT_FALSE(picture->activeSelf());
    // The freeze display has to lie over the opponent, so its width and horizontal position are
    // compared with the opponent's own.
    EXPECT_EQ(ai->freezeTimerForAi->transform.sizeDelta.x, ai->opponentMainObject->transform.sizeDelta.x);
    EXPECT_EQ(ai->freezeTimerForAi->transform.anchoredPosition().x,
              ai->opponentMainObject->transform.anchoredPosition().x);
    EXPECT_FLOAT_EQ(ai->freeTimer->_effectDuration, static_cast<float>(seconds));
    EXPECT_TRUE(ai->freeTimer->counting());
    EXPECT_EQ(clips, 1);
    e.advance(1.0);
    EXPECT_FALSE(ai->jumpTimerObj->activeSelf()) << "the effect goes off once played";
    // One countdown: the freeze lasts its seconds of play from the landing.
    e.advance(seconds - 1.3);
    // Since the landing 0.1 + 1.0 + (seconds - 1.3) has passed, which is 0.2 s short of the end:
    // 9.8 s of 10 for a streak of 1. The next 0.3 s goes 0.1 s beyond it.
    EXPECT_TRUE(ai->isUseTimerBoosterFreezAi);
    e.advance(0.3);
    EXPECT_FALSE(ai->isUseTimerBoosterFreezAi);
}

// Ten seconds for each win up to 30: a streak of 7 gives the same 30 as a streak of 3.
INSTANTIATE_TEST_SUITE_P(Streaks, StreakTimerJump,
                         ::testing::Values(std::pair{1, 10}, std::pair{2, 20}, std::pair{3, 30}, std::pair{7, 30}));

TEST_F(TimerJump, StreakTwoShowsTwentyFirstAndStandsStillUnderThePausePanel) {
    gm->consicutiveWinInt(2);
    ai->isUseTimerBoosterFreezAi = true;
    ai->jumpTimerObj->SetActive(true);
    // Waiting for the landing itself, not for a fixed time, catches the text while it still reads
    // the full 20.
    ASSERT_TRUE(e.advanceUntil([this] { return ai->freezeTimerForAi->activeSelf(); }, flight(timer) + 0.1));
    EXPECT_EQ(ai->freeTimer->winStreakTimerText->text, "20");
    // With about 19.5 s left the text already reads 19, so a part of a second is not rounded up.
    e.advance(0.5);
    EXPECT_EQ(ai->freeTimer->winStreakTimerText->text, "19");
    gm->IsPanelShow = true;
    // Sixty seconds is three times the whole freeze, so a countdown that ran on under the panel
    // would have ended and cleared the flag.
    e.advance(60);
    EXPECT_EQ(ai->freeTimer->winStreakTimerText->text, "19");
    EXPECT_TRUE(ai->isUseTimerBoosterFreezAi);
}

TEST_F(TimerJump, HintJumpLandsOnItsTargetWithOneBurstThere) {
    engine::GameObject* item = e.scene().CreateObject("item", ai->jumpHintObj->parent());
    item->setPosition({700, 400, 0});
    // Starting from scale 2 makes the final scale of 1 a visible result of the punch and not just
    // the value the item began with.
    item->transform.localScale = {2, 2, 2};
    // The second round shows that the effect can be started again and that its burst is reused:
    // the play count goes from 1 to 2 on one particle system.
    for (int round = 0; round < 2; ++round) {
        hint->endTarget = item;
        ai->jumpHintObj->SetActive(true);
        e.advance(flight(hint) + 0.05);
        EXPECT_FALSE(ai->jumpHintObj->GetChild(0)->activeSelf());
        ASSERT_TRUE(hint->burstFX);
        EXPECT_EQ(hint->burstFX->gameObject()->parent(), item);
        EXPECT_EQ(hint->burstFX->playCount(), round + 1);
        e.advance(1.0);
        EXPECT_FLOAT_EQ(item->transform.localScale.x, 1.0f) << "the punch settles at scale 1";
        EXPECT_FALSE(ai->jumpHintObj->activeSelf());
    }
    EXPECT_EQ(item->GetComponentsInChildren<engine::ParticleSystem>(true).size(), 1u) << "the burst is made once";
    EXPECT_FALSE(ai->freezeTimerForAi->activeSelf()) << "the clue's jump freezes nothing";
    EXPECT_EQ(clips, 0);
}

TEST_F(TimerJump, NoTargetIsLoggedAndTheEffectGoesOff) {
    // The capture has to exist before the effect is enabled, or the message could be written
    // before anyone listens.
    engine::LogCapture log;
    hint->endTarget = nullptr;
    ai->jumpHintObj->SetActive(true);
    e.advance(0.1);
    EXPECT_FALSE(ai->jumpHintObj->activeSelf());
    EXPECT_TRUE(log.contains("nothing jumps"));
}

}  // namespace
