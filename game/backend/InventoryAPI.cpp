/*
 * Keeps one inventory copy per engine and answers reads from it while it is fresh, going to the
 * back-end otherwise. Reads with a callback pass through GetInventory, which delivers at once,
 * queues behind a running request or starts one; the plain getters look only at what is held. A
 * reply replaces items, balances and recharge times together, then tells listeners, queued waiters
 * and finally the caller that sent the request. Failures go through NetworkMethods, which decides
 * whether a retry will answer the waiters.
 */
#include "game/backend/InventoryAPI.h"

#include <cstdint>
#include <limits>

#include "game/backend/FetchData.h"
#include "game/backend/NetworkMethods.h"
#include "platform/backend/Client.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Velorin::Social {

namespace {

struct Waiter {
    // Looks the data up when it runs, so a queued read sees the reply that arrived after it was
    // queued.
    std::function<void()> step;
    bool isRead = false;  // answered even when the fetch fails
};

struct InventoryState {
    explicit InventoryState(engine::Engine&) {}
    std::optional<InventoryAPI::Items> inventory;
    std::optional<std::map<std::string, int>> virtualCurrency;
    std::optional<std::map<std::string, backend::VirtualCurrencyRechargeTime>> virtualCurrencyRechargeTime;
    double lastUpdateTime = kEarliestTime;
    engine::Event<> updated;
    bool fetching = false;
    // Can stay filled while no request runs: after a failure handed to the retry hook, the entries
    // wait for the next fetch that finishes.
    std::vector<Waiter> waiters;
};

InventoryState& st() { return engine::Engine::current().system<InventoryState>(); }

void runWaiters(bool succeeded) {
    std::vector<Waiter> waiting;
    // Taking the list out first lets a step queue new waiters without disturbing this loop, and no
    // waiter runs twice.
    waiting.swap(st().waiters);
    for (auto& w : waiting)
        if ((succeeded || w.isRead) && w.step) w.step();
}

// A plain fetch (isRead false) reports success only: when it is given up, its callback is dropped
// without a call, while a read is still answered from the held data.
void fetch(InventoryAPI::OnSuccess onSuccess, bool isRead) {
    InventoryState& s = st();
    if (s.fetching) {
        s.waiters.push_back({std::move(onSuccess), isRead});
        return;
    }
    auto giveUp = [onSuccess, isRead] {
        runWaiters(false);
        if (isRead && onSuccess) onSuccess();
    };
    auto* client = backend::Client::currentOrNull();
    if (!client) {
        engine::Log::error("inventory: no back-end client");
        return giveUp();
    }
    // Set before the call, so requests made from here on join the queue above.
    s.fetching = true;
    client->getUserInventory(
        backend::GetUserInventoryRequest{},
        [onSuccess](const backend::GetUserInventoryResult& reply) {
            InventoryState& s = st();
            s.virtualCurrency = reply.virtualCurrency;
            s.virtualCurrencyRechargeTime = reply.virtualCurrencyRechargeTimes;
            s.inventory = reply.inventory;
            s.lastUpdateTime = CacheClockNow();
            // Cleared after the new data and its time are stored, but before anyone is told, so a
            // listener that reads the inventory gets the fresh copy instead of queueing.
            s.fetching = false;
            s.updated.Invoke();
            runWaiters(true);
            if (onSuccess) onSuccess();
        },
        [onSuccess, isRead, giveUp](const backend::Error& error) {
            // Must come before the hook runs: a hook that retries at once re-enters fetch, which
            // would otherwise queue behind a request that has already ended.
            st().fetching = false;
            if (!NetworkMethods::CheckNetworkError(error, [onSuccess, isRead] { fetch(onSuccess, isRead); })) giveUp();
        });
}

}  // namespace

bool InventoryAPI::IsInitialized() { return st().inventory.has_value() && st().virtualCurrency.has_value(); }
bool InventoryAPI::IsFetching() { return st().fetching; }
bool InventoryAPI::ShouldRefresh() {
    if (IsFetching()) return false;
    // Age counts only once both items and balances are held; until the first success this is true
    // whenever no fetch is running.
    return !IsInitialized() || IsExpired(kCacheDuration);
}
// Passing false before the first successful fetch does not stop the next read from fetching, since
// nothing is held yet.
void InventoryAPI::ShouldRefresh(bool value) { st().lastUpdateTime = value ? kEarliestTime : CacheClockNow(); }
bool InventoryAPI::IsExpired(double cacheDuration) { return IsExpiredSince(st().lastUpdateTime, cacheDuration); }
double InventoryAPI::LastUpdateTime() { return st().lastUpdateTime; }

