#pragma once
// The limited-time offers: the offer products and the player's offer list
// from the back-end, one countdown per eligible offer, the home button and
// the card of the offer shown (the last eligible one the products know), and
// the eligibility request after a win. The first instance wins.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/economy/StoreSystem.h"
#include "platform/backend/Error.h"
#include "platform/backend/Types.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Json.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

// One limited-time offer as the back-end lists it, with the device's own
// reading of its times (not in the JSON).
struct DiscountedProduct {
    std::string id;
    std::string realProduct;  // the store product the offer sells
    bool isEligible = false;
    bool hasBought = false;
    int totalTime = 0;
    std::string endTime;
    std::string timeLeft;  // the time left as a time-span text, kept by the device
    std::string startTime;
    int levelRequired = 0;
    std::vector<int> requiredLevels;  // level indices after whose win the offer becomes available
    bool isRestart = false;           // asked for again when its time runs out
    std::string displayName;
    std::string cloudScriptFunction;
    // Device side.
    std::optional<engine::DateTime> startTime_ts, endTime_ts;
    std::int64_t timeLeft_ts = 0;  // seconds
};
ENGINE_JSON_RECORD(DiscountedProduct, id, realProduct, isEligible, hasBought, totalTime, endTime, timeLeft, startTime,
                   levelRequired, requiredLevels, isRestart, displayName, cloudScriptFunction)

struct DiscountedProducts {
    std::vector<DiscountedProduct> discountedProducts;
};
ENGINE_JSON_RECORD(DiscountedProducts, discountedProducts)

// The text form of a time span: optional "-", optional days and ".", hh:mm:ss.
std::string TimeSpanText(std::int64_t seconds);
// Whole seconds of a time-span text; nullopt when it does not read.
std::optional<std::int64_t> ParseTimeSpan(const std::string& text);

class DiscountedProductsManagerU : public engine::Behaviour {
public:
    static DiscountedProductsManagerU* Instance;

    StoreSystem::StoreResponse storeResponse;  // the offer products and their contents
    DiscountedProducts products;
    std::vector<int> levelsToStartOffer;
    std::int64_t secondDiff = 1;
    std::vector<engine::Handle<engine::GameObject>> limitedOfferList;  // the card shown (at most one)

    engine::Handle<engine::GameObject> LimitedTimerOfferProductPopUp;  // card template
    engine::Handle<engine::GameObject> homeLimitedOfferTemplate;       // home button template
    engine::Handle<engine::GameObject> homeLimitedOfferParent;

    void GetLimitedOfferItems();
    void GetDiscountedProducts();
    void MakePlayerEligibleForThisDiscountedProduct(int currentLevel);
    void AllProductsTimerInit();
    void CreateNewButtonsForDiscountedProduct(DiscountedProduct& product);
    void CreateUiForLimitedOfferItem(DiscountedProduct& product);
    void AllProductsTimer();
    engine::Routine CallForResetProductsAfterWait();
    void OpenLimitedPopUp(int index);
    void OnSuccessfulResponse(const backend::FunctionReply& result);
    void OnFailedResponse(const backend::Error& error);

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;
    // The developer shortcut: the L key makes the player eligible for level 1's offers.
    void Update() override;

private:
    void send(const std::string& name, std::optional<engine::Json> args);
    void onList(const backend::FunctionReply& reply);
};
