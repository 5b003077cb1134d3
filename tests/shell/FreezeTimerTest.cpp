// The opponent's freeze countdown over the scene the installers build.
#include <gtest/gtest.h>

#include <string>

#include "game/play/AiModeManager.h"
#include "game/play/GameManager.h"
#include "game/shell/effects/VFX_FreezeTimer.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"
#include "tests/shell/ShellScene.h"

namespace {

// Plays the freeze countdown on the engine clock and checks the label, the fill bar and the flag
// that holds the opponent. Setup builds the scene, runs a frame, then marks play as running with
// no panel shown, since the countdown moves only in that state. Each test sets the freeze flag and
// enables the display, which starts the count; TimerActive starts it afresh.
class FreezeTimer : public shelltest::ShellScene {
protected:
    void SetUp() override {
        ShellScene::SetUp();
        buildScene({});
        ai = AiModeManager::Instance;
        gm = GameManager::Instance;
        ASSERT_TRUE(ai && gm && ai->freeTimer && ai->freezeTimerForAi);
        freeze = ai->freeTimer.get();
        e.step(1.0f / 60);
        gm->IsGamplay = true;
        gm->IsPanelShow = false;
        // The round's screen is up: the display sits on it.
        for (auto* p = ai->freezeTimerForAi->parent(); p; p = p->parent()) p->SetActive(true);
    }
    std::string label() const { return freeze->winStreakTimerText->text; }

    AiModeManager* ai = nullptr;
    GameManager* gm = nullptr;
    VFX_FreezeTimer* freeze = nullptr;
};

TEST_F(FreezeTimer, CountsWholeSecondsDownInPlayAndStandsStillUnderAPanel) {
    ai->isUseTimerBoosterFreezAi = true;
    freeze->_effectDuration = 20;
    ai->freezeTimerForAi->SetActive(true);
    EXPECT_EQ(label(), "20");
    e.advance(0.5);
    // The label drops the fraction: 19.5 s left reads 19. The 30 s under the panel count for
    // nothing, so after 18.4 more there are 1.1 s left, label 1 and fill 1.1 / 20. The final 1.2 s
    // pass the end.
    EXPECT_EQ(label(), "19");
    gm->IsPanelShow = true;  // the pause screen
    e.advance(30);
    EXPECT_EQ(label(), "19");
    EXPECT_TRUE(ai->isUseTimerBoosterFreezAi);
    gm->IsPanelShow = false;
    e.advance(18.4);
    EXPECT_EQ(label(), "1");
    EXPECT_NEAR(freeze->fillTimer->fillAmount(), 1.1f / 20, 0.01f);
    e.advance(1.2);
    EXPECT_FALSE(ai->isUseTimerBoosterFreezAi);
    EXPECT_FALSE(ai->freezeTimerForAi->activeSelf());
}

// Enabling the display and starting it each start the countdown: one runs,
// and the freeze ends once.
TEST_F(FreezeTimer, AFreezeEndsOnceAfterItsSecondsOfPlay) {
    engine::LogCapture log;
    ai->isUseTimerBoosterFreezAi = true;
    ai->freezeTimerForAi->SetActive(true);
    freeze->_effectDuration = 10;
    freeze->TimerActive();
    e.advance(9.9);
    EXPECT_TRUE(ai->isUseTimerBoosterFreezAi);
    e.advance(0.2);
    EXPECT_FALSE(ai->isUseTimerBoosterFreezAi);
    EXPECT_FALSE(ai->freezeTimerForAi->activeSelf());
    int ends = 0;
    for (auto& l : log.lines()) ends += l.find("time to Restart Ai:") != std::string::npos;
    EXPECT_EQ(ends, 1);
    // A new start restarts the count.
    ai->freezeTimerForAi->SetActive(true);
    // Five seconds, a restart and eight more make 13 s since enabling, past the ten of the first
    // count. The display is still up, so the restart replaced that count.
    e.advance(5);
    freeze->TimerActive();
    e.advance(8);
    EXPECT_TRUE(ai->freezeTimerForAi->activeSelf());
    e.advance(2.1);
    EXPECT_FALSE(ai->freezeTimerForAi->activeSelf());
}

}  // namespace
