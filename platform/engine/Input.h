#pragma once
// Pointer, touch, wheel and key input. Scripted events (tests, the console)
// are queued and take effect at the start of the next frame's update, so a
// press reads as "down" for exactly one frame, "held" until released, and a
// release reads as "up" for one frame.
//
// Pointer 0 is the primary pointer: the mouse, or the first finger; pointer 1
// is a second finger (pinch). With touch mode on, pointer events also appear
// as touches; mouse button 0 always follows pointer 0 (as on a device, where
// the first touch drives the mouse).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class Engine;

enum class KeyCode {
    None, Escape, Return, Space, Backspace, Delete, Tab,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    PageUp, PageDown,
    Count
};
// "F3", "Escape", "A", "Alpha1", ... for the console; KeyCode::None when unknown.
KeyCode keyFromName(const std::string& name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // --- what the game reads (the current engine's input)
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();  // y: wheel steps this frame
    static int touchCount();
    static Touch GetTouch(int index);   // index < touchCount()
    static bool touchSupported();
    static bool GetKeyDown(KeyCode k);
    static bool GetKey(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool anyKeyDown();

    // --- scripting
    static void setTouchMode(bool on);  // pointers are fingers (default: mouse)
    static void pointerDown(Vector2 screen, int pointer = 0);
    static void pointerMove(Vector2 screen, int pointer = 0);
    static void pointerUp(Vector2 screen, int pointer = 0);
    // The wheel turns this many frames after the next one (0: in the next frame).
    static void scroll(float wheelSteps, int afterFrames = 0);
    static void keyDown(KeyCode k);
    static void keyUp(KeyCode k);
    // A press now and the release one frame later (queued for that frame).
    static void tap(Vector2 screen);
    static void pressKey(KeyCode k);     // down now, up one frame later
    static void reset();                 // releases everything at once
};

// An orthographic camera looking down -z at its object's position. The view
// is 2 * orthographicSize world units high; the screen's origin is its
// bottom-left corner, in pixels.
class Camera : public Behaviour {
public:
    ENGINE_CLONEABLE(Camera)
    Camera();
    Camera(const Camera& o);
    ~Camera() override;
    float orthographicSize = 5;
    // The camera tagged "MainCamera", else the first camera found; nullptr when none.
    static Camera* main();
    float aspect() const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;  // z of the result: the camera's z + screen.z
    Vector3 WorldToScreenPoint(Vector3 world) const;

protected:
    bool wantsUpdate() const override { return false; }

private:
    void enlist();
    Engine* listedIn_ = nullptr;  // the engine whose camera list holds this camera
};

}  // namespace engine
