#pragma once
// The pinch-zoom view over one picture's scrolling content. Only the view
// under the pointer reacts; the other picture's content follows its scale,
// pivot and position so both pictures always show the same region. The
// pointer-in-view flag `IsMove` gates miss counting: it is set when the
// pointer enters a picture and cleared by a drag or a zoom.
//
// A zoom keeps the point of the picture under the pointer (between the two
// fingers of a pinch) where it is, and the content always covers the whole
// view: the view's scroll clips it, so a zoomed picture stays in its frame.
//
// The view notices the pointer itself each frame (enter and leave by its
// rectangle, press, release, drag, wheel and two-finger pinch), so scripted
// input drives it like a touch screen.
#include <optional>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class Brisolde : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(Brisolde)

    static bool IsMove;
    // Set while the onboarding's pinch prompt holds the round; a zoom lifts
    // only that hold, never one of a panel shown over the round.
    static bool ZoomPromptHold;
    bool entered = false;
    bool enableZoom = false;
    engine::Handle<engine::GameObject> otherseventtrigger;   // the other picture's view object
    engine::Handle<engine::GameObject> otherrecfttransform;  // the other picture's content
    engine::Handle<engine::GameObject> content;              // this view's zoomable content

    static float currentZoom;
    float targetZoom = 1;
    float targetSmoothing = 0;
    engine::Vector2 originalScale{1, 1};
    int taps = 0;
    bool doubleTap = false;
    bool IsResetZoom = false;

    // Scene values of the zoom itself.
    float minZoom = 1;
    float maxZoom = 3;
    float wheelStep = 0.1f;        // zoom change per wheel step, as a fraction
    float dragThreshold = 10;      // pixels before a held pointer counts as a drag
    float doubleTapZoom = 2;
    float doubleTapSeconds = 0.3f;

    // Pointer events.
    void OnPointerEnter();
    void OnPointerExit();
    void OnDrag();
    void OnPointerDown();
    void OnPointerUp();
    void OnPointerClick();

    // Every zoom change goes through here.
    void SetZoom(float zoom, float smoothing);
    void ResetZoom();

    // The screen rectangle of the view (its object's rect placed by the main camera).
    bool ContainsScreenPoint(engine::Vector2 screen) const;

protected:
    void Update() override;

private:
    void setOtherViewEnabled(bool on);
    void zoomSteps();
    // A screen point in the units of the content's parent (the view's scroll).
    std::optional<engine::Vector2> localPoint(engine::Vector2 screen) const;
    void keepContentOverView();
    void followInOtherView();

    engine::Vector2 pressPos_;
    bool pressed_ = false;
    bool dragged_ = false;
    float pinchStart_ = 0;
    float pinchZoomStart_ = 1;
    double lastTapTime_ = -10;
    bool pointerInside_ = false;
};
