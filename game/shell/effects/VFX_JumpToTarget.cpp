/*
 * Plays one jump for each time the object is enabled: OnEnable clears the previous run, Spawn
 * prepares the burst, and AttractParticle builds the sequence. The end of the jump calls Arrive,
 * and the end of the whole sequence switches the object off, which readies it for the next enable.
 */
#include "game/shell/effects/VFX_JumpToTarget.h"

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

using engine::Log;

void VFX_JumpToTarget::OnEnable() {
    engine::tween::kill(this);
    StopAllCoroutines();
    ps = gameObject()->GetComponent<engine::ParticleSystem>();
    // Without an emitter the picture jumps with no wait.
    attractDelay = ps ? ps->main.startLifetimeMultiplier : 0;
    Spawn();
}

void VFX_JumpToTarget::Spawn() {
    // The copy is kept in burstFX, so enabling the object again reuses it instead of adding
    // another under the target.
    if (!burstFX && endVFX && endTarget) {
        engine::GameObject* copy = gameObject()->scene().Instantiate(*endVFX->gameObject(), endTarget.get());
        copy->SetActive(true);
        burstFX = copy->GetComponent<engine::ParticleSystem>();
    }
    m_Particles.resize(ps ? static_cast<std::size_t>(ps->main.maxParticles > 0 ? ps->main.maxParticles : 0) : 0);
    AttractParticle();
}

void VFX_JumpToTarget::AttractParticle() {
    engine::GameObject* self = gameObject();
    engine::GameObject* picture = self->GetChild(0);
    engine::Handle<engine::GameObject> selfHandle(self);
    seq = engine::tween::sequence();
    seq.target(this);
    if (!picture || !endTarget) {
        Log::warning(std::string("Jump effect ") + self->name + ": no " + (picture ? "target" : "picture") +
                     "; nothing jumps");
        // The object is switched off through the sequence, not directly, because this code is
        // reached from within OnEnable.
        seq.appendInterval(0).appendCallback([selfHandle] {
            if (auto* g = selfHandle.get()) g->SetActive(false);
        });
        return;
    }
    const engine::Vector3 from = self->position();
    picture->transform.localScale = {1, 1, 1};
    picture->setPosition(from);
    picture->SetActive(true);
    engine::Handle<VFX_JumpToTarget> me(this);
    seq.appendInterval(attractDelay);
    seq.append(engine::tween::jump(picture, endTarget->position(), JumpPower, 1, jumpSpeed)
                   .ease(engine::Ease::OutSine)
                   .onComplete([me] {
                       if (auto* j = me.get()) j->Arrive();
                   }));
    // Starts together with the jump but has a fixed 0.5 s. With the default jumpSpeed of 0.6 the
    // picture has shrunk to nothing 0.1 s before it lands.
    seq.join(engine::tween::scale(picture, 0.0f, 0.5f).ease(engine::Ease::InCubic));
    // Once the whole sequence has played the effect is over.
    seq.onComplete([selfHandle] {
        if (auto* g = selfHandle.get()) g->SetActive(false);
    });
}

void VFX_JumpToTarget::Arrive() {
    OnArrive();
    if (auto* picture = gameObject()->GetChild(0)) picture->SetActive(false);
    PunchScaleTarget();
}

void VFX_JumpToTarget::PunchScaleTarget() {
    if (auto* b = burstFX.get()) b->Play();
    auto* target = endTarget.get();
    if (!target) return;
    // Back to 1 first, so the punch is 0.2 even if an earlier punch had left the scale somewhere
    // in between.
    target->transform.localScale = {1, 1, 1};
    engine::tween::punchScale(target, target->transform.localScale * 0.2f, 0.1f, 10, 1);
}
