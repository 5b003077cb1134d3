// Colliders, point queries, pointer and key input, and the camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/UI.h"

using namespace engine;

namespace {

// Checks how a point finds what lies under it, first among colliders and then among screen
// controls, along with the frame-by-frame reading of input and the mapping between screen and
// world. Each test makes its own Engine and builds objects in that engine's scene, while queries,
// input and the main camera are reached through static calls. Input tests post events, step the
// engine and only then read the state or the clicks, so the number of steps matters. Collider and
// camera tests take no step: a change to a transform, a parent or an enabled flag has to show in
// the very next query.
class HitTest : public ::testing::Test {
protected:
    Engine e;
    // The position is relative to the parent and the size is in the collider's own units, so
    // scales and turns set on the object or its parent apply on top of both.
    GameObject* box(const std::string& name, Vector2 at, Vector2 size, GameObject* parent = nullptr) {
        GameObject* g = e.scene().CreateObject(name, parent);
        g->transform.localPosition = at;
        g->AddComponent<BoxCollider2D>()->size = size;
        return g;
    }
    // A miss yields an empty name instead of failing, so comparing with "" asserts that nothing
    // was hit.
    std::string hitName(Vector2 p) { return Physics2D::OverlapPoint(p).name(); }
};

// The size is the full extent around the centre: a 2 by 4 box at (1, 1) covers x 0..2 and y -1..3.
// Points exactly on those limits count as hits, and 0.001 beyond them already misses.
TEST_F(HitTest, BoxEdgesCountAsInside) {
    box("b", {1, 1}, {2, 4});
    struct Case {
        Vector2 p;
        bool hit;
    } cases[] = {
        {{1, 1}, true},       {{2, 1}, true},         {{0, -1}, true},       {{2, 3}, true},
        {{2.001f, 1}, false}, {{1, 3.001f}, false},   {{-0.001f, 1}, false}, {{5, 5}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(bool(Physics2D::OverlapPoint(c.p)), c.hit) << c.p.x << "," << c.p.y;
}

TEST_F(HitTest, BoxFollowsScaleMirrorRotationAndOffset) {
    GameObject* parent = e.scene().CreateObject("parent");
    // The child's local x of 1 becomes world x -2, and its width of 1 becomes 2, so it covers x
    // -3..-1. A negative scale must not turn the extents inside out, or the box could never be
    // hit.
    parent->transform.localScale = {-2, 1, 1};  // a mirrored picture
    GameObject* b = box("b", {1, 0}, {1, 1}, parent);
    EXPECT_EQ(hitName({-2, 0}), "b");
    EXPECT_EQ(hitName({2, 0}), "");
    b->transform.localRotation = 90;
    // After the turn the length of 4 runs along world y, giving -2..2, and the height of 0.5 runs
    // along world x, where the parent's scale doubles it to -2.5..-1.5. That is why (-2, 1.9) hits
    // and (-3, 0) misses; unturned, both answers would be reversed.
    b->GetComponent<BoxCollider2D>()->size = {4, 0.5f};  // turned a quarter: long along world y
    EXPECT_EQ(hitName({-2, 1.9f}), "b");
    EXPECT_EQ(hitName({-3, 0}), "");
    GameObject* c = box("c", {10, 0}, {1, 1});
    // The offset moves the shape and not the object: the box now covers x 12.5..13.5, and the
    // object's own position at x 10 is empty.
    c->GetComponent<BoxCollider2D>()->offset = {3, 0};
    EXPECT_EQ(hitName({13, 0}), "c");
    EXPECT_EQ(hitName({10, 0}), "");
}

// A bounding box or convex hull would wrongly accept (1.5, 2), so the test has to follow the
// outline itself. As with boxes, points on an edge count as inside.
TEST_F(HitTest, ConcavePolygonLeavesItsNotchOut) {
    GameObject* g = e.scene().CreateObject("U");
    g->tag = "Hidden";
    // A U shape: the notch between x 1..2 above y 1 is outside.
    g->AddComponent<PolygonCollider2D>()->SetPath(0, {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
    struct Case {
        Vector2 p;
        bool hit;
    } cases[] = {
        {{0.5f, 2.5f}, true}, {{2.5f, 2.5f}, true}, {{1.5f, 0.5f}, true}, {{1.5f, 2}, false},
        {{1.5f, 1}, true},  // on the notch's floor
        {{3, 1.5f}, true},  // on an outer edge
        {{4, 1}, false},    {{-0.1f, 0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(bool(Physics2D::OverlapPoint(c.p)), c.hit) << c.p.x << "," << c.p.y;
    // A zero direction turns the ray into a query at its origin, and (0.5, 0.5) lies inside the U.
    // The tag is only reported with the hit; a value such as "Hidden" does not keep the object out
    // of the results.
    RaycastHit2D hit = Physics2D::Raycast({0.5f, 0.5f}, {0, 0});
    EXPECT_EQ(hit.name(), "U");
    EXPECT_EQ(hit.tag(), "Hidden");
    EXPECT_EQ(hit.gameObject(), g);
}

// Both boxes cover the origin, so taking the upper one away must uncover the lower one. The two
// switches differ: one disables just the collider, the other deactivates the whole object.
TEST_F(HitTest, DisabledAndInactiveCollidersAreIgnored) {
    GameObject* under = box("under", {0, 0}, {4, 4});
    GameObject* over = box("over", {0, 0}, {2, 2});
    EXPECT_EQ(hitName({0, 0}), "over");
    over->GetComponent<Collider2D>()->setEnabled(false);
    EXPECT_EQ(hitName({0, 0}), "under");
    under->SetActive(false);
    EXPECT_FALSE(Physics2D::OverlapPoint({0, 0}));
}

TEST_F(HitTest, TopmostIsHighestSortingOrderThenLaterInHierarchy) {
    GameObject* root = e.scene().CreateObject("root");
    GameObject* first = box("first", {0, 0}, {2, 2}, root);
    box("second", {0, 0}, {2, 2}, root);
    EXPECT_EQ(hitName({0, 0}), "second") << "the later sibling lies on top";
    first->SetAsLastSibling();
    EXPECT_EQ(hitName({0, 0}), "first");
    // Hierarchy order is walked depth first: root, second, child, first. The child is the newest
    // object, yet "first" still comes after it and stays on top, so creation time does not decide.
    GameObject* child = box("child", {0, 0}, {2, 2}, e.scene().Find("second"));
    EXPECT_EQ(hitName({0, 0}), "first");
    // Sorting order is compared before hierarchy position, so 5 lifts the child over "first". The
    // full list then runs from the top down, with the remaining two in reverse hierarchy order.
    child->GetComponent<Collider2D>()->sortingOrder = 5;
    EXPECT_EQ(hitName({0, 0}), "child");
    auto all = Physics2D::OverlapPointAll({0, 0});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name(), "child");
    EXPECT_EQ(all[1].name(), "first");
    EXPECT_EQ(all[2].name(), "second");
}

// Down and up are true for one frame each, while held spans the frames between them. The state is
// read once after each step, giving four snapshots: pressed, held, released, idle.
TEST(InputTest, PressHoldReleaseReadOneFrameEach) {
    Engine e;
    struct Frame {
        bool down, held, up;
    };
    std::vector<Frame> seen;
    auto read = [&] { seen.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)}); };
    Input::pointerDown({100, 200});
    e.step(0.016f);
    read();
    e.step(0.016f);
    read();
    Input::pointerMove({130, 200});
    // The move and the release fall in the same frame, so the position read afterwards is that of
    // the last event, (130, 210).
    Input::pointerUp({130, 210});
    e.step(0.016f);
    read();
    EXPECT_EQ(Input::mousePosition(), Vector2(130, 210));
    e.step(0.016f);
    read();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].down && seen[0].held && !seen[0].up);
    EXPECT_TRUE(!seen[1].down && seen[1].held && !seen[1].up);
    EXPECT_TRUE(!seen[2].down && !seen[2].held && seen[2].up);
    EXPECT_TRUE(!seen[3].down && !seen[3].held && !seen[3].up);

    // A tap is spread over two frames, with the press seen after the first step and the release
    // after the second, so code that looks once a frame sees both.
    Input::tap({5, 5});
    e.step(0.016f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    e.step(0.016f);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST(InputTest, TwoTouchesWheelAndKeys) {
    Engine e;
    Input::setTouchMode(true);
    Input::pointerDown({100, 100}, 0);
    Input::pointerDown({300, 300}, 1);
    Input::scroll(2);
    // One call stands for a whole key stroke: the key is down in the next frame and reported as up
    // in the one after, without a separate release.
    Input::pressKey(KeyCode::F3);
    e.step(0.016f);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(300, 300));
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 2);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F3));
    EXPECT_TRUE(Input::GetKey(KeyCode::F3));
    // Only pointer 1 moves, from (300, 300) to (350, 320), hence the delta of (50, 20); pointer 0
    // stays in the list as stationary. The wheel delta is back to 0, since it lasts one frame.
    Input::pointerMove({350, 320}, 1);
    e.step(0.016f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(50, 20));
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 0);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F3));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::F3));
    // An ended touch stays in the list for one more frame so that its last phase can be read. The
    // count therefore drops to 1 only after the second step.
    Input::pointerUp({350, 320}, 1);
    e.step(0.016f);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    e.step(0.016f);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(keyFromName("F3"), KeyCode::F3);
    EXPECT_EQ(keyFromName("Nope"), KeyCode::None);
}

