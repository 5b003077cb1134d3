#pragma once
// The spawners that start a fly-in together with a start burst and a label,
// an item picture or a box animation. Each keeps its own single instance.
//
// The debug keys (PageDown: the coin, energy and collection spawners;
// PageUp: the star box) act only with the developer shortcuts on
// (game/common/DebugKeys.h).
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

class VFX_RewardsAttractor;

class VFX_CoinSpawner : public engine::Behaviour {
public:
    static VFX_CoinSpawner* Instance;
    ~VFX_CoinSpawner() override;

    engine::Handle<engine::ParticleSystem> startVFX;
    engine::Handle<VFX_RewardsAttractor> RewardVFX;
    engine::Handle<engine::Text> RewardValue;  // world-space label; its parent shows and hides
    std::string value = "999M";

    VFX_RewardsAttractor* Coins() const { return RewardVFX.get(); }
    void SpawnCoins(const std::string& rewardValue);

protected:
    void Awake() override;
    void Update() override;
};

class VFX_EnergySpawner : public VFX_CoinSpawner {
public:
    static VFX_EnergySpawner* Instance;
    ~VFX_EnergySpawner() override;

protected:
    void Awake() override;
};

class VFX_CollectionSpawner : public engine::Behaviour {
public:
    VFX_CollectionSpawner* Instance = nullptr;

    engine::Handle<engine::ParticleSystem> startVFX;
    engine::Handle<VFX_RewardsAttractor> RewardVFX;
    engine::Handle<engine::SpriteRenderer> RewardItem;

    void SpawnStars(const engine::SpritePtr& rewardItem);

protected:
    void Awake() override;
    void Update() override;
};

class VFX_StarBoxSpawner : public engine::Behaviour {
public:
    static VFX_StarBoxSpawner* Instance;
    static constexpr float kBoxOpenSeconds = 2.0f;
    ~VFX_StarBoxSpawner() override;

    engine::Handle<engine::ParticleSystem> startVFX;
    engine::Handle<VFX_RewardsAttractor> RewardVFX;
    std::string starBoxAnimator;  // the box's animation controller
    int particlecount = 3;
    engine::Handle<engine::ParticleSystem> reward;  // the emitter of RewardVFX
    engine::Handle<engine::Animator> BoxAnim;

    // The emitter's circle: n - 1, or 0.0001 below two stars.
    static float RadiusFor(int starCount) { return starCount < 2 ? 0.0001f : static_cast<float>(starCount - 1); }
    void SpawnStars(int starCount);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Routine CloseBox();
};
