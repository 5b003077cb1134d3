// The reward fly-ins and their spawners on a small scene of their own: the
// timing of the flights, the rising pitch, the emitter's clamp, sprites that
// find no particle to start from, and the star box.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/shell/Install.h"
#include "game/shell/SoundManager.h"
#include "game/shell/effects/VFX_CoinSpawner.h"
#include "game/shell/effects/VFX_RewardsAttractor.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace {

// Runs the fly-in effects through an engine stepped a sixtieth of a second at a time and judges
// them by their outward signs: which sprites are active, where they stand, how high the sound's
// pitch is and how often the arrival burst played. The fixture builds a counter to fly to and a
// burst template. Its helpers make an effect that stays off while a test fills in its fields;
// enabling it or a spawn call then starts the flight. Tests poll with stepUntil, and the pitch on
// the shared SoundManager doubles as the count of arrivals.
constexpr float kFrame = 1.0f / 60.0f;
// Three frames, 0.05 s. A condition is seen at the frame after it comes true, and a sequence of
// waits can lose a frame at each hand-over, so the times are compared with this margin.
constexpr double kSlack = 3 * kFrame;
constexpr float kLifetime = 0.5f;

float distance(engine::Vector3 a, engine::Vector3 b) {
    const engine::Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

class FlyIn : public ::testing::Test {
protected:
    // The burst template is inactive and does not play on awake, so a play counted later comes
    // from an arrival. One frame runs before the test body, so what the installer made has had its
    // first update.
    void SetUp() override {
        e.build([&](engine::Scene& s) {
            scene = &s;
            InstallShell(s, engine::Settings());
            target = s.CreateObject("Counter");
            target->setPosition({900, 1800, 0});
            burstTemplate = s.CreateObject("Burst");
            burstTemplate->SetActive(false);
            burstTemplate->AddComponent<engine::ParticleSystem>()->main.playOnAwake = false;
        });
        ASSERT_TRUE(SoundManager::Instance && SoundManager::Instance->Sound);
        e.step(kFrame);
    }
    // An inactive effect object: an emitter, child 0 the sprite template.
    engine::GameObject* effect(const std::string& name, engine::Vector3 at) {
        // Switched off before any component is added: the test can still set MaxParticles,
        // endTarget and the rest, and the later SetActive(true) is what the effect reacts to.
        engine::GameObject* g = scene->CreateObject(name);
        g->SetActive(false);
        g->setPosition(at);
        auto* ps = g->AddComponent<engine::ParticleSystem>();
        ps->main.startLifetimeMultiplier = kLifetime;
        ps->shape.radius = 50;
        scene->CreateObject(name + "Sprite", g)->SetActive(false);
        return g;
    }
    VFX_RewardsAttractor* attractor(int sprites) {
        engine::GameObject* g = effect("Coins", {540, 960, 0});
        auto* a = g->AddComponent<VFX_RewardsAttractor>();
        a->MaxParticles = sprites;
        a->endTarget = target;
        a->endVFX = burstTemplate->GetComponent<engine::ParticleSystem>();
        return a;
    }
    float pitch() const { return SoundManager::Instance->Sound->pitch; }
    // Each arrival lifts the pitch by kPitchStep from 1, so ten arrivals read as 1.5 and come back
    // here as 10. The rounding takes out the float error of the repeated additions. The pitch
    // returns to 1 when the fly-in ends, so read this before the object switches off.
    int arrivals() const { return static_cast<int>(std::lround((pitch() - 1.0f) / VFX_RewardsAttractor::kPitchStep)); }
    // Steps frames until `done` holds; the seconds it took, or -1.
    template <class F>
    double stepUntil(F done, double limit) {
        // The condition is tested before the first step, so one that already holds gives 0, and
        // once more after the loop, so one that comes true on the last step still counts. The -1
        // for a timeout is what the ASSERT_GE(..., 0) checks catch.
        const double start = e.time();
        while (e.time() - start < limit) {
            if (done()) return e.time() - start;
            e.step(kFrame);
        }
        return done() ? e.time() - start : -1;
    }

    // Google Test makes a new fixture for each test, so each one has its own engine and clock. The
    // pointers below refer to objects in this engine's scene and are not deleted here.
    engine::Engine e;
    engine::Scene* scene = nullptr;
    engine::GameObject* target = nullptr;
    engine::GameObject* burstTemplate = nullptr;
};

TEST_F(FlyIn, TenSpritesLeaveATenthApartAndTheLastArrivesNineTenthsAfterTheFirstFlightEnds) {
    VFX_RewardsAttractor* a = attractor(10);
    engine::GameObject* fx = a->gameObject();
    fx->SetActive(true);
    // effect() made a single child, so enabling the attractor has raised the count from 1 to 10;
    // the template is counted among the ten.
    EXPECT_EQ(fx->childCount(), 10) << "copies of the template made up to MaxParticles";
    EXPECT_FALSE(a->isDone());

    // The particles live their life first; then every sprite shows at once.
    const double wait = stepUntil([&] { return fx->GetChild(9)->activeSelf(); }, 2);
    EXPECT_NEAR(wait, kLifetime, kSlack);
    // The wait watched the last sprite. Finding the other nine active in that same frame shows
    // that they appear together, although they leave one by one.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(fx->GetChild(i)->activeSelf()) << i;

    const double first = stepUntil([&] { return arrivals() >= 1; }, 3);
    EXPECT_NEAR(first, a->travelSpeed, kSlack) << "the first flight takes travelSpeed";
    const double last = stepUntil([&] { return arrivals() >= 10; }, 3);
    // The second wait begins where the first one stopped, so the sum runs from the first
    // departure. Sprite 9 leaves 9 * 0.1 = 0.9 s later and flies for 1 s, which gives 1.9.
    EXPECT_NEAR(first + last, 1.9, kSlack) << "the last arrives 1.9 s after the first leaves";
    EXPECT_NEAR(pitch(), 1.5f, 1e-4f);
    const double done = stepUntil([&] { return a->isDone(); }, 1);
    EXPECT_LE(done, kSlack);
    ASSERT_TRUE(a->burstFX);
    EXPECT_EQ(a->burstFX->gameObject()->parent(), target);
    EXPECT_EQ(a->burstFX->playCount(), 10);

    const double off = stepUntil([&] { return !fx->activeSelf(); }, 2);
    EXPECT_NEAR(off, VFX_RewardsAttractor::kDoneLinger, kSlack);
    EXPECT_FLOAT_EQ(pitch(), 1.0f) << "the pitch is back when the fly-in ends";
    // An arrival may change the counter's scale while the flight runs; by the time the effect is
    // off it has to be 1 again.
    EXPECT_FLOAT_EQ(target->transform.localScale.x, 1.0f);
}

TEST_F(FlyIn, TheEmitterMaximumIsClampedAndTheSpritesStayMaxParticles) {
    // The emitter's maximum is held to 1 through 20: 0 and -3 are raised to 1, and 50 is cut to
    // 20. The particle buffer gets the same size, while the ten sprites do not depend on the
    // reward.
    struct Case {
        int reward;
        int emitterMax;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {20, 20}, {50, 20}};
    VFX_RewardsAttractor* a = attractor(10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reward);
        a->SpawnReward(c.reward);
        EXPECT_TRUE(a->gameObject()->activeSelf());
        EXPECT_EQ(a->ps->main.maxParticles, c.emitterMax);
        EXPECT_EQ(a->m_Particles.size(), static_cast<std::size_t>(c.emitterMax));
        EXPECT_EQ(a->gameObject()->childCount(), 10);
        e.step(kFrame);
    }
    // One flight (the last), whatever came before it.
    ASSERT_GE(stepUntil([&] { return !a->gameObject()->activeSelf(); }, 5), 0);
    EXPECT_FLOAT_EQ(pitch(), 1.0f);
    // The loop restarted the fly-in on each of five successive frames. Flights left running would
    // have added up to 50 plays; ten means that each restart dropped the one before.
    EXPECT_EQ(a->burstFX->playCount(), 10);
}

