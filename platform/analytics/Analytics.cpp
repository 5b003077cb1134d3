/*
 * Keeps an in-memory record of analytics events and a table of remote configuration values behind
 * static calls. Everything works on one process-wide state object, so callers share the same
 * events, values and initialised flag until a reset replaces it. The two event calls append to the
 * record and write a log line, and the filtered lists are built from that record on request.
 */
#include "platform/analytics/Analytics.h"

#include "platform/engine/Log.h"

namespace analytics {
namespace {
struct State {
    bool initialized = false;
    std::vector<Event> events;
    std::map<std::string, std::string> remote;
};
// Built on first use, so a call made while other static objects are still being constructed finds
// it ready.
State& state() {
    static State s;
    return s;
}
std::vector<Event> ofKind(EventKind k) {
    std::vector<Event> out;
    for (const auto& e : state().events)
        if (e.kind == k) out.push_back(e);
    return out;
}
}  // namespace

const char* statusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "Unknown";
}

void GameAnalytics::Initialize() { state().initialized = true; }
bool GameAnalytics::IsInitialized() { return state().initialized; }

void GameAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& name) {
    Event e;
    e.kind = EventKind::Progression;
    e.status = status;
    e.name = name;
    state().events.push_back(e);
    engine::Log::info(std::string("analytics progression ") + statusName(status) + " " + name);
}

void GameAnalytics::NewDesignEvent(const std::string& name, float value) {
    Event e;
    e.kind = EventKind::Design;
    e.name = name;
    e.value = value;
    state().events.push_back(e);
    engine::Log::info("analytics design " + name + " " + std::to_string(value));
}

std::string GameAnalytics::GetRemoteConfigsValueAsString(const std::string& key, const std::string& fallback) {
    auto& r = state().remote;
    auto it = r.find(key);
    // A key stored with an empty value returns that empty value; the fallback is for keys that are
    // absent.
    return it == r.end() ? fallback : it->second;
}

// Follows the initialised flag alone: the answer can be true with no remote value set.
bool GameAnalytics::IsRemoteConfigsReady() { return state().initialized; }

void GameAnalytics::SetRemoteConfig(const std::string& key, const std::string& value) { state().remote[key] = value; }
void GameAnalytics::ClearRemoteConfigs() { state().remote.clear(); }

// This is the live record, not a copy: a later event may move its elements, so don't hold
// iterators across one.
const std::vector<Event>& GameAnalytics::Events() { return state().events; }
std::vector<Event> GameAnalytics::ProgressionEvents() { return ofKind(EventKind::Progression); }
std::vector<Event> GameAnalytics::DesignEvents() { return ofKind(EventKind::Design); }

void GameAnalytics::Reset() { state() = State{}; }

}  // namespace analytics
