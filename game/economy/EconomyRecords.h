#pragma once
// Records of the economy's back-end replies and server-function arguments.
// Replies are read tolerantly: a missing key leaves the field empty.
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

// The back-end balances by currency code, each a decimal text.
struct CurrencyBalances {
    std::string CO, LF, EN, HT, SW, TM, B1, B2, B3, DT;
};
ENGINE_JSON_RECORD(CurrencyBalances, CO, LF, EN, HT, SW, TM, B1, B2, B3, DT)

// The balances reply of "loadVirtualCurrency" (and of the grants that answer with balances).
struct CurrencyResponse {
    std::optional<CurrencyBalances> response;
};
template <class J>
inline void to_json(J& j, const CurrencyResponse& v) {
    j = J::object();
    j["response"] = v.response ? J(*v.response) : J(nullptr);
}
template <class J>
inline void from_json(const J& j, CurrencyResponse& v) {
    if (!j.is_object()) return;
    auto it = j.find("response");
    if (it == j.end() || !it->is_object()) return;
    CurrencyBalances b;
    from_json(*it, b);
    v.response = b;
}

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

struct Gift {
    std::string Message;
    std::string InstanceId;
};
ENGINE_JSON_RECORD(Gift, Message, InstanceId)

struct GiftsResponse {
    std::vector<Gift> Gifts;
};
ENGINE_JSON_RECORD(GiftsResponse, Gifts)

struct Node {
    std::string ResultItemType;
    std::string ResultItem;
    int Weight = 0;
};
ENGINE_JSON_RECORD(Node, ResultItemType, ResultItem, Weight)

struct SpinWheel {
    std::string CatalogVersion;
    std::string TableId;
    std::vector<Node> Nodes;
};
ENGINE_JSON_RECORD(SpinWheel, CatalogVersion, TableId, Nodes)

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
