#include "game/economy/TradeSystemController.h"

#include <cstdlib>

#include "game/common/ServerFunction.h"
#include "platform/engine/Log.h"

using engine::Log;

TradeSystemController* TradeSystemController::Instance = nullptr;

void TradeSystemController::Awake() { Instance = this; }

void TradeSystemController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void TradeSystemController::send(const std::string& name, std::optional<engine::Json> args) {
    engine::Handle<TradeSystemController> self(this);
    ServerFunction::Legacy(
        name, std::move(args),
        [self](const backend::FunctionReply& r) {
            if (auto* t = self.get()) t->OnSuccessfulResponse(r);
        },
        [self](const backend::Error& e) {
            if (auto* t = self.get()) t->OnFailedResponse(e);
        });
}

void TradeSystemController::LoadVirtualCurrency() { send("loadVirtualCurrency", std::nullopt); }

void TradeSystemController::clearData() {
    inventoryMessages = {};
    consumeItemResponse = engine::Json::object();
    awardResponse = engine::Json::object();
    currencyResponse = {};
    lifeResponse = {};
}

void TradeSystemController::CreateLifeRequest(const std::string& _groupID, const std::string& /*_playerID*/) {
    CreateLifeRequestArgs args{_groupID, neighbours.MyGroupUsername ? neighbours.MyGroupUsername() : ""};
    send("createLifeRequest", engine::Json(args));
}

void TradeSystemController::GetLifeRequests(const std::string& _groupID) {
    send("getLifeRequests", engine::Json(GroupRequestsArgs{_groupID}));
}

void TradeSystemController::GetUserLifeMessages() { send("getUserLifeMessages", std::nullopt); }

void TradeSystemController::ConsumeLife() { send("consumeLife", std::nullopt); }

void TradeSystemController::AwardLifeContainer(const std::string& awardToPlayerID, const std::string& username,
                                               const std::string& groupID) {
    send("awardLife", engine::Json(AwardLifeArgs{awardToPlayerID, username, groupID}));
}

void TradeSystemController::OnSuccessfulResponse(const backend::FunctionReply& result) {
    const std::string& name = result.functionName;
    Log::info("Successfully executed " + name + " " + ServerFunction::ResultText(result));
    if (name == "loadVirtualCurrency") {
        if (auto balances = ServerFunction::Parse<CurrencyResponse>(result, name)) {
            currencyResponse = *balances;
            if (currencyResponse.response && neighbours.setCurrency) neighbours.setCurrency(*currencyResponse.response);
        }
    } else if (name == "getUserLifeMessages") {
        if (auto messages = ServerFunction::Parse<InventoryMessages>(result, name)) {
            inventoryMessages = *messages;
            if (neighbours.UpdateEnergyMessages) neighbours.UpdateEnergyMessages();
        }
    } else if (name == "getLifeRequests") {
        if (auto requests = ServerFunction::Parse<LifeRequest>(result, name)) {
            lifeResponse = *requests;
            if (neighbours.showAllRequestsOnPanelOpen) neighbours.showAllRequestsOnPanelOpen();
        }
    } else if (name == "consumeLife") {
        if (auto text = result.resultText())
            if (auto j = engine::parseJson(*text)) consumeItemResponse = *j;
        send("removeUserLifeMessage", engine::Json(RemoveUserLifeMessageArgs{messageNumber}));
    } else if (name == "awardLife") {
        if (auto text = result.resultText())
            if (auto j = engine::parseJson(*text)) awardResponse = *j;
    }
}

void TradeSystemController::OnFailedResponse(const backend::Error& error) {
    Log::error("TradeSystemController request failed: " + std::to_string(error.code));
}

std::optional<int> TradeSystemController::SpinsLeft() const {
    if (!currencyResponse.response) {
        Log::error("spins left: no balances have arrived");
        return std::nullopt;
    }
    const std::string& text = currencyResponse.response->SW;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') {
        Log::error("spins left: \"" + text + "\" is not a number");
        return std::nullopt;
    }
    return static_cast<int>(v);
}
