#pragma once
// Tweens: values animated over time, advanced once per frame in the Tweens
// phase (after LateUpdate).
//
//   using namespace engine;
//   tween::anchorMove(banner, {0, 684}, 0.3f).ease(Ease::Linear);
//   tween::scale(box, 1.0f, 1.0f).ease(Ease::InOutQuart).onComplete([this] { opened = true; });
//   Sequence s = tween::sequence();
//   s.append(tween::scale(icon, 0.0f, 0.5f)).appendInterval(0.2f).appendCallback([] { ... });
//   tween::kill(this);                     // every tween whose target is this component
//
// Rules:
// - A tween made during frame N first advances in frame N+1; a zero duration
//   therefore completes (value set, onComplete run) on the next frame.
// - The start value is read when the tween starts (after its delay, or when its
//   place in a sequence comes), so chained tweens continue from each other.
// - Scaled time unless `.unscaled()`; at time scale 0 a scaled tween stands still.
// - onComplete runs exactly once, when the tween ends by itself or by
//   complete(); kill() leaves the value where it is and runs nothing.
// - A tween whose object or component is destroyed ends silently.
// - Default ease OutQuad (punch and shake: Linear).
// - Running tweens allocate nothing per frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

class GameObject;
class CanvasGroup;
class Graphic;
class Image;
class Object;

enum class Ease : std::uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    InElastic, OutElastic, InOutElastic,
    // Flash: the value blinks between start and end `flashes` times (odd
    // counts end at the end value); In grows the blinks, Out shrinks them.
    Flash, InFlash, OutFlash, InOutFlash,
};

// The eased fraction for a time fraction t in 0..1 (0 -> 0, 1 -> 1).
float evaluateEase(Ease e, float t, int flashes = 3);
// By the standard names ("OutSine", "InCubic", "Linear", ...), for settings.
std::optional<Ease> easeFromName(const std::string& name);
const char* easeName(Ease e);

enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };
// Fast: the shortest turn; FastBeyond360: to the exact angle; Add: by the amount.
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

namespace detail {
struct TweenPool;
// How a value tween calls its callback: call(context, v). The context is
// kept beside the tween: a small trivially copyable callable copied there, or
// a pointer to the callable held in a std::function.
using ValueCall = void (*)(void* context, float v);
using ValueFind = void* (*)(std::function<void(float)>& kept);
inline constexpr std::size_t kValueInPlace = 16;
template <class Fn>
inline constexpr bool kValueFitsInPlace = std::is_trivially_copyable_v<Fn> && sizeof(Fn) <= kValueInPlace &&
                                          alignof(Fn) <= 8;
}

// A handle to a tween (or sequence). Copyable; reads inactive once the tween
// has completed or been killed. Setters return the handle for chaining and do
// nothing on an inactive handle.
class Tween {
public:
    Tween() = default;

    Tween& ease(Ease e, int flashes = 3);
    Tween& delay(float seconds);
    Tween& loops(int count, LoopType type = LoopType::Restart);  // -1: for ever
    Tween& unscaled(bool on = true);                          // time-scale independent
    Tween& target(const void* id);                             // what kill(target) matches
    Tween& onComplete(std::function<void()> fn);
    Tween& onUpdate(std::function<void()> fn);
    Tween& onStart(std::function<void()> fn);

    bool active() const;      // neither completed nor killed
    bool playing() const;     // active and not paused
    void pause();
    void play();
    // Stops now; with complete the value jumps to the end and onComplete runs.
    void kill(bool complete = false);
    void complete() { kill(true); }

    float duration(bool includeLoops = true) const;  // without the delay; infinite loops count once
    float delayTime() const;
    float elapsed() const;        // seconds played after the delay
    bool started() const;

    explicit operator bool() const { return active(); }

protected:
    friend struct detail::TweenPool;
    friend class Sequence;
    std::weak_ptr<detail::TweenPool> pool_;
    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;
    detail::TweenPool* lock() const;
};

// Tweens placed on one time line. Children are placed when added, so set a
// child's delay, loops and duration before adding it; a child belongs to one
// sequence. The sequence starts with the next frame like any tween; kill()
// on it ends its children too.
class Sequence : public Tween {
public:
    Sequence() = default;
    Sequence& append(Tween t);                 // after everything so far
    Sequence& join(Tween t);                   // together with the last appended
    Sequence& insert(float atSeconds, Tween t);
    Sequence& prepend(Tween t);                // in front; everything moves later
    Sequence& appendInterval(float seconds);
    Sequence& prependInterval(float seconds);  // everything moves later
    Sequence& appendCallback(std::function<void()> fn);
    Sequence& insertCallback(float atSeconds, std::function<void()> fn);

private:
    friend struct detail::TweenPool;
};

