// The small widgets and effect utilities on the program's screens: each on
// the object it animates, times out or filters, and doing it there.
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "game/play/AiModeManager.h"
#include "game/play/GameManager.h"
#include "game/shell/UiManager.h"
#include "game/shell/effects/VFXManager.h"
#include "game/shell/effects/VFX_CrownStreakManager.h"
#include "game/shell/effects/VFX_GradientMask.h"
#include "game/shell/effects/VFX_ShingEffect.h"
#include "game/shell/effects/VFX_SubEmitter.h"
#include "game/shell/widgets/IgnoreUiRaycastWhenInactive.h"
#include "game/shell/widgets/Rotate.h"
#include "game/shell/widgets/Scale.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"
#include "tests/app/GameFixture.h"

namespace {

using Widgets = apptest::GameTest;

// A coin grant: the "+N" pops in, the coins turn as they fly, and the coin
// counter sparkles from the first arrival until the fly-in ends.
TEST_F(Widgets, ACoinGrantsAmountPopsInItsCoinsTurnAndTheCounterSparkles) {
    auto* vfx = VFXManager::Instance;
    auto* ui = UiManager::Instance;
    ASSERT_TRUE(vfx && ui && ui->CoinTxt && vfx->coinParticleGameWin);
    engine::GameObject* fly = vfx->coinParticleGameWin.get();
    auto* sub = fly->GetComponent<VFX_SubEmitter>();
    ASSERT_TRUE(sub && sub->_subFX);
    engine::GameObject* sparkle = sub->_subFX->gameObject();
    EXPECT_EQ(sparkle->parent(), ui->CoinTxt->gameObject());
    EXPECT_FALSE(sparkle->activeSelf());

    double elapsed = 0;
    auto wait = [&](double seconds) {
        frames(seconds);
        elapsed += seconds;
    };
    vfx->PlayCoinParticle(30);
    wait(1.0 / 60);
    engine::GameObject* amount = game->engine().scene().Find("coinText(Clone)");
    ASSERT_NE(amount, nullptr);
    ASSERT_NE(amount->GetComponent<Scale>(), nullptr);
    auto* fade = amount->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(fade, nullptr);
    EXPECT_LT(fade->alpha, 1);
    EXPECT_LT(amount->transform.localScale.x, 1);
    wait(0.3);
    EXPECT_FLOAT_EQ(fade->alpha, 1);
    EXPECT_NEAR(amount->transform.localScale.x, 1, 1e-3);

    // The coins are on their way: each turns about its upright axis.
    wait(0.3);
    std::vector<std::pair<engine::GameObject*, float>> coins;
    for (auto* c : fly->children())
        if (c->activeSelf() && c->GetComponent<Rotate>()) coins.emplace_back(c, c->transform.localRotationY);
    ASSERT_GE(coins.size(), 3u);
    wait(0.1);
    for (auto [coin, before] : coins)
        if (coin->activeSelf()) {
            EXPECT_NEAR(coin->transform.localRotationY - before, 10, 1);
        }

    EXPECT_FALSE(sparkle->activeSelf()) << "before the first coin arrives";
    wait(sub->_emitDelay - elapsed + 0.1);
    EXPECT_TRUE(sparkle->activeSelf());
    EXPECT_EQ(sub->_subFX->playCount(), 1);
    wait(2.5);
    EXPECT_FALSE(fly->activeSelf());
    EXPECT_FALSE(sparkle->activeSelf()) << "the sparkle goes with the fly-in";
}

// The crown of a win streak shines once, a moment after it first shows.
TEST_F(Widgets, TheStreakCrownShinesOnceWhenItShows) {
    auto* crown = VFX_CrownStreakManager::Instance;
    ASSERT_TRUE(crown && crown->shingFX && GameManager::Instance);
    auto* shine = crown->shingFX->GetComponent<VFX_ShingEffect>();
    auto* sweep = crown->shingFX->GetComponent<engine::Animation>();
    auto* glint = crown->shingFX->GetComponent<engine::Image>();
    ASSERT_TRUE(shine && sweep && glint);
    GameManager::Instance->consicutiveWinInt(2);
    crown->UpdateStreak();
    ASSERT_TRUE(crown->shingFX->activeInHierarchy());
    frames(shine->maxRandomDuration + 0.1);
    EXPECT_EQ(sweep->playCount(), 1);
    EXPECT_FLOAT_EQ(glint->color.a, shine->shingAlpha);
    frames(3);
    EXPECT_EQ(sweep->playCount(), 1) << "once";
}

// The butterfly takes a touch only while it is out flying.
TEST_F(Widgets, TheButterflyTakesATouchOnlyWhileItFlies) {
    engine::GameObject* butterfly = game->engine().scene().FindIncludingInactive("Butterfly");
    ASSERT_NE(butterfly, nullptr);
    ASSERT_NE(butterfly->GetComponent<IgnoreUiRaycastWhenInactive>(), nullptr);
    ASSERT_TRUE(butterfly->parent()->activeInHierarchy());
    const engine::Vector2 at = butterfly->position().xy();
    butterfly->SetActive(false);
    EXPECT_FALSE(engine::RaycastAccepts(*butterfly, at));
    butterfly->SetActive(true);
    EXPECT_TRUE(engine::RaycastAccepts(*butterfly, at));
}

// A night level: the circle of light over each dark picture keeps its soft edge.
TEST(NightRound, TheLightCircleKeepsItsSoftEdgeWhileTheNightShows) {
    apptest::TempDir dir;
    auto game = apptest::returningPlayer(dir.path, 20);  // level 21 is a night level
    Autoplay bot(game->engine(), 1, std::cout);
    engine::GameObject* night = nullptr;
    for (int i = 0; i < 60 * 120 && !night; ++i) {
        apptest::fastFrames(*game, 1.0 / 60);
        bot.tick();
        if (auto* ai = AiModeManager::Instance)
            for (auto& n : ai->NightModeObject)
                if (n && n->activeInHierarchy()) night = n.get();
    }
    ASSERT_NE(night, nullptr) << "the round shows its night";
    apptest::fastFrames(*game, 1.0 / 60);
    engine::GameObject* circle = night->Find("LightCircle");
    ASSERT_NE(circle, nullptr);
    auto* mask = circle->GetComponent<VFX_GradientMask>();
    auto* image = circle->GetComponent<engine::Image>();
    ASSERT_TRUE(mask && image && image->material);
    EXPECT_FLOAT_EQ(image->material->GetFloat("_Edges", -1), mask->CutOff);
    game.reset();
}

}  // namespace
