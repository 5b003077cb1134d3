#pragma once
// The reward fly-ins: a burst of small sprites (the object's children; child
// 0 is the template, copies are made on demand and kept) leaves the emitter's
// live particles and flies into `endTarget`, which gets a burst and a punch
// at each arrival; each arrival raises the effect sound's pitch by 0.05 until
// the fly-in ends. The effects only show; none changes a total.
//
// A sprite with no live particle to start from (the emitter holds fewer than
// there are sprites) starts at the effect's own position.
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/engine/UI.h"

class SFX_Transmitter;

class VFX_RewardsAttractor : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(VFX_RewardsAttractor)
    static constexpr int kMaxSprites = 20;
    static constexpr float kLeaveGap = 0.1f;      // seconds between two departures
    static constexpr float kDoneLinger = 1.0f;    // seconds between the last arrival and switching off
    static constexpr float kPitchStep = 0.05f;    // per arrival
    static constexpr float kDriftRadius = 15.0f;

    engine::Handle<engine::ParticleSystem> ps;
    std::vector<engine::Particle> m_Particles;
    engine::Sequence seq;
    bool isComplete = false;
    engine::Handle<engine::GameObject> startPoint;  // no operation uses it
    engine::Handle<engine::GameObject> endTarget;
    engine::Handle<engine::ParticleSystem> endVFX;  // arrival burst template
    bool standAlone = true;
    int MaxParticles = 10;
    float travelSpeed = 1;
    engine::Handle<engine::ParticleSystem> burstFX;
    engine::Handle<SFX_Transmitter> sfx;
    bool isSetToZeroPos = false;
    int numParticlesAlive = 0;
    float attractDelay = 0;
    engine::Vector3 endpos;

    bool isDone() const { return isComplete; }
    // Starts a fly-in now; the emitter's maximum becomes rewardValue within 1..20.
    void SpawnReward(int rewardValue);

    virtual void Spawn();
    virtual void PlayStartSFX();
    virtual void PlayEndSFX();
    virtual void PitchReset();
    virtual void PunchScaleTarget();

protected:
    void Awake() override;
    void OnEnable() override;
    bool wantsUpdate() const override { return false; }

    // The flight routine: wait, build the sequence, finish.
    virtual engine::Routine AttractParticle();
    // Tops the sprites up to MaxParticles and makes the arrival burst once.
    void prepareSprites();
    // Reads the live particles; sprite i then starts at startOf(i).
    void readParticles();
    engine::Vector3 startOf(int i) const;
    // Sprite i (a child), reset to full size and shown at `at`; null past the last.
    engine::GameObject* showSprite(int i, engine::Vector3 at);
    void launch();
    bool spawning_ = false;  // SpawnReward's own activation starts nothing by itself
};

// Sprites spin and fly a curve through three waypoints, `Time` apart.
class VFX_RewardsAttractorCurved : public VFX_RewardsAttractor {
public:
    ENGINE_CLONEABLE(VFX_RewardsAttractorCurved)
    float Time = 0.3f;
    // The world origin, a point near it, then `endpos`.
    virtual std::vector<engine::Vector3> CurvedPath();

protected:
    engine::Routine AttractParticle() override;
};

// Sprites leave the world origin one after another: a shake, a pause, then
// the curve into the target.
class VFX_CollectionAttractor : public VFX_RewardsAttractorCurved {
public:
    ENGINE_CLONEABLE(VFX_CollectionAttractor)
    static constexpr float kStepSeconds = 0.5f;

protected:
    engine::Routine AttractParticle() override;
};

// The coin burst at a touch point in play: no sounds, the burst copy made
// for a gameplay effect goes 3 s after it is made.
class VFXCoinGamePlayAttacker : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(VFXCoinGamePlayAttacker)
    static constexpr float kFlightSeconds = 1.0f;
    static constexpr float kBurstSeconds = 3.0f;  // life of a gameplay burst copy

    engine::Handle<engine::ParticleSystem> ps;
    std::vector<engine::Particle> m_Particles;
    engine::Vector3 startPos;                       // no operation uses it
    engine::Handle<engine::GameObject> startPoint;  // no operation uses it
    engine::Handle<engine::GameObject> endTarget;
    engine::Handle<engine::ParticleSystem> endVFX;
    bool standAlone = true;  // never read
    int MaxParticles = 2;
    bool IsGamePlayPs = false;
    engine::Sequence seq;
    engine::Handle<engine::ParticleSystem> burstFX;
    int numParticlesAlive = 0;
    float attractDelay = 0;
    engine::Vector3 endpos;

    // A fly-in from `pos`; the emitter's maximum becomes rewardValue - 1 (rewardValue within 1..20).
    void SpawnReward(int rewardValue, engine::Vector3 pos);
    virtual void Spawn();
    virtual void PunchScaleTarget();

protected:
    bool wantsUpdate() const override { return false; }
    virtual engine::Routine AttractParticle();
};