void InventoryAPI::GetInventory(std::function<void(const std::optional<Items>&)> onFetch) {
    auto deliver = [onFetch] {
        if (onFetch) onFetch(st().inventory);
    };
    if (IsFetching()) st().waiters.push_back({deliver, true});
    else if (ShouldRefresh()) fetch(deliver, true);
    else deliver();
}

void InventoryAPI::FetchInventory(OnSuccess onSuccess) { fetch(std::move(onSuccess), false); }

// Refers to the live cache, so the next successful fetch changes what the caller sees; copy it to
// keep a snapshot.
const std::optional<InventoryAPI::Items>& InventoryAPI::GetAllItems() { return st().inventory; }

InventoryAPI::Items InventoryAPI::GetItemsViaItemId(const std::string& itemId) {
    Items out;
    if (const auto& items = st().inventory)
        for (const auto& item : *items)
            if (item.itemId == itemId) out.push_back(item);
    return out;
}

void InventoryAPI::GetItemsViaItemId(const std::string& itemId, std::function<void(const Items&)> onFetch) {
    // The list passed in is ignored; the lookup overload reads the same cache and gives an empty
    // result when nothing is held.
    GetInventory([itemId, onFetch](const std::optional<Items>&) {
        if (onFetch) onFetch(GetItemsViaItemId(itemId));
    });
}

int InventoryAPI::GetVirtualCurrency(const std::string& code) {
    if (const auto& balances = st().virtualCurrency) {
        auto it = balances->find(code);
        if (it != balances->end()) return it->second;
    }
    // Zero stands for an unknown code and for balances not yet fetched as well as a real zero;
    // IsInitialized tells whether data is held.
    return 0;
}

void InventoryAPI::GetVirtualCurrency(const std::string& code, std::function<void(int)> onFetch) {
    GetInventory([code, onFetch](const std::optional<Items>&) {
        if (onFetch) onFetch(GetVirtualCurrency(code));
    });
}

std::optional<backend::VirtualCurrencyRechargeTime> InventoryAPI::GetVirtualCurrencyRechargeTime(const std::string& code) {
    if (const auto& times = st().virtualCurrencyRechargeTime) {
        auto it = times->find(code);
        if (it != times->end()) return it->second;
    }
    return std::nullopt;
}

void InventoryAPI::GetVirtualCurrencyRechargeTime(
    const std::string& code, std::function<void(const std::optional<backend::VirtualCurrencyRechargeTime>&)> onFetch) {
    GetInventory([code, onFetch](const std::optional<Items>&) {
        if (onFetch) onFetch(GetVirtualCurrencyRechargeTime(code));
    });
}

std::vector<std::pair<std::string, int>> InventoryAPI::GetAllVirtualCurrencies() {
    std::vector<std::pair<std::string, int>> out;
    // The map's order carries over, so the pairs come out sorted by code.
    if (const auto& balances = st().virtualCurrency) out.assign(balances->begin(), balances->end());
    return out;
}

void InventoryAPI::ModifyVirtualCurrency(const std::string& code, int amount) {
    auto& balances = st().virtualCurrency;
    if (!balances) return;
    auto it = balances->find(code);
    // An unknown code counts as a balance of 0, so the amount becomes the balance, even when
    // negative.
    if (it == balances->end()) {
        (*balances)[code] = amount;
    } else {
        // A 32-bit balance: the sum stays within its range.
        std::int64_t sum = std::int64_t(it->second) + amount;
        // Adding 100 to 2147483600 gives 2147483700 in 64 bits, which is stored as 2147483647
        // instead of overflowing.
        sum = std::min<std::int64_t>(std::max<std::int64_t>(sum, std::numeric_limits<int>::min()),
                                     std::numeric_limits<int>::max());
        it->second = static_cast<int>(sum);
    }
    st().updated.Invoke();
}

engine::Event<>& InventoryAPI::OnInventoryUpdated() { return st().updated; }

}  // namespace Velorin::Social
