/*
 * Turns link data into JSON and hands link results to the one callback given to initSession().
 * Answers and failures are both posted to the engine's main queue, so the callback runs from there
 * and not inside answer() or fail().
 */
#include "platform/deeplink/DeepLink.h"

#include "platform/engine/Engine.h"

namespace deeplink {

engine::Json toJson(const UniversalObject& u) {
    engine::Json j = engine::Json::object();
    j["canonicalIdentifier"] = u.canonicalIdentifier;
    j["title"] = u.title;
    j["contentDescription"] = u.contentDescription;
    // Set first, so the key is present as {} even when there is no metadata.
    j["metadata"] = engine::Json::object();
    for (auto& [k, v] : u.metadata) j["metadata"][k] = v;
    return j;
}

engine::Json toJson(const LinkProperties& p) {
    engine::Json j = engine::Json::object();
    j["tags"] = p.tags;
    j["feature"] = p.feature;
    j["alias"] = p.alias;
    j["channel"] = p.channel;
    j["stage"] = p.stage;
    j["campaign"] = p.campaign;
    j["matchDuration"] = p.matchDuration;
    j["controlParams"] = engine::Json::object();
    for (auto& [k, v] : p.controlParams) j["controlParams"][k] = v;
    return j;
}

DeepLinkService& DeepLinkService::instance() { return engine::Engine::current().system<DeepLinkService>(); }

void DeepLinkService::post(std::function<void()> fn) {
    // Without a current engine there is no queue, and the call is dropped.
    if (auto* e = engine::Engine::currentOrNull()) e->mainQueue().post(std::move(fn));
}

void DeepLinkService::initSession(SessionCallback callback) {
    callback_ = std::move(callback);
    started_ = true;
}

void DeepLinkService::answer(const UniversalObject& u, const LinkProperties& p) {
    // The link data is copied, but callback_ is read when the queue runs: a reset() in between
    // silences the answer.
    post([this, u, p] {
        if (callback_) callback_(u, p, "");
    });
}

void DeepLinkService::fail(const std::string& error) {
    // A failure uses the same callback, with empty link data and the error text.
    post([this, error] {
        if (callback_) callback_(UniversalObject{}, LinkProperties{}, error);
    });
}

void DeepLinkService::reset() {
    callback_ = nullptr;
    started_ = false;
}

}  // namespace deeplink
