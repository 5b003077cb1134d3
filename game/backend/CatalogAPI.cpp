/*
 * Keeps one catalog per engine and funnels every request for it through fetch(), which lets only
 * one request run at a time. Readers get the held copy while it is fresh; otherwise they start a
 * fetch or queue as waiters on the running one. A reply stores the catalog and its time, then
 * answers the caller that started the fetch, fires the update event and releases the waiters, in
 * that order. On an error, the retry hook is tried before anyone is given up on.
 */
#include "game/backend/CatalogAPI.h"

#include "game/backend/FetchData.h"
#include "game/backend/NetworkMethods.h"
#include "platform/backend/Client.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Velorin::Social {

namespace {

// A step waiting for the running fetch. A read is answered even when the
// fetch fails; a caller that only joined the fetch hears only of a success.
struct Waiter {
    std::function<void()> step;
    bool isRead = false;
};

struct CatalogState {
    explicit CatalogState(engine::Engine&) {}
    std::optional<CatalogAPI::Catalog> catalog;
    double lastUpdateTime = kEarliestTime;
    engine::Event<> updated;
    bool fetching = false;
    std::vector<Waiter> waiters;
};

CatalogState& st() { return engine::Engine::current().system<CatalogState>(); }

// The list is swapped out first, because a step may call back into this class and queue a new
// waiter, which would otherwise change the vector during the loop.
void runWaiters(bool succeeded) {
    std::vector<Waiter> waiting;
    waiting.swap(st().waiters);
    for (auto& w : waiting)
        if ((succeeded || w.isRead) && w.step) w.step();
}

// Joins the running request or sends a new one. isRead decides what a final failure does: a read
// is still answered with whatever is held, while a plain fetch stays silent, as its callback means
// success.
void fetch(CatalogAPI::OnSuccess onSuccess, bool isRead) {
    CatalogState& s = st();
    if (s.fetching) {
        s.waiters.push_back({std::move(onSuccess), isRead});
        return;
    }
    auto giveUp = [onSuccess, isRead] {
        if (isRead && onSuccess) onSuccess();
        runWaiters(false);
    };
    auto* client = backend::Client::currentOrNull();
    if (!client) {
        engine::Log::error("catalog: no back-end client");
        return giveUp();
    }
    s.fetching = true;
    client->getCatalogItems(
        backend::GetCatalogItemsRequest{},
        [onSuccess](const backend::GetCatalogItemsResult& reply) {
            CatalogState& s = st();
            s.catalog = reply.catalog;
            // The catalog, its time and the cleared flag are all set before any callback runs, so
            // a callback that reads again is served from the cache instead of sending another
            // request.
            s.lastUpdateTime = CacheClockNow();
            s.fetching = false;
            if (onSuccess) onSuccess();
            s.updated.Invoke();
            runWaiters(true);
        },
        [onSuccess, isRead, giveUp](const backend::Error& error) {
            st().fetching = false;
            // When the hook takes the error, the waiters stay queued, and the repeated fetch
            // answers them along with the original caller.
            if (!NetworkMethods::CheckNetworkError(error, [onSuccess, isRead] { fetch(onSuccess, isRead); })) giveUp();
        });
}

}  // namespace

bool CatalogAPI::IsInitialized() { return st().catalog.has_value(); }
bool CatalogAPI::IsFetching() { return st().fetching; }
// False during a fetch even if the catalog is missing or old, so callers must check IsFetching as
// well before they treat the held copy as current. With a fetch at 1000 on the cache clock, a read
// at 1100 is served from the cache and one at 1400 fetches again.
bool CatalogAPI::ShouldRefresh() {
    if (IsFetching()) return false;
    return !IsInitialized() || IsExpired(kCacheDuration);
}
bool CatalogAPI::IsExpired(double cacheDuration) { return IsExpiredSince(st().lastUpdateTime, cacheDuration); }
double CatalogAPI::LastUpdateTime() { return st().lastUpdateTime; }

void CatalogAPI::GetCatalog(std::function<void(const std::optional<Catalog>&)> onFetch) {
    auto deliver = [onFetch] {
        if (onFetch) onFetch(st().catalog);
    };
    if (IsFetching()) st().waiters.push_back({deliver, true});
    else if (ShouldRefresh()) fetch(deliver, true);
    else deliver();
}

void CatalogAPI::FetchCatalog(OnSuccess onSuccess) { fetch(std::move(onSuccess), false); }

// Empty both when no catalog is held and when the id is unknown; IsInitialized tells the two
// apart.
std::optional<backend::CatalogItem> CatalogAPI::GetCatalogItem(const std::string& itemId) {
    if (const auto& catalog = st().catalog)
        for (const auto& item : *catalog)
            if (item.itemId == itemId) return item;
    return std::nullopt;
}

void CatalogAPI::GetCatalogItem(const std::string& itemId,
                                std::function<void(const std::optional<backend::CatalogItem>&)> onFetch) {
    // The lookup runs at delivery, not at the call, so it sees the catalog that the fetch has just
    // stored.
    auto deliver = [itemId, onFetch] {
        if (onFetch) onFetch(GetCatalogItem(itemId));
    };
    if (ShouldRefresh()) fetch(deliver, true);
    else if (IsFetching()) st().waiters.push_back({deliver, true});
    else deliver();
}

// Refers to the live cache, whose items are replaced by the next successful fetch; copy what must
// outlast it.
const std::optional<CatalogAPI::Catalog>& CatalogAPI::GetAllCatalogItems() { return st().catalog; }

engine::Event<>& CatalogAPI::OnCatalogUpdated() { return st().updated; }

}  // namespace Velorin::Social
