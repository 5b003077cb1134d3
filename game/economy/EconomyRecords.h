#pragma once
// Records of the economy's back-end replies and server-function arguments.
// Replies are read tolerantly: a missing key leaves the field empty.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Json.h"

// The reply of "CheckIfExpired" and "ExpireBonusLife".
struct BonusLifeTimer {
    std::string startTime;
    std::string endTime;
    bool useBonusLife = false;  // an infinite-life period runs
};
ENGINE_JSON_RECORD(BonusLifeTimer, startTime, endTime, useBonusLife)

struct VipTimer {
    std::string startTime;
    std::string endTime;
    bool canUseVip = false;
};
ENGINE_JSON_RECORD(VipTimer, startTime, endTime, canUseVip)

// A reply record whose one field `response` stays absent until a reply
// carries an object under that key.
template <class R>
struct ResponseOf {
    std::optional<R> response;
};
template <class J, class R>
inline void to_json(J& j, const ResponseOf<R>& v) {
    j = J::object();
    j["response"] = v.response ? J(*v.response) : J(nullptr);
}
template <class J, class R>
inline void from_json(const J& j, ResponseOf<R>& v) {
    if (!j.is_object()) return;
    auto it = j.find("response");
    if (it == j.end() || !it->is_object()) return;
    R r{};
    from_json(*it, r);
    v.response = std::move(r);
}

namespace ClanSystem {

namespace VirtualCurrency::CloudResponse {
// The back-end balances by currency code, each a decimal text.
struct Response {
    std::string CO, LF, EN, HT, SW, TM, B1, B2, B3, DT;
};
ENGINE_JSON_RECORD(Response, CO, LF, EN, HT, SW, TM, B1, B2, B3, DT)

// The balances reply of "loadVirtualCurrency" (and of the grants that answer with balances).
using ResponseContent = ResponseOf<Response>;
}  // namespace VirtualCurrency::CloudResponse

namespace AwardLife::CloudResponse {
// The reply of "awardLife" and "awardEnergy".
struct Response {
    std::string VirtualCurrency;  // the code that changed
    int BalanceChange = 0;
    int Balance = 0;
};
ENGINE_JSON_RECORD(Response, VirtualCurrency, BalanceChange, Balance)
using ResponseContent = ResponseOf<Response>;
}  // namespace AwardLife::CloudResponse

namespace ConsumeItem::CloudResponse {
// The reply of "consumeLife" and "consumeEnergy".
struct Response {
    std::string VirtualCurrency;
    int Balance = 0;
};
ENGINE_JSON_RECORD(Response, VirtualCurrency, Balance)
using ResponseContent = ResponseOf<Response>;
}  // namespace ConsumeItem::CloudResponse

}  // namespace ClanSystem

// Short names for the balances records, used across the game.
using CurrencyBalances = ClanSystem::VirtualCurrency::CloudResponse::Response;
using CurrencyResponse = ClanSystem::VirtualCurrency::CloudResponse::ResponseContent;

// The ten balances as whole numbers, in the order of the record (CO LF EN HT
// SW TM B1 B2 B3 DT); nullopt (the first bad code in *badCode) when a code is
// missing or not a decimal integer.
std::optional<std::array<int, 10>> ReadBalances(const CurrencyBalances& balances, std::string* badCode = nullptr);

struct InventoryMessageItem {
    std::string senderName;
    std::string message;
    int messageNumber = 0;
};
ENGINE_JSON_RECORD(InventoryMessageItem, senderName, message, messageNumber)

struct InventoryMessages {
    std::vector<InventoryMessageItem> messages;
};
ENGINE_JSON_RECORD(InventoryMessages, messages)

struct LifeRequestItem {
    std::string name;
    std::string playfabID;
    int lifeReceived = 0;
    std::vector<std::string> unallowedMembers;
};
ENGINE_JSON_RECORD(LifeRequestItem, name, playfabID, lifeReceived, unallowedMembers)

struct LifeRequest {
    std::vector<LifeRequestItem> lifeRequests;
};
ENGINE_JSON_RECORD(LifeRequest, lifeRequests)

// One content line of an inbox gift.
struct Item {
    std::string itemId;    // not read
    std::string itemName;  // "Coins", "Hint", "Timer", "Darts"
    int number = 0;
};
ENGINE_JSON_RECORD(Item, itemId, itemName, number)

