#pragma once
// The store manager: the shop's catalogue and its tiles on the shop page and
// in the shop popup, prices, purchases through the app store and their grants,
// the unlimited-lives period and the store's back-end requests (bonus-life and
// VIP periods, the login time stamp). The first instance wins.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/economy/EconomyRecords.h"
#include "game/economy/StoreSystem.h"
#include "platform/appstore/AppStore.h"
#include "platform/backend/Error.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Texture.h"

namespace engine {
class Text;
class Button;
class Image;
}  // namespace engine

// One tile of the shop. Its parts are children of the tile found by name
// (FindParts) once the tile is copied from its template.
class StoreItem : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(StoreItem)
    std::string productId;
    engine::Handle<engine::Text> coinText, titleText, costText;
    engine::Handle<engine::Button> purchaseBtn;
    engine::Handle<engine::GameObject> storeCoin, storeLife, storeDarts, storeTimer, storeHint;
    engine::Handle<engine::Image> bundleImage, tagImage;

    void FindParts();
    // Waits for the app store's product list, then shows the localized price
    // and lays out the icon row of a bundle tile.
    engine::Routine ResetPrice();

protected:
    bool wantsUpdate() const override { return false; }
};

// An ISO currency code's culture, as the platform lists them.
using CultureInfo = appstore::Culture;

class StoreManagerU : public engine::Behaviour {
public:
    static StoreManagerU* Instance;

    engine::Handle<engine::GameObject> ShopPopup;
    engine::Handle<engine::GameObject> purchaseSuccessPopup;
    // Shop page: tile templates and containers (smallStoreContainer is a child of bigStoreContainer).
    engine::Handle<engine::GameObject> storeSmallItem, storeBigItem;
    engine::Handle<engine::GameObject> bigStoreContainer, smallStoreContainer;
    // Shop popup: the same; bigStoreContainerPopup carries a content-size fitter.
    engine::Handle<engine::GameObject> storeSmallItemPopup, storeBigItemPopup;
    engine::Handle<engine::GameObject> bigStoreContainerPopup, smallStoreContainerPopup;
    // Bundle look by bundle index.
    std::vector<std::string> bundleNames;
    std::vector<engine::SpritePtr> bundleSprites;
    std::vector<engine::Vector2> bundleSize, bundlePosition, bundleSizePopup, bundlePositionPopup;
    engine::SpritePtr saleTag, mostPopularTag, bestPriseTag, BlueBgStore;

    StoreSystem::StoreResponse storeResponse;
    bool isInitializedSuccess = false;         // the app store's product list is ready
    engine::Handle<engine::GameObject> currentLimitedObj;  // the offer tile asked last
    int giveCoinAfterPurchase = 0;             // coins of the grant being shown
    bool isMakeEligibleToPurchaseLimitedOffer = false;

    // "UnlimitedLifeData": start of an unlimited-lives period, "=", its length in whole hours.
    static std::string UnlimitedLifeString();
    static void UnlimitedLifeString(const std::string& value);
    // True while the stored unlimited-life hours have not all passed.
    static bool UnlimitedLifeRunning();

    int unlimitedHours = 0;            // the hours of the stored value
    std::int64_t UnlimitedUsedTime = 0;  // seconds since its start

    // ---- catalogue, tiles and prices ----
    void OnSuccessfulResponse(const backend::FunctionReply& result);
    void OnFailedResponse(const backend::Error& error);
    void GetContainers();
    void CreateUI();
    std::string GetPrice(const std::string& productID);
    static const CultureInfo* GetCultureInfoFromISOCurrencyCode(const std::string& code);
    // "$" and the cents as a decimal in the invariant culture: 499 -> "$4.99", 500 -> "$5".
    static std::string CentPriceText(int cents);
    void CloseShopPopup();
    void OnDiscountProductsFetched();
    void OnProductsFetched();

    // ---- purchases and grants ----
    // A tile's button: buys the product through the app store, then grants it.
    void RequestProduct(const std::string& productId);
    void awardDynamicProduct(const std::string& product);
    void awardLimitedTimeOfferProduct(const std::string& product);
    void DisableBundle1();
    void PurchaseSuccessContinueButtonClick();
    // Fixed grants: each buys its product and calls its own server function.
    void award150Coins();
    void award1550Coins();
    void award2500Coins();
    void award4800Coins();
    void award5300Coins();
    void award11000Coins();
    void awardBundle();
    void awardBundle2();
    void awardBundle3();
    void awardBundle4();
    void awardBundle5();
    void awardBundle6();
    // Offers granted on the device alone.
    void awardtimelimitedoffer1();
    void awardtimelimitedoffer2();
    void awardtimelimitedoffer3();
    // Receipts the app store still holds are granted again; called each time a
    // catalogue (the shop's, the offers', the seasons') comes in.
    void GrantUnfinishedPurchases();
    struct FixedGrant;  // a fixed grant's server function, product and device amounts

