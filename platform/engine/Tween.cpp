/*
 * Runs tweens, which are timed changes to transforms, components or a float handed to a callback.
 * Makers take a slot from the current engine's TweenPool and list it in active; a frame hook calls
 * update, which advances the top-level slots. goTo captures the start values once the delay is
 * over, eases the fraction played and applies it; a sequence drives its child slots from its own
 * time line. A handle is just pool, slot and generation, and goes stale when release raises the
 * generation. Plainly running tweens take the shorter stepSteady, so looping changes in goTo
 * belong there too.
 */
#include "platform/engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

namespace engine {

// ------------------------------------------------------------------ eases

namespace {
constexpr float kPi = 3.14159265358979f;

// Four parabolas of the same steepness, each shifted in time and raised so that they meet. At t =
// 1 the last gives 7.5625 * 0.04545^2 + 0.984375, which is 1.
float bounceOut(float t) {
    const float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// A zigzag of n legs between 0 and 1, rising on even legs and falling on odd ones. With n = 3 and
// t = 0.4 the phase is 1.2, so leg 1 is falling and gives 0.8.
float triangle(float t, int n) {
    float phase = t * float(n);
    float k = std::floor(phase);
    float local = phase - k;
    return (static_cast<long>(k) % 2 == 0) ? local : 1.0f - local;
}
}  // namespace

float evaluateEase(Ease e, float t, int flashes) {
    // Both ends are settled before the curves, so that a tween starts and lands exactly on its
    // values. InExpo, for one, would give 2^-10 at t = 0.
    if (t <= 0) return 0;
    if (t >= 1) {
        // Flash with an even count ends where it began.
        if ((e == Ease::Flash || e == Ease::InFlash || e == Ease::OutFlash || e == Ease::InOutFlash) &&
            std::max(1, flashes) % 2 == 0)
            return 0;
        return 1;
    }
    const float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1, c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
    // At least one leg, so a zero or negative count acts as a single rise.
    const int n = std::max(1, flashes);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        // The Back and Elastic curves leave 0..1 on the way: InBack at t = 0.2 is about -0.046.
        // Code that takes an eased value must cope with that.
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        // OutBounce turned round in both time and value; InOutBounce below squeezes one of each
        // into the two halves.
        case Ease::InBounce: return 1 - bounceOut(1 - t);
        case Ease::OutBounce: return bounceOut(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
        case Ease::InElastic: return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        case Ease::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
        case Ease::Flash: return triangle(t, n);
        case Ease::InFlash: return triangle(t, n) * t;
        case Ease::OutFlash: return 1 - (1 - triangle(t, n)) * (1 - t);
        case Ease::InOutFlash:
            return t < 0.5f ? triangle(2 * t, n) * (2 * t) / 2 : 0.5f + (1 - (1 - triangle(2 * t - 1, n)) * (2 - 2 * t)) / 2;
    }
    // Reached only for a value that is not among the cases, which then acts as Linear.
    return t;
}

namespace {
struct EaseName {
    Ease e;
    const char* name;
};
// An ease without a row here cannot be found by easeFromName, and easeName reports it as "Linear".
constexpr EaseName kEaseNames[] = {
    {Ease::Linear, "Linear"},       {Ease::InSine, "InSine"},         {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"}, {Ease::InQuad, "InQuad"},         {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"}, {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"},     {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"}, {Ease::InExpo, "InExpo"},       {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"}, {Ease::InBack, "InBack"},         {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"}, {Ease::InBounce, "InBounce"},     {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"}, {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"}, {Ease::Flash, "Flash"},     {Ease::InFlash, "InFlash"},
    {Ease::OutFlash, "OutFlash"},   {Ease::InOutFlash, "InOutFlash"},
};
}  // namespace

// The match is exact, upper and lower case included.
std::optional<Ease> easeFromName(const std::string& name) {
    for (auto& n : kEaseNames)
        if (name == n.name) return n.e;
    return std::nullopt;
}

const char* easeName(Ease e) {
    for (auto& n : kEaseNames)
        if (n.e == e) return n.name;
    return "Linear";
}

// ------------------------------------------------------------------ pool

namespace detail {

// The kind also decides which type Slot::obj is cast back to: CanvasGroup for FadeGroup, Graphic
// for FadeGraphic and ColorGraphic, Image for Fill, nothing for Value, Call and Sequence, and
// GameObject for the rest. A new kind needs a case in both capture and apply.
enum class Kind : std::uint8_t {
    Move, LocalMove, LocalMoveX, LocalMoveY, AnchorMove, MoveBy,
    Scale, ScaleX, ScaleY, Size, Rotate, RotateBy,
    FadeGroup, FadeGraphic, ColorGraphic, Fill, Value, Call,
    PunchScale, PunchPosition, ShakeScale, Jump, Path, Sequence,
};

// Value is kept apart from Other so that stepSteady can call the callback directly, without the
// target test and the switch in apply.
enum class Steady : std::uint8_t { No, Value, Other };

// A start time on the sequence's time line and a bare slot index. No generation is needed, because
// a child's slot is not released before its sequence is.
struct Child {
    float at;
    std::uint32_t slot;
};

// The fields a running tween reads every frame come first, in the first two
// cache lines (one 128-byte block): the state and the target's guard in the
// first, what it animates and how a value tween's callback is called in the
// second; the rest after them.
struct alignas(128) Slot {
    // Raised on release, so that handles and list entries made for an earlier use of the slot no
    // longer match.
    std::uint32_t gen = 1;
    bool live = false;
    Kind kind = Kind::Value;
    bool paused = false, unscaled = false, bornInFrame = false;
    bool captured = false, started = false, completed = false, killed = false, guarded = false;
    bool hasOnUpdate = false;  // onUpdate is set
    // Running inside its loops with nothing else to watch (see steadyFor):
    // the walk steps it by stepSteady. Whatever may change that clears it.
    Steady steady = Steady::No;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    float duration = 0, delay = 0;
    std::int32_t parent = -1;  // the sequence's slot
    std::int32_t loopAt = 0;   // the loop at the last steady step (checked against the time on each)
    double elapsed = 0;        // seconds since the tween began, delay included
    std::weak_ptr<char> token;  // guards what is animated

    // What is animated: an object or a component.
    void* obj = nullptr;
    // The meaning goes with the kind. Scalar kinds use x, LocalMoveY and ScaleY use y, and the
    // rotations keep the given angle in to.x and the worked-out end angle in to.y.
    Vector3 from, to;
    // A value tween calls valueCall(valueContext, v) (null: no callback);
    // the context holds the callable itself or a pointer to it in onValue.
    ValueCall valueCall = nullptr;
    // Holds raw bytes, filled by memcpy: either the callable or a pointer to it.
    alignas(8) unsigned char valueContext[kValueInPlace];
    double inverseDuration = 0;  // 1 / duration, for the steady step

    std::function<void(float)> onValue;

    std::function<void()> onUpdate;
    int flashes = 3;
    std::uint64_t bornFrame = 0;

