#pragma once
// The game analytics service: progression events (a level started, completed
// or failed, by name), design events (a name and a number) and the remote
// configuration values the service hands out. This build keeps every event
// in an inspectable record instead of sending it, and takes its remote
// configuration from the game's settings or from a test.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace analytics {

enum class ProgressionStatus { Start, Complete, Fail };
const char* statusName(ProgressionStatus s);  // "Start", "Complete", "Fail"

enum class EventKind { Progression, Design };

struct Event {
    EventKind kind = EventKind::Design;
    ProgressionStatus status = ProgressionStatus::Start;  // progression events only
    std::string name;
    float value = 0;  // design events only
    bool operator==(const Event&) const = default;
};

class GameAnalytics {
public:
    // Idempotent; events sent before it are still recorded (the real service
    // queues them until it is ready).
    static void Initialize();
    static bool IsInitialized();

    static void NewProgressionEvent(ProgressionStatus status, const std::string& name);
    static void NewDesignEvent(const std::string& name, float value);

    // Remote configuration: a value by key, or the fallback when the service
    // has none for that key.
    static std::string GetRemoteConfigsValueAsString(const std::string& key, const std::string& fallback = "");
    static bool IsRemoteConfigsReady();
    // What the service answers; set by the app from its settings, or by tests.
    static void SetRemoteConfig(const std::string& key, const std::string& value);
    static void ClearRemoteConfigs();

    // The record of everything sent, oldest first.
    static const std::vector<Event>& Events();
    static std::vector<Event> ProgressionEvents();
    static std::vector<Event> DesignEvents();
    // Forgets the events, the remote values and the initialisation (tests start clean).
    static void Reset();
};

}  // namespace analytics