// More sprites than live particles (the emitter clamped below MaxParticles,
// or MaxParticles above 20): those sprites start at the effect itself.
TEST_F(FlyIn, SpritesWithoutAParticleStartAtTheEffect) {
    // With 10 sprites and reward 3, sprites 3 to 9 have no particle. With 25 and 25 the emitter
    // stops at 20, so sprites 20 to 24 have none. With 5 and 5 each sprite has its own.
    struct Case {
        int sprites, reward;
    } cases[] = {{10, 3}, {25, 25}, {5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sprites) + " sprites, reward " + std::to_string(c.reward));
        VFX_RewardsAttractor* a = attractor(c.sprites);
        a->standAlone = false;
        a->SpawnReward(c.reward);
        engine::GameObject* fx = a->gameObject();
        ASSERT_GE(stepUntil([&] { return fx->GetChild(c.sprites - 1)->activeSelf(); }, 2), 0);
        const int live = a->numParticlesAlive;
        EXPECT_EQ(live, std::min(c.reward, VFX_RewardsAttractor::kMaxSprites));
        for (int i = 0; i < c.sprites; ++i) {
            // The comparison is exact, so it has to happen in the frame the sprites appear, before
            // a flight moves them.
            const engine::Vector3 at = fx->GetChild(i)->position();
            if (i < live) {
                EXPECT_EQ(at, a->m_Particles[static_cast<std::size_t>(i)].position) << i;
            } else {
                EXPECT_EQ(at, fx->position()) << i;
            }
        }
        ASSERT_GE(stepUntil([&] { return !fx->activeSelf(); }, 6), 0);
        EXPECT_EQ(a->burstFX->playCount(), c.sprites) << "every sprite arrives";
    }
}

