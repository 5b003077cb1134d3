/*
 * Sets the start state before the tweens run, so each enabling replays the whole pop; an object
 * without a canvas group only scales.
 */
#include "game/shell/widgets/Scale.h"

#include "platform/engine/Tween.h"

void Scale::EnableAnim() {
    engine::GameObject* self = gameObject();
    cg = self->GetComponent<engine::CanvasGroup>();
    if (auto* group = cg.get()) {
        group->alpha = 0;
        engine::tween::fade(group, 1, 0.1f);
    }
    self->transform.localScale = engine::Vector3{1, 1, 1} * 0.95f;
    engine::tween::scale(self, engine::Vector3{1, 1, 1}, 0.2f).ease(engine::Ease::OutBounce);
}
