#pragma once
// The client of the back-end balances and of the team-life requests: it asks
// for the balances, keeps the last balances and team-life replies and
// dispatches every reply of its server functions by the function's name. The
// newest instance wins.
#include <functional>
#include <string>

#include "game/economy/EconomyRecords.h"
#include "platform/backend/Error.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"

class TradeSystemController : public engine::Behaviour {
public:
    static TradeSystemController* Instance;

    InventoryMessages inventoryMessages;
    engine::Json consumeItemResponse = engine::Json::object();
    engine::Json awardResponse = engine::Json::object();
    CurrencyResponse currencyResponse;
    LifeRequest lifeResponse;
    int messageNumber = 0;

    void LoadVirtualCurrency();
    void clearData();
    void CreateLifeRequest(const std::string& _groupID, const std::string& _playerID);
    void GetLifeRequests(const std::string& _groupID);
    void GetUserLifeMessages();
    void ConsumeLife();
    void AwardLifeContainer(const std::string& awardToPlayerID, const std::string& username,
                            const std::string& groupID);

    void OnSuccessfulResponse(const backend::FunctionReply& result);
    void OnFailedResponse(const backend::Error& error);

    // The "SW" balance (spins left today) as an integer; nullopt (logged) when
    // no balances reply has arrived or the text is not a number.
    std::optional<int> SpinsLeft() const;

    struct Neighbours {
        std::function<void(const CurrencyBalances&)> setCurrency;  // PlayFabManager.setCurrency
        std::function<std::string()> MyGroupUsername;              // the player's team user name
        std::function<void()> UpdateEnergyMessages;                // the received-lives list
        std::function<void()> showAllRequestsOnPanelOpen;          // the team requests panel
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void send(const std::string& name, std::optional<engine::Json> args);
};
