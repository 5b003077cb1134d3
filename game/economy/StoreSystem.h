#pragma once
// Catalogue records of the store and of the offers, as the server functions
// return them ("getStoreItems" and the offers' lists). Read tolerantly: a
// missing key keeps the default.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Json.h"

namespace StoreSystem {

// One content line of a product: "Coins", "Hint", "Darts", "Timer" or "Life"
// (whose itemId "L1" to "L4" names an infinite-life token).
struct Item {
    std::string itemId;
    std::string itemName;
    int number = 0;
};
ENGINE_JSON_RECORD(Item, itemId, itemName, number)

struct CustomData {
    std::string offerTitle;
    std::string bgColor;
    std::string midBgImage;
    std::string discountImage;
    std::vector<Item> items;
    std::string originalPrice;
    std::string offerPrice;
    int PercentageOff = 0;
    int timer = 0;  // an offer's duration in whole seconds
};
ENGINE_JSON_RECORD(CustomData, offerTitle, bgColor, midBgImage, discountImage, items, originalPrice, offerPrice,
                   PercentageOff, timer)

struct VirtualCurrencyPrices {
    int RM = 0;  // the real-money price in cents
};
ENGINE_JSON_RECORD(VirtualCurrencyPrices, RM)

// One product; ItemId is the product id.
struct Store {
    std::string ItemId;
    StoreSystem::VirtualCurrencyPrices VirtualCurrencyPrices;
    std::string DisplayName;
    StoreSystem::CustomData CustomData;
};
ENGINE_JSON_RECORD(Store, ItemId, VirtualCurrencyPrices, DisplayName, CustomData)

// A catalogue. A new one has no Store list at all (absent, not empty).
struct StoreResponse {
    std::optional<std::vector<StoreSystem::Store>> Store;
    std::string StoreId;
    std::string CatalogVersion;
};

template <class J>
inline void to_json(J& j, const StoreResponse& v) {
    j = J::object();
    j["Store"] = v.Store ? J(*v.Store) : J(nullptr);
    j["StoreId"] = v.StoreId;
    j["CatalogVersion"] = v.CatalogVersion;
}
template <class J>
inline void from_json(const J& j, StoreResponse& v) {
    if (!j.is_object()) return;
    if (auto it = j.find("Store"); it != j.end() && it->is_array()) {
        std::vector<StoreSystem::Store> list;
        for (const auto& e : *it) {
            StoreSystem::Store s;
            from_json(e, s);
            list.push_back(std::move(s));
        }
        v.Store = std::move(list);
    }
    engine::detail::readField(j, "StoreId", v.StoreId);
    engine::detail::readField(j, "CatalogVersion", v.CatalogVersion);
}

}  // namespace StoreSystem
