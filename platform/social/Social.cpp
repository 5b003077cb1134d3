#include "platform/social/Social.h"

#include "platform/engine/Engine.h"

namespace social {

Sdk& Sdk::instance() {
    static Sdk sdk;
    return sdk;
}

void Sdk::post(std::function<void()> fn) {
    if (auto* e = engine::Engine::currentOrNull()) e->mainQueue().post(std::move(fn));
}

void Sdk::Init(std::function<void()> onInitComplete) {
    calls_.push_back("Init");
    bool ok = script_.initSucceeds;
    post([this, ok, cb = std::move(onInitComplete)] {
        initialized_ = ok;
        if (cb) cb();
    });
}

void Sdk::ActivateApp() { calls_.push_back("ActivateApp"); }

void Sdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                   std::function<void(const LoginResult&)> callback) {
    std::string joined;
    for (auto& p : permissions) joined += (joined.empty() ? "" : ",") + p;
    calls_.push_back("LogIn " + joined);
    LoginResult result;
    switch (script_.nextLogin) {
        case Script::Login::Succeed: result.Token = AccessToken{script_.token, script_.userId, permissions}; break;
        case Script::Login::Cancel: result.Cancelled = true; break;
        case Script::Login::Fail: result.Error = script_.failMessage; break;
    }
    post([this, result, cb = std::move(callback)] {
        if (result.ok()) token_ = result.Token;
        if (cb) cb(result);
    });
}

void Sdk::LogOut() {
    calls_.push_back("LogOut");
    if (script_.logOutHangs) return;
    post([this] { token_.reset(); });
}

void Sdk::API(const std::string& query, std::function<void(const GraphResult&)> callback) {
    calls_.push_back("API " + query);
    GraphResult result;
    auto it = script_.graph.find(query);
    if (!token_) {
        result.Error = "not logged in";
    } else if (it == script_.graph.end()) {
        result.Error = "unknown graph request";
    } else {
        result.RawResult = it->second;
        if (auto j = engine::parseJson(it->second)) result.ResultDictionary = *j;
    }
    post([result, cb = std::move(callback)] {
        if (cb) cb(result);
    });
}

void Sdk::setLoggedIn(const AccessToken& token) { token_ = token; }

void Sdk::reset() {
    script_ = Script{};
    calls_.clear();
    token_.reset();
    initialized_ = false;
}

}  // namespace social
