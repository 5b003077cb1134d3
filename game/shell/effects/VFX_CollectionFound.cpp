/*
 * Runs a reward reveal as one tween sequence that Play builds and whose completion calls Reset.
 * Reset then adds the settling punch as a separate tween, after the sequence. Both have this
 * component as their target, so tween::kill(this) covers either stage. FinalPosition links the
 * steps: Awake takes it from the picture's layout, SetMyPos can replace it, and Play and Reset
 * read it.
 */
#include "game/shell/effects/VFX_CollectionFound.h"

#include <string>

#include "platform/engine/Log.h"

using engine::Log;

void VFX_CollectionFound::Awake() {
    gameObject()->SetActive(false);
    // Read before Play moves the picture to the spawn point; afterwards the laid-out slot could no
    // longer be read from it.
    if (auto* picture = CollectibleImage.get()) FinalPosition = picture->transform.localPosition;
}

void VFX_CollectionFound::Start() {
    if (!animSequence.active()) Play();  // unless a showing already started it
}

void VFX_CollectionFound::OnShow() { Play(); }

void VFX_CollectionFound::Play() {
    engine::tween::kill(this);
    auto* picture = CollectibleImage.get();
    if (!picture) {
        Log::warning("Reward reveal " + gameObject()->name + ": no picture; nothing shows");
        return;
    }
    picture->SetActive(true);
    picture->transform.localScale = start;
    picture->setPosition(spawnPoint ? spawnPoint->position() : gameObject()->position());

    engine::Handle<VFX_CollectionFound> me(this);
    engine::Handle<engine::ParticleSystem> startBurst = startFX;
    const engine::Vector3 here = gameObject()->position();
    // The slot is local to the picture's parent.
    const engine::Vector3 slot = (picture->parent() ? picture->parent()->position() : engine::Vector3{}) + FinalPosition;

    animSequence = engine::tween::sequence();
    animSequence.target(this);
    animSequence.appendInterval(introDelay);
    // The burst position was captured when Play ran, but the burst itself starts only with the
    // growth, after introDelay. With the defaults the picture grows to 1 * 4 = 4.
    animSequence.append(engine::tween::scale(picture, show * showScale, 0.3f).ease(engine::Ease::OutBack).onStart([startBurst, here] {
        if (auto* fx = startBurst.get()) {
            fx->gameObject()->setPosition(here);
            fx->Play();
        }
    }));
    animSequence.appendInterval(delay);
    animSequence.append(engine::tween::jump(picture, slot, 350, 1, duration).ease(engine::Ease::InOutSine));
    // Joined to the jump, so the picture shrinks back to its final size while in flight.
    animSequence.join(engine::tween::scale(picture, final, duration));
    animSequence.onComplete([me] {
        if (auto* r = me.get()) r->Reset();
    });
}

void VFX_CollectionFound::Reset() {
    if (auto* picture = CollectibleImage.get()) {
        engine::Handle<engine::GameObject> pic(picture);
        const engine::Vector3 settled = final;
        // Only the x of the slot is kept; y and z become 0. The values are copied into the
        // callback, so it needs the picture but not this component.
        const engine::Vector3 at{FinalPosition.x, 0, 0};
        engine::tween::punchScale(picture, final * 0.2f, 0.3f, 10, 1).target(this).onComplete([pic, settled, at] {
            if (auto* p = pic.get()) {
                p->transform.localScale = settled;
                p->transform.localPosition = at;
            }
        });
    }
    if (auto* fx = endFX.get()) fx->Play();
    if (auto* caption = CollectibleName.get()) caption->SetActive(true);
}

void VFX_CollectionFound::SetMyPos() {
    const int sibling = gameObject()->GetSiblingIndex();
    FinalPosition.x = isStarChest ? 0.0f : (sibling == 0 ? -200.0f : 200.0f);
    FinalPosition.y = 0;
    Log::info("Reward slot " + std::to_string(sibling) + ": " + std::to_string(FinalPosition.x) + ", " +
              std::to_string(FinalPosition.y));
}

// The first 0.3 is the growth and the last the punch from Reset: with the defaults 2 + 0.3 + 1 + 1
// + 0.3 = 4.6 seconds.
float VFX_CollectionFound::TweenLifetime() const { return introDelay + 0.3f + delay + duration + 0.3f; }

void VFX_CollectionFound::OnDisable() {
    engine::tween::kill(this);
    if (auto* picture = CollectibleImage.get()) picture->SetActive(false);
    if (auto* caption = CollectibleName.get()) caption->SetActive(false);
}