// One gift of the inbox.
struct Gift {
    std::string Name;           // not read
    std::string InstanceId;     // the argument of "OpenCoinsGift"
    std::string Message;        // the title
    std::string RemainingTime;  // the gift's age in whole seconds, as text
    std::string Description;    // the message body
    std::vector<Item> items;
};
ENGINE_JSON_RECORD(Gift, Name, InstanceId, Message, RemainingTime, Description, items)

struct GiftsResponse {
    std::vector<Gift> Gifts;
};
ENGINE_JSON_RECORD(GiftsResponse, Gifts)

namespace CloudResponse::SpinWheel {
// One prize of a wheel table: "50_coins_SpinWheel" is 50 coins.
struct Node {
    std::string ResultItemType;  // not read
    std::string ResultItem;
    float Weight = 0;            // the server's drop weight; the device chooses nothing by it
};
ENGINE_JSON_RECORD(Node, ResultItemType, ResultItem, Weight)

// One prize table ("SpinWheel1", "SpinWheel2", "SpinWheel3"); no node list
// until its reply arrived.
struct SpinWheel {
    long long CatalogVersion = 0;  // not read
    std::string TableId;
    std::optional<std::vector<Node>> Nodes;
};
template <class J>
inline void to_json(J& j, const SpinWheel& v) {
    j = J::object();
    j["CatalogVersion"] = v.CatalogVersion;
    j["TableId"] = v.TableId;
    j["Nodes"] = v.Nodes ? J(*v.Nodes) : J(nullptr);
}
template <class J>
inline void from_json(const J& j, SpinWheel& v) {
    ::engine::detail::readField(j, "CatalogVersion", v.CatalogVersion);
    ::engine::detail::readField(j, "TableId", v.TableId);
    if (!j.is_object()) return;
    auto it = j.find("Nodes");
    if (it == j.end() || !it->is_array()) return;
    std::vector<Node> nodes;
    for (const auto& n : *it) {
        Node node;
        from_json(n, node);
        nodes.push_back(std::move(node));
    }
    v.Nodes = std::move(nodes);
}

// The spins' refill timer.
struct TimerClass {
    bool needsToRecharge = false;
    int secondsToRecharge = 0;  // counted down on the device
};
ENGINE_JSON_RECORD(TimerClass, needsToRecharge, secondsToRecharge)
}  // namespace CloudResponse::SpinWheel

// ---- argument records ----
struct CreateLifeRequestArgs {
    std::string groupID;
    std::string myGroupName;
};
ENGINE_JSON_RECORD(CreateLifeRequestArgs, groupID, myGroupName)

struct GroupRequestsArgs {
    std::string groupID;
};
ENGINE_JSON_RECORD(GroupRequestsArgs, groupID)

struct AwardLifeArgs {
    std::string ToPlayerID;
    std::string OtherPlayerUsername;
    std::string GroupID;
};
ENGINE_JSON_RECORD(AwardLifeArgs, ToPlayerID, OtherPlayerUsername, GroupID)

struct RemoveUserLifeMessageArgs {
    int messageNumber = 0;
};
ENGINE_JSON_RECORD(RemoveUserLifeMessageArgs, messageNumber)

// The claim of one received life names its message, so that a claim sent
// again is the same claim.
struct ConsumeLifeArgs {
    int messageNumber = 0;
};
ENGINE_JSON_RECORD(ConsumeLifeArgs, messageNumber)

// The amount of "deductCoins" and "deductDarts".
struct DeductAmountArgs {
    int amount = 0;
};
ENGINE_JSON_RECORD(DeductAmountArgs, amount)

struct SpinWheelNameArgs {
    std::string spinWheelName;
};
ENGINE_JSON_RECORD(SpinWheelNameArgs, spinWheelName)

struct OpenCoinsGiftArgs {
    std::string InstanceId;
};
ENGINE_JSON_RECORD(OpenCoinsGiftArgs, InstanceId)

struct MakePlayerEligibleForThisDiscountedProductArgs {
    int Level = 0;
};
ENGINE_JSON_RECORD(MakePlayerEligibleForThisDiscountedProductArgs, Level)
