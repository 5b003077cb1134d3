/*
 * Flies small pictures, the children of the effect's object, to a target and answers each arrival
 * with a burst and a punch there. SpawnReward switches the object on, sizes the emitter and calls
 * Spawn, which tops up the children and starts AttractParticle. That routine builds one tween
 * sequence, waits until it has run and switches the object off. The curved and collection variants
 * replace this routine, while the gameplay coin burst has its own version of all the steps. The
 * children stay on the object and are reused by later runs.
 */
#include "game/shell/effects/VFX_RewardsAttractor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/shell/SFX_Transmitter.h"
#include "game/shell/SoundManager.h"
#include "game/shell/effects/VFX_AutoDestruct.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"

using engine::Log;
using engine::Vector3;

namespace {

// A point inside the sphere of `radius` about the origin.
Vector3 insideSphere(float radius) {
    // Draws points in the cube from -1 to 1 until one falls inside the unit ball, which spreads
    // them evenly through it. For example (0.9, 0.9, 0) has a squared length of 1.62 and is drawn
    // again. About half the draws are accepted.
    for (;;) {
        Vector3 p{engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                  engine::Random::Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1) return p * radius;
    }
}

Vector3 onUnitSphere() {
    for (;;) {
        Vector3 p = insideSphere(1);
        const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // A point almost at the centre is drawn again, since dividing by its tiny length would
        // give no dependable direction.
        if (len > 1e-3f) return p * (1.0f / len);
    }
}

engine::AudioSource* effectSound() {
    auto* s = SoundManager::Instance;
    return s ? s->Sound.get() : nullptr;
}

// Copies child 0 until there are `count` children (the copies inactive).
void topUpSprites(engine::GameObject* self, int count) {
    // Child 0 serves both as the template and as the first sprite. With 2 children and a count of
    // 5, three copies are added; a smaller count removes nothing.
    engine::GameObject* templ = self->GetChild(0);
    if (!templ) return;
    while (self->childCount() < count) {
        engine::GameObject* copy = self->scene().Instantiate(*templ, self);
        copy->SetActive(false);
    }
}

// The arrival burst: a copy of the template under the target, made once.
// With a lifetime the copy removes itself that many seconds after it is made.
engine::ParticleSystem* makeBurst(engine::GameObject* self, engine::ParticleSystem* templ, engine::GameObject* target,
                                  float lifetime = 0) {
    if (!templ || !target) return nullptr;
    engine::GameObject* copy = self->scene().Instantiate(*templ->gameObject(), target);
    if (lifetime > 0) {
        // Kept inactive while the component is added, so that its delay and mode are set before it
        // becomes active.
        copy->SetActive(false);
        auto* end = copy->AddComponent<VFX_AutoDestruct>();
        end->delay = lifetime;
        end->disableOnly = false;
    }
    copy->SetActive(true);
    return copy->GetComponent<engine::ParticleSystem>();
}

void punch(engine::GameObject* target) {
    if (!target) return;
    // When arrivals come closer together than the 0.1 s punch, this keeps one punch from building
    // on the swollen scale of the last.
    target->transform.localScale = {1, 1, 1};
    engine::tween::punchScale(target, target->transform.localScale * 0.2f, 0.1f, 10, 1);
}

}  // namespace

// ---- the base fly-in ----

void VFX_RewardsAttractor::Awake() { sfx = gameObject()->GetComponent<SFX_Transmitter>(); }

void VFX_RewardsAttractor::OnEnable() {
    // SpawnReward switches the object on itself, which can lead back here; spawning_ stops that
    // from starting a second spawn with MaxParticles in place of the caller's value.
    if (!standAlone || spawning_) return;
    if (isSetToZeroPos) gameObject()->setPosition({0, 0, 10});
    SpawnReward(MaxParticles);
}

