// Tween timing, easing, sequences, kills and callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Tween.h"
#include "platform/engine/UI.h"

using namespace engine;

namespace {

// One expected point on a curve: the value at time t, both measured from 0 to 1, though a curve
// may overshoot that range.
struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

TEST(Ease, ValuesAtChosenTimes) {
    // The values follow from the formulas. InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and
    // InOutQuart is 8 * 0.25^4 = 0.03125. The In and Out forms mirror each other, so InBounce at
    // 0.5 is 1 - 0.765625 = 0.234375. OutBack passes 1 and InBack dips below 0. Flash without a
    // count runs in three legs, up, down and up, so it reaches 1 at a third and is back at 0.5
    // half-way.
    const EasePoint table[] = {
        {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutQuart, 0.25f, 0.03125f}, {Ease::InQuart, 0.5f, 0.0625f}, {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InSine, 0.5f, 0.2928932f}, {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},  {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::InBack, 0.5f, -0.0876975f}, {Ease::Flash, 1.0f / 6, 0.5f},
        {Ease::Flash, 1.0f / 3, 1.0f},    {Ease::Flash, 0.5f, 0.5f},
    };
    for (const auto& p : table)
        EXPECT_NEAR(evaluateEase(p.ease, p.t), p.expected, 1e-4f) << easeName(p.ease) << " at " << p.t;
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so a new curve must be placed between Linear and InOutFlash, with
    // no gaps in the numbering, to be tested here.
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutFlash); ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(evaluateEase(e, 0), 0) << easeName(e);
        EXPECT_FLOAT_EQ(evaluateEase(e, 1), 1) << easeName(e);
        EXPECT_EQ(easeFromName(easeName(e)), e);
    }
    // The third argument is the number of legs: with two, the curve goes up and comes back, and
    // ends at 0.
    EXPECT_FLOAT_EQ(evaluateEase(Ease::Flash, 1, 2), 0) << "an even number of flashes ends at the start";
    EXPECT_FALSE(easeFromName("Wobbly").has_value());
}

// Gives each test a fresh engine and one object called "box" to move, so no tween carries over
// from one test to another.
class TweenTest : public ::testing::Test {
protected:
    Engine e;
    GameObject* obj = nullptr;
    void SetUp() override {
        e.build([this](Scene& s) { obj = s.CreateObject("box"); });
    }
    // The default step of 0.25 s is exact in binary floating point, so sums of frames have no
    // rounding error and the tests can compare times and half-way values exactly.
    void frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) e.step(dt);
    }
    float x() const { return obj->transform.localPosition.x; }
};

TEST_F(TweenTest, PositionFollowsTheEaseFrameByFrame) {
    const Ease eases[] = {Ease::Linear, Ease::OutQuad, Ease::InCubic, Ease::OutSine, Ease::OutBounce};
    for (Ease ease : eases) {
        obj->transform.localPosition = {};
        int completions = 0;
        // The callback refers to a counter that lives for one pass of the loop. That holds because
        // the tween ends within the four frames below, before the counter goes out of scope.
        tween::anchorMove(obj, {100, 50}, 1.0f).ease(ease).onComplete([&] { ++completions; });
        for (int f = 1; f <= 4; ++f) {
            e.step(0.25f);
            // After frame f the progress is f / 4. With OutQuad, frame 2 is at 0.5, where the
            // curve gives 0.75, so x is 75.
            EXPECT_NEAR(x(), 100 * evaluateEase(ease, 0.25f * f), 1e-3f) << easeName(ease) << " frame " << f;
        }
        EXPECT_FLOAT_EQ(obj->transform.localPosition.y, 50);
        // Three frames past the end show that completion is not reported again and that x stays
        // put.
        frames(3);
        EXPECT_EQ(completions, 1) << easeName(ease);
        EXPECT_FLOAT_EQ(x(), 100);
    }
}

// Starts its tween from inside Update, in the middle of a frame, which a test body cannot do. The
// made flag keeps later frames from starting another.
struct Maker : Behaviour {
    GameObject* target = nullptr;
    int completions = 0;
    bool made = false;
    void Update() override {
        if (made) return;
        made = true;
        tween::scale(target, 3.0f, 0).onComplete([this] { ++completions; });
    }
};