// A touch operates the control it lands on: the topmost thing that takes
// touches at the point, in drawing order, decides; labels let it through, a
// popup's shade and a picture over a button keep it.
TEST(TouchTest, ATouchPressesTheTopmostControlUnderIt) {
    Engine e;
    Scene& s = e.scene();
    // Positions are given in the canvas's coordinates whatever the parent, so the points tapped
    // below are the same numbers as those used here.
    auto place = [&](const std::string& name, GameObject* parent, Vector2 at, Vector2 size) {
        GameObject* g = s.CreateObject(name, parent);
        g->setPosition({at.x, at.y, 0});
        g->transform.sizeDelta = size;
        return g;
    };
    GameObject* canvas = place("Canvas", nullptr, {540, 960}, {1080, 1920});
    std::vector<std::string> clicks;
    auto button = [&](const std::string& name, GameObject* parent, Vector2 at) {
        GameObject* g = place(name, parent, at, {200, 100});
        g->AddComponent<Image>();
        // The name is captured by copy because the handler runs long after this helper has
        // returned; the list is captured by reference so that the test sees what is added.
        g->AddComponent<Button>()->onClick.add([&clicks, name] { clicks.push_back(name); });
        return g;
    };
    GameObject* plain = button("Plain", canvas, {200, 200});
    // The caption is larger than its button and drawn over it, yet the press must still reach the
    // button.
    place("PlainCaption", plain, {200, 200}, {600, 300})->AddComponent<Text>()->text = "Go";
    // The icon is a picture inside the button, so a touch landing on it belongs to the enclosing
    // button. The picture further down is a sibling of the button it covers, and there the touch
    // stops.
    GameObject* icon = place("Icon", button("WithIcon", canvas, {600, 200}), {600, 200}, {50, 50});
    icon->AddComponent<Image>();
    button("UnderPicture", canvas, {200, 600});
    place("Picture", canvas, {200, 600}, {300, 300})->AddComponent<Image>();
    place("Label", canvas, {600, 600}, {600, 300})->AddComponent<Text>()->text = "over";
    button("UnderLabel", canvas, {600, 600});
    GameObject* view = place("View", canvas, {540, 1200}, {400, 200});
    view->AddComponent<RectMask2D>();
    // The view shows y 1100..1300, and this button spans 1350..1450, so it is clipped away
    // entirely and must not react.
    button("ScrolledAway", view, {540, 1400});
    GameObject* faded = place("Faded", canvas, {540, 1600}, {1080, 200});
    faded->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    button("InPassingGroup", faded, {200, 1600});
    place("Transparent", canvas, {600, 1600}, {300, 200})->AddComponent<Image>()->color = {1, 1, 1, 0};
    button("UnderTransparent", canvas, {600, 1600});
    struct Case {
        Vector2 at;
        const char* reached;  // the control pressed, "" for none
    } cases[] = {
        {{200, 200}, "Plain"},          {{600, 200}, "WithIcon"},     {{200, 600}, ""},
        {{600, 600}, "UnderLabel"},     {{540, 1400}, ""},            {{200, 1600}, ""},
        {{600, 1600}, "UnderTransparent"}, {{900, 900}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reached) + " at " + std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        clicks.clear();
        Input::tap(c.at);
        e.step(0.016f);
        EXPECT_TRUE(clicks.empty()) << "a press alone clicks nothing";
        e.step(0.016f);
        // Builds a list of one name, or an empty list when the expected name is empty. The click
        // arrives with the release, which is why a second step precedes this check.
        EXPECT_EQ(clicks, std::vector<std::string>(*c.reached ? 1 : 0, c.reached));
    }
    // A popup's full-screen shade takes the touches meant for what is under it.
    place("Shade", canvas, {540, 960}, {1080, 1920})->AddComponent<CanvasGroup>();
    clicks.clear();
    // The same tap pressed "Plain" in the first case, so the shade alone accounts for the empty
    // list. Both steps are needed, as a click would come only on the second.
    Input::tap({200, 200});
    e.step(0.016f);
    e.step(0.016f);
    EXPECT_TRUE(clicks.empty());
}

