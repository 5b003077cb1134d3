#pragma once
// One reward reveal of a chest: the picture waits, grows to be presented,
// jumps in an arc to its slot and settles there with a punch, and then its
// caption shows. It starts by itself the first time its object is active and
// again on each OnShow; disabling it hides the picture and the caption.
// VFX_ChestRewards is the same reveal started by SpawnRewards.
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"
#include "platform/engine/UI.h"

class VFX_CollectionFound : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> CollectibleImage;
    engine::Handle<engine::GameObject> CollectibleName;
    engine::Handle<engine::GameObject> spawnPoint;  // the component's own position when unset
    engine::Handle<engine::ParticleSystem> startFX;
    engine::Handle<engine::ParticleSystem> endFX;
    float showScale = 4;
    float introDelay = 2;
    float duration = 1;
    float delay = 1;
    engine::Vector3 FinalPosition{};
    engine::Sequence animSequence;
    engine::Vector3 start{0, 0, 0};
    engine::Vector3 show{1, 1, 1};
    engine::Vector3 final{1, 1, 1};
    bool isStarChest = false;  // one reward: its slot is centred

    void OnShow();
    void SetMyPos();
    void Reset();
    float TweenLifetime() const;  // seconds from the start to the settled picture

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    bool wantsUpdate() const override { return false; }
    void Play();
};

class VFX_ChestRewards : public VFX_CollectionFound {
public:
    void SpawnRewards() { Play(); }
};
