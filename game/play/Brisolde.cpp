/*
 * Turns the raw pointer into enter, press, drag, release and click calls once a frame, then zooms
 * the picture and copies the result to its partner. Wheel, pinch and double tap all go through
 * SetZoom, which only records a target; zoomSteps then moves `currentZoom` to it, shifts the
 * content and clamps it. `currentZoom`, `IsMove` and `ZoomPromptHold` are static and so shared by
 * both views, while `targetZoom` belongs to one view and is reloaded from the shared zoom on
 * entry.
 */
#include "game/play/Brisolde.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/play/GameManager.h"
#include "game/play/PlayHooks.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"

bool Brisolde::IsMove = false;
bool Brisolde::ZoomPromptHold = false;
float Brisolde::currentZoom = 1;

// Switches the partner's zoom handling and its scrolling together, so only one view acts on the
// input. Either component may be absent.
void Brisolde::setOtherViewEnabled(bool on) {
    engine::GameObject* other = otherseventtrigger.get();
    if (!other) return;
    if (auto* view = other->GetComponent<Brisolde>()) view->setEnabled(on);
    if (auto* scrollView = other->GetComponent<engine::ScrollRect>()) scrollView->setEnabled(on);
}

void Brisolde::OnPointerEnter() {
    entered = true;
    IsMove = true;
    // Both views share one zoom: entering carries it over instead of resetting it.
    targetZoom = currentZoom;
    setOtherViewEnabled(false);
}

void Brisolde::OnPointerExit() {
    entered = false;
    setOtherViewEnabled(true);
}

void Brisolde::OnDrag() { IsMove = false; }

// `enableZoom` is true only between press and release, and the pinch in zoomSteps requires it.
void Brisolde::OnPointerDown() { enableZoom = true; }

void Brisolde::OnPointerUp() { enableZoom = false; }

// Pairs clicks by time. With 0.3 seconds allowed, clicks at 10.0 and 10.25 make a double tap,
// while one at 10.5 becomes the first of a new pair. `taps` returns to 0 after a pair, so a third
// quick click does not toggle again.
void Brisolde::OnPointerClick() {
    if (IsMove) engine::Log::info("wrong");
    const double now = engine::Time::time();
    if (taps > 0 && now - lastTapTime_ <= doubleTapSeconds) {
        doubleTap = true;
        taps = 0;
        // Any zoom above the minimum goes back to the minimum: 1.4 becomes 1, and 1 becomes 2.
        SetZoom(targetZoom > minZoom ? minZoom : doubleTapZoom, 0);
    } else {
        taps = 1;
        lastTapTime_ = now;
    }
}

void Brisolde::SetZoom(float zoom, float smoothing) {
    IsMove = false;
    auto& hooks = PlayHooks::get();
    BoardingData* boarding = hooks.Boarding ? hooks.Boarding() : nullptr;
    // Until `isfingertap` is set, a zoom also moves the onboarding on: it records the zoom and
    // swaps the pinch prompt for the tap finger.
    if (boarding && !boarding->isfingertap) {
        auto* gm = GameManager::Instance;
        if (gm && ZoomPromptHold && gm->IsPanelShow) gm->IsPanelShow = false;
        ZoomPromptHold = false;
        boarding->isZoom = true;
        PlayHooks::call(hooks.zoominoutfingerAnim, false);
        PlayHooks::call(hooks.FingerShow, true);
        PlayHooks::call(hooks.EncodeData);
    }
    engine::Log::info("Set TargetSmoohing");
    // Requests may overshoot freely: one wheel step from 2.9 asks for 3.19 and gets 3 with the
    // default limits.
    targetZoom = std::clamp(zoom, minZoom, maxZoom);
    targetSmoothing = smoothing;
}

