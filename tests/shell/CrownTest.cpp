// The win-streak crown on the home level button over the scene the installers build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/GameManager.h"
#include "game/shell/UiManager.h"
#include "game/shell/effects/VFX_CrownStreakManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"
#include "platform/engine/UI.h"
#include "tests/shell/ShellScene.h"

namespace {

// Checks how the number of wins in a row becomes a crown picture, sparkles and the automatic hint.
// A test stores the streak in the game manager and then asks for an update, either through the UI
// manager, whose crown hook the scene fills, or directly on the crown manager. The results are
// read from the crown's objects and from the hint flag on the UI manager. A new streak shows only
// after such an update.
class Crown : public shelltest::ShellScene {
protected:
    void SetUp() override {
        ShellScene::SetUp();
        buildScene({});
        crown = VFX_CrownStreakManager::Instance;
        ui = UiManager::Instance;
        gm = GameManager::Instance;
        ASSERT_TRUE(crown && ui && gm);
        ASSERT_TRUE(ui->crownUpdateStreak) << "the level end's crown hook is filled";
        e.step(1.0f / 60);
    }
    // Gives the playing state in list order, so one comparison checks the whole pattern and the
    // number of sparkles.
    std::vector<bool> sparkling() const {
        std::vector<bool> on;
        for (auto& s : crown->streakVFX) on.push_back(s->isPlaying());
        return on;
    }

    VFX_CrownStreakManager* crown = nullptr;
    UiManager* ui = nullptr;
    GameManager* gm = nullptr;
};

TEST_F(Crown, EachStreakShowsItsCrownSparklesAndClue) {
    struct Case {
        int streak;
        bool shown;
        int sprite;  // index in crownStreak, -1: none shown
        std::vector<bool> sparkles;
        bool autoHint;
    } cases[] = {
        {0, false, -1, {false, false, false}, false},
        {1, true, 0, {false, false, false}, false},
        {2, true, 1, {true, true, false}, false},
        {3, true, 2, {true, true, true}, true},
        {5, true, 2, {true, true, true}, true},
        {0, false, -1, {false, false, false}, false},
    };
    // The cases run in order on one scene. A streak of 5 keeps the third picture, index 2, and the
    // closing 0 shows that the crown, the sparkles and the hint are all taken back.
    for (auto& c : cases) {
        SCOPED_TRACE("streak " + std::to_string(c.streak));
        gm->consicutiveWinInt(c.streak);
        ui->CrownUpdate(false);
        EXPECT_EQ(crown->crown->activeSelf(), c.shown);
        EXPECT_EQ(crown->shingFX->activeSelf(), c.shown);
        // -1 stands for no picture and must not be used as an index.
        if (c.sprite >= 0) {
            EXPECT_EQ(crown->crownImg->sprite, crown->crownStreak[static_cast<std::size_t>(c.sprite)]);
        }
        EXPECT_EQ(sparkling(), c.sparkles);
        EXPECT_EQ(ui->isAutoHintEnable, c.autoHint);
    }
}

TEST_F(Crown, TheLevelButtonPunchesFromTheSecondUpdateOfAPlayerWhoLoggedIn) {
    engine::GameObject* button = crown->button.get();
    ASSERT_TRUE(button);
    // Both counters are zeroed because they may have moved while the scene was built; the check
    // for 2 at the end depends on it.
    crown->maxStart = 0;
    crown->startInt = 0;
    crown->UpdateStreak();
    // The punch is looked up by the crown manager as its owner, not by the button it moves.
    EXPECT_FALSE(engine::tween::isTweening(crown)) << "the first update never punches";
    crown->UpdateStreak();
    EXPECT_TRUE(engine::tween::isTweening(crown));
    EXPECT_TRUE(crown->buttonFX->gameObject()->activeSelf());
    // Long enough for the punch to end, hide its effect and bring the button back to its normal
    // scale.
    e.advance(0.6);
    EXPECT_FALSE(crown->buttonFX->gameObject()->activeSelf());
    EXPECT_NEAR(button->transform.localScale.y, 1, 1e-3);
    EXPECT_EQ(crown->startInt, 2);
}

TEST_F(Crown, AMissingCrownPictureOrSparkleIsSkipped) {
    // A streak of 3 wants the picture at index 2 and all three sparkles, but each list now has one
    // entry. The crown and the hint must still come on.
    crown->crownStreak.resize(1);
    crown->streakVFX.resize(1);
    engine::LogCapture log;
    gm->consicutiveWinInt(3);
    crown->UpdateStreak();
    EXPECT_TRUE(crown->crown->activeSelf());
    EXPECT_TRUE(ui->isAutoHintEnable);
    EXPECT_TRUE(log.contains("no crown picture for a streak of 3")) << log.all();
}

}  // namespace
