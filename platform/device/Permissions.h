#pragma once
// Runtime permissions as the platform grants them, and the screen's sleep
// time-out.
//
// Asking for a permission that is not granted shows the system's prompt. Here
// the prompt is a stand-in that the player answers as the device's setting
// says: allow by default, refuse once setPromptAllows(false). The answer
// reaches the caller on the main queue on a later frame and is kept in the
// data folder ("permissions"), so a permission granted once is granted on
// every later start without a prompt; a refused one is prompted again at the
// next request. The state is the current engine's.
//
//   if (!device::Permissions::HasUserAuthorizedPermission(name))
//       device::Permissions::RequestUserPermission(name, [](device::PermissionState s) { ... });
#include <functional>
#include <string>
#include <vector>

namespace device {

enum class PermissionState { NotAsked, Granted, Denied };
const char* permissionStateName(PermissionState s);  // "NotAsked", "Granted", "Denied"

class Permissions {
public:
    static bool HasUserAuthorizedPermission(const std::string& name);
    static PermissionState state(const std::string& name);
    // A granted permission answers Granted without a prompt; any other shows
    // the prompt and keeps its answer. `answered` may be empty.
    static void RequestUserPermission(const std::string& name, std::function<void(PermissionState)> answered = {});

    // ---- the stand-in's setting, and what tests read ----
    static void setPromptAllows(bool allow);
    // The permissions prompted for in the current engine, in order.
    static std::vector<std::string> prompts();
};

class Display {
public:
    // Whether the screen stays on (no dimming, no sleep) while the app runs.
    static void KeepAwake(bool on);
    static bool keptAwake();
};

}  // namespace device
