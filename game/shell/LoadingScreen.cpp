#include "game/shell/LoadingScreen.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"

namespace {
// A step of at most maxDelta toward the target, never past it.
float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
engine::Vector3 moveTowards(engine::Vector3 current, engine::Vector3 target, float maxDelta) {
    const engine::Vector3 gap = target - current;
    const float dist = gap.magnitude();
    if (dist <= maxDelta || dist == 0) return target;
    return current + gap * (maxDelta / dist);
}
}  // namespace

void LoadingScreen::Awake() {
    if (!cg) cg = gameObject()->GetComponent<engine::CanvasGroup>();
}

void LoadingScreen::OnEnable() {
    if (cg) cg->alpha = 0;
    if (loadingIcon) loadingIcon->transform.localScale = {0, 0, 0};
    StartCoroutine(FadeIn());
}

engine::Routine LoadingScreen::FadeIn() {
    // Both steps move at a steady rate per second and snap to their end value
    // once close enough.
    if (cg) {
        while (cg && cg->alpha < 0.99f) {
            cg->alpha = moveTowards(cg->alpha, 1.0f, engine::Time::deltaTime() * 10);
            co_await engine::next_frame();
        }
        if (cg) cg->alpha = 1;
    }
    if (loadingIcon) {
        while (loadingIcon && loadingIcon->transform.localScale.x < 0.99f) {
            auto& s = loadingIcon->transform.localScale;
            s = moveTowards(s, {1, 1, 1}, engine::Time::deltaTime() * 15);
            co_await engine::next_frame();
        }
        if (loadingIcon) loadingIcon->transform.localScale = {1, 1, 1};
    }
}

void LoadingScreen::DisableLoadingScreen() {
    if (!gameObject()->activeInHierarchy()) return;  // nothing shows; a routine could not run
    StartCoroutine(FadeOut());
}

engine::Routine LoadingScreen::FadeOut() {
    // The end is judged right after this routine's own step: a fade-in still
    // running would otherwise lift the alpha again before every check, and the
    // overlay would never go.
    while (cg && cg->alpha > 0.01f) {
        cg->alpha = moveTowards(cg->alpha, 0.0f, engine::Time::deltaTime() * 15);
        if (cg->alpha <= 0.01f) break;
        co_await engine::next_frame();
    }
    gameObject()->SetActive(false);
}