TEST_F(TweenTest, ZeroDurationMadeInUpdateCompletesOnTheNextFrame) {
    Maker* m = nullptr;
    e.build([&](Scene& s) {
        m = s.CreateObject("maker")->AddComponent<Maker>();
        m->target = obj;
    });
    e.step(0.016f);  // Start, then Update makes the tween
    ASSERT_TRUE(m->made);
    // A duration of zero does not mean an immediate change: in the frame that made it, the tween
    // has neither set the scale nor called back.
    EXPECT_FLOAT_EQ(obj->transform.localScale.x, 1);
    EXPECT_EQ(m->completions, 0);
    e.step(0.016f);
    EXPECT_FLOAT_EQ(obj->transform.localScale.x, 3);
    EXPECT_EQ(m->completions, 1);
    frames(2);
    EXPECT_EQ(m->completions, 1);
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItStarts) {
    tween::localMoveX(obj, 100, 0.5f).delay(0.5f).ease(Ease::Linear);
    e.step(0.25f);
    EXPECT_FLOAT_EQ(x(), 0);
    obj->transform.localPosition.x = 50;  // moved during the delay
    e.step(0.25f);                         // delay over: starts from 50
    EXPECT_FLOAT_EQ(x(), 50);
    e.step(0.25f);
    // Half of the 0.5 s has run, from 50 to 100, giving 75. Had the start value been read when the
    // tween was made, x would be 50 here.
    EXPECT_FLOAT_EQ(x(), 75);
    e.step(0.25f);
    EXPECT_FLOAT_EQ(x(), 100);
}

TEST_F(TweenTest, SequencePlaysInOrderAndChainsValues) {
    std::vector<std::string> order;
    std::vector<double> at;
    // Notes the engine time beside each label, so the test can check when a callback ran as well
    // as in which order.
    auto mark = [&](const char* what) {
        order.push_back(what);
        at.push_back(e.time());
    };
    // The prepended interval is added last but shifts everything before it: A runs from 0.25 to
    // 0.75, the gap lasts to 1.0 and B runs to 1.5, for a total of 0.25 + 0.5 + 0.25 + 0.5 = 1.5
    // s. B must read its start value when its turn comes. Read while building, it would go from 0
    // to 0 and x would not be 50 half-way.
    Sequence s = tween::sequence();
    s.append(tween::localMoveX(obj, 100, 0.5f).ease(Ease::Linear).onComplete([&] { mark("A"); }))
        .appendInterval(0.25f)
        .append(tween::localMoveX(obj, 0, 0.5f).ease(Ease::Linear).onComplete([&] { mark("B"); }))
        .appendCallback([&] { mark("C"); })
        .prependInterval(0.25f);
    s.onComplete([&] { mark("S"); });
    EXPECT_FLOAT_EQ(s.duration(), 1.5f);
    frames(1);
    EXPECT_FLOAT_EQ(x(), 0) << "the prepended interval holds everything back";
    frames(2);
    EXPECT_FLOAT_EQ(x(), 100);
    frames(2);  // 1.25 s: B half-way from where A ended
    EXPECT_FLOAT_EQ(x(), 50);
    frames(3);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "S"}));
    // B, C and S fall on the same moment, so their order is a rule of its own: the child's
    // completion, then the callback placed after it, then the completion of the sequence.
    EXPECT_EQ(at, (std::vector<double>{0.75, 1.5, 1.5, 1.5}));
    EXPECT_FALSE(s.active());
}

TEST_F(TweenTest, JoinedAndInsertedTweensRunTogether) {
    // join starts the scale together with the tween appended before it, at 0. insert takes a time
    // from the start of the sequence, so the y move runs from 0.5 to 1.0 s: still 0 after two
    // frames and half-way, at 5, after three.
    Sequence s = tween::sequence();
    s.append(tween::localMoveX(obj, 100, 1).ease(Ease::Linear))
        .join(tween::scale(obj, 2.0f, 1).ease(Ease::Linear))
        .insert(0.5f, tween::localMoveY(obj, 10, 0.5f).ease(Ease::Linear));
    frames(2);
    EXPECT_FLOAT_EQ(x(), 50);
    EXPECT_FLOAT_EQ(obj->transform.localScale.x, 1.5f);
    EXPECT_FLOAT_EQ(obj->transform.localPosition.y, 0);
    frames(1);
    EXPECT_FLOAT_EQ(obj->transform.localPosition.y, 5);
}

