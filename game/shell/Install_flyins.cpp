#include "game/shell/Install_flyins.h"

#include <string>

#include "game/common/SceneKit.h"
#include "game/shell/SFX_Transmitter.h"
#include "game/shell/UiManager.h"
#include "game/shell/effects/VFXManager.h"
#include "game/shell/effects/VFX_CoinSpawner.h"
#include "game/shell/effects/VFX_RewardsAttractor.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace {

using scenekit::node;

// An emitter of `count` particles living `lifetime` seconds: the sprites
// leave from where its particles stand once that time is up.
engine::ParticleSystem* emitter(engine::GameObject* g, int count, float lifetime, float radius) {
    auto* ps = g->AddComponent<engine::ParticleSystem>();
    ps->main.maxParticles = count;
    ps->main.startLifetimeMultiplier = lifetime;
    ps->shape.radius = radius;
    return ps;
}

// The sprite template (child 0, hidden) and the arrival burst template.
void sprites(engine::Scene& s, engine::GameObject* fx, const std::string& name, engine::Color colour,
             engine::Handle<engine::ParticleSystem>& endVFX) {
    engine::GameObject* templ = node(s, fx, name + "Sprite", false, {540, 960}, {48, 48});
    templ->AddComponent<engine::Image>()->sprite = scenekit::solidSprite(name + "Sprite", colour, 4);
    engine::GameObject* burst = node(s, fx->parent(), name + "Burst", false, {540, 960}, {100, 100});
    auto* b = emitter(burst, 8, 0.3f, 40);
    b->main.loop = false;
    b->main.playOnAwake = false;
    endVFX = b;
}

}  // namespace

void InstallRewardFlyIns(engine::Scene& scene, VFXManager& vfx, UiManager& ui) {
    const engine::Color gold{1.0f, 0.82f, 0.2f, 1};
    engine::GameObject* coinCounter = ui.CoinTxt ? ui.CoinTxt->gameObject() : nullptr;

    // Every coin grant: coins leave the screen's middle for the coin counter.
    if (engine::GameObject* fx = vfx.coinParticleGameWin.get()) {
        emitter(fx, 10, 0.4f, 120);
        auto* sound = fx->AddComponent<SFX_Transmitter>();
        sound->StartSFX = SoundList::Coin_Collect;
        sound->EndSFX = SoundList::Coin_Collect;
        auto* fly = fx->AddComponent<VFX_RewardsAttractor>();
        fly->endTarget = coinCounter;
        sprites(scene, fx, "coinFlyIn", gold, fly->endVFX);
    }

    // The touch-point coin burst: copies of this template fly to the counter.
    if (engine::GameObject* fx = vfx.coinParticleGameplAy.get()) {
        emitter(fx, 2, 0.3f, 60);
        auto* fly = fx->AddComponent<VFXCoinGamePlayAttacker>();
        fly->endTarget = coinCounter;
        fly->IsGamePlayPs = true;
        sprites(scene, fx, "gameplayCoin", gold, fly->endVFX);
    }

    // The level-end stars fly into the star box, which opens for 2 s.
    if (engine::GameObject* fx = vfx.starParticle.get()) {
        // In the home screen's middle, under the offer grid and clear of the side columns.
        engine::GameObject* box = node(scene, fx, "starBox", true, {540, 1100}, {160, 160});
        box->AddComponent<engine::Image>()->sprite = scenekit::solidSprite("starBox", {0.6f, 0.4f, 0.2f, 1}, 4);
        engine::GameObject* flyObj = node(scene, fx, "starFlyIn", false, {540, 960}, {100, 100});
        emitter(flyObj, 3, 0.4f, 2);
        auto* sound = flyObj->AddComponent<SFX_Transmitter>();
        sound->StartSFX = SoundList::star_Gain;
        sound->EndSFX = SoundList::star_Gain;
        auto* fly = flyObj->AddComponent<VFX_RewardsAttractor>();
        fly->MaxParticles = 3;
        fly->endTarget = box;
        sprites(scene, flyObj, "starFlyIn", {1, 0.9f, 0.3f, 1}, fly->endVFX);
        auto* spawner = fx->AddComponent<VFX_StarBoxSpawner>();
        spawner->RewardVFX = fly;
        spawner->starBoxAnimator = "StarBox";
    }
}
