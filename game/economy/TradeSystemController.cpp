#include "game/economy/TradeSystemController.h"

#include <cstdlib>

#include "game/common/ServerFunction.h"
#include "game/economy/GrantJournal.h"
#include "game/play/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;

TradeSystemController* TradeSystemController::Instance = nullptr;

namespace {
template <class Fn, class... Args>
void call(const std::function<Fn>& fn, Args&&... args) {
    if (fn) fn(std::forward<Args>(args)...);
}

// Reads a reply's result into a record; a result that does not read keeps the
// stored record (logged) and the reply's other steps still run, since the
// server function itself succeeded.
template <class T>
void store(const backend::FunctionReply& reply, T& field) {
    if (auto value = ServerFunction::Parse<T>(reply, reply.functionName)) field = std::move(*value);
}

// Claims of received lives: opened before "consumeLife" goes, closed with the
// life added. Each is the session's player's and its message's.
GrantJournal& lifeClaims() {
    static GrantJournal journal("LifeClaims");
    return journal;
}
std::string claimId(int messageNumber) { return GrantJournal::player() + ":" + std::to_string(messageNumber); }
}  // namespace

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
        [self, name](const backend::Error& e) {
            auto* t = self.get();
            if (!t) return;
            // A claim that did not get through stays open and goes again later.
            if (name == "consumeLife" || name == "removeUserLifeMessage") t->claimInFlight_ = false;
            t->OnFailedResponse(e);
        });
}

void TradeSystemController::LoadVirtualCurrency() {
    balanceReasks_ = 0;
    askBalances();
}

void TradeSystemController::askBalances() { send("loadVirtualCurrency", std::nullopt); }

void TradeSystemController::clearData() {
    inventoryMessages = {};
    consumeItemResponse = {};
    awardResponse = {};
    currencyResponse = {};
    lifeResponse = {};
}

void TradeSystemController::CreateLifeRequest(const std::string& _groupID, const std::string& /*_playerID*/) {
    Log::info("createLifeRequest for group " + _groupID);
    CreateLifeRequestArgs args{_groupID, neighbours.MyGroupUsername ? neighbours.MyGroupUsername() : ""};
    send("createLifeRequest", engine::Json(args));
}

void TradeSystemController::GetLifeRequests(const std::string& _groupID) {
    send("getLifeRequests", engine::Json(GroupRequestsArgs{_groupID}));
}

void TradeSystemController::GetEnergyRequests(const std::string& _groupID) {
    send("getEnergyRequests", engine::Json(GroupRequestsArgs{_groupID}));
}

void TradeSystemController::GetUserLifeMessages() { send("getUserLifeMessages", std::nullopt); }

void TradeSystemController::ConsumeLife() {
    if (messageNumber < 1) {  // no row named a message: the server picks one, and nothing is added
        send("consumeLife", std::nullopt);
        return;
    }
    if (claimInFlight_) {
        Log::info("consumeLife: a claim is under way");
        return;
    }
    const std::string id = claimId(messageNumber);
    if (lifeClaims().closed(id)) {
        Log::info("consumeLife: message " + std::to_string(messageNumber) + " was claimed already");
        return;
    }
    if (!lifeClaims().find(id)) lifeClaims().open(id, {{"messageNumber", messageNumber}});
    claimInFlight_ = true;
    send("consumeLife", engine::Json(ConsumeLifeArgs{messageNumber}));
}

void TradeSystemController::ResumeLifeClaims() {
    if (claimInFlight_) return;
    for (const auto& claim : lifeClaims().openOfPlayer()) {
        const int number = claim.value("messageNumber", 0);
        if (number < 1) {
            lifeClaims().drop(claim.value("id", ""));
            continue;
        }
        Log::info("consumeLife: the claim of message " + std::to_string(number) + " goes again");
        messageNumber = number;
        ConsumeLife();
        return;  // one claim at a time; the next list reply takes the next
    }
}

// The claim of `messageNumber` ends without a life: the server does not hold it.
void TradeSystemController::releaseClaim(const std::string& function, const backend::FunctionReply& reply) {
    claimInFlight_ = false;
    const std::string id = claimId(messageNumber);
    if (!lifeClaims().find(id)) return;
    Log::warning(function + " refused the claim of message " + std::to_string(messageNumber) + ": " +
                 reply.errorMessage + "; no life is added");
    lifeClaims().drop(id);
}