TEST_F(TweenTest, KillMidwayLeavesTheValueAndRunsNothing) {
    int completions = 0;
    tween::localMoveX(obj, 100, 1).ease(Ease::Linear).onComplete([&] { ++completions; });
    frames(2);
    // The result is the number of tweens killed. Half of the way is done by now, so x rests at 50.
    EXPECT_EQ(tween::kill(obj), 1);
    frames(4);
    EXPECT_FLOAT_EQ(x(), 50);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(tween::isTweening(obj));
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndOnce) {
    int completions = 0;
    Tween t = tween::localMoveX(obj, 100, 1).ease(Ease::Linear).onComplete([&] { ++completions; });
    frames(1);
    // complete() takes effect inside the call, as x is read without another frame. The second call
    // finds an ended tween and must not run the callback again.
    t.complete();
    EXPECT_FLOAT_EQ(x(), 100);
    t.complete();
    frames(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillByTargetReachesIntoSequencesAndByChosenTarget) {
    // Serves by its address as a key to kill by; its value is not read.
    int owner = 0;
    GameObject* other = e.scene().CreateObject("other");
    Sequence s = tween::sequence();
    s.append(tween::localMoveX(obj, 100, 1).ease(Ease::Linear));
    s.join(tween::localMoveX(other, 100, 1).ease(Ease::Linear));
    // Replaces the object as the tween's target, so this one is found through &owner.
    tween::scale(other, 5.0f, 1).target(&owner);
    frames(2);
    // Counts the one child that moves obj. The sequence itself and its other child stay, and that
    // child reaches 100 two frames later.
    EXPECT_EQ(tween::kill(obj), 1);
    EXPECT_EQ(tween::kill(&owner), 1);
    frames(2);
    EXPECT_FLOAT_EQ(x(), 50) << "the killed child stays put";
    EXPECT_FLOAT_EQ(other->transform.localPosition.x, 100) << "the sequence goes on with the others";
    EXPECT_LT(other->transform.localScale.x, 5.0f);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
    int completions = 0;
    Tween t = tween::scale(obj, 2.0f, 1).onComplete([&] { ++completions; });
    frames(1);
    // The destruction takes hold at the end of a frame; from then on the tween has nothing to
    // write to and ends without its callback.
    e.scene().Destroy(obj);
    frames(5);
    EXPECT_FALSE(t.active());
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, ScaledTimeStandsStillAtTimeScaleZeroUnlessUnscaled) {
    GameObject* other = e.scene().CreateObject("other");
    tween::localMoveX(obj, 100, 1).ease(Ease::Linear);
    tween::localMoveX(other, 100, 1).ease(Ease::Linear).unscaled();
    e.setTimeScale(0);
    frames(2);
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_FLOAT_EQ(other->transform.localPosition.x, 50);
}

TEST_F(TweenTest, YoyoLoopsComeBack) {
    // Two loops of 0.5 s are one way out and one way back, so the tween ends where it began after
    // 1 s.
    tween::localMoveX(obj, 100, 0.5f).ease(Ease::Linear).loops(2, LoopType::Yoyo);
    frames(2);
    EXPECT_FLOAT_EQ(x(), 100);
    frames(1);
    EXPECT_FLOAT_EQ(x(), 50);
    frames(1);
    EXPECT_FLOAT_EQ(x(), 0);
}

TEST_F(TweenTest, PunchShakeJumpAndPathEndWhereTheyShould) {
    GameObject* a = obj;
    GameObject* b = e.scene().CreateObject("b");
    GameObject* c = e.scene().CreateObject("c");
    GameObject* d = e.scene().CreateObject("d");
    tween::punchScale(a, {0.2f, 0.2f, 0.2f}, 1, 10, 1);
    tween::shakeScale(b, 1, 0.3f, 10, 90, true);
    tween::jump(c, {10, 0, 0}, 4, 1, 1).ease(Ease::Linear);
    tween::path(d, {{0, 5, 0}, {5, 5, 0}}, 1).ease(Ease::Linear);
    // Punch and shake begin and end at scale 1, so the final value alone could not tell them from
    // a tween that did nothing. These flags record that the scale moved on the way.
    bool punched = false, shook = false;
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        e.step(1.0f / 60);
        punched = punched || a->transform.localScale.x != 1;
        shook = shook || b->transform.localScale.x != 1;
        peak = std::max(peak, c->transform.localPosition.y);
    }
    // Sixty steps of 1/60 s may add up to slightly less than 1 s in floating point, so one more
    // makes sure the tweens have ended.
    e.step(1.0f / 60);
    EXPECT_TRUE(punched);
    EXPECT_TRUE(shook);
    EXPECT_EQ(a->transform.localScale, Vector3::one());
    EXPECT_EQ(b->transform.localScale, Vector3::one());
    // The height is seen once a frame and may miss the very top, hence the wide tolerance.
    EXPECT_NEAR(peak, 4, 0.05f);
    EXPECT_EQ(c->transform.localPosition, Vector3(10, 0, 0));
    EXPECT_NEAR(d->transform.localPosition.x, 5, 1e-4f);
    EXPECT_NEAR(d->transform.localPosition.y, 5, 1e-4f);
}

