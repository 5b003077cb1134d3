#pragma once
// The store manager: the unlimited-lives period, the shop popup and the
// store's back-end requests (shop items, bonus-life and VIP periods, the login
// time stamp). Its grant replies hand the balances to the session. The first
// instance wins.
#include <cstdint>
#include <functional>
#include <string>

#include "game/economy/EconomyRecords.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"

class StoreManagerU : public engine::Behaviour {
public:
    static StoreManagerU* Instance;

    engine::Handle<engine::GameObject> ShopPopup;
    engine::Handle<engine::GameObject> bigStoreContainer;  // carries a vertical layout fitter

    // "UnlimitedLifeData": start of an unlimited-lives period, "=", its length in whole hours.
    static std::string UnlimitedLifeString();
    static void UnlimitedLifeString(const std::string& value);
    // True while the stored unlimited-life hours have not all passed.
    static bool UnlimitedLifeRunning();

    int unlimitedHours = 0;            // the hours of the stored value
    std::int64_t UnlimitedUsedTime = 0;  // seconds since its start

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
        std::function<void(bool)> SetIsOpenShop;                     // UiManager.IsOpenShop
        std::function<void()> LoadLimitedOfferItems;                 // the limited-offer items
        std::function<void(const backend::FunctionReply&)> OnStoreItems;  // builds the shop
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

private:
    void bonusLifeReply(const std::string& name, const backend::FunctionReply& reply);
};