void VFX_RewardsAttractor::SpawnReward(int rewardValue) {
    spawning_ = true;
    gameObject()->SetActive(true);
    spawning_ = false;
    engine::tween::kill(this);
    // A routine left from an earlier spawn would otherwise switch the object off in the middle of
    // the new flight.
    StopAllCoroutines();
    // Zero and negative values become 1. The result limits the emitter's particles, not the
    // sprites, whose number is MaxParticles.
    rewardValue = std::clamp(rewardValue, 1, kMaxSprites);
    ps = gameObject()->GetComponent<engine::ParticleSystem>();
    if (auto* p = ps.get()) {
        p->main.maxParticles = rewardValue;
        attractDelay = p->main.startLifetimeMultiplier;
    } else {
        attractDelay = 0;
    }
    Spawn();
}

void VFX_RewardsAttractor::prepareSprites() {
    topUpSprites(gameObject(), MaxParticles);
    if (endVFX && !burstFX) burstFX = makeBurst(gameObject(), endVFX.get(), endTarget.get());
    // The buffer gets one cleared entry for each particle the emitter may hold; without an emitter
    // it is empty.
    m_Particles.assign(ps ? static_cast<std::size_t>(std::max(0, ps->main.maxParticles)) : 0, engine::Particle{});
}

void VFX_RewardsAttractor::Spawn() {
    isComplete = false;
    prepareSprites();
    launch();
    PlayStartSFX();
}

void VFX_RewardsAttractor::launch() {
    // SpawnReward has switched this object on, but an inactive parent still keeps it from flying;
    // the run then ends here.
    if (gameObject()->activeInHierarchy()) StartCoroutine(AttractParticle());
}

void VFX_RewardsAttractor::readParticles() {
    numParticlesAlive = ps ? ps->GetParticles(m_Particles) : 0;
}

Vector3 VFX_RewardsAttractor::startOf(int i) const {
    // Sprites beyond the living particles start at the object itself. With 4 particles alive and 6
    // sprites, sprites 0 to 3 start on particles, and 4 and 5 at the object.
    if (i >= 0 && i < numParticlesAlive && i < static_cast<int>(m_Particles.size()))
        return m_Particles[static_cast<std::size_t>(i)].position;
    return gameObject()->position();
}

engine::GameObject* VFX_RewardsAttractor::showSprite(int i, Vector3 at) {
    engine::GameObject* sprite = gameObject()->GetChild(i);
    if (!sprite) return nullptr;
    // The previous flight shrank the sprite to 0, so it needs its full size back before it is
    // reused.
    sprite->transform.localScale = {1, 1, 1};
    sprite->setPosition(at);
    sprite->SetActive(true);
    return sprite;
}

engine::Routine VFX_RewardsAttractor::AttractParticle() {
    // Read once, before the wait: a target that moves afterwards is not followed.
    endpos = endTarget ? endTarget->position() : gameObject()->position();
    co_await engine::wait_seconds(attractDelay);
    readParticles();
    seq = engine::tween::sequence();
    engine::Handle<VFX_RewardsAttractor> me(this);
    for (int i = 0; i < MaxParticles; ++i) {
        engine::GameObject* sprite = showSprite(i, startOf(i));
        if (!sprite) break;
        // Each prepended gap pushes the sprites already placed later, and the new one goes in at
        // time 0. So the last child leaves first: with three sprites, child 2 starts at 0, child 1
        // after one gap and child 0 after two.
        seq.prependInterval(kLeaveGap);
        seq.insert(0, engine::tween::move(sprite, endpos, travelSpeed).ease(engine::Ease::OutSine).onComplete([me] {
            if (auto* a = me.get()) a->PunchScaleTarget();
        }));
        seq.insert(0, engine::tween::moveBy(sprite, sprite->transform.localPosition + insideSphere(kDriftRadius),
                                            travelSpeed));
        // The cubic ease keeps the sprite large for most of the way: at half time it has lost 0.5
        // cubed, 0.125, and is still at 0.875.
        seq.insert(0, engine::tween::scale(sprite, 0.0f, travelSpeed).ease(engine::Ease::InCubic));
    }
    // Until the last arrival has run (the sequence ends in the tween phase).
    ENGINE_WAIT_UNTIL([this] { return !seq.active(); });
    // Set while the object is still active, so the end of the flight can be seen during the
    // linger, before the object goes off.
    isComplete = true;
    co_await engine::wait_seconds(kDoneLinger);
    PitchReset();
    gameObject()->SetActive(false);
    StopAllCoroutines();
}

