#pragma once
// The client of the back-end balances and of the team-life requests: it asks
// for the balances, keeps the last balances and team-life replies and
// dispatches every reply of its server functions by the function's name. The
// newest instance wins.
#include <functional>
#include <optional>
#include <string>

#include "game/economy/EconomyRecords.h"
#include "platform/backend/Error.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"

class TradeSystemController : public engine::Behaviour {
public:
    static TradeSystemController* Instance;

    // A balances reply without a result asks again at once, at most this many
    // times in a row; a reply with a result or a call from outside starts the
    // count again.
    static constexpr int kBalanceReasksInARow = 3;

    InventoryMessages inventoryMessages;
    ClanSystem::ConsumeItem::CloudResponse::ResponseContent consumeItemResponse;
    ClanSystem::AwardLife::CloudResponse::ResponseContent awardResponse;
    ClanSystem::VirtualCurrency::CloudResponse::ResponseContent currencyResponse;
    LifeRequest lifeResponse;
    int messageNumber = 0;

    void LoadVirtualCurrency();
    void clearData();
    void CreateLifeRequest(const std::string& _groupID, const std::string& _playerID);
    void GetLifeRequests(const std::string& _groupID);
    void GetEnergyRequests(const std::string& _groupID);
    void GetUserLifeMessages();
    // Claims the received life `messageNumber` names (set by the claim
    // button). The claim is kept in the store until its life is added, and
    // one cut anywhere goes again at the next list of received lives.
    void ConsumeLife();
    // Sends again the session's player's claim that a kill or a failed call left open.
    void ResumeLifeClaims();
    bool claimInFlight() const { return claimInFlight_; }
    void DeleteUserEnergyMessage(int _messageNumber);
    void AwardLifeContainer(const std::string& awardToPlayerID, const std::string& username,
                            const std::string& groupID);

    void OnSuccessfulResponse(const backend::FunctionReply& result);
    void OnFailedResponse(const backend::Error& error);

    // The "SW" balance (spins left today) as an integer; nullopt (logged) when
    // no balances reply has arrived or the text is not a number.
    std::optional<int> SpinsLeft() const;

    struct Neighbours {
        std::function<void(const CurrencyBalances&)> setCurrency;  // PlayFabManager.setCurrency
        std::function<void()> SetFreeSpinAvailable;                // SpinManagerU.isFreeSpinAvailable = true
        std::function<std::string()> MyGroupUsername;              // the player's team user name
        std::function<void()> AddPlayerHelp;                       // ClanSystemController.AddPlayerHelp
        std::function<void()> sendEnergyRequest;                   // ChatManager.sendEnergyRequest
        std::function<void()> UpdateEnergyMessages;                // the received-lives list
        std::function<void()> showAllRequestsOnPanelOpen;          // the team requests panel
        // The claim is through: its loader (energyComanLoaderObj) hides and the
        // life effect (EnergyParticleObj) shows.
        std::function<void()> ShowClaimedLife;
        std::function<void()> OnManiScreenDataUpdate;              // MainScreenManager: the home counters
        std::function<void()> EnergyFalseMethod;                   // the claim has ended
        std::function<void()> Start4HoursWait;                     // AskLifeHouresCheck.is4HoursTimerStart = true
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void send(const std::string& name, std::optional<engine::Json> args);
    void askBalances();
    void onBalances(const backend::FunctionReply& result);
    void onAward(const backend::FunctionReply& result);
    void releaseClaim(const std::string& function, const backend::FunctionReply& reply);

    int balanceReasks_ = 0;  // balances replies without a result in a row
    bool claimInFlight_ = false;  // a life claim's call is on its way
};
