/*
 * Runs the popup's opening as tweens tied together by delays and completion callbacks. OnEnable
 * first puts the parts back to their starting sizes, so a reopened popup plays from the beginning,
 * and then starts the title and the box side by side. OnDisable stops those two tweens.
 */
#include "game/levels/EpisodeUnlockScript.h"

namespace {
void setActive(const engine::Handle<engine::GameObject>& g, bool on) {
    if (auto* o = g.get()) o->SetActive(on);
}
void setScale(const engine::Handle<engine::GameObject>& g, float s) {
    if (auto* o = g.get()) o->transform.localScale = {s, s, s};
}
}  // namespace

void EpisodeUnlockScript::OnEnable() {
    engine::GameObject* box = popup.get();
    engine::GameObject* title = titleText.get();
    if (box) {
        // A tween left from an earlier opening would go on changing the size that is reset on the
        // next line.
        engine::tween::kill(box);
        box->transform.sizeDelta = {900, 0};
    }
    setActive(btnVfx, false);
    setActive(headerVfx, false);
    setScale(btn, 0);
    setScale(header, 0);
    if (auto* confetti = vfxConfetti.get()) {
        confetti->gameObject()->SetActive(true);
        confetti->Play();
    }
    if (title) {
        engine::tween::kill(title);
        title->transform.sizeDelta = {0, 0};
        title->transform.setAnchoredPosition({0, 0});
        // The callback runs later, so it holds a handle and looks the title up again instead of
        // keeping a raw pointer.
        engine::Handle<engine::GameObject> t(title);
        engine::tween::size(title, {950, 120}, 0.3f).delay(0.5f).onComplete([t] {
            if (auto* o = t.get()) engine::tween::anchorMove(o, {0, 200}, 0.2f);
        });
    }
    if (box) {
        engine::Handle<EpisodeUnlockScript> self(this);
        // The title grows from 0.5 s to 0.8 s, and the box starts at 0.8 s just as the title
        // begins to rise. The box is open at about 1.0 s; the header then pops in at once and the
        // button 0.1 s later.
        engine::tween::size(box, {900, 1150}, 0.2f).delay(0.8f).ease(easeType).onComplete([self] {
            auto* me = self.get();
            if (!me) return;
            setScale(me->btn, 0);
            setScale(me->header, 0);
            setActive(me->btnVfx, true);
            setActive(me->headerVfx, true);
            if (auto* b = me->btn.get()) engine::tween::scale(b, 1.0f, 0.15f).delay(0.1f);
            if (auto* h = me->header.get()) engine::tween::scale(h, 1.0f, 0.15f);
        });
    }
}

void EpisodeUnlockScript::OnDisable() {
    if (auto* box = popup.get()) engine::tween::kill(box);
    if (auto* title = titleText.get()) engine::tween::kill(title);
}
