#pragma once
// A cache of back-end player data (text values by key) kept in memory for the
// life of the engine. Entries are kept per account and key, so one player's
// value never answers a read of another's. Reads:
//   - the configured account: `dataAccountId` (a setting; empty: the
//     logged-in player) for FetchData, GetData, IsDataValid, IsDataInitialized,
//     IsDataExpired and RemoveData by key alone;
//   - any player: FetchSpecificUserData, GetSpecificUserData, GetSpecificData
//     and the overloads taking a player id.
// Writes (UpdateData, PostData, PostSpecificUserData) work on the logged-in
// player's own entries: the back-end's update call writes only the caller's
// own data.
//
// A read whose fetch fails is answered at once with no record unless the
// retry hook of NetworkMethods took the failure; then the retried request
// answers it. An entry is fresh for 60 s after it was stored.
//
//   PlayerDataAPI::GetData<ArenaRecord>("pvpArenaKey", [](std::optional<ArenaRecord> r) { ... }, "{}");
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/FetchData.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"

namespace Velorin::Social {

// UpdateData's refusal: the key is already held and overwrite was not given.
struct OperationCancelled {
    std::string message;  // "Data is already bound to {key}"
};

class PlayerDataAPI {
public:
    using OnSuccess = std::function<void()>;
    static constexpr double kCacheDuration = 60;

    // ---- settings ----
    static std::string dataAccountId();
    static void dataAccountId(const std::string& id);

    // ---- fetches: onSuccess runs once per key, after that key is stored ----
    static void FetchData(const std::string& key, OnSuccess onSuccess);
    static void FetchData(OnSuccess onSuccess, const std::vector<std::string>& keys);
    static void FetchData(const std::vector<std::string>& keys, OnSuccess onSuccess);
    static void FetchSpecificUserData(const std::string& playerId, const std::string& key, OnSuccess onSuccess);
    static void FetchSpecificUserData(const std::string& playerId, OnSuccess onSuccess,
                                      const std::vector<std::string>& keys);
    static void GetSpecificUserData(const std::string& playerId, const std::vector<std::string>& keys,
                                    OnSuccess onSuccess);

    // ---- uploads of the logged-in player's cached entries ----
    static void PostData(const std::vector<std::string>& keys, OnSuccess onSuccess);
    static void PostData(OnSuccess onSuccess, const std::vector<std::string>& keys);
    static void PostSpecificUserData(const std::string& playerId, OnSuccess onSuccess,
                                     const std::vector<std::string>& keys);

    // Stores the record's JSON under the key for the logged-in player and tells
    // the listeners; with cloudSave uploads that one key. An existing entry with
    // overwrite false is refused and nothing changes.
    template <class T>
    static std::optional<OperationCancelled> UpdateData(const std::string& key, const T& value, bool overwrite,
                                                        bool cloudSave) {
        return UpdateText(key, engine::toJsonText(value), overwrite, cloudSave);
    }
    static std::optional<OperationCancelled> UpdateText(const std::string& key, const std::string& json,
                                                        bool overwrite, bool cloudSave);

    static void RemoveData(const std::string& key);
    static void ClearData();

    // ---- reads: the decoded entry, fetched first when expired ----
    // An empty value, a failed fetch or a value that is not the record gives no record.
    template <class T>
    static void GetData(const std::string& key, std::function<void(std::optional<T>)> onFetch,
                        const std::string& emptyJson) {
        GetText(configuredAccount(), key, emptyJson, decoder<T>(key, std::move(onFetch)));
    }
    template <class T>
    static void GetSpecificData(const std::string& playerId, const std::string& key,
                                std::function<void(std::optional<T>)> onFetch, const std::string& emptyJson) {
        GetText(playerId, key, emptyJson, decoder<T>(key, std::move(onFetch)));
    }
    // The text GetData would decode: nullopt for no record.
    static void GetText(const std::string& account, const std::string& key, const std::string& emptyJson,
                        std::function<void(std::optional<std::string>)> deliver);

    // ---- state of an entry ----
    static bool IsDataValid(const std::string& key);
    static bool IsDataValid(const std::string& playerId, const std::string& key);
    static bool IsDataInitialized(const std::string& key);
    static bool IsDataInitialized(const std::string& playerId, const std::string& key);
    static bool IsDataExpired(const std::string& key, double cacheDuration);
    static bool IsDataExpired(const std::string& playerId, const std::string& key, double cacheDuration);
    // The held entry, or nullptr.
    static const Velorin::Social::FetchData* Entry(const std::string& playerId, const std::string& key);

    // Fires with the key after a key is stored or removed.
    static engine::Event<const std::string&>& OnPlayerDataUpdated();

    // The account reads by key alone go to, and the logged-in player.
    static std::string configuredAccount();
    static std::string loggedInPlayer();

private:
    template <class T>
    static std::function<void(std::optional<std::string>)> decoder(const std::string& key,
                                                                     std::function<void(std::optional<T>)> onFetch) {
        return [key, onFetch = std::move(onFetch)](std::optional<std::string> text) {
            if (!onFetch) return;
            if (!text) return onFetch(std::nullopt);
            std::string error;
            auto record = engine::fromJsonText<T>(*text, &error);
            if (!record) engine::Log::error("player data " + key + " is not a record: " + error);
            onFetch(std::move(record));
        };
    }
};

}  // namespace Velorin::Social
