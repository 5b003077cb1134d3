/*
 * Plays a social-network login and its graph requests from a script held in memory. Each request
 * fixes its result inside the call, so later script edits do not reach it, while the session token
 * and the initialised flag change in queued tasks. A graph request therefore needs the login's
 * task to have run first, because it checks the session when it is made. Issued tokens live in a
 * separate map under a mutex; the other members have no lock.
 */
#include "platform/social/Social.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"

namespace social {

// One object for the whole process, built on first use, so its state outlives an engine until
// reset() is called.
Sdk& Sdk::instance() {
    static Sdk sdk;
    return sdk;
}

void Sdk::post(std::function<void()> fn) {
    if (auto* e = engine::Engine::currentOrNull()) e->mainQueue().post(std::move(fn));
}

void Sdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) {
    calls_.push_back("Init");
    onHideUnity_ = std::move(onHideUnity);
    bool ok = script_.initSucceeds;
    // The callback runs even when initialisation fails, so the game has to ask IsInitialized().
    // The flag is set first to make that answer valid inside the callback.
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
    if (result.ok()) {
        // The token is registered before the game hears of it, so a back-end check made from the
        // login callback already finds its owner.
        std::lock_guard<std::mutex> lock(issuedMutex_);
        issued_[result.Token->TokenString] = result.Token->UserId;
    }
    auto finish = [this, result, cb = std::move(callback)] {
        // The session is set before either callback, so both see IsLoggedIn() as true after a
        // success. A cancelled or failed login leaves an earlier session in place.
        if (result.ok()) token_ = result.Token;
        if (onHideUnity_ && script_.dialogHidesGame) onHideUnity_(true);
        if (cb) cb(result);
    };
    if (!onHideUnity_ || !script_.dialogHidesGame) {
        post(std::move(finish));
        return;
    }
    // The dialog covers the game on the next frame and answers on the one after.
    post([this, finish = std::move(finish)]() mutable {
        if (onHideUnity_) onHideUnity_(false);
        post(std::move(finish));
    });
}

void Sdk::LogOut() {
    calls_.push_back("LogOut");
    if (script_.logOutHangs) return;
    // Only the session ends here; the token stays in issued_, so tokenOwner() still names its
    // user.
    post([this] { token_.reset(); });
}

namespace {

std::string fileOf(const std::string& url) {
    const std::string scheme = "file://";
    return url.rfind(scheme, 0) == 0 ? url.substr(scheme.size()) : std::string();
}

}  // namespace

GraphResult Sdk::answer(const std::string& query) const {
    GraphResult result;
    if (!token_) {
        result.Error = "not logged in";
        return result;
    }
    std::optional<engine::Json> reply;
    // Scripted replies win over the account's answers, but still need a session. Text that does
    // not parse is no error: RawResult carries it and ResultDictionary stays null.
    if (auto it = script_.graph.find(query); it != script_.graph.end()) {
        result.RawResult = it->second;
        if (auto j = engine::parseJson(it->second)) result.ResultDictionary = *j;
        return result;
    }
    const std::string& id = script_.userId;
    const std::string own = "/" + id;
    // Queries match by exact text, including whether they begin with a slash. An empty name or
    // picture address fails its branch and ends as "unknown graph request".
    if (query == "me?fields=first_name,last_name" && !script_.firstName.empty()) {
        reply = engine::Json{{"first_name", script_.firstName}, {"last_name", script_.lastName}, {"id", id}};
    } else if (query == "/me?fields=picture.width(200).height(200)" && !script_.pictureUrl.empty()) {
        reply = engine::Json{
            {"picture",
             {{"data", {{"height", 200}, {"width", 200}, {"is_silhouette", false}, {"url", script_.pictureUrl}}}}},
            {"id", id}};
    } else if (query == own && !script_.firstName.empty()) {
        reply = engine::Json{{"name", script_.firstName + " " + script_.lastName}, {"id", id}};
    } else if (query.rfind(own + "/picture?", 0) == 0 && !script_.pictureUrl.empty()) {
        const std::string path = fileOf(script_.pictureUrl);
        auto bytes = path.empty() ? std::nullopt : engine::Files::readFile(path);
        if (bytes) result.Texture = engine::Texture2D::decode(*bytes);
        if (!result.Texture) {
            result.Error = "the picture could not be read";
            return result;
        }
        reply = engine::Json{{"data", {{"url", script_.pictureUrl}}}};
    }
    if (!reply) {
        result.Error = "unknown graph request";
        return result;
    }
    result.RawResult = reply->dump();
    result.ResultDictionary = *reply;
    return result;
}

void Sdk::API(const std::string& query, std::function<void(const GraphResult&)> callback) {
    calls_.push_back("API " + query);
    GraphResult result = answer(query);
    post([result, cb = std::move(callback)] {
        if (cb) cb(result);
    });
}

// Returns a copy, since a reference into the map could be invalidated once the lock is released.
std::optional<std::string> Sdk::tokenOwner(const std::string& token) const {
    std::lock_guard<std::mutex> lock(issuedMutex_);
    auto it = issued_.find(token);
    if (it == issued_.end()) return std::nullopt;
    return it->second;
}

void Sdk::honourToken(const std::string& token, const std::string& userId) {
    std::lock_guard<std::mutex> lock(issuedMutex_);
    issued_[token] = userId;
}

// Takes effect inside the call, with no queued task, so API() can be used straight away.
void Sdk::setLoggedIn(const AccessToken& token) {
    token_ = token;
    std::lock_guard<std::mutex> lock(issuedMutex_);
    issued_[token.TokenString] = token.UserId;
}

// A login still in the queue is not cancelled and sets the session again when it runs.
void Sdk::reset() {
    script_ = Script{};
    calls_.clear();
    token_.reset();
    initialized_ = false;  // the game's dialog callback stays: it is the game's, not the script's
    std::lock_guard<std::mutex> lock(issuedMutex_);
    issued_.clear();
}

}  // namespace social
