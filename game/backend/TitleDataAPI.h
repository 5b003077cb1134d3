#pragma once
// A read-only cache of the back-end's title data (text values by key), kept
// for the life of the engine. An entry is fresh for 60 s after it was stored.
// A read whose fetch fails is answered at once with no record unless the
// retry hook of NetworkMethods took the failure; then the retried request
// answers it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/FetchData.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"

namespace Velorin::Social {

class TitleDataAPI {
public:
    using OnSuccess = std::function<void()>;
    static constexpr double kCacheDuration = 60;

    // onSuccess runs once per key, after that key is stored.
    static void FetchData(const std::string& key, OnSuccess onSuccess);
    static void FetchData(OnSuccess onSuccess, const std::vector<std::string>& keys);
    static void FetchData(const std::vector<std::string>& keys, OnSuccess onSuccess);

    static void RemoveData(const std::string& key);
    static void ClearData();

    // The decoded entry, fetched first when expired; an empty value, a failed
    // fetch or a value that is not the record gives no record.
    template <class T>
    static void GetData(const std::string& key, std::function<void(std::optional<T>)> onFetch) {
        GetText(key, [key, onFetch = std::move(onFetch)](std::optional<std::string> text) {
            if (!onFetch) return;
            if (!text) return onFetch(std::nullopt);
            std::string error;
            auto record = engine::fromJsonText<T>(*text, &error);
            if (!record) engine::Log::error("title data " + key + " is not a record: " + error);
            onFetch(std::move(record));
        });
    }
    static void GetText(const std::string& key, std::function<void(std::optional<std::string>)> deliver);

    static bool IsDataValid(const std::string& key);
    static bool IsDataInitialized(const std::string& key);
    static bool IsDataExpired(const std::string& key, double cacheDuration);
    static const Velorin::Social::FetchData* Entry(const std::string& key);

    // Fires after each key is stored.
    static engine::Event<>& OnTitleDataUpdated();
};

}  // namespace Velorin::Social