TEST(TouchTest, AClickNeedsTheReleaseOverThePressedControl) {
    Engine e;
    Scene& s = e.scene();
    int clicks = 0;
    GameObject* g = s.CreateObject("B");
    g->setPosition({100, 100, 0});
    g->transform.sizeDelta = {100, 100};
    auto* b = g->AddComponent<Button>();
    b->onClick.add([&] { ++clicks; });
    Input::pointerDown({100, 100});
    e.step(0.016f);
    // The button covers 50..150 on both axes, so the press lands on it and the release does not.
    Input::pointerUp({400, 400});  // slid off before letting go
    e.step(0.016f);
    EXPECT_EQ(clicks, 0);
    b->interactable = false;
    Input::tap({100, 100});
    e.step(0.016f);
    e.step(0.016f);
    EXPECT_EQ(clicks, 0) << "a button that cannot be pressed takes the touch and does nothing";
    b->interactable = true;
    Input::pointerDown({100, 100});
    // Both events are handled in a single step and still make a click, unlike a tap, which takes
    // two.
    Input::pointerUp({100, 100});  // down and up within one frame
    e.step(0.016f);
    EXPECT_EQ(clicks, 1);
}

TEST(CameraTest, ScreenAndWorldMapBothWays) {
    Engine e;
    Screen::setSize(1000, 2000);
    GameObject* g = e.scene().CreateObject("Main Camera");
    g->tag = "MainCamera";
    g->transform.localPosition = {3, 4, -10};
    auto* cam = g->AddComponent<Camera>();
    // The size is half the visible height, so 20 units fill 2000 pixels, or 100 pixels per unit.
    // The screen centre maps to the camera's (3, 4); the corner lies 500 and 1000 pixels away,
    // giving (8, 14). Depth is added to the camera's z: -10 + 10 = 0.
    cam->orthographicSize = 10;
    ASSERT_EQ(Camera::main(), cam);
    auto near = [](Vector3 a, Vector3 b) { return Vector3::Distance(a, b) < 1e-3f; };
    EXPECT_TRUE(near(cam->ScreenToWorldPoint({500, 1000, 0}), {3, 4, -10}));
    EXPECT_TRUE(near(cam->ScreenToWorldPoint({1000, 2000, 10}), {8, 14, 0}));
    EXPECT_TRUE(near(cam->WorldToScreenPoint({8, 14, 0}), {1000, 2000, 10}));
    // World x -7 is 10 units left of the camera, which is screen x -500. The mapping must not
    // clamp to the screen, or the round trip would lose the point.
    EXPECT_TRUE(near(cam->ScreenToWorldPoint(cam->WorldToScreenPoint({-7, 2.5f, 0})), {-7, 2.5f, 0}));
}

