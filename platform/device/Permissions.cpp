/*
 * Keeps the permission answers of the current engine in a State that loads them from a file on
 * first use. A request decides and saves its answer at once, then posts the callback to the main
 * queue, so state() already shows the answer before the callback runs. The prompt setting, the
 * prompt list and the keep-awake flag live only in memory.
 */
#include "platform/device/Permissions.h"

#include <filesystem>
#include <map>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace device {

namespace {

constexpr const char* kFile = "permissions";

// The current engine's permissions: the answers kept in the data folder
// (one "name=Granted" or "name=Denied" a line), read on first use.
struct State {
    explicit State(engine::Engine& e) : file(std::filesystem::path(e.dataPath()) / kFile) {
        const auto text = engine::Files::readFile(file);
        std::istringstream in(text.value_or(""));
        for (std::string line; std::getline(in, line);) {
            const auto eq = line.find('=');
            // Lines without '=' or with another value are skipped and disappear at the next keep.
            // If a name occurs twice, the last valid line wins.
            if (eq == std::string::npos) continue;
            const std::string value = line.substr(eq + 1);
            if (value == "Granted") answers[line.substr(0, eq)] = PermissionState::Granted;
            else if (value == "Denied") answers[line.substr(0, eq)] = PermissionState::Denied;
        }
    }
    // Writes the whole map again, not just the change. When writing fails, the answer still holds
    // in memory for this engine.
    void keep() const {
        std::string text;
        for (const auto& [name, s] : answers) text += name + "=" + permissionStateName(s) + "\n";
        if (!engine::Files::writeFile(file, text))
            engine::Log::warning("permissions could not be kept in the data folder");
    }
    std::filesystem::path file;
    std::map<std::string, PermissionState> answers;
    bool promptAllows = true;
    std::vector<std::string> prompted;
    bool keepAwake = false;
};

State& st() { return engine::Engine::current().system<State>(); }

}  // namespace

const char* permissionStateName(PermissionState s) {
    switch (s) {
        case PermissionState::Granted: return "Granted";
        case PermissionState::Denied: return "Denied";
        // Leaves the switch for the shared return, which also covers a value outside the enum.
        case PermissionState::NotAsked: break;
    }
    return "NotAsked";
}

PermissionState Permissions::state(const std::string& name) {
    const auto& answers = st().answers;
    auto it = answers.find(name);
    return it == answers.end() ? PermissionState::NotAsked : it->second;
}

bool Permissions::HasUserAuthorizedPermission(const std::string& name) {
    return state(name) == PermissionState::Granted;
}

void Permissions::RequestUserPermission(const std::string& name, std::function<void(PermissionState)> answered) {
    State& s = st();
    PermissionState answer = PermissionState::Granted;
    // Denied takes this path as well as NotAsked, so a refusal can turn into a grant later. A
    // granted permission skips it and stays granted even after setPromptAllows(false).
    if (state(name) != PermissionState::Granted) {
        s.prompted.push_back(name);
        answer = s.promptAllows ? PermissionState::Granted : PermissionState::Denied;
        s.answers[name] = answer;
        s.keep();  // kept before anyone hears of it
    }
    // Posted even when no prompt was needed, so callers get one order of events in both cases. The
    // answer is captured by value and later requests do not change it.
    if (answered)
        engine::Engine::current().mainQueue().post([answered = std::move(answered), answer] { answered(answer); });
}

void Permissions::setPromptAllows(bool allow) { st().promptAllows = allow; }
std::vector<std::string> Permissions::prompts() { return st().prompted; }

void Display::KeepAwake(bool on) { st().keepAwake = on; }
bool Display::keptAwake() { return st().keepAwake; }

}  // namespace device
