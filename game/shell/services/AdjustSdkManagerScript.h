#pragma once
// The game's glue to the install-attribution service: starts it with the
// scene's configuration and sends one event each time a new chapter of the
// level map is announced. What the service reports back is only logged. The
// first instance wins.
//
// The entry point for the chapter popup is
// AdjustSdkManagerScript::Instance->TrackSimpleEvent(LevelReached / 10 - 1):
// entry k of simpleEventToken goes out for an announcement at level index
// 10 (k + 1) to 10 (k + 1) + 9; an index outside the list sends nothing.
#include <string>
#include <vector>

#include "platform/attribution/Attribution.h"
#include "platform/engine/Object.h"

class AdjustSdkManagerScript : public engine::Behaviour {
public:
    static AdjustSdkManagerScript* Instance;
    ~AdjustSdkManagerScript() override;

    // Settings.
    std::string appTokenAndroid = "{Your App Token}";
    std::vector<std::string> simpleEventToken;
    bool eventBuffering = false;
    bool sendInBackground = false;
    bool launchDeferredDeeplink = true;
    attribution::LogLevel logLevel = attribution::LogLevel::Verbose;
    attribution::Environment environment = attribution::Environment::Sandbox;

    void TrackSimpleEvent(int idNo);
    void TrackCallbackEvent();  // nothing calls it
    void TrackPartnerEvent();   // nothing calls it
    void HandleGooglePlayId(const std::string& adId);

    static void EventSuccessCallback(const attribution::EventSuccess& e);
    static void EventFailureCallback(const attribution::EventFailure& e);
    static void SessionSuccessCallback(const attribution::SessionSuccess& s);
    static void SessionFailureCallback(const attribution::SessionFailure& s);
    static void DeferredDeeplinkCallback(const std::string& link);
    static void AttributionChangedCallback(const attribution::AttributionData& a);

    // "verbose", "debug", ... as the settings write them; an unknown text reads as verbose.
    static attribution::LogLevel LogLevelNamed(const std::string& name);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};

// Opens the deep-link session at start and logs what it reports; no link
// changes what the game does.
class BranchInit : public engine::Behaviour {
public:
    // The text of outside input as it may go into the log: control
    // characters dropped, at most `max` bytes.
    static std::string ForLog(const std::string& text, std::size_t max = 2000);

protected:
    void Start() override;
    bool wantsUpdate() const override { return false; }
};
