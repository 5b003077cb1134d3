// The program's reward manager sends its coins and stars through the fly-ins.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/Game.h"
#include "game/common/SceneKit.h"
#include "game/shell/UiManager.h"
#include "game/shell/effects/VFXManager.h"
#include "game/shell/effects/VFX_CoinSpawner.h"
#include "game/shell/effects/VFX_RewardsAttractor.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"
#include "tests/app/GameFixture.h"

namespace {

using FlyIns = apptest::GameTest;

// Follows one grant from the manager to the counter: PlayCoinParticle switches the effect object
// on, its attractor flies the sprites to the coin text, and a burst there marks the arrivals.
TEST_F(FlyIns, ACoinGrantFliesItsCoinsIntoTheCoinCounter) {
    auto* vfx = VFXManager::Instance;
    auto* ui = UiManager::Instance;
    ASSERT_TRUE(vfx && ui && ui->CoinTxt && vfx->coinParticleGameWin);
    auto* fly = vfx->coinParticleGameWin->GetComponent<VFX_RewardsAttractor>();
    ASSERT_TRUE(fly);
    // The target is already wired before any grant is made.
    EXPECT_EQ(fly->endTarget.get(), ui->CoinTxt->gameObject());
    vfx->PlayCoinParticle(30);
    EXPECT_TRUE(vfx->coinParticleGameWin->activeSelf());
    frames(0.1);
    EXPECT_FALSE(fly->isDone());
    // The wait is built from the attractor's own delay, so a changed delay does not break the
    // test; the 2 s cover the flight.
    frames(fly->attractDelay + 2.0);
    ASSERT_TRUE(fly->burstFX) << "the counter gets its arrival burst";
    EXPECT_EQ(fly->burstFX->gameObject()->parent(), ui->CoinTxt->gameObject());
    // The burst plays once for each sprite, so its play count equals MaxParticles when none is
    // lost.
    EXPECT_EQ(fly->burstFX->playCount(), fly->MaxParticles);
    frames(1.5);
    EXPECT_FALSE(vfx->coinParticleGameWin->activeSelf());
}

// Two effects in one scene: the star box, which is switched on in place, and the touch coins,
// which fly from a copy of their template.
TEST_F(FlyIns, TheLevelEndStarsOpenTheStarBoxAndTheTouchCoinsFly) {
    auto* vfx = VFXManager::Instance;
    ASSERT_TRUE(vfx && vfx->starParticle && vfx->coinParticleGameplAy);
    vfx->PlayStarParticle(3);
    auto* box = vfx->starParticle->GetComponent<VFX_StarBoxSpawner>();
    ASSERT_TRUE(box && box->RewardVFX && box->BoxAnim);
    // The star count passed to PlayStarParticle arrives as the fly-in's particle limit.
    EXPECT_EQ(box->RewardVFX->MaxParticles, 3);
    EXPECT_TRUE(box->RewardVFX->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(box->reward->shape.radius, 2.0f);
    EXPECT_TRUE(box->BoxAnim->GetBool("Toggle"));
    frames(2.5);
    // The box closes by itself: Toggle is true right after the call and false within 2.5 s.
    EXPECT_FALSE(box->BoxAnim->GetBool("Toggle"));

    engine::GameObject* from = game->engine().scene().CreateObject("TouchPoint");
    // A position away from the origin shows that the copy really moves to the touch point.
    from->setPosition({300, 500, 0});
    vfx->PlayCoinGameplay(4, from);
    auto copies = game->engine().scene().FindObjectsOfType<VFXCoinGamePlayAttacker>(true);
    VFXCoinGamePlayAttacker* copy = nullptr;
    // The search includes inactive objects and so finds the template too; it has to be skipped to
    // reach the copy.
    for (auto* c : copies)
        if (c->gameObject() != vfx->coinParticleGameplAy.get()) copy = c;
    ASSERT_TRUE(copy) << "a copy of the template carries the burst";
    EXPECT_EQ(copy->MaxParticles, 4);
    EXPECT_EQ(copy->gameObject()->position(), from->position());
    // For a request of 4, MaxParticles is 4 while the particle system itself is limited to 3.
    EXPECT_EQ(copy->ps->main.maxParticles, 3);
    // Handles turn false once their object is destroyed, where the raw pointer would dangle. The
    // burst needs its own, since it hangs under the counter and not under the copy.
    engine::Handle<VFXCoinGamePlayAttacker> h(copy);
    ASSERT_TRUE(copy->burstFX);
    engine::Handle<engine::ParticleSystem> burst = copy->burstFX;
    frames(3.5);
    EXPECT_FALSE(h) << "the copy goes after 3 s";
    EXPECT_FALSE(burst) << "and its burst under the counter with it";
}

// The coin, energy and collection spawners: each on its effect object, its
// fly-in into its counter, with its "+value" label or the collected item.
TEST_F(FlyIns, EachSpawnerFliesIntoItsCounter) {
    auto* ui = UiManager::Instance;
    auto* vfx = VFXManager::Instance;
    ASSERT_TRUE(ui && vfx && ui->CoinTxt);
    auto* collection = vfx->collectionParticle ? vfx->collectionParticle->GetComponent<VFX_CollectionSpawner>() : nullptr;
    ASSERT_TRUE(VFX_CoinSpawner::Instance && VFX_EnergySpawner::Instance && collection);
    // Each spawner keeps its own Instance; a shared one would make the coin and energy cases test
    // the same object.
    ASSERT_NE(VFX_CoinSpawner::Instance, VFX_EnergySpawner::Instance);
    const engine::SpritePtr item = scenekit::solidSprite("collectedItem", {0.2f, 0.7f, 0.9f, 1}, 4);
    // The pointers are gathered before anything spawns, and the cases then run one after another
    // in the same scene. A label shows the spawned value with a plus sign, so "50" becomes "+50".
    struct Case {
        const char* what;
        VFX_RewardsAttractor* fly;
        engine::GameObject* counter;
        std::function<void()> spawn;
        engine::Text* label;  // the "+value" it shows, if any
        const char* shows;
        double flight;        // seconds until the last sprite arrives, and a little
    } cases[] = {
        {"coins", VFX_CoinSpawner::Instance->Coins(), ui->CoinTxt->gameObject(), [] { VFX_CoinSpawner::Instance->SpawnCoins("50"); },
         VFX_CoinSpawner::Instance->RewardValue.get(), "+50", 4},
        {"energy", VFX_EnergySpawner::Instance->Coins(), game->engine().scene().FindIncludingInactive("MS_totalLife"),
         [] { VFX_EnergySpawner::Instance->SpawnCoins("3"); }, VFX_EnergySpawner::Instance->RewardValue.get(), "+3", 3},
        {"a collected item", collection->RewardVFX.get(), game->engine().scene().FindIncludingInactive("StoryBtn"),
         [&] { collection->SpawnStars(item); }, nullptr, "", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.fly && c.counter);
        EXPECT_EQ(c.fly->endTarget.get(), c.counter);
        EXPECT_FALSE(c.fly->gameObject()->activeSelf()) << "nothing flies before a spawn";
        c.spawn();
        EXPECT_TRUE(c.fly->gameObject()->activeSelf());
        if (c.label) {
            EXPECT_EQ(c.label->text, c.shows);
            EXPECT_TRUE(c.label->gameObject()->activeInHierarchy());
        }
        // For coins this is 4 s, and 1.5 s more follow below, so the label is checked 5.5 s after
        // the spawn, well past its 2 s.
        frames(c.flight);
        ASSERT_TRUE(c.fly->burstFX) << "the counter gets its arrival burst";
        EXPECT_EQ(c.fly->burstFX->gameObject()->parent(), c.counter);
        EXPECT_EQ(c.fly->burstFX->playCount(), c.fly->MaxParticles) << "every sprite arrived";
        frames(1.5);
        EXPECT_FALSE(c.fly->gameObject()->activeSelf()) << "the fly-in ends";
        if (c.label) {
            EXPECT_FALSE(c.label->gameObject()->activeInHierarchy()) << "the label went 2 s after it showed";
        }
    }
    // The collected item's picture stays set after its fly-in has ended.
    EXPECT_EQ(collection->RewardItem->sprite, item);
}

// The spawners' debug key acts only in a developer's run.
TEST(FlyInKeys, PageDownSpawnsCoinsOnlyWithTheDeveloperOption) {
    // Builds its own games because the shared fixture starts one without the developer option.
    // Each round gets a fresh folder.
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer" : "player");
        apptest::TempDir dir;
        auto game = std::make_unique<Game>(apptest::optionsFor(dir.path, 1, developer));
        game->start();
        apptest::fastFrames(*game, 1);
        // Required in both rounds, so that the player's run cannot pass merely because the spawner
        // is absent.
        ASSERT_TRUE(VFX_CoinSpawner::Instance && VFX_CoinSpawner::Instance->Coins());
        engine::Input::keyDown(engine::KeyCode::PageDown);
        apptest::fastFrames(*game, 2.0 / 60);
        EXPECT_EQ(VFX_CoinSpawner::Instance->Coins()->gameObject()->activeSelf(), developer);
        // Input is reached through static calls and not through the game, so the key is released
        // before the next round starts.
        engine::Input::keyUp(engine::KeyCode::PageDown);
        game.reset();
    }
}

}  // namespace