    // MoveBy keeps the offset it has applied so far here; a sequence keeps in x the loop for which
    // its children were last reset.
    Vector3 last;
    // Compared by address in kill and isTweening, never dereferenced. It starts as the animated
    // object and target() may replace it.
    const void* killTarget = nullptr;
    Color colFrom, colTo;
    RotateMode rotateMode = RotateMode::Fast;

    int vibrato = 10, numJumps = 1;
    float elasticity = 1, strength = 1, randomness = 90, power = 0;
    bool fadeOut = true;
    std::uint32_t seed = 1;

    std::vector<Vector3> waypoints;  // path: given points, then the sampled curve
    std::vector<Vector3> samples;
    std::vector<float> sampleDist;
    int resolution = 10;

    std::function<void()> onComplete, onStart;

    std::vector<Child> children;
    float seqLength = 0;      // sequence: its time line; others unused
    float lastAppendAt = 0;   // sequence: where the last appended tween began
    bool childrenSorted = true;
};

// Slots in chunks of 64 side by side; a slot stays where it is while others
// are added (callbacks make tweens while the pool is being updated).
class SlotStore {
public:
    std::size_t size() const { return size_; }
    // Index 130 is chunk 2, place 2.
    Slot& operator[](std::size_t i) { return chunks_[i / kChunk][i % kChunk]; }
    const Slot& operator[](std::size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
    // Growing may move the vector of chunk pointers but not the chunks, so a Slot& held across a
    // callback still points at its slot.
    void emplace_back() {
        if (size_ == chunks_.size() * kChunk) chunks_.push_back(std::make_unique<Slot[]>(kChunk));
        ++size_;
    }

private:
    static constexpr std::size_t kChunk = 64;
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::size_t size_ = 0;
};

struct TweenPool {
    explicit TweenPool(Engine& e) : engine(&e) {
        active.reserve(64);
        freeList.reserve(64);
        pendingFree.reserve(64);
    }
    Engine* engine;
    SlotStore slots;
    // Top-level tweens in the order made: where the slot is (slots stay in
    // place), its index and generation.
    struct Entry {
        Slot* s;
        std::uint32_t slot, gen;
    };
    std::vector<Entry> active;
    // Slots released while update walks wait in pendingFree, so that a callback making a tween
    // cannot take over a slot the walk still refers to.
    std::vector<std::uint32_t> freeList, pendingFree;
    bool updating = false;

    // Null for a stale generation, a released slot or an index out of range; handles are checked
    // through here.
    Slot* get(std::uint32_t slot, std::uint32_t gen) {
        if (slot >= slots.size()) return nullptr;
        Slot& s = slots[slot];
        return (s.live && s.gen == gen) ? &s : nullptr;
    }