TEST_F(TweenTest, FadeFillValueAndDelayedCall) {
    CanvasGroup* group = obj->AddComponent<CanvasGroup>();
    Image* img = obj->AddComponent<Image>();
    float seen = -1;
    int calls = 0;
    tween::fade(group, 0, 1).ease(Ease::Linear);
    tween::fill(img, 0, 1).ease(Ease::Linear);
    // The cast picks the overload for graphics, which fades color.a. It runs beside the fill tween
    // on the same image without disturbing it: after half the time alpha has gone from 1 to 0.75
    // and the fill from 1 to 0.5.
    tween::fade(static_cast<Graphic*>(img), 0.5f, 1).ease(Ease::Linear);
    tween::value(10, 20, 1, [&](float v) { seen = v; }).ease(Ease::Linear);
    tween::delayedCall(0.5f, [&] { ++calls; });
    frames(2);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(img->color.a, 0.75f);
    EXPECT_FLOAT_EQ(seen, 15);
    EXPECT_EQ(calls, 1);
    frames(4);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(seen, 20);
}

TEST_F(TweenTest, RotateTakesTheShortWayUnlessAdding) {
    GameObject* b = e.scene().CreateObject("b");
    obj->transform.localRotation = 350;
    // From 350 to 10 the short way is 20 degrees up, so half-way is 360, which is left as it is
    // and not folded to 0. Plain interpolation would pass through 180. rotateBy keeps the full
    // turn it is given and is at -180 by then.
    tween::rotate(obj, 10, 1).ease(Ease::Linear);
    tween::rotateBy(b, -360, 1).ease(Ease::Linear);
    frames(2);
    EXPECT_FLOAT_EQ(obj->transform.localRotation, 360);
    EXPECT_FLOAT_EQ(b->transform.localRotation, -180);
}

TEST_F(TweenTest, OnCompleteMayStartAndKillTweens) {
    int second = 0;
    tween::localMoveX(obj, 100, 0.25f).onComplete([&] {
        // Kills by target while a tween on that target is still reporting its completion. The new
        // tween is started after the kill, or it would be killed too.
        tween::kill(obj);
        tween::localMoveX(obj, 0, 0.25f).ease(Ease::Linear).onComplete([&] { ++second; });
    });
    frames(1);
    EXPECT_FLOAT_EQ(x(), 100);
    frames(1);
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_EQ(second, 1);
    // Zero shows that neither the finished tweens nor the one killed inside its own callback are
    // still counted.
    EXPECT_EQ(tween::activeCount(), 0);
}

