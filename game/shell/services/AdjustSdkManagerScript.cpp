/*
 * Hands the configured settings and a set of static callbacks to the attribution service at start,
 * then sends events through it by their index in a token list. The callbacks only write to the log
 * and touch no instance state, so they stay usable after the object is gone. A second, separate
 * behaviour opens the deep-link session and logs its answer. Link text from outside passes through
 * ForLog in both places before it is logged.
 */
#include "game/shell/services/AdjustSdkManagerScript.h"

#include "platform/deeplink/DeepLink.h"
#include "platform/engine/Log.h"

using engine::Log;

AdjustSdkManagerScript* AdjustSdkManagerScript::Instance = nullptr;

namespace {
// Skips empty values, so a report lists just the fields that carry something.
void line(const std::string& name, const std::string& value) {
    if (!value.empty()) Log::info(name + ": " + value);
}
}  // namespace

AdjustSdkManagerScript::~AdjustSdkManagerScript() {
    // Only the holder clears the pointer, so destroying a duplicate leaves the first instance
    // registered. OnDestroy makes the same check; whichever runs second finds nothing to do.
    if (Instance == this) Instance = nullptr;
}

void AdjustSdkManagerScript::Awake() {
    if (!Instance) Instance = this;
}

void AdjustSdkManagerScript::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

attribution::LogLevel AdjustSdkManagerScript::LogLevelNamed(const std::string& name) {
    using L = attribution::LogLevel;
    // Names match exactly and in lower case: "warn" gives Warn, while "WARN" matches no entry and
    // falls through to Verbose.
    const std::pair<const char*, L> names[] = {{"verbose", L::Verbose}, {"debug", L::Debug}, {"info", L::Info},
                                               {"warn", L::Warn},       {"error", L::Error}, {"assert", L::Assert},
                                               {"suppress", L::Suppress}};
    for (auto& [n, l] : names)
        if (name == n) return l;
    return L::Verbose;
}

void AdjustSdkManagerScript::Start() {
    attribution::Config config(appTokenAndroid, environment, true);
    config.logLevel = logLevel;
    config.logDelegate = [](const std::string& msg) { Log::info(msg); };
    config.sendInBackground = sendInBackground;
    config.eventBuffering = eventBuffering;
    config.launchDeferredDeeplink = launchDeferredDeeplink;
    config.eventSuccessDelegate = &EventSuccessCallback;
    config.eventFailureDelegate = &EventFailureCallback;
    config.sessionSuccessDelegate = &SessionSuccessCallback;
    config.sessionFailureDelegate = &SessionFailureCallback;
    config.deferredDeeplinkDelegate = &DeferredDeeplinkCallback;
    config.attributionChangedDelegate = &AttributionChangedCallback;
    // Comes last so that the service starts with every setting and callback above already in
    // place.
    attribution::AttributionService::instance().start(config);
}

void AdjustSdkManagerScript::TrackSimpleEvent(int idNo) {
    Log::info("TrackSimpleEvent index " + std::to_string(idNo));
    // The chapter formula gives -1 below level 10 (9 / 10 - 1 = -1), so a negative index is
    // ordinary input here. Like an index past the end of the list, it is logged and sends nothing.
    if (idNo < 0 || idNo >= static_cast<int>(simpleEventToken.size())) return;
    Log::info("TrackSimpleEvent token " + simpleEventToken[static_cast<std::size_t>(idNo)]);
    attribution::AttributionService::instance().trackEvent(
        attribution::Event(simpleEventToken[static_cast<std::size_t>(idNo)]));
}

void AdjustSdkManagerScript::TrackCallbackEvent() {
    attribution::Event e("cbev01");
    e.addCallbackParameter("key", "value");
    e.addCallbackParameter("foo", "bar");
    attribution::AttributionService::instance().trackEvent(e);
}

void AdjustSdkManagerScript::TrackPartnerEvent() {
    attribution::Event e("ptev01");
    e.addPartnerParameter("key", "value");
    e.addPartnerParameter("foo", "bar");
    attribution::AttributionService::instance().trackEvent(e);
}

