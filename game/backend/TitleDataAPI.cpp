/*
 * Keeps title data in an engine-owned map with the time each text was stored. GetText answers from
 * the map while an entry is fresh; otherwise send() requests it, stores the reply and then runs
 * the same map read as its success callback. The give-up callback runs only when there is no
 * client or the retry hook declines the failure.
 */
#include "game/backend/TitleDataAPI.h"

#include <map>
#include <memory>

#include "game/backend/NetworkMethods.h"
#include "platform/backend/Client.h"
#include "platform/engine/Engine.h"

namespace Velorin::Social {

namespace {

struct TitleDataState {
    explicit TitleDataState(engine::Engine&) {}
    std::map<std::string, FetchData> data;
    engine::Event<> updated;
};

TitleDataState& st() { return engine::Engine::current().system<TitleDataState>(); }

struct Fetch {
    std::vector<std::string> keys;
    TitleDataAPI::OnSuccess onSuccess;
    std::function<void()> onGiveUp;
};

// The request is shared and constant, so the callbacks can outlive the caller and a retry sends
// the same keys with the same callbacks.
void send(const std::shared_ptr<const Fetch>& f) {
    auto* client = backend::Client::currentOrNull();
    if (!client) {
        engine::Log::error("title data: no back-end client");
        if (f->onGiveUp) f->onGiveUp();
        return;
    }
    backend::GetTitleDataRequest request;
    request.keys = f->keys;
    client->getTitleData(
        request,
        [f](const backend::GetTitleDataResult& reply) {
            for (const auto& key : f->keys) {
                auto it = reply.data.find(key);
                // A key missing from the reply is stored as empty text. It then counts as
                // initialized and fresh, so GetText gives no record without asking again until it
                // expires.
                st().data[key] = FetchData{CacheClockNow(), it == reply.data.end() ? "" : it->second};
                // Runs before the next key is stored: when a and b are fetched, the first call can
                // rely on a but not yet on b.
                if (f->onSuccess) f->onSuccess();
                st().updated.Invoke();
            }
        },
        [f](const backend::Error& error) {
            bool retried = NetworkMethods::CheckNetworkError(error, [f] { send(f); });
            if (!retried && f->onGiveUp) f->onGiveUp();
        });
}

}  // namespace

void TitleDataAPI::FetchData(const std::string& key, OnSuccess onSuccess) {
    FetchData(std::vector<std::string>{key}, std::move(onSuccess));
}
void TitleDataAPI::FetchData(OnSuccess onSuccess, const std::vector<std::string>& keys) {
    FetchData(keys, std::move(onSuccess));
}
void TitleDataAPI::FetchData(const std::vector<std::string>& keys, OnSuccess onSuccess) {
    send(std::make_shared<const Fetch>(Fetch{keys, std::move(onSuccess), nullptr}));
}

void TitleDataAPI::RemoveData(const std::string& key) { st().data.erase(key); }
void TitleDataAPI::ClearData() { st().data.clear(); }

void TitleDataAPI::GetText(const std::string& key, std::function<void(std::optional<std::string>)> deliver) {
    // Looks the entry up at delivery, since it may have been stored or replaced since the read
    // began.
    auto held = [key, deliver] {
        const Velorin::Social::FetchData* e = Entry(key);
        deliver(!e || e->value.empty() ? std::nullopt : std::optional<std::string>(e->value));
    };
    if (!IsDataExpired(key, kCacheDuration)) return held();
    send(std::make_shared<const Fetch>(Fetch{{key}, held, [deliver] { deliver(std::nullopt); }}));
}

// The pointer stays good until the key is removed or the cache cleared; a new fetch overwrites the
// entry in place.
const Velorin::Social::FetchData* TitleDataAPI::Entry(const std::string& key) {
    auto& data = st().data;
    auto it = data.find(key);
    return it == data.end() ? nullptr : &it->second;
}

bool TitleDataAPI::IsDataValid(const std::string& key) {
    // The order matters: a missing entry counts as expired, so Entry is dereferenced only when it
    // exists.
    return !IsDataExpired(key, kCacheDuration) && !Entry(key)->value.empty();
}
bool TitleDataAPI::IsDataInitialized(const std::string& key) { return Entry(key) != nullptr; }
bool TitleDataAPI::IsDataExpired(const std::string& key, double cacheDuration) {
    const Velorin::Social::FetchData* e = Entry(key);
    return !e || IsExpiredSince(e->lastUpdated, cacheDuration);
}

engine::Event<>& TitleDataAPI::OnTitleDataUpdated() { return st().updated; }

}  // namespace Velorin::Social