// A value tween from 0 to 100 over 1 s (Linear) looping, sampled after each
// frame: loop boundaries, yoyo turns, incremental steps and frames longer
// than a loop.
struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    float dt;
    std::vector<float> expected;  // after each frame
    bool endsAfter;               // inactive after the last frame
};

TEST_F(TweenTest, ValueLoopsFrameByFrame) {
    // Total time is split into whole loops and a rest. Restarting twice with 0.75 s frames gives
    // 75, then 1.5 s is half of the second loop, 50, and 2.25 s is past the end, so the value
    // stays at 100. An endless restart shows 0 at a loop's boundary instead. Yoyo turns on odd
    // loops: 1.2 s reads 80. With three loops it ends at the far side, 100. Frames longer than a
    // loop skip whole loops: 2.5 s reads 50.
    const LoopCase cases[] = {
        {"restart for ever", LoopType::Restart, -1, 0.25f, {25, 50, 75, 0, 25, 50, 75, 0, 25}, false},
        {"yoyo for ever", LoopType::Yoyo, -1, 0.25f, {25, 50, 75, 100, 75, 50, 25, 0, 25}, false},
        {"incremental", LoopType::Incremental, -1, 0.25f, {25, 50, 75, 100, 125, 150, 175, 200, 225}, false},
        {"restart twice, long frames", LoopType::Restart, 2, 0.75f, {75, 50, 100}, true},
        {"yoyo three times", LoopType::Yoyo, 3, 0.6f, {60, 80, 20, 40, 100}, true},
        {"frames longer than a loop", LoopType::Restart, -1, 2.5f, {50, 0, 50}, false},
        {"yoyo frames longer than a loop", LoopType::Yoyo, -1, 1.5f, {50, 100, 50, 0}, false},
    };
    for (const LoopCase& c : cases) {
        float seen = -1;
        Tween t = tween::value(0, 100, 1, [&seen](float v) { seen = v; }).ease(Ease::Linear).loops(c.loops, c.type);
        for (std::size_t f = 0; f < c.expected.size(); ++f) {
            e.step(c.dt);
            EXPECT_NEAR(seen, c.expected[f], 1e-3f) << c.name << " frame " << f + 1;
        }
        EXPECT_EQ(t.active(), !c.endsAfter) << c.name;
        // Endless tweens would go on writing through a reference to seen, which goes out of scope
        // with this pass.
        t.kill();
    }
}

// Changes made to a tween while it runs take effect on the next frame. The
// tween moves x from 0 to 100 over 1 s (Linear) for ever; two frames of
// 0.25 s run before the change, then `after` frames.
struct ChangeCase {
    const char* name;
    std::function<void(Tween&)> change;
    int after;
    float expectedX;
    bool activeAfter;
    int updates;  // onUpdate calls seen
};

TEST_F(TweenTest, ChangesToARunningTweenTakeEffectAtOnce) {
    int updates = 0;
    // x is 50 when the change comes. Pausing or a longer delay holds it there instead of sending
    // it back to the start. A new ease is applied to the whole time run so far: 0.75 squared is
    // 0.5625, so x is 56.25 with no restart. In the onUpdate row two frames finish a loop, so x is
    // back at 0. Completing an endless tween puts it at the end of a loop, 100, and ends it.
    const ChangeCase cases[] = {
        {"paused stands still", [](Tween& t) { t.pause(); }, 2, 50, true, 0},
        {"played again goes on", [](Tween& t) { t.pause(); t.play(); }, 1, 75, true, 0},
        {"a longer delay holds it", [](Tween& t) { t.delay(5); }, 2, 50, true, 0},
        {"one loop left ends it", [](Tween& t) { t.loops(1); }, 3, 100, false, 0},
        {"a new ease", [](Tween& t) { t.ease(Ease::InQuad); }, 1, 56.25f, true, 0},
        {"onUpdate runs from then on", [&updates](Tween& t) { t.onUpdate([&updates] { ++updates; }); }, 2, 0, true, 2},
        {"killed", [](Tween& t) { t.kill(); }, 2, 50, false, 0},
        {"completed", [](Tween& t) { t.complete(); }, 2, 100, false, 0},
    };
    for (const ChangeCase& c : cases) {
        obj->transform.localPosition = {};
        updates = 0;
        Tween t = tween::localMoveX(obj, 100, 1).ease(Ease::Linear).loops(-1);
        frames(2);
        c.change(t);
        frames(c.after);
        EXPECT_FLOAT_EQ(x(), c.expectedX) << c.name;
        EXPECT_EQ(t.active(), c.activeAfter) << c.name;
        EXPECT_EQ(updates, c.updates) << c.name;
        // Kills the endless tweens, which would otherwise keep moving the same object during the
        // next row.
        t.kill();
    }
}