// The main camera is the enabled camera tagged "MainCamera" on an active
// object that comes first in the scene, else the first enabled camera; it
// follows cameras being made, copied, switched off and destroyed.
TEST(CameraTest, MainFollowsTagsOrderActivityAndDestruction) {
    Engine e;
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* later = e.scene().CreateObject("Later");
    GameObject* first = e.scene().CreateObject("First");
    first->SetSiblingIndex(0);
    Camera* plainLater = later->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), plainLater);
    // The order is depth first, so a camera nested under "First" precedes the one directly on
    // "Later", although it was made afterwards.
    GameObject* inner = e.scene().CreateObject("Inner", first);
    Camera* plainFirst = inner->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), plainFirst) << "first in the scene's order, not in the order made";

    GameObject* taggedHolder = e.scene().CreateObject("Tagged", later);
    taggedHolder->tag = "MainCamera";
    Camera* tagged = taggedHolder->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), tagged) << "the tag wins over the order";
    tagged->setEnabled(false);
    EXPECT_EQ(Camera::main(), plainFirst);
    tagged->setEnabled(true);
    // Deactivating the parent also rules out the tagged camera below it, though that camera's own
    // enabled flag stays on.
    later->SetActive(false);
    EXPECT_EQ(Camera::main(), plainFirst) << "a camera on an inactive object is not found";
    later->SetActive(true);
    EXPECT_EQ(Camera::main(), tagged);

    // The copy carries the tag along with the camera. Under "First" it precedes the original, so
    // the order decides between two tagged cameras.
    GameObject* copy = e.scene().Instantiate(*taggedHolder, first);
    EXPECT_EQ(Camera::main(), copy->GetComponent<Camera>()) << "the copy comes first in the scene";
    e.scene().DestroyImmediate(copy);
    e.scene().DestroyImmediate(taggedHolder);
    EXPECT_EQ(Camera::main(), plainFirst);
    // Destroying the parent takes the nested camera with it, which leaves only the untagged one on
    // "Later".
    e.scene().DestroyImmediate(first);
    EXPECT_EQ(Camera::main(), plainLater);
}

}  // namespace
