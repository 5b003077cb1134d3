/*
 * Records tracked events and answers them through the handlers of the current configuration.
 * Starting stores a shared copy of that configuration, and each report is posted to the engine's
 * main queue with just a weak reference to it. A reset or a new start therefore silences reports
 * still waiting for the old configuration.
 */
#include "platform/attribution/Attribution.h"

#include "platform/engine/Engine.h"

namespace attribution {

AttributionService& AttributionService::instance() { return engine::Engine::current().system<AttributionService>(); }

void AttributionService::post(std::function<void()> fn) {
    // Without a current engine there is no queue, so the report is dropped.
    if (auto* e = engine::Engine::currentOrNull()) e->mainQueue().post(std::move(fn));
}

void AttributionService::start(const Config& config) {
    // Being a copy, it doesn't see later changes to the caller's configuration.
    config_ = std::make_shared<Config>(config);
    if (config_->logDelegate && config_->logLevel != LogLevel::Suppress) {
        auto log = config_->logDelegate;
        post([log] { log("attribution: started"); });
    }
}

void AttributionService::trackEvent(const Event& event) {
    if (!config_) return;  // not started: the SDK drops it
    tracked_.push_back(event);
    // The flag is taken and cleared at tracking time, so it fails exactly this event even if
    // others are tracked before the queue runs.
    const bool fails = failNextEvent;
    failNextEvent = false;
    std::weak_ptr<Config> cfg = config_;
    post([cfg, token = event.eventToken, fails] {
        // The lock keeps the configuration alive while its handler runs, even if that handler
        // calls reset.
        auto c = cfg.lock();
        if (!c) return;
        if (fails) {
            EventFailure f;
            f.message = "Event failed";
            f.eventToken = token;
            f.willRetry = true;
            if (c->eventFailureDelegate) c->eventFailureDelegate(f);
        } else {
            EventSuccess s;
            s.message = "Event tracked";
            s.eventToken = token;
            if (c->eventSuccessDelegate) c->eventSuccessDelegate(s);
        }
    });
}

void AttributionService::reportSession(bool ok) {
    std::weak_ptr<Config> cfg = config_;
    post([cfg, ok] {
        auto c = cfg.lock();
        if (!c) return;
        if (ok && c->sessionSuccessDelegate) c->sessionSuccessDelegate(SessionSuccess{"Session tracked", "", "", ""});
        if (!ok && c->sessionFailureDelegate) {
            SessionFailure f;
            f.message = "Session failed";
            f.willRetry = true;
            c->sessionFailureDelegate(f);
        }
    });
}

void AttributionService::reportAttribution(const AttributionData& a) {
    std::weak_ptr<Config> cfg = config_;
    post([cfg, a] {
        // An unset handler drops the report without an error.
        if (auto c = cfg.lock(); c && c->attributionChangedDelegate) c->attributionChangedDelegate(a);
    });
}

void AttributionService::reportDeferredDeeplink(const std::string& link) {
    std::weak_ptr<Config> cfg = config_;
    post([cfg, link] {
        if (auto c = cfg.lock(); c && c->deferredDeeplinkDelegate) c->deferredDeeplinkDelegate(link);
    });
}

void AttributionService::reset() {
    // Releasing the configuration also makes started() false, so trackEvent ignores events until
    // the next start.
    config_.reset();
    tracked_.clear();
    failNextEvent = false;
}

}  // namespace attribution