TEST_F(TweenTest, UnscaledSwitchedOnWhileRunning) {
    Tween t = tween::localMoveX(obj, 100, 1).ease(Ease::Linear);
    frames(1);
    e.setTimeScale(0);
    frames(1);
    EXPECT_FLOAT_EQ(x(), 25);
    t.unscaled();
    frames(1);
    // The frozen frame is not made up for: counting starts with the switch, so x goes from 25 to
    // 50 and not to 75.
    EXPECT_FLOAT_EQ(x(), 50);
}

TEST_F(TweenTest, ARunningTweenMovedIntoASequenceFollowsIt) {
    Tween t = tween::localMoveX(obj, 100, 1).ease(Ease::Linear);
    frames(2);
    Sequence s = tween::sequence();
    // Appending takes the tween out of its own run and puts it under the sequence's clock. It
    // keeps the x it had reached while the interval passes, and the count below is 1 because it no
    // longer counts as a tween of its own.
    s.appendInterval(0.5f).append(t);
    frames(1);
    EXPECT_FLOAT_EQ(x(), 50) << "held by the sequence's interval";
    EXPECT_EQ(tween::activeCount(), 1);
}

// Every kind of callable a value tween may be given receives the values;
// a null or empty one is no callback, and what the callable holds is let go
// when the tween ends.
float g_seen = -1;
// A plain function cannot capture, so it leaves what it received in a global for the test to read.
void seeValue(float v) { g_seen = v; }

TEST_F(TweenTest, ValueCallbacksOfEveryKind) {
    float small = -1, big = -1, wrapped = -1;
    auto held = std::make_shared<int>(0);
    std::function<void(float)> fn = [&wrapped](float v) { wrapped = v; };
    void (*none)(float) = nullptr;
    tween::value(0, 10, 1, [&small](float v) { small = v; }).ease(Ease::Linear);
    // The captured string makes this callable large, unlike the small lambda above. The label adds
    // 0 to the result and is used just so that the capture is real.
    tween::value(0, 10, 1, [&big, held, label = std::string("a label too long to be kept in place")](float v) {
        big = v + float(*held) + float(label.size() - label.size());
    }).ease(Ease::Linear);
    tween::value(0, 10, 1, fn).ease(Ease::Linear);
    tween::value(0, 10, 1, &seeValue).ease(Ease::Linear);
    Tween nullFn = tween::value(0, 10, 1, none).ease(Ease::Linear);
    Tween emptyFn = tween::value(0, 10, 1, std::function<void(float)>()).ease(Ease::Linear);
    // One owner is the local variable, the other the callable kept by the tween. A third would
    // mean that a copy was left behind on the way in.
    EXPECT_EQ(held.use_count(), 2);
    frames(2);
    EXPECT_FLOAT_EQ(small, 5);
    EXPECT_FLOAT_EQ(big, 5);
    EXPECT_FLOAT_EQ(wrapped, 5);
    EXPECT_FLOAT_EQ(g_seen, 5);
    // Without a callback the tween still runs its full second, so it is active here and over after
    // five frames.
    EXPECT_TRUE(nullFn.active());
    EXPECT_TRUE(emptyFn.active());
    frames(3);
    EXPECT_FLOAT_EQ(small, 10);
    EXPECT_FLOAT_EQ(big, 10);
    EXPECT_FALSE(nullFn.active());
    EXPECT_FALSE(emptyFn.active());
    EXPECT_EQ(held.use_count(), 1) << "the ended tween let its callable go";
}

}  // namespace
