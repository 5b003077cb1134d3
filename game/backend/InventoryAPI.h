#pragma once
// A cache of the logged-in player's inventory: items, virtual currency
// balances and their recharge times, kept for the life of the engine and
// fresh for 60 s after a fetch. Reads that arrive while a fetch runs wait for
// it instead of sending a second request. A failed fetch that the retry hook
// of NetworkMethods does not take answers its own read and every waiting read
// at once from what is held (no list, none, 0 before the first success); with
// the hook, the retried request answers them.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/Types.h"
#include "platform/engine/UI.h"

namespace Velorin::Social {

class InventoryAPI {
public:
    using Items = std::vector<backend::ItemInstance>;
    using OnSuccess = std::function<void()>;
    static constexpr double kCacheDuration = 60;

    static bool IsInitialized();
    static bool IsFetching();
    static bool ShouldRefresh();
    // true: the next read fetches; false: the held copy counts as fresh from now.
    static void ShouldRefresh(bool value);
    static bool IsExpired(double cacheDuration);
    static double LastUpdateTime();

    static void GetInventory(std::function<void(const std::optional<Items>&)> onFetch);
    // Requests the inventory, or joins the running request.
    static void FetchInventory(OnSuccess onSuccess);
    static const std::optional<Items>& GetAllItems();
    static Items GetItemsViaItemId(const std::string& itemId);
    static void GetItemsViaItemId(const std::string& itemId, std::function<void(const Items&)> onFetch);
    static int GetVirtualCurrency(const std::string& code);
    static void GetVirtualCurrency(const std::string& code, std::function<void(int)> onFetch);
    static std::optional<backend::VirtualCurrencyRechargeTime> GetVirtualCurrencyRechargeTime(const std::string& code);
    static void GetVirtualCurrencyRechargeTime(
        const std::string& code, std::function<void(const std::optional<backend::VirtualCurrencyRechargeTime>&)> onFetch);
    static std::vector<std::pair<std::string, int>> GetAllVirtualCurrencies();
    // Changes the held balance here only (a code not held is added); nothing
    // is sent and the copy's age does not change. Before the first fetch it
    // changes nothing.
    static void ModifyVirtualCurrency(const std::string& code, int amount);

    // Fires after each successful fetch and each local balance change.
    static engine::Event<>& OnInventoryUpdated();
};

}  // namespace Velorin::Social