// `currentZoom` is shared, so this resets the zoom for both views, but only this view's content is
// moved here. Clearing `entered` stops zooming until the next OnPointerEnter.
void Brisolde::ResetZoom() {
    targetZoom = 1;
    currentZoom = 1;
    enableZoom = false;
    doubleTap = false;
    originalScale = {1, 1};
    targetSmoothing = 0;
    taps = 0;
    entered = false;
    if (auto* c = content.get()) {
        c->transform.pivot = {0.5f, 0.5f};
        c->transform.localPosition = {0, 0, 0};
        c->transform.localScale = {1, 1, 1};
    }
    IsResetZoom = true;
}

bool Brisolde::ContainsScreenPoint(engine::Vector2 screen) const {
    auto* cam = engine::Camera::main();
    engine::GameObject* g = gameObject();
    if (!cam || !g || !g->activeInHierarchy()) return false;
    const engine::Vector3 center = g->position();
    const engine::Vector3 scale = g->lossyScale();
    const engine::Vector2 size{g->transform.sizeDelta.x * std::abs(scale.x), g->transform.sizeDelta.y * std::abs(scale.y)};
    const engine::Vector2 pivot = g->transform.pivot;
    // The pivot decides how the size spreads around the position: a width of 400 at x 500 with
    // pivot 0.5 runs from 300 to 700.
    const engine::Vector3 lo{center.x - size.x * pivot.x, center.y - size.y * pivot.y, center.z};
    const engine::Vector3 hi{lo.x + size.x, lo.y + size.y, center.z};
    const engine::Vector3 a = cam->WorldToScreenPoint(lo);
    const engine::Vector3 b = cam->WorldToScreenPoint(hi);
    // The corners are put in order here, so the test holds even if the camera swaps them; the
    // edges count as inside.
    return screen.x >= std::min(a.x, b.x) && screen.x <= std::max(a.x, b.x) && screen.y >= std::min(a.y, b.y) &&
           screen.y <= std::max(a.y, b.y);
}

void Brisolde::zoomSteps() {
    const float wheel = engine::Input::mouseScrollDelta().y;
    // The step is a fraction of the current target, so it feels alike at every zoom: from 2, one
    // step up gives 2.2 and one down gives 1.8.
    if (wheel != 0) SetZoom(targetZoom * (1 + wheelStep * wheel), 0);

    if (engine::Input::touchCount() >= 2 && enableZoom) {
        const float d = engine::Vector2::Distance(engine::Input::GetTouch(0).position, engine::Input::GetTouch(1).position);
        // Zero means no pinch is under way, so the first frame only records the distance and zoom.
        // Later frames scale from that start: 200 pixels at zoom 1.5 spread to 300 gives 2.25.
        if (pinchStart_ <= 0) {
            pinchStart_ = d;
            pinchZoomStart_ = targetZoom;
        } else if (d > 0 && d != pinchStart_) {
            SetZoom(pinchZoomStart_ * d / pinchStart_, 0);
        }
    } else {
        pinchStart_ = 0;
    }

    if (targetSmoothing <= 0)
        currentZoom = targetZoom;
    else
        currentZoom = engine::Lerp(currentZoom, targetZoom, engine::Clamp01(engine::Time::deltaTime() * targetSmoothing));
    engine::GameObject* c = content.get();
    if (!c) return;
    // Read from the content, not from `currentZoom`, so the shift below matches the change of
    // scale really applied. The test for a positive value protects the division.
    const float before = c->transform.localScale.x;
    c->transform.localScale = {currentZoom, currentZoom, 1};
    if (currentZoom != before && before > 0) {
        // The pivot zoom: the point of the picture under the pointer (between
        // the two fingers of a pinch) stays where it is.
        const engine::Vector2 focus = engine::Input::touchCount() >= 2 && enableZoom
                                          ? (engine::Input::GetTouch(0).position + engine::Input::GetTouch(1).position) * 0.5f
                                          : engine::Input::mousePosition();
        if (const auto p = localPoint(focus)) {
            const engine::Vector2 o = c->transform.anchoredPosition();
            // The distance from the focus grows with the zoom. With the focus at 100 and the
            // content at 20, going from 1 to 2 moves the content to 100 - 80 * 2 = -60, which
            // leaves the same point at 100.
            c->transform.setAnchoredPosition(*p - (*p - o) * (currentZoom / before));
        }
    }
    // Runs even when the zoom did not change, so a position left by scrolling is clamped too.
    keepContentOverView();
}