void VFX_RewardsAttractor::PunchScaleTarget() {
    if (auto* b = burstFX.get()) b->Play();
    PlayEndSFX();
    punch(endTarget.get());
}

void VFX_RewardsAttractor::PlayStartSFX() {
    if (auto* s = sfx.get()) s->PlayStartSFX();
}

void VFX_RewardsAttractor::PlayEndSFX() {
    if (auto* s = sfx.get()) s->PlayEndSFX();
    // Raised after this arrival's sound has been requested, so a run of arrivals climbs one step
    // each. The flight routines call PitchReset once the sequence has ended.
    if (auto* src = effectSound()) src->pitch += kPitchStep;
}

void VFX_RewardsAttractor::PitchReset() {
    if (auto* s = SoundManager::Instance) s->PitchReset();
}

// ---- the curved fly-in ----

std::vector<Vector3> VFX_RewardsAttractorCurved::CurvedPath() {
    // The factor is -1 or 0, so the middle point is either left alone or moved towards negative x
    // by up to 1. With a random value of 0.4 and factor -1, the unit point (0.6, 0.8, 0) becomes
    // (0.2, 0.8, 0).
    const float side = engine::Random::value() * static_cast<float>(engine::Random::RangeInclusive(-1, 0));
    return {Vector3{0, 0, 0}, onUnitSphere() + Vector3{1, 0, 0} * side, endpos};
}

engine::Routine VFX_RewardsAttractorCurved::AttractParticle() {
    endpos = endTarget ? endTarget->position() : gameObject()->position();
    co_await engine::wait_seconds(attractDelay);
    readParticles();
    seq = engine::tween::sequence();
    engine::Handle<VFX_RewardsAttractorCurved> me(this);
    for (int i = 0; i < MaxParticles; ++i) {
        engine::GameObject* sprite = showSprite(i, startOf(i));
        if (!sprite) break;
        engine::Handle<engine::GameObject> spriteHandle(sprite);
        // The gap is as long as a flight, so the sprites fly one after another, the last child
        // first; three sprites take 3 * Time. They are all visible from the start and wait at
        // their starting points.
        seq.prependInterval(Time);
        seq.insert(0, engine::tween::rotate(sprite, -360, Time, engine::RotateMode::WorldAxisAdd));
        seq.insert(0, engine::tween::path(sprite, CurvedPath(), Time, 10).ease(engine::Ease::OutSine).onComplete([me, spriteHandle] {
            // The sprite is hidden before the target reacts. Both handles are checked because
            // either object may be gone when the tween ends.
            if (auto* s = spriteHandle.get()) s->SetActive(false);
            if (auto* a = me.get()) a->PunchScaleTarget();
        }));
        seq.insert(0, engine::tween::scale(sprite, 0.0f, Time).ease(engine::Ease::InCubic));
    }
    // Until the last arrival has run (the sequence ends in the tween phase).
    ENGINE_WAIT_UNTIL([this] { return !seq.active(); });
    PitchReset();
    gameObject()->SetActive(false);
    StopAllCoroutines();
}

// ---- the collection fly-in ----

engine::Routine VFX_CollectionAttractor::AttractParticle() {
    endpos = endTarget ? endTarget->position() : gameObject()->position();
    seq = engine::tween::sequence();
    engine::Handle<VFX_CollectionAttractor> me(this);
    for (int i = 0; i < MaxParticles; ++i) {
        // No emitter is involved here: there is no wait and no particle is read, and each sprite
        // starts at the world origin.
        engine::GameObject* sprite = showSprite(i, {0, 0, 0});
        if (!sprite) break;
        engine::Handle<engine::GameObject> spriteHandle(sprite);
        // Appended, not inserted at 0, so the sprites go in child order. Each takes three steps
        // (shake, pause, flight), so the second begins its shake after 3 * kStepSeconds.
        seq.append(engine::tween::shakeScale(sprite, kStepSeconds, 0.3f, 10, 90, true));
        seq.appendInterval(kStepSeconds);
        seq.append(engine::tween::path(sprite, CurvedPath(), kStepSeconds, 10).ease(engine::Ease::OutSine).onComplete([me, spriteHandle] {
            if (auto* s = spriteHandle.get()) s->SetActive(false);
            if (auto* a = me.get()) a->PunchScaleTarget();
        }));
        // Joined to the path just appended, so the sprite shrinks during its flight and not after
        // it.
        seq.join(engine::tween::scale(sprite, 0.0f, kStepSeconds).ease(engine::Ease::InCubic));
    }
    // Until the last arrival has run (the sequence ends in the tween phase).
    ENGINE_WAIT_UNTIL([this] { return !seq.active(); });
    PitchReset();
    gameObject()->SetActive(false);
    StopAllCoroutines();
}