    // Takes a freed slot before adding a new one and resets it to its defaults, except for the
    // generation and the vectors' memory.
    std::uint32_t alloc() {
        std::uint32_t i;
        if (!freeList.empty()) {
            i = freeList.back();
            freeList.pop_back();
        } else {
            i = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        Slot& s = slots[i];
        std::uint32_t gen = s.gen;
        // The vectors are moved out around the reset and then cleared, so a reused slot keeps
        // their capacity and seldom allocates again.
        std::vector<Vector3> wp = std::move(s.waypoints), sm = std::move(s.samples);
        std::vector<float> sd = std::move(s.sampleDist);
        std::vector<Child> ch = std::move(s.children);
        s = Slot{};
        // Restored because the reset would put it back to 1, and old handles could match again.
        s.gen = gen;
        s.waypoints = std::move(wp);
        s.samples = std::move(sm);
        s.sampleDist = std::move(sd);
        s.children = std::move(ch);
        s.waypoints.clear();
        s.samples.clear();
        s.sampleDist.clear();
        s.children.clear();
        s.live = true;
        // With bornFrame this lets update leave a tween alone in the frame that made it, so it
        // does not begin with a step that was partly over.
        s.bornInFrame = engine->inFrame();
        s.bornFrame = engine->frameCount();
        return i;
    }

    // Frees a slot along with all its children, as a sequence owns them. A second call on the same
    // slot does nothing, because live is already false.
    void release(std::uint32_t i) {
        Slot& s = slots[i];
        if (!s.live) return;
        for (auto& c : s.children) release(c.slot);
        s.live = false;
        s.steady = Steady::No;
        // From here on handles to this tween are stale and their setters do nothing.
        ++s.gen;
        // Clearing the callbacks now lets go of whatever they captured, instead of holding it
        // until the slot is reused.
        s.onValue = nullptr;
        s.valueCall = nullptr;
        s.onComplete = nullptr;
        s.onUpdate = nullptr;
        s.hasOnUpdate = false;
        s.onStart = nullptr;
        s.token.reset();
        s.obj = nullptr;
        if (updating)
            pendingFree.push_back(i);
        else
            freeList.push_back(i);
    }

    // The handle refers to the pool weakly, so it may outlive the engine's tween system.
    Tween handle(std::uint32_t i, const std::shared_ptr<TweenPool>& self) {
        Tween t;
        t.pool_ = self;
        t.slot_ = i;
        t.gen_ = slots[i].gen;
        return t;
    }

    // A tween with no guard, such as a value, a call or a sequence, counts as always having its
    // target.
    bool targetAlive(const Slot& s) const { return !s.guarded || !s.token.expired(); }

    // Length of one loop, and of all loops (infinite loops count once).
    static float loopLength(const Slot& s) { return s.kind == Kind::Sequence ? s.seqLength : s.duration; }
    // A delay of 0.5 and 3 loops of 2 seconds give 6.5.
    static float fullLength(const Slot& s) {
        return s.delay + loopLength(s) * float(s.loops < 0 ? 1 : std::max(1, s.loops));
    }

    void capture(Slot& s);
    void apply(Slot& s, float eased, float fraction, int loopIndex);
    // Moves the tween to local time t (delay included); returns whether it has finished.
    bool goTo(Slot& s, double t, bool forceEnd);
    // Whether a top-level tween may be stepped by stepSteady from now on.
    static Steady steadyFor(const Slot& s);
    // goTo for a steady tween at time t inside its loops; returns false,
    // having done nothing, at the end of its loops or once its target is
    // gone (goTo then ends it).
    bool stepSteady(Slot& s, double t);
    void finish(Slot& s);
    void update();
    int killWhere(const void* target, bool complete);
};

namespace {
// A cast from void* checks nothing, so it holds only for kinds whose maker stored a GameObject
// pointer.
GameObject* objOf(Slot& s) { return static_cast<GameObject*>(s.obj); }

// Not clamped, so the overshoot of Back and Elastic reaches positions and scales.
Vector3 lerp3(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

Color lerpColor(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Mixes the bits so that neighbouring inputs give unrelated outputs; the same input gives the same
// output.
std::uint32_t hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
// Keeps 24 bits, which a float holds exactly, so the result is at least 0 and stays below 1.
float unitRand(std::uint32_t seed, std::uint32_t k) {
    return float(hash32(seed ^ (k * 0x9E3779B9u)) & 0xFFFFFF) / float(0x1000000);
}

// The curve runs from p1 at u = 0 to p2 at u = 1; p0 and p3 only shape how it leaves and arrives.
Vector3 catmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
    float u2 = u * u, u3 = u2 * u;
    auto f = [&](float a, float b, float c, float d) {
        return 0.5f * ((2 * b) + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u2 + (-a + 3 * b - 3 * c + d) * u3);
    };
    return {f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y), f(p0.z, p1.z, p2.z, p3.z)};
}

// The punch curve: vibrato half-swings, shrinking to 0 at the end.
float punchCurve(float t, int vibrato, float elasticity) {
    float s = std::sin(t * kPi * float(std::max(1, vibrato)));
    // Elasticity scales the swings to the far side: 1 keeps them whole, 0 removes them.
    if (s < 0) s *= Clamp01(elasticity);
    return s * (1 - t);
}
}  // namespace

// Reads the start value when the tween first plays, not when it is made, so one placed later in a
// sequence starts from where the earlier ones left the object. It runs once per tween: a looping
// sequence leaves captured set, so its children replay from the same start.
void TweenPool::capture(Slot& s) {
    s.captured = true;
    switch (s.kind) {
        case Kind::Move:
        case Kind::Jump: s.from = objOf(s)->position(); break;
        case Kind::Path: {
            s.from = objOf(s)->position();
            // Sample the curve through start + waypoints into the reserved buffers.
            const std::size_t n = s.waypoints.size() + 1;
            // Point 0 is the start position and point i is waypoint i - 1; indexes past the end
            // give the last waypoint.
            auto pt = [&](std::size_t i) -> Vector3 {
                if (i == 0) return s.from;
                return s.waypoints[std::min(i, n - 1) - 1];
            };
            s.samples.clear();
            s.sampleDist.clear();
            s.samples.push_back(s.from);
            s.sampleDist.push_back(0);
            const int res = std::max(1, s.resolution);
            for (std::size_t seg = 0; seg + 1 < n; ++seg) {
                // The first and last segments lack an outer neighbour, so the end point itself
                // stands in for it.
                Vector3 p0 = pt(seg == 0 ? 0 : seg - 1), p1 = pt(seg), p2 = pt(seg + 1), p3 = pt(std::min(seg + 2, n - 1));
                for (int k = 1; k <= res; ++k) {
                    Vector3 p = catmullRom(p0, p1, p2, p3, float(k) / float(res));
                    // Stores the running length of the curve beside each sample, which apply uses
                    // to move evenly along it.
                    s.sampleDist.push_back(s.sampleDist.back() + (p - s.samples.back()).magnitude());
                    s.samples.push_back(p);
                }
            }
            break;
        }
        case Kind::LocalMove:
        case Kind::LocalMoveX:
        case Kind::LocalMoveY:
        case Kind::AnchorMove:
        case Kind::PunchPosition: s.from = objOf(s)->transform.localPosition; break;
        // No start position is read: the tween adds offsets to wherever the object is.
        case Kind::MoveBy: s.last = {}; break;
        case Kind::Scale:
        case Kind::ScaleX:
        case Kind::ScaleY:
        case Kind::PunchScale:
        case Kind::ShakeScale: s.from = objOf(s)->transform.localScale; break;
        case Kind::Size: s.from = objOf(s)->transform.sizeDelta; break;
        case Kind::Rotate:
        case Kind::RotateBy: {
            float from = objOf(s)->transform.localRotation;
            s.from.x = from;
            float to = s.to.x;
            if (s.kind == Kind::RotateBy || s.rotateMode == RotateMode::WorldAxisAdd ||
                s.rotateMode == RotateMode::LocalAxisAdd) {
                s.to.y = from + to;
            } else if (s.rotateMode == RotateMode::Fast) {
                // Fast turns the short way. From 350 to 10 the difference is -340, which becomes
                // 20, so the end angle is 370.
                float d = std::fmod(to - from, 360.0f);
                if (d > 180) d -= 360;
                if (d < -180) d += 360;
                s.to.y = from + d;
            } else {
                // The angle is taken as given, so a difference over 360 makes full turns.
                s.to.y = to;
            }
            break;
        }
        case Kind::FadeGroup: s.from.x = static_cast<CanvasGroup*>(s.obj)->alpha; break;
        case Kind::FadeGraphic:
        case Kind::ColorGraphic: s.colFrom = static_cast<Graphic*>(s.obj)->color; break;
        case Kind::Fill: s.from.x = static_cast<Image*>(s.obj)->fillAmount(); break;
        case Kind::Value:
        case Kind::Call:
        case Kind::Sequence: break;
    }
}

inline void TweenPool::apply(Slot& s, float e, float fraction, int loopIndex) {
    // Incremental loops continue from where the previous loop ended.
    const float inc = s.loopType == LoopType::Incremental ? float(loopIndex) : 0.0f;
    // Both ends move on by one whole range per finished loop. From 0 to 10 in loop 2, the range is
    // 20 to 30 and e = 0.5 gives 25.
    auto range = [&](Vector3 a, Vector3 b) { return lerp3(a + (b - a) * inc, b + (b - a) * inc, e); };
    switch (s.kind) {
        case Kind::Move: objOf(s)->setPosition(range(s.from, s.to)); break;
        case Kind::LocalMove: objOf(s)->transform.localPosition = range(s.from, s.to); break;
        // Writes a single axis, so an X and a Y tween can run on one object together.
        case Kind::LocalMoveX: objOf(s)->transform.localPosition.x = range(s.from, s.to).x; break;
        case Kind::LocalMoveY: objOf(s)->transform.localPosition.y = range(s.from, s.to).y; break;
        case Kind::AnchorMove: {
            Vector3 p = range(s.from, s.to);
            objOf(s)->transform.localPosition.x = p.x;
            objOf(s)->transform.localPosition.y = p.y;
            break;
        }
        case Kind::MoveBy: {
            // Applies the change since the last step rather than an absolute position, so other
            // movement of the object is kept.
            Vector3 cur = s.to * (e + inc);
            GameObject* g = objOf(s);
            g->setPosition(g->position() + (cur - s.last));
            s.last = cur;
            break;
        }
        case Kind::Scale: objOf(s)->transform.localScale = range(s.from, s.to); break;
        case Kind::ScaleX: objOf(s)->transform.localScale.x = range(s.from, s.to).x; break;
        case Kind::ScaleY: objOf(s)->transform.localScale.y = range(s.from, s.to).y; break;
        case Kind::Size: objOf(s)->transform.sizeDelta = range(s.from, s.to).xy(); break;
        case Kind::Rotate:
        case Kind::RotateBy: {
            // capture has worked out to.y, so the turn is the same in each loop; incremental loops
            // add it again.
            float d = s.to.y - s.from.x;
            objOf(s)->transform.localRotation = s.from.x + d * inc + d * e;
            break;
        }
        // The fades, colours and fills here do not use inc, so incremental loops repeat the same
        // range for them.
        case Kind::FadeGroup: static_cast<CanvasGroup*>(s.obj)->alpha = Lerp(s.from.x, s.to.x, e); break;
        case Kind::FadeGraphic: static_cast<Graphic*>(s.obj)->color.a = Lerp(s.colFrom.a, s.to.x, e); break;
        case Kind::ColorGraphic: static_cast<Graphic*>(s.obj)->color = lerpColor(s.colFrom, s.colTo, e); break;
        case Kind::Fill: static_cast<Image*>(s.obj)->fillAmount(Lerp(s.from.x, s.to.x, e)); break;
        case Kind::Value:
            if (s.valueCall)
                s.valueCall(s.valueContext, Lerp(s.from.x + (s.to.x - s.from.x) * inc, s.to.x + (s.to.x - s.from.x) * inc, e));
            break;
        case Kind::PunchScale:
            objOf(s)->transform.localScale = s.from + s.to * punchCurve(e, s.vibrato, s.elasticity);
            break;
        case Kind::PunchPosition:
            objOf(s)->transform.localPosition = s.from + s.to * punchCurve(e, s.vibrato, s.elasticity);
            break;
        case Kind::ShakeScale: {
            // Puts back the exact start scale, so nothing of the shake is left behind.
            if (e >= 1) {
                objOf(s)->transform.localScale = s.from;
                break;
            }
            // Vibrato counts jolts per second: 10 over 0.5 seconds gives 5 steps. Durations under
            // 0.1 count as 0.1.
            const int steps = std::max(1, static_cast<int>(std::lround(float(s.vibrato) * std::max(s.duration, 0.1f))));
            // The step number follows from the progress, not the frame, so the frame rate does not
            // change the directions. The min keeps it in range.
            const std::uint32_t k = static_cast<std::uint32_t>(std::min(steps - 1, static_cast<int>(e * float(steps))));
            // Successive steps point opposite ways, each turned by up to randomness degrees to
            // either side.
            float dir = (k % 2 == 0 ? 0.0f : 180.0f) + (unitRand(s.seed, k) * 2 - 1) * s.randomness;
            float amp = s.strength * (s.fadeOut ? (1 - e) : 1.0f);
            float rad = dir * kPi / 180.0f;
            objOf(s)->transform.localScale = s.from + Vector3(std::cos(rad), std::sin(rad), 0) * amp;
            break;
        }
        case Kind::Jump: {
            Vector3 p = lerp3(s.from, s.to, e);
            if (fraction < 1) {
                float local = e * float(std::max(1, s.numJumps));
                local -= std::floor(local);
                // Each hop is a parabola with its peak at power. With 2 jumps and e = 0.25, local
                // is 0.5 and the height is power * 4 * 0.25 = power.
                p.y += s.power * 4 * local * (1 - local);
            }
            objOf(s)->setPosition(p);
            break;
        }
        case Kind::Path: {
            if (s.samples.empty()) break;
            float total = s.sampleDist.back();
            // An ease that overshoots is held at the ends, as the samples do not go beyond them.
            float d = total * Clamp01(e);
            // Finds the first sample at or past the distance. With distances 0, 2, 6 and d = 4 it
            // is sample 2, and the point lies (4 - 2) / (6 - 2) = 0.5 of the way from sample 1.
            auto it = std::lower_bound(s.sampleDist.begin(), s.sampleDist.end(), d);
            std::size_t i = static_cast<std::size_t>(it - s.sampleDist.begin());
            Vector3 p;
            if (i == 0) p = s.samples.front();
            else if (i >= s.samples.size()) p = s.samples.back();
            else {
                float a = s.sampleDist[i - 1], b = s.sampleDist[i];
                // The test avoids a division by zero where two samples lie on the same spot.
                p = lerp3(s.samples[i - 1], s.samples[i], b > a ? (d - a) / (b - a) : 1.0f);
            }
            objOf(s)->setPosition(p);
            break;
        }
        case Kind::Call:
        case Kind::Sequence: break;
    }
}

// Marks the tween as ended and runs its callback. It does not free the slot; update, kill or the
// parent sequence does that.
void TweenPool::finish(Slot& s) {
    s.completed = true;
    s.steady = Steady::No;
    if (s.onComplete) {
        // Moved out before the call: the callback may kill this very tween, and release would then
        // destroy the function while it runs. It also means that a stored callback runs once.
        auto cb = std::move(s.onComplete);
        s.onComplete = nullptr;
        cb();
    }
}

// Sets the tween to an absolute local time instead of adding a step, so a sequence can place its
// children and kill can jump to the end. The slot stays allocated even when it returns true; the
// caller decides whether to release it.
bool TweenPool::goTo(Slot& s, double t, bool forceEnd) {
    if (s.completed) return true;
    if (s.killed) return true;
    // A tween whose target is gone ends as killed, without calling onComplete.
    if (!targetAlive(s)) {
        s.killed = true;
        s.steady = Steady::No;
        return true;
    }
    // Callers may pass time 0 with forceEnd: it is raised to the full length, where endless loops
    // count as one.
    if (forceEnd) t = std::max(t, double(fullLength(s)));
    // During the delay nothing is captured, started or written.
    if (t < s.delay) return false;
    if (!s.captured) capture(s);
    if (!s.started) {
        s.started = true;
        if (s.onStart) s.onStart();
        // onStart may have killed this tween, so the flags are read again before anything is
        // applied.
        if (s.killed || !s.live) return true;
    }
    const double play = t - s.delay;
    const float len = loopLength(s);
    const bool infinite = s.loops < 0 && !forceEnd;
    const int loops = s.loops < 0 ? 1 : std::max(1, s.loops);
    bool done = false;
    int loopIndex = 0;
    double within = 0;      // seconds into the current loop
    float fraction = 1.0f;  // and the fraction of it
    // With no length there is nothing to divide by: the tween ends at once, and fraction stays 1
    // so that it lands on its end value. This holds for endless loops too.
    if (len <= 0) {
        done = true;
        loopIndex = loops - 1;
        within = 0;
    } else if (!infinite && play >= double(len) * loops) {
        done = true;
        loopIndex = loops - 1;
        within = len;
    } else {
        // With loops of 2 seconds and 5 seconds played this is 2.5: loop 2, 1 second into it,
        // fraction 0.5.
        const double loopsPlayed = play / len;
        loopIndex = static_cast<int>(loopsPlayed);  // play >= 0: truncation is the floor
        within = play - double(loopIndex) * len;
        fraction = float(loopsPlayed - double(loopIndex));
    }
    if (s.kind == Kind::Sequence) {
        if (!s.childrenSorted) {
            // Stable, so children that start at the same time run in the order they were added.
            std::stable_sort(s.children.begin(), s.children.end(),
                             [](const Child& a, const Child& b) { return a.at < b.at; });
            s.childrenSorted = true;
        }
        // A new loop of a restarting sequence plays its children again from their start values.
        if (loopIndex > 0 && s.last.x < float(loopIndex)) {
            // Remembers the loop, so the children are reset once per loop, and once in all when a
            // long frame skips several loops.
            s.last.x = float(loopIndex);
            for (auto& c : s.children) {
                Slot& cs = slots[c.slot];
                // A killed child stays out of later loops.
                if (!cs.killed) {
                    cs.completed = false;
                    cs.started = false;
                }
            }
        }
        // Walks by index, because a child's callback may insert into this sequence and move the
        // vector's storage.
        for (std::size_t k = 0; k < s.children.size(); ++k) {
            Slot& cs = slots[s.children[k].slot];
            // Turns the sequence's time into the child's own: 1.5 seconds in, a child placed at 1
            // is at 0.5. goTo then takes off the child's delay.
            double local = (len <= 0 ? 0.0 : within) - s.children[k].at;
            // Children whose time has not come are passed over, unless the sequence is ending.
            if (local < 0 && !done) continue;
            if (cs.completed || cs.killed) continue;
            // When the sequence ends, done forces the children to their ends, so a long frame
            // leaves none short of its final value.
            goTo(cs, std::max(0.0, local), done);
            // A child's callback may have killed the sequence, and its children with it.
            if (!s.live || s.killed) return true;
        }
    } else {
        // Odd loops run backwards, so with 2 loops the tween ends on its start value.
        if (s.loopType == LoopType::Yoyo && loopIndex % 2 == 1) fraction = 1 - fraction;
        if (done && s.loopType == LoopType::Yoyo && loops % 2 == 0) fraction = 0;
        float eased = evaluateEase(s.ease, fraction, s.flashes);
        apply(s, eased, fraction, s.loopType == LoopType::Incremental ? loopIndex : 0);
    }
    if (s.hasOnUpdate) s.onUpdate();
    // The value callback or onUpdate may have killed the tween, in which case it must not complete
    // as well.
    if (done && !s.killed && s.live) finish(s);
    return done;
}

namespace {
// The eases whose curve here is the same arithmetic as evaluateEase's inside
// 0..1 (and gives exactly 0 and 1 at the ends) are worked out in place.
inline float easeInLoop(Ease e, float t, const Slot& s) {
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        default: return evaluateEase(e, t, s.flashes);
    }
}
}  // namespace

// Decides whether the next frames may skip the checks in goTo. Each condition here stands for work
// that stepSteady leaves out.
Steady TweenPool::steadyFor(const Slot& s) {
    // started implies captured; a sequence steps its children in goTo; a
    // delay or loop count set later, pause and onUpdate clear it again.
    if (!s.live || !s.started || s.completed || s.killed || s.paused || s.parent >= 0 || s.hasOnUpdate)
        return Steady::No;
    // inverseDuration stays 0 for a tween without length, which keeps such tweens out of
    // stepSteady and its division.
    if (s.kind == Kind::Sequence || !(s.inverseDuration > 0) || s.elapsed < s.delay) return Steady::No;
    return s.kind == Kind::Value ? Steady::Value : Steady::Other;
}

inline bool TweenPool::stepSteady(Slot& s, double t) {
    const float len = s.duration;
    const double play = t - s.delay;
    // The end is left to goTo, which writes the exact final value and completes the tween. A
    // negative count loops without end and skips the test.
    if (s.loops >= 0 && play >= double(len) * s.loops) return false;
    if (s.steady == Steady::Other && s.guarded && s.token.expired()) return false;
    // The loop seldom changes from one step to the next: loopAt is kept and
    // only worked out again when the time has left it. Loop boundaries are
    // exact (a float duration times a loop count is exact in double), and so
    // is the time into the loop.
    double start = double(s.loopAt) * len;
    if (play < start || play >= start + len) [[unlikely]] {
        // The quotient may round across a loop boundary, so k is corrected by one against the
        // exact products before it is kept.
        int k = static_cast<int>(play / len);
        if (double(k) * len > play) --k;
        else if (double(k + 1) * len <= play) ++k;
        s.loopAt = k;
        start = double(k) * len;
    }
    const int loopIndex = s.loopAt;  // >= 0
    float fraction = float((play - start) * s.inverseDuration);
    // The same turning back of odd loops as in goTo; the two must agree, or a tween would jump
    // when it changes path.
    if (s.loopType == LoopType::Yoyo && (loopIndex & 1)) fraction = 1 - fraction;
    const float eased = easeInLoop(s.ease, fraction, s);
    const bool incremental = s.loopType == LoopType::Incremental;
    if (s.steady == Steady::Value) {
        if (s.valueCall) {
            const float from = s.from.x, to = s.to.x;
            if (incremental) {
                const float inc = float(loopIndex);
                s.valueCall(s.valueContext, Lerp(from + (to - from) * inc, to + (to - from) * inc, eased));
            } else {
                s.valueCall(s.valueContext, Lerp(from, to, eased));
            }
        }
    } else {
        apply(s, eased, fraction, incremental ? loopIndex : 0);
    }
    return true;
}

// Just a hint to the processor: the value changes speed, not results.
constexpr std::size_t kPrefetchAhead = 8;

// Advances the tweens in active by one frame, in the order they were made. Children are not
// stepped here; their sequence moves them.
void TweenPool::update() {
    const double dt = engine->deltaTime(), udt = engine->unscaledDeltaTime();
    const std::uint64_t frame = engine->frameCount();
    updating = true;
    // The list is compacted as it is walked: a tween that has ended or joined
    // a sequence leaves it (one that a callback ends behind the walk leaves
    // it on the next frame). Tweens made during the walk are appended and
    // first advance on the next frame.
    const std::size_t n = active.size();
    std::size_t kept = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // Slots are far apart: ask for the hot block of one a few ahead.
        if (k + kPrefetchAhead < n) {
            const char* ahead = reinterpret_cast<const char*>(active[k + kPrefetchAhead].s);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        // Copied, because a callback that makes a tween may move the list's storage.
        const Entry entry = active[k];
        Slot& s = *entry.s;
        // A steady mark with a matching generation implies live, not paused and without a parent,
        // as whatever changes those clears the mark. One test thus stands for the ones below.
        const bool steady = s.steady != Steady::No && s.gen == entry.gen;
        if (!steady) {
            if (!s.live || s.gen != entry.gen || s.parent >= 0) continue;
            // Paused tweens and those made earlier in this same frame keep their place without
            // gaining time.
            if (s.paused || (s.bornInFrame && s.bornFrame == frame)) {
                active[kept++] = entry;
                continue;
            }
        }
        s.elapsed += s.unscaled ? udt : dt;
        // When stepSteady declines it has written nothing, so goTo can take the same time without
        // applying it twice.
        if (!steady || !stepSteady(s, s.elapsed)) {
            s.steady = Steady::No;
            goTo(s, s.elapsed, false);
        }
        // Callbacks may have killed it (slots stay in place; a freed one is not reused during the walk).
        if (!s.live || s.gen != entry.gen) continue;
        if (s.steady == Steady::No) {
            if (s.completed || s.killed) {
                release(entry.slot);
                continue;
            }
            // A callback may just have put the tween into a sequence, which drives it from now on.
            if (s.parent >= 0) continue;
            // Asked again after each goTo, so a tween that lost its mark to a setter gets it back
            // when it qualifies.
            s.steady = steadyFor(s);
        }
        active[kept++] = entry;
    }
    // Closes the gap between the kept entries and those appended during the walk, which keep their
    // order.
    active.erase(active.begin() + static_cast<std::ptrdiff_t>(kept), active.begin() + static_cast<std::ptrdiff_t>(n));
    updating = false;
    // With the walk over nothing refers to these slots any more, so they may be reused.
    for (auto i : pendingFree) freeList.push_back(i);
    pendingFree.clear();
}

int TweenPool::killWhere(const void* target, bool complete) {
    int count = 0;
    // Collect first: completing may run callbacks that make or kill tweens.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> hits;
    // Goes through the slots rather than active, so that children inside sequences are found too.
    // A null target matches all tweens.
    for (std::uint32_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        if (s.live && !s.killed && !s.completed && (target == nullptr || s.killTarget == target))
            hits.push_back({i, s.gen});
    }
    for (auto [i, gen] : hits) {
        Slot* s = get(i, gen);
        // An earlier callback in this loop may have ended the tween or freed its slot, so it is
        // looked up again by generation.
        if (!s || s->killed || s->completed) continue;
        ++count;
        if (complete) goTo(*s, 0, true);
        // Looked up once more, because completing runs callbacks that may release it.
        s = get(i, gen);
        if (!s) continue;
        s->killed = true;
        s->steady = Steady::No;
        // A child is only marked: its sequence still refers to the slot by index and releases it
        // along with itself.
        if (s->parent < 0) release(i);
    }
    return count;
}

}  // namespace detail

// ------------------------------------------------------------------ system

namespace {

// Ties a pool to an engine. The hook holds a plain pointer to the pool, so the destructor takes
// the hook away before the pool member goes. Handles outside refer to the pool weakly and turn
// inert afterwards.
struct TweenSystem {
    explicit TweenSystem(Engine& e) : engine(e), pool(std::make_shared<detail::TweenPool>(e)) {
        detail::TweenPool* p = pool.get();
        hook = e.addFrameHook(FramePhase::Tweens, [p] { p->update(); });
    }
    ~TweenSystem() { engine.removeFrameHook(hook); }
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;
    Engine& engine;
    std::shared_ptr<detail::TweenPool> pool;
    int hook;
};

std::shared_ptr<detail::TweenPool>& currentPool() { return Engine::current().system<TweenSystem>().pool; }

using detail::Kind;
using detail::Slot;
using detail::Steady;

}  // namespace

namespace detail {
// A new top-level tween animating `raw` (guarded by `obj`'s token when given).
struct Made {
    Slot* s;
    Tween t;
};
Made makeTween(Kind kind, const Object* obj, void* raw, float duration) {
    auto& pool = currentPool();
    std::uint32_t i = pool->alloc();
    Slot& s = pool->slots[i];
    s.kind = kind;
    s.duration = std::max(0.0f, duration);
    if (std::isnan(s.duration)) s.duration = 0;
    // Left at 0 for a zero length, which steadyFor reads as not suited to stepSteady.
    if (s.duration > 0) s.inverseDuration = 1.0 / double(s.duration);
    s.obj = raw;
    if (obj) {
        s.token = obj->token();
        s.guarded = true;
    }
    // By default a tween is killed through the object it animates. Values, calls and sequences
    // have none until target() sets one.
    s.killTarget = raw;
    // Punches and shakes shape their own curve, so a further ease would bend it twice.
    if (kind == Kind::PunchScale || kind == Kind::PunchPosition || kind == Kind::ShakeScale) s.ease = Ease::Linear;
    // Also done while update walks the list; that walk stops at the length it started with.
    pool->active.push_back({&s, i, s.gen});
    return {&s, pool->handle(i, pool)};
}
}  // namespace detail

using detail::makeTween;

// Copies the callable's bytes into the slot, so it must be of a type that can be copied that way
// and needs no destructor. The size test keeps the copy inside valueContext.
Tween detail::makeValueInPlace(float from, float to, float duration, ValueCall call, const void* callable,
                               std::size_t size) {
    auto m = makeTween(Kind::Value, nullptr, nullptr, duration);
    m.s->from = {from, 0, 0};
    m.s->to = {to, 0, 0};
    if (size <= kValueInPlace) {
        std::memcpy(m.s->valueContext, callable, size);
        m.s->valueCall = call;
    }
    return m.t;
}

Tween detail::makeValueKept(float from, float to, float duration, std::function<void(float)> kept, ValueCall call,
                            ValueFind find) {
    auto m = makeTween(Kind::Value, nullptr, nullptr, duration);
    m.s->from = {from, 0, 0};
    m.s->to = {to, 0, 0};
    m.s->onValue = std::move(kept);
    if (m.s->onValue) {
        // The target lies inside the slot's onValue. Keeping a pointer to it works because slots
        // stay in place and onValue lives until release.
        void* target = find(m.s->onValue);
        if (!target) {  // not found by its type: call the std::function itself
            target = &m.s->onValue;
            call = [](void* context, float v) { (**static_cast<std::function<void(float)>**>(context))(v); };
        }
        // Copies the pointer itself, not what it points at, so the call receives the address of a
        // pointer and follows it twice.
        std::memcpy(m.s->valueContext, &target, sizeof target);
        m.s->valueCall = call;
    }
    return m.t;
}

// The raw pointer does not keep the pool alive, so it is meant for use within the calling method
// only.
detail::TweenPool* Tween::lock() const {
    auto p = pool_.lock();
    if (!p) return nullptr;
    return p->get(slot_, gen_) ? p.get() : nullptr;
}

// Looks up the slot for a Tween or Sequence method and returns ret when the handle is empty or
// stale. That is why calls on a finished tween do nothing instead of touching the slot's next
// user.
#define TWEEN_SLOT(ret)            \
    detail::TweenPool* p = lock(); \
    if (!p) return ret;            \
    Slot& s = p->slots[slot_];    \
    (void)s;

Tween& Tween::ease(Ease e, int flashes) {
    TWEEN_SLOT(*this)
    s.ease = e;
    s.flashes = flashes;
    return *this;
}
Tween& Tween::delay(float seconds) {
    TWEEN_SLOT(*this)
    s.delay = std::max(0.0f, seconds);
    // A longer delay may put the tween back before its start, which stepSteady does not test for.
    s.steady = Steady::No;
    return *this;
}
Tween& Tween::loops(int count, LoopType type) {
    TWEEN_SLOT(*this)
    s.loops = count < 0 ? -1 : std::max(1, count);
    // The loop settings feed the end test, so the next step goes through goTo and the mark is
    // decided anew. A count of 0 has become 1, and a negative one means endless.
    s.steady = Steady::No;
    s.loopType = type;
    return *this;
}
Tween& Tween::unscaled(bool on) {
    // The steady mark may stay, since update picks the clock on each step.
    TWEEN_SLOT(*this)
    s.unscaled = on;
    return *this;
}
Tween& Tween::target(const void* id) {
    TWEEN_SLOT(*this)
    s.killTarget = id;
    return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
    TWEEN_SLOT(*this)
    s.onComplete = std::move(fn);
    return *this;
}
Tween& Tween::onUpdate(std::function<void()> fn) {
    TWEEN_SLOT(*this)
    s.onUpdate = std::move(fn);
    s.hasOnUpdate = static_cast<bool>(s.onUpdate);
    // stepSteady never calls onUpdate, so the tween must go back to goTo.
    s.steady = Steady::No;
    return *this;
}
Tween& Tween::onStart(std::function<void()> fn) {
    TWEEN_SLOT(*this)
    s.onStart = std::move(fn);
    return *this;
}

bool Tween::active() const {
    TWEEN_SLOT(false)
    return !s.completed && !s.killed;
}
bool Tween::playing() const {
    TWEEN_SLOT(false)
    return !s.completed && !s.killed && !s.paused;
}
void Tween::pause() {
    TWEEN_SLOT()
    s.paused = true;
    s.steady = Steady::No;
}
// Time does not run while paused, so the tween goes on from where it stopped; update gives it the
// steady mark again after its next goTo.
void Tween::play() {
    TWEEN_SLOT()
    s.paused = false;
}
// With complete set, the tween jumps to its end and runs its callbacks first; otherwise it stops
// where it is.
void Tween::kill(bool complete) {
    TWEEN_SLOT()
    if (s.completed || s.killed) return;
    // Copied, because a callback run by goTo may assign to or destroy the handle this was called
    // on.
    const std::uint32_t slot = slot_, gen = gen_;
    if (complete) p->goTo(s, 0, true);
    Slot* again = p->get(slot, gen);
    if (!again) return;
    again->killed = true;
    again->steady = Steady::No;
    // A child keeps its slot until its sequence is released, as the sequence still refers to it by
    // index.
    if (again->parent < 0) p->release(slot);
}
// The delay is left out and endless loops count as one: 3 loops of 2 seconds give 6.
float Tween::duration(bool includeLoops) const {
    TWEEN_SLOT(0.0f)
    float len = detail::TweenPool::loopLength(s);
    return includeLoops ? len * float(s.loops < 0 ? 1 : s.loops) : len;
}
float Tween::delayTime() const {
    TWEEN_SLOT(0.0f)
    return s.delay;
}
float Tween::elapsed() const {
    TWEEN_SLOT(0.0f)
    return static_cast<float>(std::max(0.0, s.elapsed - s.delay));
}
bool Tween::started() const {
    TWEEN_SLOT(false)
    return s.started;
}

// ------------------------------------------------------------------ sequence

Sequence& Sequence::insert(float at, Tween t) {
    TWEEN_SLOT(*this)
    auto tp = t.pool_.lock();
    if (!tp || tp.get() != p || t.slot_ == slot_) return *this;
    Slot* c = p->get(t.slot_, t.gen_);
    if (!c || c->parent >= 0 || c->completed || c->killed) return *this;
    // A sequence may not hold one of its own ancestors.
    for (std::int32_t a = s.parent; a >= 0; a = p->slots[static_cast<std::size_t>(a)].parent)
        if (static_cast<std::uint32_t>(a) == t.slot_) return *this;
    at = std::max(0.0f, at);
    // With a parent set, update drops the tween from its list and the sequence alone moves it.
    c->parent = static_cast<std::int32_t>(slot_);
    c->steady = Steady::No;
    // Just notes that the order is broken; goTo sorts once before it next plays the children.
    if (!s.children.empty() && at < s.children.back().at) s.childrenSorted = false;
    s.children.push_back({at, t.slot_});
    // The length is read at this moment, so delay and loops should be set on the tween before it
    // is added. A 1-second tween at 1.5 stretches a 2-second sequence to 2.5.
    s.seqLength = std::max(s.seqLength, at + detail::TweenPool::fullLength(*c));
    return *this;
}

// Starts the tween at the sequence's present end and notes the time for join.
Sequence& Sequence::append(Tween t) {
    TWEEN_SLOT(*this)
    float at = s.seqLength;
    s.lastAppendAt = at;
    return insert(at, std::move(t));
}

// Starts together with the last appended tween, or at 0 when none was appended. An interval added
// in between does not change that.
Sequence& Sequence::join(Tween t) {
    TWEEN_SLOT(*this)
    return insert(s.lastAppendAt, std::move(t));
}

Sequence& Sequence::prependInterval(float seconds) {
    TWEEN_SLOT(*this)
    float d = std::max(0.0f, seconds);
    // All children shift by the same amount, so their order stands.
    for (auto& c : s.children) c.at += d;
    s.seqLength += d;
    s.lastAppendAt += d;
    return *this;
}

Sequence& Sequence::prepend(Tween t) {
    TWEEN_SLOT(*this)
    Slot* c = p->get(t.slot_, t.gen_);
    // Tested before the shift, so that a tween already owned or stale does not leave a gap at the
    // front.
    if (!c || c->parent >= 0 || t.slot_ == slot_) return *this;
    prependInterval(detail::TweenPool::fullLength(*c));
    return insert(0, std::move(t));
}

// Makes no tween: it moves the end, and the next append starts after the gap.
Sequence& Sequence::appendInterval(float seconds) {
    TWEEN_SLOT(*this)
    s.seqLength += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::insertCallback(float at, std::function<void()> fn) {
    // Without this a stale sequence would leave the new call as a top-level tween that fires by
    // itself.
    if (!lock()) return *this;
    // A Call has no length, so goTo ends it as soon as its time comes, and ending it runs the
    // callback.
    auto made = makeTween(Kind::Call, nullptr, nullptr, 0);
    made.s->onComplete = std::move(fn);
    return insert(at, made.t);
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
    TWEEN_SLOT(*this)
    return insertCallback(s.seqLength, std::move(fn));
}

// ------------------------------------------------------------------ makers

namespace tween {

namespace {
Tween objTween(Kind k, GameObject* obj, Vector3 to, float d) {
    // A null object gives an empty handle, on which the setters can still be chained without
    // effect.
    if (!obj) return {};
    auto m = makeTween(k, obj, obj, d);
    m.s->to = to;
    return m.t;
}
}  // namespace

Tween move(GameObject* o, Vector3 to, float d) { return objTween(Kind::Move, o, to, d); }
Tween localMove(GameObject* o, Vector3 to, float d) { return objTween(Kind::LocalMove, o, to, d); }
Tween localMoveX(GameObject* o, float to, float d) { return objTween(Kind::LocalMoveX, o, {to, 0, 0}, d); }
Tween localMoveY(GameObject* o, float to, float d) { return objTween(Kind::LocalMoveY, o, {0, to, 0}, d); }
Tween anchorMove(GameObject* o, Vector2 to, float d) { return objTween(Kind::AnchorMove, o, to, d); }
// The same kind as localMoveX, since anchored moves write localPosition too.
Tween anchorMoveX(GameObject* o, float to, float d) { return objTween(Kind::LocalMoveX, o, {to, 0, 0}, d); }
Tween anchorMoveY(GameObject* o, float to, float d) { return objTween(Kind::LocalMoveY, o, {0, to, 0}, d); }
Tween moveBy(GameObject* o, Vector3 by, float d) { return objTween(Kind::MoveBy, o, by, d); }
Tween scale(GameObject* o, Vector3 to, float d) { return objTween(Kind::Scale, o, to, d); }
Tween scale(GameObject* o, float to, float d) { return objTween(Kind::Scale, o, {to, to, to}, d); }
Tween scaleX(GameObject* o, float to, float d) { return objTween(Kind::ScaleX, o, {to, 0, 0}, d); }
Tween scaleY(GameObject* o, float to, float d) { return objTween(Kind::ScaleY, o, {0, to, 0}, d); }
Tween size(GameObject* o, Vector2 to, float d) { return objTween(Kind::Size, o, to, d); }

Tween rotate(GameObject* o, float toDegrees, float d, RotateMode mode) {
    if (!o) return {};
    auto m = makeTween(Kind::Rotate, o, o, d);
    // Only the requested angle is set; capture works out the end angle once the start is known.
    m.s->to = {toDegrees, 0, 0};
    m.s->rotateMode = mode;
    return m.t;
}
Tween rotateBy(GameObject* o, float by, float d) { return objTween(Kind::RotateBy, o, {by, 0, 0}, d); }

Tween fade(CanvasGroup* g, float a, float d) {
    if (!g) return {};
    auto m = makeTween(Kind::FadeGroup, g, g, d);
    m.s->to = {a, 0, 0};
    return m.t;
}
Tween fade(Graphic* g, float a, float d) {
    if (!g) return {};
    auto m = makeTween(Kind::FadeGraphic, g, g, d);
    m.s->to = {a, 0, 0};
    return m.t;
}
Tween color(Graphic* g, Color to, float d) {
    if (!g) return {};
    auto m = makeTween(Kind::ColorGraphic, g, g, d);
    m.s->colTo = to;
    return m.t;
}
Tween fill(Image* img, float to, float d) {
    if (!img) return {};
    auto m = makeTween(Kind::Fill, img, img, d);
    m.s->to = {to, 0, 0};
    return m.t;
}

// An empty onValue is allowed: the tween then calls nothing, but still takes its time and
// completes.
Tween value(float from, float to, float d, std::function<void(float)> onValue) {
    using Kept = std::function<void(float)>;
    return detail::makeValueKept(
        from, to, d, std::move(onValue), [](void* context, float v) { (**static_cast<Kept**>(context))(v); },
        [](Kept& kept) -> void* { return &kept; });
}

// A tween of no length behind a delay, so the callback fires in the first update that reaches it.
// It watches no object; stop it through its handle or an id set with target().
Tween delayedCall(float delay, std::function<void()> fn) {
    auto m = makeTween(Kind::Call, nullptr, nullptr, 0);
    m.s->delay = std::max(0.0f, delay);
    m.s->onComplete = std::move(fn);
    return m.t;
}

Tween punchScale(GameObject* o, Vector3 punch, float d, int vibrato, float elasticity) {
    if (!o) return {};
    auto m = makeTween(Kind::PunchScale, o, o, d);
    m.s->to = punch;
    m.s->vibrato = vibrato;
    m.s->elasticity = elasticity;
    return m.t;
}
Tween punchPosition(GameObject* o, Vector3 punch, float d, int vibrato, float elasticity) {
    if (!o) return {};
    auto m = makeTween(Kind::PunchPosition, o, o, d);
    m.s->to = punch;
    m.s->vibrato = vibrato;
    m.s->elasticity = elasticity;
    return m.t;
}
Tween shakeScale(GameObject* o, float d, float strength, int vibrato, float randomness, bool fadeOut) {
    if (!o) return {};
    auto m = makeTween(Kind::ShakeScale, o, o, d);
    m.s->strength = strength;
    m.s->vibrato = vibrato;
    m.s->randomness = randomness;
    m.s->fadeOut = fadeOut;
    static std::uint32_t counter = 0;
    // Each call gets another seed, so shakes started together move differently, while the loops of
    // one shake repeat its pattern.
    m.s->seed = 0x5EED1234u + (++counter) * 7919u;
    return m.t;
}
Tween jump(GameObject* o, Vector3 end, float power, int numJumps, float d) {
    if (!o) return {};
    auto m = makeTween(Kind::Jump, o, o, d);
    m.s->to = end;
    m.s->power = power;
    m.s->numJumps = std::max(1, numJumps);
    return m.t;
}
Tween path(GameObject* o, const std::vector<Vector3>& points, float d, int resolution) {
    if (!o) return {};
    auto m = makeTween(Kind::Path, o, o, d);
    m.s->waypoints.assign(points.begin(), points.end());
    m.s->resolution = std::max(1, resolution);
    // Room for the sampled curve now, so starting it later allocates nothing.
    std::size_t samples = points.size() * static_cast<std::size_t>(m.s->resolution) + 1;
    // One start sample plus resolution samples per point, as capture produces: 3 points at 10 give
    // 31.
    m.s->samples.reserve(samples);
    m.s->sampleDist.reserve(samples);
    return m.t;
}

// Starts empty with length 0; inserting tweens stretches it.
Sequence sequence() {
    auto m = makeTween(Kind::Sequence, nullptr, nullptr, 0);
    m.s->ease = Ease::Linear;
    Sequence s;
    // Fills the Tween part of the Sequence, which is all it needs to find its slot.
    static_cast<Tween&>(s) = m.t;
    return s;
}

int kill(const void* target, bool complete) {
    // Null would match every tween in killWhere, so it is stopped here; killAll is the way to ask
    // for that.
    if (!target) return 0;
    return currentPool()->killWhere(target, complete);
}

int killAll(bool complete) { return currentPool()->killWhere(nullptr, complete); }

// Searches the slots, not the list, so tweens inside sequences count, as do paused and delayed
// ones.
bool isTweening(const void* target) {
    if (!target) return false;
    auto& slots = currentPool()->slots;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        if (s.live && !s.killed && !s.completed && s.killTarget == target) return true;
    }
    return false;
}

int activeCount() {
    auto& p = *currentPool();
    int n = 0;
    for (const auto& entry : p.active)
        if (Slot* s = p.get(entry.slot, entry.gen); s && s->parent < 0 && !s->completed && !s->killed) ++n;
    return n;
}

}  // namespace tween
}  // namespace engine
