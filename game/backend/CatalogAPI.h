#pragma once
// A cache of the title's primary item catalog, kept for the life of the
// engine and fresh for 300 s after a fetch. Reads that arrive while a fetch
// runs wait for it instead of sending a second request. A failed fetch that
// the retry hook of NetworkMethods does not take answers its own read and
// every waiting read at once with the catalog as held (absent before the
// first success); with the hook, the retried request answers them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Types.h"
#include "platform/engine/UI.h"

namespace Velorin::Social {

class CatalogAPI {
public:
    using Catalog = std::vector<backend::CatalogItem>;
    using OnSuccess = std::function<void()>;
    static constexpr double kCacheDuration = 300;

    static bool IsInitialized();
    static bool IsFetching();
    static bool ShouldRefresh();
    static bool IsExpired(double cacheDuration);
    static double LastUpdateTime();  // on the cache clock; the earliest time before the first fetch

    static void GetCatalog(std::function<void(const std::optional<Catalog>&)> onFetch);
    // Requests the catalog, or joins the running request.
    static void FetchCatalog(OnSuccess onSuccess);
    static std::optional<backend::CatalogItem> GetCatalogItem(const std::string& itemId);
    static void GetCatalogItem(const std::string& itemId,
                               std::function<void(const std::optional<backend::CatalogItem>&)> onFetch);
    static const std::optional<Catalog>& GetAllCatalogItems();

    // Fires after each successful fetch.
    static engine::Event<>& OnCatalogUpdated();
};

}  // namespace Velorin::Social
