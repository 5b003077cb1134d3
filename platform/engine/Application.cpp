/*
 * Holds the version, the platform name and the list of opened links in an AppState that belongs to
 * the current engine, so the calls need one to exist. Opening a link only records and logs it.
 */
#include "platform/engine/Application.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

namespace {
struct AppState {
    explicit AppState(Engine&) {}
    std::vector<std::string> urls;
    std::string version = "1.0";
    std::string platform = "Android";
};
AppState& app() { return Engine::current().system<AppState>(); }
}  // namespace

std::string Application::persistentDataPath() { return Engine::current().dataPath(); }

void Application::OpenURL(const std::string& url) {
    app().urls.push_back(url);
    Log::info("open link: " + url);
}

// Refers to the live list: a later OpenURL adds to it and clearOpenedUrls empties it, so copy it
// to keep a snapshot.
const std::vector<std::string>& Application::openedUrls() { return app().urls; }
void Application::clearOpenedUrls() { app().urls.clear(); }
std::string Application::version() { return app().version; }
void Application::setVersion(const std::string& v) { app().version = v; }
std::string Application::platform() { return app().platform; }
void Application::setPlatform(const std::string& p) { app().platform = p; }

}  // namespace engine
