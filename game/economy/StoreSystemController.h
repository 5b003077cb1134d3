#pragma once
// The fixed-product store controller: it loads the same catalogue as the
// store, grants a fixed set of products through one server function each
// (bought through the app store, the receipt sent along) and wraps the
// server functions of the infinite-life tokens and the VIP period. A grant
// changes only the back-end balance mirrors. Nothing in the game calls it.
// The newest instance wins.
#include <functional>
#include <string>

#include "game/economy/EconomyRecords.h"
#include "game/economy/StoreSystem.h"
#include "platform/appstore/AppStore.h"
#include "platform/backend/Error.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"

class StoreSystemController : public engine::Behaviour {
public:
    static StoreSystemController* Instance;
    // What its purchases' receipts keep as their grant.
    static constexpr const char* kReceiptPayload = "StoreSystemController";

    StoreSystem::StoreResponse storeResponse;
    engine::Handle<engine::GameObject> claimbutton;  // the VIP claim button

    void getIAPItems();
    void GetContainers();
    void deductLife();
    void ExpireBonusLife();
    void CheckIfBonusLifeExpired();
    void RegisterUserLoginTimeStamp();
    void ConsumeB1();
    void ConsumeB2();
    void ConsumeB3();
    void awardVip(const std::string& id);
    void consumeVip();
    void getVipTime();

    void award150Coins();
    void award500Coins();
    void award1000Coins();
    void award2000Coins();
    void award4000Coins();
    void award8000Coins();
    void awardBundle();
    void awardBundle2();
    void awardBundle3();
    void awardDynamicBundle1();
    void awardDynamicBundle2();
    void awardDynamicBundle3();

    // Grants a product by calling the method its id names; an id outside the table grants nothing.
    void GrantProduct(const std::string& productId);
    bool Sells(const std::string& productId) const;
    // Sends a receipt the app store still holds to its product's server function.
    void GrantReceipt(const appstore::Receipt& receipt);

    void OnSuccessfulResponse(const backend::FunctionReply& result);
    void OnFailedResponse(const backend::Error& error);

    struct Neighbours {
        std::function<void(const BonusLifeTimer&)> SetBonusLifeTimer;  // PlayFabManager.bonusLifeTimer
        std::function<void()> Bonus_Life_timer_init;                   // PlayFabManager.Bonus_Life_timer_init
        std::function<void(const VipTimer&)> SetVipTimer;              // PlayFabManager.vipTimer
        std::function<void(const CurrencyBalances&)> setCurrency;     // PlayFabManager.setCurrency
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void call(const std::string& function, std::function<void(const backend::FunctionReply&)> onReply);
    void buy(const std::string& productId);
    void onBalances(const std::string& function, const appstore::Receipt& receipt, const backend::FunctionReply& reply);
    void onToken(const backend::FunctionReply& reply);
    void onVipRecord(const backend::FunctionReply& reply);
    void onVipUse(const backend::FunctionReply& reply);
};