void AdjustSdkManagerScript::HandleGooglePlayId(const std::string& adId) { Log::info("Google Play Ad ID = " + adId); }

void AdjustSdkManagerScript::EventSuccessCallback(const attribution::EventSuccess& e) {
    Log::info("Event tracked successfully!");
    line("Message", e.message);
    line("Timestamp", e.timestamp);
    line("Adid", e.adid);
    line("EventToken", e.eventToken);
    line("CallbackId", e.callbackId);
    line("JsonResponse", e.jsonResponse);
}

void AdjustSdkManagerScript::EventFailureCallback(const attribution::EventFailure& e) {
    Log::info("Event tracking failed!");
    line("Message", e.message);
    line("Timestamp", e.timestamp);
    line("Adid", e.adid);
    line("EventToken", e.eventToken);
    line("CallbackId", e.callbackId);
    line("JsonResponse", e.jsonResponse);
    // A flag has no empty state, so it bypasses line() and is logged for both values.
    Log::info(std::string("WillRetry: ") + (e.willRetry ? "True" : "False"));
}

void AdjustSdkManagerScript::SessionSuccessCallback(const attribution::SessionSuccess& s) {
    Log::info("Session tracked successfully!");
    line("Message", s.message);
    line("Timestamp", s.timestamp);
    line("Adid", s.adid);
    line("JsonResponse", s.jsonResponse);
}

void AdjustSdkManagerScript::SessionFailureCallback(const attribution::SessionFailure& s) {
    Log::info("Session tracking failed!");
    line("Message", s.message);
    line("Timestamp", s.timestamp);
    line("Adid", s.adid);
    line("JsonResponse", s.jsonResponse);
    Log::info(std::string("WillRetry: ") + (s.willRetry ? "True" : "False"));
}

void AdjustSdkManagerScript::DeferredDeeplinkCallback(const std::string& link) {
    Log::info("Deferred deeplink reported!");
    if (link.empty()) Log::info("Deeplink URL is null!");
    else Log::info("Deeplink URL: " + BranchInit::ForLog(link));
}

void AdjustSdkManagerScript::AttributionChangedCallback(const attribution::AttributionData& a) {
    Log::info("Attribution changed!");
    line("TrackerName", a.trackerName);
    line("TrackerToken", a.trackerToken);
    line("Network", a.network);
    line("Campaign", a.campaign);
    line("Adgroup", a.adgroup);
    line("Creative", a.creative);
    line("ClickLabel", a.clickLabel);
    line("Adid", a.adid);
}

// ---- deep links ----

std::string BranchInit::ForLog(const std::string& text, std::size_t max) {
    std::string out;
    // Read as unsigned: where char is signed, the bytes of multi-byte UTF-8 characters would
    // compare as negative, fall below 0x20 and be dropped.
    for (unsigned char c : text) {
        // The limit counts the bytes kept, not those read: with max 3, an "a", a line break and
        // then "bcd" give "abc".
        if (out.size() >= max) break;
        if (c < 0x20 || c == 0x7f) continue;
        out += static_cast<char>(c);
    }
    return out;
}

void BranchInit::Start() {
    deeplink::DeepLinkService::instance().initSession(
        [](const deeplink::UniversalObject& u, const deeplink::LinkProperties& p, const std::string& error) {
            // On an error the link arguments are not looked at.
            if (!error.empty()) {
                Log::error("Branch error: " + ForLog(error));
                return;
            }
            if (p.controlParams.empty()) return;
            // Outside text: bytes that are not UTF-8 are replaced, not thrown on.
            const auto dump = [](const engine::Json& j) {
                // The -1 keeps the JSON on one line, and false leaves non-ASCII text unescaped.
                return j.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
            };
            // Each half is cut on its own, so a long first object cannot push the link properties
            // out of the entry.
            Log::info("Branch params: " + ForLog(dump(deeplink::toJson(u))) + " " + ForLog(dump(deeplink::toJson(p))));
        });
}
