/*
 * Runs an Engine by hand with fixed frame lengths and checks on which frame timed work happens:
 * routines that wait, calls scheduled by name, handles to destroyed objects and callbacks posted
 * from another thread. The tests put a small Behaviour into the scene, which notes
 * Time::frameCount() when its code runs, and compare those notes with exact numbers. The first
 * step is frame 1, so work due after 0.3 s at 0.1 s a frame is expected on frame 3. The last test
 * runs no engine; it searches the source tree for a forbidden form of co_await.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"

using namespace engine;

namespace {

// Carries the routines under test together with the fields they write, which the tests read
// between frames. The routines work through this, so the component has to outlive them.
struct Host : Behaviour {
    std::uint64_t resumedAt = 0;
    bool finished = false;
    std::vector<std::string> trace;

    // The lines after co_await run in the frame in which the wait ends, so the frame count read
    // there is the frame of resumption. WaitReal has the same shape and differs in the clock it
    // waits on.
    Routine WaitScaled(double s) {
        co_await wait_seconds(s);
        resumedAt = Time::frameCount();
        finished = true;
    }
    Routine WaitReal(double s) {
        co_await wait_seconds_realtime(s);
        resumedAt = Time::frameCount();
        finished = true;
    }
    Routine Steps() {
        trace.push_back("sync");
        co_await next_frame();
        trace.push_back("frame " + std::to_string(Time::frameCount()));
        // A wait of zero seconds still gives up the frame, so "zero" is noted one frame after
        // "frame".
        co_await wait_seconds(0);
        trace.push_back("zero " + std::to_string(Time::frameCount()));
        // The predicate reads ready through this when it is evaluated, so a test can set the flag
        // from outside while the routine is suspended.
        ENGINE_WAIT_UNTIL([this] { return ready; });
        trace.push_back("until " + std::to_string(Time::frameCount()));
    }
    bool ready = false;
};

// The pointer is borrowed from the scene: it is good while the engine lives and the object has not
// been destroyed.
Host* makeHost(Engine& e) {
    Host* h = nullptr;
    e.build([&](Scene& s) { h = s.CreateObject("host")->AddComponent<Host>(); });
    return h;
}

// One row of the wait table: the engine's time scale, which clock is waited on, and the frame on
// which a wait of 1 s must end.
struct WaitCase {
    const char* name;
    float timeScale;
    bool realtime;
    std::uint64_t expectedFrame;  // 0: never within 100 frames
};

class RoutineWaitTable : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaitTable, ResumesOnTheExactFrame) {
    const WaitCase& c = GetParam();
    Engine e;
    Host* h = makeHost(e);
    e.setTimeScale(c.timeScale);
    h->StartCoroutine(c.realtime ? h->WaitReal(1.0) : h->WaitScaled(1.0));
    // Unscaled time adds 0.1 s a frame, scaled time 0.1 times the scale. At scale 0.5 that is 0.05
    // s, so 1 s takes 20 frames; at scale 2 it takes 5, while real waits take 10 at any of the
    // scales. The limit of 100 frames ends the loop for scale 0, where the scaled clock stands
    // still.
    for (int i = 0; i < 100 && !h->finished; ++i) e.step(0.1f);
    if (c.expectedFrame == 0) {
        EXPECT_FALSE(h->finished);
    } else {
        EXPECT_TRUE(h->finished);
        EXPECT_EQ(h->resumedAt, c.expectedFrame);
    }
}

// The last argument makes the row's name part of the test's name, so names must be unique and use
// letters, digits and underscores alone.
INSTANTIATE_TEST_SUITE_P(Scales, RoutineWaitTable,
                         ::testing::Values(WaitCase{"scaled_0", 0.0f, false, 0}, WaitCase{"scaled_half", 0.5f, false, 20},
                                           WaitCase{"scaled_1", 1.0f, false, 10}, WaitCase{"scaled_2", 2.0f, false, 5},
                                           WaitCase{"real_0", 0.0f, true, 10}, WaitCase{"real_half", 0.5f, true, 10},
                                           WaitCase{"real_1", 1.0f, true, 10}, WaitCase{"real_2", 2.0f, true, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Routines, SyncPartRunsInsideStartAndEachWaitEndsOnALaterFrame) {
    Engine e;
    Host* h = makeHost(e);
    e.step(0.1f);  // frame 1
    h->StartCoroutine(h->Steps());
    // Checked before another step: the routine has already run up to its first co_await inside
    // StartCoroutine.
    EXPECT_EQ(h->trace, std::vector<std::string>{"sync"});
    e.step(0.1f);  // 2: next_frame ends
    e.step(0.1f);  // 3: zero wait ends
    h->ready = true;
    e.step(0.1f);  // 4: predicate holds
    EXPECT_EQ(h->trace, (std::vector<std::string>{"sync", "frame 2", "zero 3", "until 4"}));
}

TEST(Routines, DeactivationStopsRoutinesButDisablingTheComponentDoesNot) {
    Engine e;
    Host* h = makeHost(e);
    e.step(0.1f);
    auto a = h->StartCoroutine(h->WaitScaled(0.2));
    // Disabling comes right after the start, so the whole 0.2 s wait passes with the component
    // disabled and must still end.
    h->setEnabled(false);
    e.advance(0.5, 0.1f);
    EXPECT_TRUE(h->finished);
    EXPECT_FALSE(h->IsRunning(a));

    // Reset so that finished can tell about the second routine alone.
    h->finished = false;
    h->setEnabled(true);
    auto b = h->StartCoroutine(h->WaitScaled(0.2));
    h->gameObject()->SetActive(false);
    // The routine is gone as soon as the object is deactivated, without a frame in between.
    // Activating the object again does not bring it back, so finished stays false although 0.5 s
    // pass.
    EXPECT_FALSE(h->IsRunning(b));
    h->gameObject()->SetActive(true);
    e.advance(0.5, 0.1f);
    EXPECT_FALSE(h->finished);
}

TEST(Routines, StopOneLeavesTheOthersRunning) {
    Engine e;
    Host* h = makeHost(e);
    auto a = h->StartCoroutine(h->WaitScaled(0.3));
    auto b = h->StartCoroutine(h->WaitScaled(10));
    h->StopCoroutine(b);
    EXPECT_TRUE(h->IsRunning(a));
    // Asked right after the stop, because a 10 s wait would not end within the 0.5 s below and
    // finished could not show the difference.
    EXPECT_FALSE(h->IsRunning(b));
    e.advance(0.5, 0.1f);
    EXPECT_TRUE(h->finished);
}

TEST(Routines, StartingOnAnInactiveObjectDoesNothing) {
    Engine e;
    Host* h = makeHost(e);
    h->gameObject()->SetActive(false);
    auto r = h->StartCoroutine(h->WaitScaled(0.1));
    // The returned handle is empty, and the start is not kept for later: after activation a full
    // second passes without the routine running.
    EXPECT_FALSE(r);
    h->gameObject()->SetActive(true);
    e.advance(1, 0.1f);
    EXPECT_FALSE(h->finished);
}

// ---------------------------------------------------------------- named calls

struct Caller : Behaviour {
    std::vector<std::string> fired;
    // Notes the label and the current frame, such as "tick@3", so one string comparison checks
    // order, count and frame together.
    void note(const std::string& what) { fired.push_back(what + "@" + std::to_string(Time::frameCount())); }
};

Caller* makeCaller(Engine& e) {
    Caller* c = nullptr;
    e.build([&](Scene& s) { c = s.CreateObject("caller")->AddComponent<Caller>(); });
    return c;
}

TEST(NamedCalls, RepeatingFirstFiresAtItsDelayThenEveryPeriod) {
    Engine e;
    Caller* c = makeCaller(e);
    // Delay and period differ so that mixing them up shows: swapped, the calls would be due at
    // 0.2, 0.5 and 0.8 and land on frames 2, 5 and 8.
    c->InvokeRepeating("tick", 0.3, 0.2, [c] { c->note("tick"); });
    e.advance(0.8, 0.1f);  // frames 1..8: due at 0.3, 0.5, 0.7
    EXPECT_EQ(c->fired, (std::vector<std::string>{"tick@3", "tick@5", "tick@7"}));
}

TEST(NamedCalls, CancelByNameRemovesEveryPendingCallOfThatName) {
    Engine e;
    Caller* c = makeCaller(e);
    c->Invoke("a", 0.1, [c] { c->note("a1"); });
    c->Invoke("a", 0.2, [c] { c->note("a2"); });
    // Due at the same time as the second "a", so its survival shows that cancelling goes by name
    // and not by time.
    c->Invoke("b", 0.2, [c] { c->note("b"); });
    EXPECT_TRUE(c->IsInvoking("a"));
    c->CancelInvoke("a");
    EXPECT_FALSE(c->IsInvoking("a"));
    e.advance(0.5, 0.1f);
    EXPECT_EQ(c->fired, std::vector<std::string>{"b@2"});
}

TEST(NamedCalls, CancelFromInsideACallbackStopsLaterCallsInTheSameFrame) {
    Engine e;
    Caller* c = makeCaller(e);
    // Over the one-second frame this call comes due again and again from 0.1 s on. Cancelling
    // itself in the first run must end the catch-up, which leaves a single "r@1".
    c->InvokeRepeating("r", 0.1, 0.1, [c] {
        c->note("r");
        c->CancelInvoke("r");
    });
    // "x" and "y" are due at the same moment and run in the order they were scheduled. "y" is
    // already due when "x" cancels it, and must be skipped all the same.
    c->Invoke("x", 0.1, [c] {
        c->note("x");
        c->CancelInvoke("y");
    });
    c->Invoke("y", 0.1, [c] { c->note("y"); });
    e.step(1.0f);  // all due in one long frame
    EXPECT_EQ(c->fired, (std::vector<std::string>{"r@1", "x@1"}));
}

TEST(NamedCalls, ACallRescheduledAfterItsCancelFiresAtItsOwnDueTime) {
    Engine e;
    Caller* c = makeCaller(e);
    c->Invoke("life", 0.1, [c] { c->note("old"); });
    c->CancelInvoke("life");
    c->Invoke("life", 0.5, [c] { c->note("new"); });  // takes the freed slot
    // Nothing may remain of the cancelled call: firing at its old due time would note something on
    // frame 1 instead of frame 5.
    e.advance(1, 0.1f);
    EXPECT_EQ(c->fired, std::vector<std::string>{"new@5"});
}

TEST(NamedCalls, ACallScheduledAfterAPauseIsDueByTheScaledClock) {
    Engine e;
    Caller* c = makeCaller(e);
    e.setTimeScale(0);
    e.advance(1, 0.1f);  // frames 1..10: the scaled clock stays behind the unscaled one
    e.setTimeScale(1);
    // Scaled time is still 0 after the pause, so the call is due at 0.3 and fires three frames
    // later, on 13. Counted from the unscaled second, it would be due at 1.3, which the scaled
    // clock does not reach in the 10 frames left.
    c->Invoke("later", 0.3, [c] { c->note("later"); });
    e.advance(1, 0.1f);
    EXPECT_EQ(c->fired, std::vector<std::string>{"later@13"});
}

TEST(NamedCalls, CallScheduledDuringDispatchWaitsForTheNextFrame) {
    Engine e;
    Caller* c = makeCaller(e);
    c->Invoke("outer", 0.1, [c] {
        c->note("outer");
        // With a delay of 0 the inner call is due at once, yet it waits for frame 2. Without that
        // rule a callback that reschedules itself with no delay could keep one frame from ending.
        c->Invoke("inner", 0, [c] { c->note("inner"); });
    });
    e.step(0.1f);
    e.step(0.1f);
    EXPECT_EQ(c->fired, (std::vector<std::string>{"outer@1", "inner@2"}));
}

TEST(NamedCalls, LongFrameCatchesUpEveryElapsedPeriodInOrder) {
    Engine e;
    Caller* c = makeCaller(e);
    c->InvokeRepeating("one", 1, 1, [c] { c->note("one"); });
    c->InvokeRepeating("half", 0.5, 1, [c] { c->note("half"); });
    // One 3 s frame covers "half" at 0.5, 1.5 and 2.5 and "one" at 1, 2 and 3. They run by due
    // time, not one name after the other, and all carry frame 1 because a step counts as one frame
    // however long it is.
    e.step(3.0f);
    EXPECT_EQ(c->fired,
              (std::vector<std::string>{"half@1", "one@1", "half@1", "one@1", "half@1", "one@1"}));
}

TEST(NamedCalls, KeepRunningOnADeactivatedObjectAndEndWithItsDestruction) {
    Engine e;
    Caller* c = makeCaller(e);
    c->InvokeRepeating("tick", 0.1, 0.1, [c] { c->note("t"); });
    c->gameObject()->SetActive(false);
    // Five frames of 0.05 s pass the due times 0.1 and 0.2 but not 0.3, hence two calls.
    e.advance(0.25, 0.05f);
    EXPECT_EQ(c->fired.size(), 2u);
    // Taken before the destruction, since the raw pointer c must not be used after the frame that
    // removes the object.
    Handle<Caller> h(c);
    e.scene().Destroy(c->gameObject());
    e.advance(1, 0.1f);
    EXPECT_FALSE(h);
}

TEST(NamedCalls, AtTimeScaleZeroNothingFires) {
    Engine e;
    Caller* c = makeCaller(e);
    c->Invoke("later", 0.1, [c] { c->note("later"); });
    e.setTimeScale(0);
    e.advance(2, 0.1f);
    EXPECT_TRUE(c->fired.empty());
    e.setTimeScale(1);
    // The 20 frozen frames brought the call no nearer, so this single frame of 0.1 s is what makes
    // it due.
    e.step(0.1f);
    EXPECT_EQ(c->fired.size(), 1u);
}

TEST(Handles, ReadNullOnceTheObjectIsDestroyedAtTheEndOfTheFrame) {
    Engine e;
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    e.build([&](Scene& s) {
        parent = s.CreateObject("p");
        child = s.CreateObject("c", parent);
    });
    Handle<GameObject> hp(parent), hc(child);
    e.scene().Destroy(parent);
    EXPECT_TRUE(hp);  // still there until the frame ends
    e.step(0.1f);
    // Both handles read null although only the parent was destroyed by name: children go with
    // their parent. From here on the raw pointers dangle and may be looked at through the handles
    // alone.
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_EQ(hc.get(), nullptr);
}

TEST(MainQueueTest, PostedCallbacksRunAtTheStartOfTheNextFrameNotInsideThePost) {
    Engine e;
    Caller* c = makeCaller(e);
    bool ran = false;
    std::thread worker([&] { e.mainQueue().post([&] { ran = true; }); });
    // The join ensures that the post has happened and lets this thread read ran without a data
    // race.
    worker.join();
    EXPECT_FALSE(ran);
    // A call with no delay fires in the coming frame. Noting "after" shows that the queue is
    // emptied before named calls are run.
    c->Invoke("check", 0, [&] { c->note(ran ? "after" : "before"); });
    e.step(0.1f);
    EXPECT_TRUE(ran);
    EXPECT_EQ(c->fired, std::vector<std::string>{"after@1"});
}

}  // namespace

namespace {

// Lets a test watch the lifetime of what a waiting routine owns. flagSeen is weak, so looking at
// the flag does not keep it alive; the owners are the routine's local variable and the copy inside
// its predicate.
struct SharedWaiter : engine::Behaviour {
    bool done = false;
    engine::Routine WaitOnShared() {
        auto flag = std::make_shared<bool>(false);
        flagSeen = flag;
        ENGINE_WAIT_UNTIL([flag] { return *flag; });
        done = true;
    }
    std::weak_ptr<bool> flagSeen;
};

// A predicate that owns something (here a shared flag) must be released once,
// when the routine ends, and not before.
TEST(Routines, PredicateOwningStateIsReleasedOnceWhenTheRoutineEnds) {
    engine::Engine e;
    SharedWaiter* w = nullptr;
    e.build([&](engine::Scene& s) { w = s.CreateObject("w")->AddComponent<SharedWaiter>(); });
    w->StartCoroutine(w->WaitOnShared());
    e.advance(0.1, 0.05f);
    // The routine is still waiting after two frames, so a flag already gone here would mean the
    // predicate was released too early.
    ASSERT_FALSE(w->flagSeen.expired());
    *w->flagSeen.lock() = true;
    e.step(0.05f);
    EXPECT_TRUE(w->done);
    // Release is asked for one frame after the routine ended, which leaves the engine a frame to
    // drop the finished routine and its predicate.
    e.step(0.05f);
    EXPECT_TRUE(w->flagSeen.expired());
}

}  // namespace

namespace {

// The compiler this project builds with destroys temporaries of a co_await
// expression twice (see ENGINE_WAIT_UNTIL); no source may await wait_until
// directly.
TEST(RoutineSources, NoRoutineAwaitsWaitUntilDirectly) {
    namespace fs = std::filesystem;
    // The build has to define this macro as the path of the source tree.
    const fs::path root = MIREVALE_SOURCE_DIR;
    std::vector<std::string> offenders;
    for (const char* dir : {"app", "game", "platform", "server", "tools"}) {
        // A recursive iterator throws when its directory does not exist, so such a directory is
        // skipped first.
        if (!fs::exists(root / dir)) continue;
        for (auto& entry : fs::recursive_directory_iterator(root / dir)) {
            auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::string line;
            int n = 0;
            while (std::getline(in, line)) {
                ++n;
                auto at = line.find("co_await");
                // When the line has no comment, find gives npos, the largest value, which is not
                // below at, so the line goes on to the next check. A co_await behind "//" is
                // passed over.
                if (at == std::string::npos || line.find("//") < at) continue;
                if (line.find("wait_until(", at) != std::string::npos)
                    offenders.push_back(entry.path().string() + ":" + std::to_string(n));
            }
        }
    }
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}

}  // namespace