void TradeSystemController::DeleteUserEnergyMessage(int _messageNumber) {
    send("removeUserLifeMessage", engine::Json(RemoveUserLifeMessageArgs{_messageNumber}));
}

void TradeSystemController::AwardLifeContainer(const std::string& awardToPlayerID, const std::string& username,
                                               const std::string& groupID) {
    send("awardLife", engine::Json(AwardLifeArgs{awardToPlayerID, username, groupID}));
}

void TradeSystemController::OnSuccessfulResponse(const backend::FunctionReply& result) {
    const std::string& name = result.functionName;
    // The legacy call carries no custom data of the caller's.
    Log::info("Successfully executed " + name + " " + ServerFunction::ResultText(result) + " data here");
    if (name == "loadVirtualCurrency") {
        onBalances(result);
    } else if (name == "awardLife") {
        // A gift that failed inside the server helped nobody: only a result counts.
        if (!result.hasResult()) return;
        call(neighbours.AddPlayerHelp);
        onAward(result);
    } else if (name == "awardEnergy") {
        Log::info("awardEnergy " + ServerFunction::ResultText(result));
        if (!result.hasResult()) return;
        onAward(result);
    } else if (name == "consumeLife" || name == "consumeEnergy") {
        // Without a result nothing was taken: the received life stays in the list.
        if (!result.hasResult()) {
            if (name == "consumeLife") releaseClaim(name, result);
            return;
        }
        store(result, consumeItemResponse);
        DeleteUserEnergyMessage(messageNumber);
    } else if (name == "getUserLifeMessages") {
        if (!result.hasResult()) return;
        store(result, inventoryMessages);
        call(neighbours.UpdateEnergyMessages);
        ResumeLifeClaims();
    } else if (name == "removeUserLifeMessage") {
        if (!result.hasResult()) {
            releaseClaim(name, result);
            return;
        }
        claimInFlight_ = false;
        store(result, inventoryMessages);
        // The life comes with the claim's end, in one store transaction; a
        // repeated answer of an ended claim adds nothing.
        const std::string id = claimId(messageNumber);
        if (lifeClaims().find(id)) {
            engine::PlayerPrefs::Transaction step;
            GameManager::TotalLife(GameManager::TotalLife() + 1);
            lifeClaims().close(id);
        }
        LoadVirtualCurrency();
        GetUserLifeMessages();
        call(neighbours.ShowClaimedLife);
        call(neighbours.OnManiScreenDataUpdate);
        call(neighbours.EnergyFalseMethod);
    } else if (name == "createLifeRequest") {
        if (!result.hasResult()) return;
        call(neighbours.sendEnergyRequest);
        call(neighbours.Start4HoursWait);
    } else if (name == "getLifeRequests") {
        if (!result.hasResult()) return;
        store(result, lifeResponse);
        call(neighbours.showAllRequestsOnPanelOpen);
    }
}

void TradeSystemController::onAward(const backend::FunctionReply& result) {
    store(result, awardResponse);
    LoadVirtualCurrency();
    call(neighbours.sendEnergyRequest);
}

void TradeSystemController::onBalances(const backend::FunctionReply& result) {
    if (!result.hasResult()) {
        if (balanceReasks_ >= kBalanceReasksInARow) {
            Log::error("loadVirtualCurrency: no balances after " + std::to_string(balanceReasks_) +
                       " asks in a row; the last balances stay");
            return;
        }
        ++balanceReasks_;
        askBalances();
        return;
    }
    balanceReasks_ = 0;
    // All or nothing: a reply that does not read leaves the stored balances
    // and the session's mirrors as they were.
    auto balances = ServerFunction::Parse<CurrencyResponse>(result, "loadVirtualCurrency");
    if (!balances) return;
    if (!balances->response) {
        Log::warning("loadVirtualCurrency: the reply holds no balances");
        return;
    }
    std::string bad;
    auto values = ReadBalances(*balances->response, &bad);
    if (!values) {
        Log::warning("loadVirtualCurrency: the balance of " + bad + " is not a whole number; the last balances stay");
        return;
    }
    currencyResponse = std::move(*balances);
    call(neighbours.setCurrency, *currencyResponse.response);
    if ((*values)[4] >= 5) call(neighbours.SetFreeSpinAvailable);  // "SW"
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
