#include "game/economy/DiscountedProductsManagerU.h"

#include "game/economy/EconomyRecords.h"
#include "game/common/ServerFunction.h"
#include "platform/engine/Log.h"

DiscountedProductsManagerU* DiscountedProductsManagerU::Instance = nullptr;

void DiscountedProductsManagerU::Awake() {
    if (!Instance) Instance = this;
}

void DiscountedProductsManagerU::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void DiscountedProductsManagerU::MakePlayerEligibleForThisDiscountedProduct(int currentLevel) {
    engine::Log::info("makeeligible  " + std::to_string(currentLevel));
    isEligibleForLimitedOffer = true;
    CancelInvoke();  // the offers' timer
    engine::Handle<DiscountedProductsManagerU> self(this);
    ServerFunction::Legacy(
        "MakePlayerEligibleForThisDiscountedProduct",
        engine::Json(MakePlayerEligibleForThisDiscountedProductArgs{currentLevel}),
        [self](const backend::FunctionReply& r) {
            if (auto* s = self.get())
                if (s->neighbours.OnOfferReply) s->neighbours.OnOfferReply(r);
        },
        ServerFunction::LogFailure("MakePlayerEligibleForThisDiscountedProduct"));
}