// Returns nothing without a camera or parent, or when the parent's scale is zero on an axis; the
// zoom then applies without the shift.
std::optional<engine::Vector2> Brisolde::localPoint(engine::Vector2 screen) const {
    auto* cam = engine::Camera::main();
    const engine::GameObject* c = content.get();
    const engine::GameObject* holder = c ? c->parent() : nullptr;
    if (!cam || !holder) return std::nullopt;
    const engine::Vector3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    const engine::Vector3 at = holder->position();
    const engine::Vector3 scale = holder->lossyScale();
    if (scale.x == 0 || scale.y == 0) return std::nullopt;
    return engine::Vector2{(world.x - at.x) / scale.x, (world.y - at.y) / scale.y};
}

void Brisolde::keepContentOverView() {
    engine::GameObject* c = content.get();
    const engine::GameObject* holder = c ? c->parent() : nullptr;
    if (!holder) return;
    // Clamped edges: the content always covers the view, so no gap opens
    // beside a zoomed picture and it never leaves its frame's middle.
    const engine::Vector2 view = holder->transform.sizeDelta;
    const engine::Vector2 size{c->transform.sizeDelta.x * std::abs(c->transform.localScale.x),
                               c->transform.sizeDelta.y * std::abs(c->transform.localScale.y)};
    // Half of the overhang on each axis. Content of 800 over a view of 400 may move 200 either
    // way; content no larger than the view gets 0 and is centred.
    const engine::Vector2 room{std::max(0.0f, (size.x - view.x) / 2), std::max(0.0f, (size.y - view.y) / 2)};
    const engine::Vector2 o = c->transform.anchoredPosition();
    c->transform.setAnchoredPosition({std::clamp(o.x, -room.x, room.x), std::clamp(o.y, -room.y, room.y)});
}

// Called after the clamp, so the partner receives the final position of this frame.
void Brisolde::followInOtherView() {
    engine::GameObject* mine = content.get();
    engine::GameObject* other = otherrecfttransform.get();
    if (!mine || !other) return;
    other->transform.localScale = mine->transform.localScale;
    other->transform.pivot = mine->transform.pivot;
    other->transform.setAnchoredPosition(mine->transform.anchoredPosition());
}

void Brisolde::Update() {
    if (ZoomPromptHold) {
        auto* gm = GameManager::Instance;
        if (!gm || !gm->IsPanelShow) ZoomPromptHold = false;  // the prompt's hold was lifted elsewhere
    }

    const engine::Vector2 pointer = engine::Input::mousePosition();
    const bool inside = ContainsScreenPoint(pointer);
    if (inside && !pointerInside_) {
        pointerInside_ = true;
        OnPointerEnter();
    } else if (!inside && pointerInside_) {
        pointerInside_ = false;
        OnPointerExit();
    }

    if (inside && engine::Input::GetMouseButtonDown(0)) {
        // Each press comes onto the picture anew, as a finger does: a tap
        // after a zoom or a drag with the pointer left inside can miss again.
        IsMove = true;
        // Remembers that the press began inside, so the drag and the release are still followed
        // after the pointer leaves the view.
        pressed_ = true;
        dragged_ = false;
        pressPos_ = pointer;
        OnPointerDown();
    }
    if (pressed_ && engine::Input::GetMouseButton(0) && !dragged_ &&
        engine::Vector2::Distance(pointer, pressPos_) >= dragThreshold) {
        dragged_ = true;
        OnDrag();
    }
    if (pressed_ && engine::Input::GetMouseButtonUp(0)) {
        pressed_ = false;
        // A click needs a release inside the view with no drag in between.
        const bool click = !dragged_ && inside;
        OnPointerUp();
        if (click) OnPointerClick();
    }

    if (!entered) return;
    auto* ui = UiManager::Instance;
    if (ui && ui->isHintUse) return;
    zoomSteps();
    followInOtherView();
}