TEST_F(FlyIn, EnablingAnActiveOrNonStandAloneAttractorStartsNothing) {
    VFX_RewardsAttractor* quiet = attractor(4);
    quiet->standAlone = false;
    quiet->gameObject()->SetActive(true);
    e.advance(3);
    EXPECT_TRUE(quiet->gameObject()->activeSelf()) << "nothing started, nothing switches it off";
    EXPECT_FLOAT_EQ(pitch(), 1.0f);

    VFX_RewardsAttractor* a = attractor(4);
    a->isSetToZeroPos = true;
    a->gameObject()->SetActive(true);
    EXPECT_EQ(a->gameObject()->position(), (engine::Vector3{0, 0, 10}));
    // 0.7 s in, the sprites have been out for about 0.2 s and the first is still flying, so the
    // second SetActive meets a flight in progress.
    e.advance(kLifetime + 0.2);
    a->gameObject()->SetActive(true);  // already on: the running flight goes on
    ASSERT_GE(stepUntil([&] { return a->isDone(); }, 3), 0);
    // Four, so the repeated enable added no second set. isDone comes before the linger, while the
    // pitch is still raised.
    EXPECT_EQ(arrivals(), 4);
}

TEST_F(FlyIn, CurvedAndCollectionSpritesEachArriveAndHide) {
    engine::GameObject* curvedObj = effect("Curved", {300, 300, 0});
    auto* curved = curvedObj->AddComponent<VFX_RewardsAttractorCurved>();
    curved->MaxParticles = 4;
    curved->endTarget = target;
    engine::GameObject* collectionObj = effect("Collection", {300, 300, 0});
    auto* collection = collectionObj->AddComponent<VFX_CollectionAttractor>();
    collection->MaxParticles = 3;
    collection->endTarget = target;
    // The curved flight lasts the particles' life plus 0.3 s a sprite: 0.5 + 4 * 0.3 = 1.7 s. The
    // collection flight has no particle wait in its sum: 3 * 1.5 = 4.5 s.
    struct Case {
        engine::GameObject* fx;
        int sprites;
        double seconds;  // enable to switching off
    } cases[] = {{curvedObj, 4, kLifetime + 4 * 0.3}, {collectionObj, 3, 3 * 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fx->name);
        c.fx->SetActive(true);
        const double off = stepUntil([&] { return !c.fx->activeSelf(); }, 10);
        EXPECT_NEAR(off, c.seconds, kSlack);
        for (int i = 0; i < c.sprites; ++i) EXPECT_FALSE(c.fx->GetChild(i)->activeSelf()) << i;
        EXPECT_FLOAT_EQ(pitch(), 1.0f);
    }
    // A hidden sprite keeps its last position, so this shows that it reached the counter and was
    // not just switched off on the way.
    EXPECT_LT(distance(collectionObj->GetChild(2)->position(), target->position()), 1.0f);
}

