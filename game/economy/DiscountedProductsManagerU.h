#pragma once
// The limited-time offers known to the player and the back-end request that
// makes the player eligible for one. The first instance wins.
#include <functional>
#include <string>
#include <vector>

#include "game/economy/StoreSystem.h"
#include "platform/backend/Types.h"
#include "platform/engine/Json.h"
#include "platform/engine/Object.h"

struct DiscountedProduct {
    std::string productId;
    std::vector<int> requiredLevels;  // level indices at which the offer becomes available
    std::string realProduct;          // the app-store product the offer sells
};
ENGINE_JSON_RECORD(DiscountedProduct, productId, requiredLevels, realProduct)

struct DiscountedProducts {
    std::vector<DiscountedProduct> discountedProducts;
};
ENGINE_JSON_RECORD(DiscountedProducts, discountedProducts)

class DiscountedProductsManagerU : public engine::Behaviour {
public:
    static DiscountedProductsManagerU* Instance;

    DiscountedProducts products;
    StoreSystem::StoreResponse storeResponse;  // the offers' catalogue: their contents
    bool isEligibleForLimitedOffer = false;

    void MakePlayerEligibleForThisDiscountedProduct(int currentLevel);

    struct Neighbours {
        std::function<void(const backend::FunctionReply&)> OnOfferReply;  // the offers manager's reply handling
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
