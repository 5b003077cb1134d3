#include "game/shell/Install_flyins.h"

#include <string>

#include "game/common/SceneKit.h"
#include "game/shell/SFX_Transmitter.h"
#include "game/shell/UiManager.h"
#include "game/shell/effects/VFXManager.h"
#include "game/shell/effects/VFX_CoinSpawner.h"
#include "game/shell/effects/VFX_RewardsAttractor.h"
#include "game/shell/effects/VFX_AutoDestruct.h"
#include "game/shell/widgets/Scale.h"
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

// A fly-in of `count` sprites into `target`, on an object of its own (hidden
// until a spawn): its emitter, its start and end sounds and its sprites.
template <class Attractor>
Attractor* flyIn(engine::Scene& s, engine::GameObject* parent, const std::string& name, engine::GameObject* target,
                 int count, float radius, engine::Color colour, SoundList start, SoundList end) {
    engine::GameObject* flyObj = node(s, parent, name, false, {540, 960}, {100, 100});
    emitter(flyObj, count, 0.4f, radius);
    auto* sound = flyObj->AddComponent<SFX_Transmitter>();
    sound->StartSFX = start;
    sound->EndSFX = end;
    auto* fly = flyObj->AddComponent<Attractor>();
    fly->MaxParticles = count;
    fly->endTarget = target;
    sprites(s, flyObj, name, colour, fly->endVFX);
    return fly;
}

// A spawner's start burst: one short burst where the fly-in starts.
engine::ParticleSystem* startBurst(engine::Scene& s, engine::GameObject* parent, const std::string& name) {
    auto* burst = emitter(node(s, parent, name, true, {540, 960}, {200, 200}), 12, 0.3f, 80);
    burst->main.loop = false;
    burst->main.playOnAwake = false;
    return burst;
}

// A coin-like spawner into `counter`: its fly-in (curved flights) and the
// "+value" label, which pops in where the fly-in starts and goes 2 s later.
template <class Spawner>
void counterSpawner(engine::Scene& s, engine::GameObject* parent, const std::string& name, engine::GameObject* counter,
                    engine::Color colour, int count, SoundList sound) {
    engine::GameObject* root = node(s, parent, name, true, {540, 960}, {100, 100});
    auto* spawner = root->AddComponent<Spawner>();
    spawner->startVFX = startBurst(s, root, name + "Start");
    // The fly-in and the label show only by a spawn (the energy spawner does
    // not hide them when it wakes).
    spawner->RewardVFX =
        flyIn<VFX_RewardsAttractorCurved>(s, root, name + "FlyIn", counter, count, 120, colour, sound, sound);
    engine::GameObject* holder = node(s, root, name + "Value", false, {540, 960}, {300, 80});
    holder->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    holder->AddComponent<Scale>();
    holder->AddComponent<VFX_AutoDestruct>()->delay = 2;
    spawner->RewardValue = scenekit::label(s, holder, name + "ValueText", {540, 960}, {300, 80});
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
        auto* spawner = fx->AddComponent<VFX_StarBoxSpawner>();
        spawner->RewardVFX = flyIn<VFX_RewardsAttractor>(scene, fx, "starFlyIn", box, 3, 2, {1, 0.9f, 0.3f, 1},
                                                         SoundList::star_Gain, SoundList::star_Gain);
        spawner->starBoxAnimator = "StarBox";
    }
}

void InstallFlyInSpawners(engine::Scene& scene) {
    auto* vfx = scene.FindObjectOfType<VFXManager>(true);
    auto* ui = scene.FindObjectOfType<UiManager>(true);
    if (!vfx || !ui) return;
    engine::GameObject* effects = vfx->gameObject();
    if (engine::GameObject* coins = ui->CoinTxt ? ui->CoinTxt->gameObject() : nullptr)
        counterSpawner<VFX_CoinSpawner>(scene, effects, "coinSpawner", coins, {1.0f, 0.82f, 0.2f, 1}, 10, SoundList::Coin_Collect);
    // The home screen's lives are the player's energy to play.
    if (engine::GameObject* lives = scene.FindIncludingInactive("MS_totalLife"))
        counterSpawner<VFX_EnergySpawner>(scene, effects, "energySpawner", lives, {0.95f, 0.3f, 0.45f, 1}, 5, SoundList::Clue_Collect);

    // A collected item flies from the middle into the story button, where the
    // collections are.
    engine::GameObject* fx = vfx->collectionParticle.get();
    engine::GameObject* story = scene.FindIncludingInactive("StoryBtn");
    if (!fx || !story) return;
    fx->SetActive(true);  // the spawner wakes and listens for its key; it shows nothing by itself
    auto* spawner = fx->AddComponent<VFX_CollectionSpawner>();
    spawner->startVFX = startBurst(scene, fx, "collectionStart");
    spawner->RewardVFX = flyIn<VFX_CollectionAttractor>(scene, fx, "collectionFlyIn", story, 3, 60, {0.6f, 0.8f, 1.0f, 1},
                                                        SoundList::Clue_Collect, SoundList::ChapterCleared);
    spawner->RewardItem = node(scene, fx, "collectionItem", true, {540, 960}, {120, 120})->AddComponent<engine::SpriteRenderer>();
}