// ---- the gameplay coin burst ----

void VFXCoinGamePlayAttacker::SpawnReward(int rewardValue, Vector3 pos) {
    // The object has to be active before Spawn, which starts the routine only on an object active
    // in the hierarchy.
    gameObject()->SetActive(true);
    engine::tween::kill(this);
    StopAllCoroutines();
    gameObject()->setPosition(pos);
    rewardValue = std::clamp(rewardValue, 1, VFX_RewardsAttractor::kMaxSprites);
    ps = gameObject()->GetComponent<engine::ParticleSystem>();
    if (auto* p = ps.get()) {
        p->main.maxParticles = 0;
        // One fewer than the reward, which leaves a sprite to start at the object itself: a reward
        // of 5 allows 4 particles, and a reward of 1 allows none.
        p->main.maxParticles = rewardValue - 1;
        attractDelay = p->main.startLifetimeMultiplier;
    } else {
        attractDelay = 0;
    }
    Spawn();
}

void VFXCoinGamePlayAttacker::Spawn() {
    engine::GameObject* self = gameObject();
    topUpSprites(self, MaxParticles);
    // The gameplay burst copy lives under the target, so it removes itself:
    // this effect may go before its 3 s are up.
    if (endVFX && !burstFX) burstFX = makeBurst(self, endVFX.get(), endTarget.get(), IsGamePlayPs ? kBurstSeconds : 0);
    m_Particles.assign(ps ? static_cast<std::size_t>(std::max(0, ps->main.maxParticles)) : 0, engine::Particle{});
    if (self->activeInHierarchy()) StartCoroutine(AttractParticle());
}

engine::Routine VFXCoinGamePlayAttacker::AttractParticle() {
    endpos = endTarget ? endTarget->position() : gameObject()->position();
    co_await engine::wait_seconds(attractDelay);
    numParticlesAlive = ps ? ps->GetParticles(m_Particles) : 0;
    Log::info("Gameplay coins: " + std::to_string(MaxParticles) + " sprites, " + std::to_string(m_Particles.size()) +
              " particles room");
    seq = engine::tween::sequence();
    engine::Handle<VFXCoinGamePlayAttacker> me(this);
    engine::GameObject* self = gameObject();
    for (int i = 0; i < MaxParticles; ++i) {
        engine::GameObject* sprite = self->GetChild(i);
        if (!sprite) break;
        sprite->transform.localScale = {1, 1, 1};
        // The index is checked against the living particles first, because entries past that
        // number hold no particle of this run.
        sprite->setPosition(i < numParticlesAlive ? m_Particles[static_cast<std::size_t>(i)].position : self->position());
        sprite->SetActive(true);
        seq.prependInterval(VFX_RewardsAttractor::kLeaveGap);
        // The arrival goes through a handle, since the component may be gone before the tween
        // ends.
        seq.insert(0, engine::tween::move(sprite, endpos, kFlightSeconds).ease(engine::Ease::OutSine).onComplete([me] {
            if (auto* a = me.get()) a->PunchScaleTarget();
        }));
        seq.insert(0, engine::tween::scale(sprite, 0.0f, kFlightSeconds).ease(engine::Ease::InCubic));
    }
    // Until the last arrival has run (the sequence ends in the tween phase).
    ENGINE_WAIT_UNTIL([this] { return !seq.active(); });
    gameObject()->SetActive(false);
    StopAllCoroutines();
}

void VFXCoinGamePlayAttacker::PunchScaleTarget() {
    if (auto* b = burstFX.get()) b->Play();
    // No sound is played and no pitch raised here, which is why this routine ends without a pitch
    // reset.
    punch(endTarget.get());
}
