// The program's reward manager sends its coins and stars through the fly-ins.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "game/shell/UiManager.h"
#include "game/shell/effects/VFXManager.h"
#include "game/shell/effects/VFX_CoinSpawner.h"
#include "game/shell/effects/VFX_RewardsAttractor.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"
#include "tests/app/GameFixture.h"

namespace {

using FlyIns = apptest::GameTest;

TEST_F(FlyIns, ACoinGrantFliesItsCoinsIntoTheCoinCounter) {
    auto* vfx = VFXManager::Instance;
    auto* ui = UiManager::Instance;
    ASSERT_TRUE(vfx && ui && ui->CoinTxt && vfx->coinParticleGameWin);
    auto* fly = vfx->coinParticleGameWin->GetComponent<VFX_RewardsAttractor>();
    ASSERT_TRUE(fly);
    EXPECT_EQ(fly->endTarget.get(), ui->CoinTxt->gameObject());
    vfx->PlayCoinParticle(30);
    EXPECT_TRUE(vfx->coinParticleGameWin->activeSelf());
    frames(0.1);
    EXPECT_FALSE(fly->isDone());
    frames(fly->attractDelay + 2.0);
    ASSERT_TRUE(fly->burstFX) << "the counter gets its arrival burst";
    EXPECT_EQ(fly->burstFX->gameObject()->parent(), ui->CoinTxt->gameObject());
    EXPECT_EQ(fly->burstFX->playCount(), fly->MaxParticles);
    frames(1.5);
    EXPECT_FALSE(vfx->coinParticleGameWin->activeSelf());
}

TEST_F(FlyIns, TheLevelEndStarsOpenTheStarBoxAndTheTouchCoinsFly) {
    auto* vfx = VFXManager::Instance;
    ASSERT_TRUE(vfx && vfx->starParticle && vfx->coinParticleGameplAy);
    vfx->PlayStarParticle(3);
    auto* box = vfx->starParticle->GetComponent<VFX_StarBoxSpawner>();
    ASSERT_TRUE(box && box->RewardVFX && box->BoxAnim);
    EXPECT_EQ(box->RewardVFX->MaxParticles, 3);
    EXPECT_TRUE(box->RewardVFX->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(box->reward->shape.radius, 2.0f);
    EXPECT_TRUE(box->BoxAnim->GetBool("Toggle"));
    frames(2.5);
    EXPECT_FALSE(box->BoxAnim->GetBool("Toggle"));

    engine::GameObject* from = game->engine().scene().CreateObject("TouchPoint");
    from->setPosition({300, 500, 0});
    vfx->PlayCoinGameplay(4, from);
    auto copies = game->engine().scene().FindObjectsOfType<VFXCoinGamePlayAttacker>(true);
    VFXCoinGamePlayAttacker* copy = nullptr;
    for (auto* c : copies)
        if (c->gameObject() != vfx->coinParticleGameplAy.get()) copy = c;
    ASSERT_TRUE(copy) << "a copy of the template carries the burst";
    EXPECT_EQ(copy->MaxParticles, 4);
    EXPECT_EQ(copy->gameObject()->position(), from->position());
    EXPECT_EQ(copy->ps->main.maxParticles, 3);
    engine::Handle<VFXCoinGamePlayAttacker> h(copy);
    ASSERT_TRUE(copy->burstFX);
    engine::Handle<engine::ParticleSystem> burst = copy->burstFX;
    frames(3.5);
    EXPECT_FALSE(h) << "the copy goes after 3 s";
    EXPECT_FALSE(burst) << "and its burst under the counter with it";
}

}  // namespace
