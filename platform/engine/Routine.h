#pragma once
// Routines: C++20 coroutines owned by a Behaviour and resumed by the engine.
//
//   engine::Routine Foo::Blink() {
//       co_await engine::wait_seconds(0.5f);      // scaled time; never ends at time scale 0
//       co_await engine::next_frame();
//       ENGINE_WAIT_UNTIL([this] { return ready; });
//   }
//   StartCoroutine(Blink());
//
// The code before the first co_await runs inside StartCoroutine. A wait of 0 or
// less ends on the next frame. Never write a coroutine lambda with captures: the
// lambda object dies before the coroutine; use member functions instead.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "platform/engine/Pool.h"

namespace engine {

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, Scaled, Realtime, Until };

// What a suspended routine waits for. The awaiter records the kind (and the
// seconds in `target`); the engine that resumed the routine dates it (frame,
// end time) as soon as the resume returns, before any wait is looked at.
struct WaitState {
    WaitKind kind = WaitKind::None;
    bool sameFrameOk = false;   // an end-of-frame wait begun before the end-of-frame pass
    std::uint64_t frame = 0;    // frame in which the wait began: it never ends in that frame
    double target = 0;          // time at which a timed wait ends
    // The predicate of a wait_until, boxed (made at the routine's first one and
    // kept) so that the routine's frame stays small for the common waits.
    std::unique_ptr<std::function<bool()>> until;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        // Frames come from the engine's block pools (Pool.h), side by side.
        static void* operator new(std::size_t size) { return detail::takeBlock(size); }
        static void operator delete(void* p, std::size_t size) noexcept { detail::giveBlock(p, size); }
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(h_); }

private:
    Handle h_{};
};

// A reference to a started routine; stays safe to use after the routine ends.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
// The predicate of the wait_until being awaited. It is handed over here, not
// carried in the awaiter: this compiler destroys some temporaries of a
// co_await expression twice, which is harmless only for trivially
// destructible or moved-from objects.
void stashPredicate(std::function<bool()> pred);
std::function<bool()> takePredicate();
}  // namespace detail

// Trivially destructible on purpose (see stashPredicate).
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        WaitState& w = h.promise().wait;
        w.kind = kind;
        w.target = seconds;
        if (kind == WaitKind::Until) {
            if (!w.until) w.until = std::make_unique<std::function<bool()>>();
            *w.until = detail::takePredicate();
        } else if (w.until && *w.until) {
            *w.until = nullptr;
        }
    }
    void await_resume() const noexcept {}
};

inline WaitAwaiter wait_seconds(double s) { return {WaitKind::Scaled, s}; }
inline WaitAwaiter wait_seconds_realtime(double s) { return {WaitKind::Realtime, s}; }
inline WaitAwaiter next_frame() { return {WaitKind::NextFrame, 0}; }
inline WaitAwaiter end_of_frame() { return {WaitKind::EndOfFrame, 0}; }
// Await it through ENGINE_WAIT_UNTIL, never as `co_await wait_until(lambda)`:
// g++ 12 destroys a temporary that lives across the suspension of a co_await
// expression twice, so a predicate built in that expression (a lambda holding
// a shared_ptr, say) would be released twice. The macro builds the awaiter in
// a statement of its own.
template <class F>
WaitAwaiter wait_until(F&& pred) {
    detail::stashPredicate(std::function<bool()>(std::forward<F>(pred)));
    return {WaitKind::Until, 0};
}
// Waits until another routine has ended (or was stopped).
WaitAwaiter wait_routine(RoutineHandle h);

#define ENGINE_WAIT_UNTIL(...)                                       \
    do {                                                             \
        ::engine::WaitAwaiter engine_wait_until_ = ::engine::wait_until(__VA_ARGS__); \
        co_await engine_wait_until_;                                 \
    } while (0)

}  // namespace engine