    void CheckForUnlimitedLife();
    void AddUnlimitedHours(int hours);
    void OpenShopPopup();
    void getIAPItems();
    void CheckIfBonusLifeExpired();
    void ExpireBonusLife();
    void getVipTime();
    void RegisterUserLoginTimeStamp();
    void awardVip(const std::string& id);
    void UnlimitedTimeDecrease();

    struct Neighbours {
        std::function<void()> StopModeMusic;                         // SoundManager.bGAndModeBgSoundAS stop
        std::function<void()> PlayModeMusic;                         // SoundManager.bGAndModeBgSoundAS play
        std::function<void(bool)> SetIsOpenShop;                     // UiManager.IsOpenShop
        std::function<bool()> IsGamePLayArea;                        // UiManager.IsGamePLayArea
        std::function<void()> ClearGamePLayArea;                     // UiManager.IsGamePLayArea = false
        std::function<void()> LoadLimitedOfferItems;                 // the limited-offer items
        std::function<void(bool)> ShowLoadingScreen;                 // PlayPabUiController.loadingScreenForAllOther
        std::function<void(const std::string&)> ShowNotification;    // NotificationHandler.ShowNotification
        // VFXManager.PlayCoinParticle: counts `coin` into TotalCoin, stored with `alongWith`.
        std::function<void(int coin, const engine::Preferences::Writes& alongWith)> PlayCoinParticle;
        std::function<void()> OnManiScreenDataUpdate;                // MainScreenManager: the home counters
        std::function<void()> BackTolvlGetOnlyCoin;                  // UiManager.BackTolvlGetOnlyCoin
        std::function<const StoreSystem::StoreResponse*()> SeasonalCatalogue;  // SeasonalOfferScript.storeResponse
        std::function<void(engine::GameObject*)> DestroyLimitedOffer;  // LimitedOfferProductU.DestroyObjects
        std::function<void(const BonusLifeTimer&)> SetBonusLifeTimer;    // PlayFabManager.bonusLifeTimer
        std::function<void()> Bonus_Life_timer_init;                 // PlayFabManager.Bonus_Life_timer_init
        std::function<void(const VipTimer&)> SetVipTimer;            // PlayFabManager.vipTimer
        std::function<void(const CurrencyBalances&)> setCurrency;   // PlayFabManager.setCurrency
        std::function<void()> UpdateCurrency;                        // UiController.UpdateCurrency, after a grant's balances
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    bool wantsUpdate() const override { return false; }

    void Start() override;

private:
    void bonusLifeReply(const std::string& name, const backend::FunctionReply& reply);
    void onStoreItems(const backend::FunctionReply& reply);
    engine::Routine EnableFitterAfterSeconds();
    void fillCoinTile(engine::GameObject* tile, const StoreSystem::Store& entry);
    void fillBundleTile(engine::GameObject* tile, const StoreSystem::Store& entry, int index, bool popup);
    // Buys through the app store; `grant` then sends the receipt to the back-end.
    void purchase(const std::string& productId, const std::string& function,
                  std::function<void(const appstore::Receipt&)> grant);
    void sendVipGrant(const appstore::Receipt& receipt);
    void grantCallFailed(const std::string& transactionId, const backend::Error& error);
    // Sends an unfinished receipt by the grant it was bought with; false when
    // that grant cannot go yet (its catalogue is not in) or none sells it.
    bool sendAgain(const appstore::Receipt& receipt);
    void sendProductGrant(const std::string& function, const appstore::Receipt& receipt);
    void onProductGrant(const std::string& function, const appstore::Receipt& receipt,
                        const backend::FunctionReply& reply);
    // The catalogue a grant takes its contents from; nullptr when none of the
    // device's lists the product.
    const StoreSystem::StoreResponse* catalogueOf(const std::string& function, const std::string& productId) const;
    // Adds the product's lines to the device counters; a "Life" line owes its
    // token under `grant` and the line's place. Call inside a store transaction.
    void applyContents(const StoreSystem::StoreResponse& catalogue, const std::string& productId,
                       const std::string& grant);
    void fixedGrant(const FixedGrant& grant);
    void sendFixedGrant(const FixedGrant& grant, const appstore::Receipt& receipt);
    void onFixedGrant(const FixedGrant& grant, const appstore::Receipt& receipt, const backend::FunctionReply& reply);
    void deviceOffer(int coins, int hints, int timers, int hours);
    bool isOfferProduct(const std::string& productId) const;

    std::set<std::string> grantsInFlight_;  // transaction ids sent and not answered yet
};
