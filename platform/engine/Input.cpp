/*
 * Turns queued input events into per-frame state for the Input queries, and finds and converts
 * coordinates for cameras. The posting calls only append to the InputState of the current engine.
 * Its BeforeUpdate hook clears last frame's edges, applies the events that are due, lists the
 * touches and works the UI control under pointer 0, so an event sent during Update shows in the
 * next frame. Cameras list themselves per engine when constructed, and Camera::main picks from
 * that list without walking the scene.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <array>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace engine {

namespace {

constexpr int kPointers = 2;
constexpr int kKeys = static_cast<int>(KeyCode::Count);

// held lasts from press to release, while down and up are edges that are true for a single frame.
struct InputState {
    enum class Kind : std::uint8_t { Down, Move, Up, Scroll, KeyDown, KeyUp };
    struct Queued {
        Kind kind;
        int pointer;
        Vector2 pos;
        float value;
        KeyCode key;
        // 0 applies the event in the next frame() call, 1 in the one after it.
        int delayFrames;
    };
    struct Pointer {
        bool held = false, down = false, up = false;
        Vector2 pos, framePos;
        Vector2 delta;
    };

    explicit InputState(Engine& e) : engine(e) {
        queue.reserve(16);
        later.reserve(16);
        touches.reserve(kPointers);
        // The hook captures this, so the destructor has to remove it and the object cannot be
        // copied.
        hook = e.addFrameHook(FramePhase::BeforeUpdate, [this] { frame(); });
    }
    ~InputState() { engine.removeFrameHook(hook); }
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    Engine& engine;
    int hook;
    bool touchMode = false;
    std::array<Pointer, kPointers> pointers{};
    std::array<bool, kKeys> held{}, down{}, up{};
    Vector2 scroll;
    std::vector<Queued> queue, later;
    std::vector<Touch> touches;
    Handle<Selectable> pressed;  // the control the primary pointer went down on

    void frame() {
        // Edges, deltas and scroll start afresh before events are applied; held and pos carry
        // over.
        for (auto& p : pointers) {
            p.down = p.up = false;
            p.framePos = p.pos;
            p.delta = {};
        }
        down.fill(false);
        up.fill(false);
        scroll = {};
        later.clear();
        for (auto& q : queue) {
            if (q.delayFrames > 0) {
                Queued next = q;
                --next.delayFrames;
                later.push_back(next);
                continue;
            }
            applyEvent(q);
        }
        // Swapped before routeTouch runs: an event queued by a control's callback then lands in
        // the new queue. Swapping afterwards would move it into later, which is cleared at the
        // next frame.
        queue.swap(later);
        touches.clear();
        for (int i = 0; i < kPointers; ++i) {
            Pointer& p = pointers[static_cast<std::size_t>(i)];
            // A released pointer is still listed for the frame of its release, so that Ended can
            // be seen.
            if (!touchMode || !(p.held || p.up)) continue;
            Touch t;
            t.fingerId = i;
            t.position = p.pos;
            t.deltaPosition = p.delta;
            // Began wins over Ended. A press and release applied in the same frame would show
            // Began alone and then nothing; tap avoids this by releasing one frame later.
            t.phase = p.down ? TouchPhase::Began
                             : p.up ? TouchPhase::Ended
                                    : (p.delta.x != 0 || p.delta.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
            touches.push_back(t);
        }
        routeTouch();
    }

    // The primary pointer operates the controls it touches, as an event system
    // delivers it: the control under a press is pressed, and let go over that
    // same control it is clicked.
    void routeTouch() {
        const Pointer& p = pointers[0];
        if (!p.down && !p.up) return;
        // Found once for both branches, since a press and a release may arrive in the same frame
        // and then make a complete click.
        Selectable* under = ControlOf(RaycastUI(engine.scene(), p.pos));
        if (p.down) {
            pressed = under;
            if (under) under->OnPointerDown();
        }
        if (!p.up) return;
        Selectable* was = pressed.get();
        pressed = nullptr;
        if (!was) return;
        // The control that was pressed gets the release wherever the pointer is now; the click
        // below also needs the pointer to be over that same control.
        was->OnPointerUp();
        if (was != under) return;
        if (auto* b = dynamic_cast<Button*>(was)) b->click();
        else if (auto* t = dynamic_cast<Toggle*>(was)) t->click();
    }

    void applyEvent(const Queued& q) {
        // Null for a pointer outside 0..1, whose events are then dropped. Scroll and key events do
        // not use it.
        Pointer* p = (q.pointer >= 0 && q.pointer < kPointers) ? &pointers[static_cast<std::size_t>(q.pointer)] : nullptr;
        switch (q.kind) {
            case Kind::Down:
                if (!p) break;
                // Movement adds up over the frame: from x = 10, moves to 15 and then 30 give 5 +
                // 15 = 20. The jump to a new press position counts too.
                p->delta = p->delta + (q.pos - p->pos);
                p->pos = q.pos;
                // A repeated Down while held is no new press; likewise Up and KeyUp without a hold
                // set no edge.
                if (!p->held) p->down = true;
                p->held = true;
                break;
            case Kind::Move:
                if (!p) break;
                p->delta = p->delta + (q.pos - p->pos);
                p->pos = q.pos;
                break;
            case Kind::Up:
                if (!p) break;
                p->delta = p->delta + (q.pos - p->pos);
                p->pos = q.pos;
                if (p->held) p->up = true;
                p->held = false;
                break;
            case Kind::Scroll: scroll.y += q.value; break;
            case Kind::KeyDown: {
                auto k = static_cast<std::size_t>(q.key);
                if (k >= held.size()) break;
                if (!held[k]) down[k] = true;
                held[k] = true;
                break;
            }
            case Kind::KeyUp: {
                auto k = static_cast<std::size_t>(q.key);
                if (k >= held.size()) break;
                if (held[k]) up[k] = true;
                held[k] = false;
                break;
            }
        }
    }

    void push(Kind k, int pointer, Vector2 pos, float value = 0, KeyCode key = KeyCode::None, int delay = 0) {
        queue.push_back({k, pointer, pos, value, key, delay});
    }
};

// The first call creates the state and its hook, even when that call is only a query.
InputState& state() { return Engine::current().system<InputState>(); }

std::size_t keyIndex(KeyCode k) { return static_cast<std::size_t>(k); }

// An index out of range yields a pointer that is never pressed, so callers need no check.
const InputState::Pointer& pointer(int i) {
    static const InputState::Pointer none{};
    if (i < 0 || i >= kPointers) return none;
    return state().pointers[static_cast<std::size_t>(i)];
}

}  // namespace

KeyCode keyFromName(const std::string& n) {
    // The position in this table is cast to KeyCode, so the order must follow the enum. The
    // static_assert compares only the counts and would not notice two swapped names.
    static const char* names[] = {
        "None", "Escape", "Return", "Space", "Backspace", "Delete", "Tab", "LeftArrow", "RightArrow", "UpArrow",
        "DownArrow", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
        "S", "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5",
        "Alpha6", "Alpha7", "Alpha8", "Alpha9", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
        "F11", "F12", "PageUp", "PageDown"};
    static_assert(sizeof(names) / sizeof(names[0]) == static_cast<std::size_t>(KeyCode::Count));
    for (std::size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
        if (n == names[i]) return static_cast<KeyCode>(i);
    // An unknown name gives the same result as "None"; matching is case-sensitive.
    return KeyCode::None;
}

// Mouse button 0 is pointer 0; the other buttons are never pressed here.
bool Input::GetMouseButtonDown(int b) { return b == 0 && pointer(0).down; }
bool Input::GetMouseButton(int b) { return b == 0 && pointer(0).held; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && pointer(0).up; }
Vector2 Input::mousePosition() { return pointer(0).pos; }
Vector2 Input::mouseScrollDelta() { return state().scroll; }
int Input::touchCount() { return static_cast<int>(state().touches.size()); }
// index is a place in this frame's list, not a finger: with only finger 1 down, GetTouch(0)
// returns the touch whose fingerId is 1.
Touch Input::GetTouch(int index) {
    auto& t = state().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<std::size_t>(index)];
}
bool Input::touchSupported() { return state().touchMode; }
bool Input::GetKeyDown(KeyCode k) { return keyIndex(k) < kKeys && state().down[keyIndex(k)]; }
bool Input::GetKey(KeyCode k) { return keyIndex(k) < kKeys && state().held[keyIndex(k)]; }
bool Input::GetKeyUp(KeyCode k) { return keyIndex(k) < kKeys && state().up[keyIndex(k)]; }
bool Input::anyKeyDown() {
    auto& s = state();
    return std::any_of(s.down.begin(), s.down.end(), [](bool b) { return b; }) || s.pointers[0].down;
}

// Governs only the touch list; the mouse queries follow pointer 0 in either mode.
void Input::setTouchMode(bool on) { state().touchMode = on; }
void Input::pointerDown(Vector2 p, int i) { state().push(InputState::Kind::Down, i, p); }
void Input::pointerMove(Vector2 p, int i) { state().push(InputState::Kind::Move, i, p); }
void Input::pointerUp(Vector2 p, int i) { state().push(InputState::Kind::Up, i, p); }
void Input::scroll(float steps, int afterFrames) {
    state().push(InputState::Kind::Scroll, 0, {}, steps, KeyCode::None, afterFrames < 0 ? 0 : afterFrames);
}
void Input::keyDown(KeyCode k) { state().push(InputState::Kind::KeyDown, 0, {}, 0, k); }
void Input::keyUp(KeyCode k) { state().push(InputState::Kind::KeyUp, 0, {}, 0, k); }
void Input::tap(Vector2 p) {
    auto& s = state();
    s.push(InputState::Kind::Down, 0, p);
    // The next frame applies the Down and lowers this delay from 1 to 0, and the frame after
    // applies the Up. Code polling once a frame thus sees the press and the release apart;
    // pressKey works the same way.
    s.push(InputState::Kind::Up, 0, p, 0, KeyCode::None, 1);
}
void Input::pressKey(KeyCode k) {
    auto& s = state();
    s.push(InputState::Kind::KeyDown, 0, {}, 0, k);
    s.push(InputState::Kind::KeyUp, 0, {}, 0, k, 1);
}
// Drops queued events and holds without producing any release edge or OnPointerUp. touchMode is
// kept.
void Input::reset() {
    auto& s = state();
    s.queue.clear();
    s.pointers = {};
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.scroll = {};
    s.touches.clear();
    s.pressed = nullptr;
}

// ------------------------------------------------------------------ camera

namespace {
// The cameras that woke, so that finding the main one needs no walk of the scene.
struct CameraList {
    // The argument is unused, but Engine::system constructs each system from the engine.
    explicit CameraList(Engine&) {}
    std::vector<Camera*> cameras;
};

// Where an object stands in a depth-first walk of the scene: its sibling
// indices from the root down.
std::vector<int> walkPlace(const GameObject* g) {
    // Vectors compare element by element and a prefix comes first: {0} < {0, 2} < {1}. A parent
    // thus precedes its children, and they precede its next sibling.
    std::vector<int> place;
    for (; g; g = g->parent()) place.push_back(g->GetSiblingIndex());
    std::reverse(place.begin(), place.end());
    return place;
}
}  // namespace

// A camera joins the list of the engine it is made in.
Camera::Camera() { enlist(); }
// Written out because a default copy would take over listedIn_ without entering the list. A new
// field must be copied here by hand.
Camera::Camera(const Camera& o) : Behaviour(o), orthographicSize(o.orthographicSize) { enlist(); }

void Camera::enlist() {
    // With no engine the camera stays unlisted, and main() will not find it.
    listedIn_ = Engine::currentOrNull();
    if (listedIn_) listedIn_->system<CameraList>().cameras.push_back(this);
}

Camera::~Camera() {
    if (!listedIn_) return;
    // Uses the engine that listed it, which need not be the current one now. findSystem is used
    // because system would create a list if there were none.
    if (auto* list = listedIn_->findSystem<CameraList>()) std::erase(list->cameras, this);
}

Camera* Camera::main() {
    Engine* e = Engine::currentOrNull();
    auto* list = e ? e->findSystem<CameraList>() : nullptr;
    if (!list) return nullptr;
    // The cameras a scene search finds (on active objects, not being
    // destroyed), in the order of that search: the tagged one first.
    Camera* tagged = nullptr;
    Camera* any = nullptr;
    std::vector<int> taggedPlace, anyPlace;
    for (Camera* c : list->cameras) {
        const GameObject* g = c->gameObject();
        if (!g || !g->activeInHierarchy() || c->pendingDestroy() || !c->enabled()) continue;
        const bool isTagged = g->tag == "MainCamera";
        // A reference, so the code below updates whichever candidate this camera competes with.
        Camera*& best = isTagged ? tagged : any;
        std::vector<int>& bestPlace = isTagged ? taggedPlace : anyPlace;
        if (!best) {
            best = c;
            continue;
        }
        std::vector<int> place = walkPlace(g);
        // Places are worked out only once a second candidate turns up, so a single camera costs no
        // walk. The place of an object is never empty, so empty means not yet computed.
        if (bestPlace.empty()) bestPlace = walkPlace(best->gameObject());
        // Equal places mean two cameras on one object; the first component wins.
        if (place < bestPlace || (place == bestPlace && g->GetComponents<Camera>().front() == c)) {
            best = c;
            bestPlace = std::move(place);
        }
    }
    return tagged ? tagged : any;
}

float Camera::aspect() const { return float(Screen::width()) / float(Screen::height()); }

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    // World units per pixel, with orthographicSize as half the view height. Size 5 on a screen
    // 1000 high gives 0.01, so a point 100 pixels above the centre lies 1 unit above the camera.
    const float upp = 2.0f * orthographicSize / float(Screen::height());
    Vector3 c = gameObject()->position();
    return {c.x + (s.x - float(Screen::width()) / 2) * upp, c.y + (s.y - float(Screen::height()) / 2) * upp, c.z + s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
    const float upp = 2.0f * orthographicSize / float(Screen::height());
    Vector3 c = gameObject()->position();
    // A zero size has no inverse, so this returns a default vector instead of dividing by zero.
    if (upp == 0) return {};
    return {(w.x - c.x) / upp + float(Screen::width()) / 2, (w.y - c.y) / upp + float(Screen::height()) / 2, w.z - c.z};
}

}  // namespace engine
