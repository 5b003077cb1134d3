/*
 * Caches player data per account and key, and moves it to and from the back end. Reads go through
 * fetch and send, which store each reply with a timestamp, while writes put the value in the cache
 * with UpdateText and post it from there. Reads default to the configured account, but writes
 * always concern the logged-in player. Failed requests go to NetworkMethods::CheckNetworkError
 * together with a closure that can repeat them.
 */
#include "game/backend/PlayerDataAPI.h"

#include <map>
#include <memory>
#include <utility>

#include "game/backend/NetworkMethods.h"
#include "platform/backend/Client.h"
#include "platform/engine/Engine.h"

namespace Velorin::Social {

namespace {

// The cache of the running engine: it lives as long as the engine, so a new
// engine (a test) starts empty.
struct PlayerDataState {
    explicit PlayerDataState(engine::Engine&) {}
    // The account is part of the key, so the same data key can be held for several players at
    // once.
    std::map<std::pair<std::string, std::string>, FetchData> data;  // (account, key)
    engine::Event<const std::string&> updated;
    // Empty means that no account was chosen, and configuredAccount then falls back to the
    // logged-in player.
    std::string dataAccountId;
};

PlayerDataState& st() { return engine::Engine::current().system<PlayerDataState>(); }

// One read request, shared and immutable, so the reply handlers and any later retry work from the
// same arguments after the caller has returned.
struct Fetch {
    std::string account;
    std::vector<std::string> keys;
    PlayerDataAPI::OnSuccess onSuccess;
    std::function<void()> onGiveUp;  // a read waiting on the fetch, answered when nobody retries
};

void send(const std::shared_ptr<const Fetch>& f) {
    auto* client = backend::Client::currentOrNull();
    if (!client) {
        engine::Log::error("player data: no back-end client");
        if (f->onGiveUp) f->onGiveUp();
        return;
    }
    backend::GetUserDataRequest request;
    request.playerId = f->account;
    request.keys = f->keys;
    client->getUserData(
        request,
        [f](const backend::GetUserDataResult& reply) {
            // Walks the requested keys, not the returned ones: a key missing from the reply is
            // stored as an empty value with a fresh time, so it counts as fetched until it
            // expires. Each entry is stored before its callbacks run, so they can read it.
            // onSuccess runs once per key: for keys A and B it runs twice, and at the first call B
            // is not yet updated.
            for (const auto& key : f->keys) {
                auto it = reply.data.find(key);
                st().data[{f->account, key}] = FetchData{CacheClockNow(), it == reply.data.end() ? "" : it->second.value};
                if (f->onSuccess) f->onSuccess();
                st().updated.Invoke(key);
            }
        },
        [f](const backend::Error& error) {
            // The closure holds f, which keeps the request alive until the retry. onGiveUp runs
            // only when no retry was taken on, since otherwise the repeated send will answer.
            bool retried = NetworkMethods::CheckNetworkError(error, [f] { send(f); });
            if (!retried && f->onGiveUp) f->onGiveUp();
        });
}

void fetch(std::string account, std::vector<std::string> keys, PlayerDataAPI::OnSuccess onSuccess,
           std::function<void()> onGiveUp = nullptr) {
    send(std::make_shared<const Fetch>(Fetch{std::move(account), std::move(keys), std::move(onSuccess), std::move(onGiveUp)}));
}

// Sends the values that are in the cache at this moment, so a retry that comes back through here
// picks up changes made since the first attempt. Keys without a cache entry are left out of the
// request.
void post(const std::vector<std::string>& keys, PlayerDataAPI::OnSuccess onSuccess, NetworkMethods::RetryMethod retry) {
    auto* client = backend::Client::currentOrNull();
    if (!client) {
        engine::Log::error("player data: no back-end client");
        return;
    }
    backend::UpdateUserDataRequest request;
    // Looks under the logged-in player even when another account is configured, because the update
    // writes the caller's own data.
    const std::string own = PlayerDataAPI::loggedInPlayer();
    for (const auto& key : keys)
        if (auto* e = PlayerDataAPI::Entry(own, key)) request.data[key] = e->value;
    client->updateUserData(
        request,
        [onSuccess](const backend::UpdateUserDataResult&) {
            if (onSuccess) onSuccess();
        },
        [retry](const backend::Error& error) { NetworkMethods::CheckNetworkError(error, retry); });
}

}  // namespace

std::string PlayerDataAPI::dataAccountId() { return st().dataAccountId; }
void PlayerDataAPI::dataAccountId(const std::string& id) { st().dataAccountId = id; }

std::string PlayerDataAPI::loggedInPlayer() {
    auto* client = backend::Client::currentOrNull();
    return client ? client->playerId() : std::string();
}

std::string PlayerDataAPI::configuredAccount() {
    const std::string& id = st().dataAccountId;
    return id.empty() ? loggedInPlayer() : id;
}

void PlayerDataAPI::FetchData(const std::string& key, OnSuccess onSuccess) {
    FetchData(std::vector<std::string>{key}, std::move(onSuccess));
}
void PlayerDataAPI::FetchData(OnSuccess onSuccess, const std::vector<std::string>& keys) {
    FetchData(keys, std::move(onSuccess));
}
void PlayerDataAPI::FetchData(const std::vector<std::string>& keys, OnSuccess onSuccess) {
    // The account is resolved once, here, so a retry still asks for the same player if
    // dataAccountId changes in the meantime.
    fetch(configuredAccount(), keys, std::move(onSuccess));
}

void PlayerDataAPI::FetchSpecificUserData(const std::string& playerId, const std::string& key, OnSuccess onSuccess) {
    GetSpecificUserData(playerId, std::vector<std::string>{key}, std::move(onSuccess));
}
void PlayerDataAPI::FetchSpecificUserData(const std::string& playerId, OnSuccess onSuccess,
                                          const std::vector<std::string>& keys) {
    GetSpecificUserData(playerId, keys, std::move(onSuccess));
}
void PlayerDataAPI::GetSpecificUserData(const std::string& playerId, const std::vector<std::string>& keys,
                                        OnSuccess onSuccess) {
    fetch(playerId, keys, std::move(onSuccess));
}

void PlayerDataAPI::PostData(const std::vector<std::string>& keys, OnSuccess onSuccess) {
    PostData(std::move(onSuccess), keys);
}
void PlayerDataAPI::PostData(OnSuccess onSuccess, const std::vector<std::string>& keys) {
    // The retry closure copies the callback and the keys, because the references may be gone by
    // the time it runs.
    post(keys, onSuccess, [onSuccess, keys] { PostData(onSuccess, keys); });
}
void PlayerDataAPI::PostSpecificUserData(const std::string& playerId, OnSuccess onSuccess,
                                         const std::vector<std::string>& keys) {
    // The update call writes the caller's own data: the id serves only the retry.
    post(keys, onSuccess, [playerId, onSuccess, keys] { PostSpecificUserData(playerId, onSuccess, keys); });
}

// Writes into the logged-in player's cache, whatever account is configured, and returns nullopt on
// success. Without overwrite, an existing entry blocks the write even if it is expired or empty,
// and the cache stays untouched.
std::optional<OperationCancelled> PlayerDataAPI::UpdateText(const std::string& key, const std::string& json,
                                                            bool overwrite, bool cloudSave) {
    auto& data = st().data;
    const auto id = std::make_pair(loggedInPlayer(), key);
    auto it = data.find(id);
    if (it != data.end() && !overwrite) return OperationCancelled{"Data is already bound to " + key};
    data[id] = Velorin::Social::FetchData{CacheClockNow(), json};
    st().updated.Invoke(key);
    // Must follow the store above, since post reads the value from the cache and not from an
    // argument.
    if (cloudSave) PostData(std::vector<std::string>{key}, [] {});
    return std::nullopt;
}

// Drops the entry from the cache only, with no request to the back end. Listeners hear of it only
// if something was really erased.
void PlayerDataAPI::RemoveData(const std::string& key) {
    if (st().data.erase({configuredAccount(), key}) > 0) st().updated.Invoke(key);
}

// Empties the cache for all accounts without raising the update event, and leaves the configured
// account as it was.
void PlayerDataAPI::ClearData() { st().data.clear(); }

// Answers from the cache at once while the entry is fresh, and otherwise fetches first and runs
// the same held step on the reply. A stored empty value is delivered as nullopt.
void PlayerDataAPI::GetText(const std::string& account, const std::string& key, const std::string& emptyJson,
                            std::function<void(std::optional<std::string>)> deliver) {
    auto held = [account, key, emptyJson, deliver] {
        const Velorin::Social::FetchData* e = Entry(account, key);
        if (!e) return deliver(emptyJson.empty() ? std::nullopt : std::optional<std::string>(emptyJson));
        deliver(e->value.empty() ? std::nullopt : std::optional<std::string>(e->value));
    };
    if (!IsDataExpired(account, key, kCacheDuration)) return held();
    // The last argument answers the caller with nullopt when the read fails and nobody retries, so
    // deliver is not left waiting.
    fetch(account, {key}, held, [deliver] { deliver(std::nullopt); });
}

// The pointer leads into the map itself: it shows later updates of the entry and dangles once
// RemoveData or ClearData erases it, so don't keep it.
const Velorin::Social::FetchData* PlayerDataAPI::Entry(const std::string& playerId, const std::string& key) {
    auto& data = st().data;
    auto it = data.find({playerId, key});
    return it == data.end() ? nullptr : &it->second;
}

bool PlayerDataAPI::IsDataValid(const std::string& key) { return IsDataValid(configuredAccount(), key); }
bool PlayerDataAPI::IsDataValid(const std::string& playerId, const std::string& key) {
    // Has to come first: a missing entry counts as expired, which keeps the dereference below from
    // meeting a null pointer.
    if (IsDataExpired(playerId, key, kCacheDuration)) return false;
    return !Entry(playerId, key)->value.empty();
}

bool PlayerDataAPI::IsDataInitialized(const std::string& key) { return IsDataInitialized(configuredAccount(), key); }
// Ignores age and content, so an expired entry, or an empty one stored for a key the back end did
// not return, still counts as initialized.
bool PlayerDataAPI::IsDataInitialized(const std::string& playerId, const std::string& key) {
    return Entry(playerId, key) != nullptr;
}

bool PlayerDataAPI::IsDataExpired(const std::string& key, double cacheDuration) {
    return IsDataExpired(configuredAccount(), key, cacheDuration);
}
bool PlayerDataAPI::IsDataExpired(const std::string& playerId, const std::string& key, double cacheDuration) {
    const Velorin::Social::FetchData* e = Entry(playerId, key);
    return !e || IsExpiredSince(e->lastUpdated, cacheDuration);
}

// Listeners get only the key, not the account it changed for. The event lives in the current
// engine's state, so subscriptions do not carry over to a new engine.
engine::Event<const std::string&>& PlayerDataAPI::OnPlayerDataUpdated() { return st().updated; }

}  // namespace Velorin::Social