namespace detail {
// A value tween whose callable (`size` bytes at `callable`) is copied beside it.
Tween makeValueInPlace(float from, float to, float duration, ValueCall call, const void* callable, std::size_t size);
// A value tween whose callable is kept in a std::function; find gives its target.
Tween makeValueKept(float from, float to, float duration, std::function<void(float)> kept, ValueCall call,
                    ValueFind find);
}

namespace tween {

// Positions (world, local, anchored) and an additive world move that adds to
// whatever else moves the object.
Tween move(GameObject* obj, Vector3 worldTo, float duration);
Tween localMove(GameObject* obj, Vector3 to, float duration);
Tween localMoveX(GameObject* obj, float to, float duration);
Tween localMoveY(GameObject* obj, float to, float duration);
Tween anchorMove(GameObject* obj, Vector2 to, float duration);
Tween anchorMoveX(GameObject* obj, float to, float duration);
Tween anchorMoveY(GameObject* obj, float to, float duration);
Tween moveBy(GameObject* obj, Vector3 by, float duration);

Tween scale(GameObject* obj, Vector3 to, float duration);
Tween scale(GameObject* obj, float to, float duration);
Tween scaleX(GameObject* obj, float to, float duration);
Tween scaleY(GameObject* obj, float to, float duration);
Tween size(GameObject* obj, Vector2 to, float duration);  // sizeDelta

// Rotation about z in degrees.
Tween rotate(GameObject* obj, float toDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween rotateBy(GameObject* obj, float byDegrees, float duration);

Tween fade(CanvasGroup* group, float toAlpha, float duration);
Tween fade(Graphic* graphic, float toAlpha, float duration);  // images, texts
Tween color(Graphic* graphic, Color to, float duration);
Tween fill(Image* image, float toAmount, float duration);

// A float from `from` to `to`; onValue receives each new value.
Tween value(float from, float to, float duration, std::function<void(float)> onValue);
// The same for a lambda or function, called each frame by its own type.
template <class F>
    requires(!std::is_same_v<std::decay_t<F>, std::function<void(float)>> &&
             std::is_invocable_v<std::decay_t<F>&, float>)
Tween value(float from, float to, float duration, F&& onValue) {
    using Fn = std::decay_t<F>;
    if constexpr (detail::kValueFitsInPlace<Fn>) {
        const Fn fn(std::forward<F>(onValue));
        detail::ValueCall call = [](void* context, float v) { (*static_cast<Fn*>(context))(v); };
        if constexpr (std::is_pointer_v<Fn>)
            if (!fn) call = nullptr;  // a null function: no callback
        return detail::makeValueInPlace(from, to, duration, call, &fn, sizeof fn);
    } else {
        return detail::makeValueKept(
            from, to, duration, std::function<void(float)>(std::forward<F>(onValue)),
            [](void* context, float v) { (**static_cast<Fn**>(context))(v); },
            [](std::function<void(float)>& kept) -> void* { return kept.target<Fn>(); });
    }
}
// Waits, then calls fn (a tween of nothing).
Tween delayedCall(float delay, std::function<void()> fn);

// Punch: the scale swings about its start by `punch` and comes back to it,
// `vibrato` half-swings, negative swings scaled by elasticity (0..1).
Tween punchScale(GameObject* obj, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween punchPosition(GameObject* obj, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
// Shake: random offsets of up to `strength` about the start, `vibrato` per
// second, direction change up to `randomness` degrees, shrinking with fadeOut;
// ends at the start scale.
Tween shakeScale(GameObject* obj, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
// A jump to a world point: straight in x/z, arcs of height `power` in y.
Tween jump(GameObject* obj, Vector3 worldEnd, float power, int numJumps, float duration);
// A Catmull-Rom path from the current world position through the waypoints,
// at even speed (`resolution` samples per segment measure it).
Tween path(GameObject* obj, const std::vector<Vector3>& worldWaypoints, float duration, int resolution = 10);

Sequence sequence();

// Kills every tween (top level or inside a sequence) whose target is `target`;
// returns how many. With complete they jump to the end first.
int kill(const void* target, bool complete = false);
int killAll(bool complete = false);
bool isTweening(const void* target);
int activeCount();  // top-level tweens and sequences running or waiting

}  // namespace tween
}  // namespace engine