TEST_F(FlyIn, GameplayCoinsFlyEvenWhenTheEmitterHoldsNone) {
    // The emitter gets one particle fewer than there are coins, down to none for a single coin.
    // The last sprite therefore starts at the spawn position.
    struct Case {
        int coins, emitterMax;
    } cases[] = {{1, 0}, {3, 2}, {12, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        engine::GameObject* fx = effect("GameplayCoins", {0, 0, 0});
        auto* a = fx->AddComponent<VFXCoinGamePlayAttacker>();
        a->endTarget = target;
        a->endVFX = burstTemplate->GetComponent<engine::ParticleSystem>();
        a->IsGamePlayPs = true;
        a->MaxParticles = c.coins;
        const engine::Vector3 from{200, 400, 0};
        a->SpawnReward(c.coins, from);
        EXPECT_EQ(fx->position(), from);
        EXPECT_EQ(a->ps->main.maxParticles, c.emitterMax);
        ASSERT_TRUE(a->burstFX);
        // A copy of the handle, kept to watch the burst after the flight. It turns false once the
        // burst is destroyed, which the last check relies on.
        engine::Handle<engine::ParticleSystem> burst = a->burstFX;
        const double made = e.time();
        ASSERT_GE(stepUntil([&] { return fx->GetChild(c.coins - 1)->activeSelf(); }, 2), 0);
        EXPECT_EQ(fx->GetChild(c.coins - 1)->position(), from) << "no particle for the last sprite";
        const double off = stepUntil([&] { return !fx->activeSelf(); }, 10);
        // Measured from the spawn and not from the wait above, which began when the sprites
        // showed. Twelve coins take 0.5 + 1.1 + 1.0 = 2.6 s.
        EXPECT_NEAR(e.time() - made, kLifetime + 0.1 * (c.coins - 1) + 1.0, kSlack);
        EXPECT_GE(off, 0);
        ASSERT_TRUE(burst);
        EXPECT_EQ(burst->playCount(), c.coins);
        EXPECT_FLOAT_EQ(pitch(), 1.0f) << "the gameplay coins make no sound";
        e.advance(3.0 - (e.time() - made) + 0.1);
        EXPECT_FALSE(burst) << "the burst copy goes 3 s after it was made";
    }
}

TEST_F(FlyIn, StarBoxRadiusFollowsTheStarsAndTheBoxOpensForTwoSeconds) {
    engine::GameObject* host = scene->CreateObject("StarBoxSpawner");
    host->SetActive(false);  // the scene sets the references before the spawner first runs
    engine::GameObject* flyObj = effect("Stars", {540, 960, 0});
    auto* fly = flyObj->AddComponent<VFX_RewardsAttractor>();
    fly->endTarget = target;
    auto* spawner = host->AddComponent<VFX_StarBoxSpawner>();
    spawner->RewardVFX = fly;
    host->SetActive(true);
    ASSERT_TRUE(spawner->BoxAnim) << "the box gets its animator";
    // The radius is the number of stars less one, with 0.0001 in place of zero for one star or
    // none.
    struct Case {
        int stars;
        float radius;
    } cases[] = {{1, 0.0001f}, {0, 0.0001f}, {2, 1}, {3, 2}, {5, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        EXPECT_FLOAT_EQ(VFX_StarBoxSpawner::RadiusFor(c.stars), c.radius);
    }
    for (int stars : {1, 3}) {
        SCOPED_TRACE(stars);
        spawner->SpawnStars(stars);
        EXPECT_EQ(fly->MaxParticles, stars);
        EXPECT_TRUE(flyObj->activeSelf());
        EXPECT_FLOAT_EQ(spawner->reward->shape.radius, VFX_StarBoxSpawner::RadiusFor(stars));
        EXPECT_TRUE(spawner->BoxAnim->GetBool("Toggle"));
        e.advance(VFX_StarBoxSpawner::kBoxOpenSeconds - 0.1);
        EXPECT_TRUE(spawner->BoxAnim->GetBool("Toggle"));
        e.advance(0.2);
        EXPECT_FALSE(spawner->BoxAnim->GetBool("Toggle"));
        // The fly-in has to be off before the next round: enabling an attractor that is already
        // active starts nothing.
        ASSERT_GE(stepUntil([&] { return !flyObj->activeSelf(); }, 6), 0);
    }
}

TEST_F(FlyIn, TheCoinSpawnerShowsItsBurstFlyInAndLabel) {
    engine::GameObject* host = scene->CreateObject("CoinSpawner");
    host->SetActive(false);
    engine::GameObject* flyObj = effect("SpawnerCoins", {100, 200, 0});
    // Left on deliberately, so that the check below proves the spawner hides the fly-in when it is
    // enabled.
    flyObj->SetActive(true);
    auto* fly = flyObj->AddComponent<VFX_RewardsAttractor>();
    fly->standAlone = false;
    engine::GameObject* holder = scene->CreateObject("ValueHolder");
    auto* label = scene->CreateObject("Value", holder)->AddComponent<engine::Text>();
    engine::GameObject* startObj = scene->CreateObject("StartBurst");
    auto* start = startObj->AddComponent<engine::ParticleSystem>();
    start->main.playOnAwake = false;
    auto* spawner = host->AddComponent<VFX_CoinSpawner>();
    spawner->RewardVFX = fly;
    spawner->RewardValue = label;
    spawner->startVFX = start;
    host->SetActive(true);
    EXPECT_EQ(VFX_CoinSpawner::Instance, spawner);
    EXPECT_FALSE(flyObj->activeSelf());
    EXPECT_FALSE(holder->activeSelf());
    const int plays = start->playCount();
    spawner->SpawnCoins("250");
    EXPECT_EQ(start->playCount(), plays + 1);
    EXPECT_EQ(startObj->position(), flyObj->position());
    EXPECT_TRUE(flyObj->activeSelf());
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_EQ(holder->position(), flyObj->position());
    EXPECT_EQ(label->text, "+250");
}

}  // namespace
