#pragma once
// The install-attribution SDK as the game uses it: a configuration (app
// token, environment, log level, flags and six handlers), a start, and events
// made from an event token with optional callback and partner parameters.
// This stand-in records the events it was asked to track and answers each
// with an event-tracked or event-failed report on a later frame, as a test
// scripts it; a test can also report sessions, attributions and deferred deep
// links. The app token is a setting: it is kept only to be compared, never
// recorded in the list of calls or logged. One service per engine.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}

namespace attribution {

enum class LogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };
enum class Environment { Sandbox, Production };

struct EventSuccess {
    std::string message, timestamp, adid, eventToken, callbackId, jsonResponse;
};
struct EventFailure {
    std::string message, timestamp, adid, eventToken, callbackId, jsonResponse;
    bool willRetry = false;
};
struct SessionSuccess {
    std::string message, timestamp, adid, jsonResponse;
};
struct SessionFailure {
    std::string message, timestamp, adid, jsonResponse;
    bool willRetry = false;
};
struct AttributionData {
    std::string trackerName, trackerToken, network, campaign, adgroup, creative, clickLabel, adid;
};

struct Config {
    Config(std::string appToken, Environment environment, bool allowSuppressLogLevel)
        : appToken(std::move(appToken)), environment(environment), allowSuppressLogLevel(allowSuppressLogLevel) {}
    std::string appToken;
    Environment environment;
    bool allowSuppressLogLevel;
    LogLevel logLevel = LogLevel::Info;
    std::function<void(const std::string&)> logDelegate;  // the SDK's own log lines
    bool sendInBackground = false;
    bool eventBuffering = false;
    bool launchDeferredDeeplink = true;
    std::function<void(const EventSuccess&)> eventSuccessDelegate;
    std::function<void(const EventFailure&)> eventFailureDelegate;
    std::function<void(const SessionSuccess&)> sessionSuccessDelegate;
    std::function<void(const SessionFailure&)> sessionFailureDelegate;
    std::function<void(const std::string&)> deferredDeeplinkDelegate;  // empty text: no link
    std::function<void(const AttributionData&)> attributionChangedDelegate;
};

struct Event {
    explicit Event(std::string token) : eventToken(std::move(token)) {}
    std::string eventToken;
    std::vector<std::pair<std::string, std::string>> callbackParameters;
    std::vector<std::pair<std::string, std::string>> partnerParameters;
    void addCallbackParameter(const std::string& k, const std::string& v) { callbackParameters.emplace_back(k, v); }
    void addPartnerParameter(const std::string& k, const std::string& v) { partnerParameters.emplace_back(k, v); }
};

class AttributionService {
public:
    AttributionService() = default;
    explicit AttributionService(engine::Engine&) {}
    static AttributionService& instance();  // the current engine's

    void start(const Config& config);
    void trackEvent(const Event& event);

    // ---- what a test reads and scripts ----
    bool started() const { return config_ != nullptr; }
    bool startedWith(const std::string& appToken) const { return config_ && config_->appToken == appToken; }
    const Config* config() const { return config_.get(); }
    const std::vector<Event>& tracked() const { return tracked_; }
    bool failNextEvent = false;  // the next event is answered with a failure (will retry)
    void reportSession(bool ok);
    void reportAttribution(const AttributionData& a);
    void reportDeferredDeeplink(const std::string& link);
    void reset();

private:
    void post(std::function<void()> fn);
    std::shared_ptr<Config> config_;
    std::vector<Event> tracked_;
};

}  // namespace attribution
