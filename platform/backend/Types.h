#pragma once
// Request and result records of the back-end client, one pair per API.
// Every record has a JSON form (toJson / fromJson below) used on the wire; the
// result readers are tolerant: a missing field keeps its default.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Json.h"

namespace backend {

using engine::Json;

// ---- logins ---------------------------------------------------------------

struct LoginWithAndroidDeviceIdRequest {
    std::string androidDeviceId;
    std::string androidDevice;  // device model name
    std::string os;             // operating system name
    bool createAccount = false;
    std::string titleId;        // empty: the client's title id
};

struct LoginWithCustomIdRequest {
    std::string customId;
    bool createAccount = false;
    std::string titleId;
};

struct LoginWithUsernameRequest {
    std::string username;
    std::string password;
    std::string titleId;
};

struct LoginWithSocialTokenRequest {
    std::string accessToken;
    bool createAccount = false;
    std::string titleId;
};

struct LoginResult {
    std::string playerId;        // the master account id
    std::string sessionTicket;
    bool newlyCreated = false;
    std::string titlePlayerId;   // the title player account (entity) id
    std::string entityType = "title_player_account";
};

struct RegisterUserRequest {
    std::string username;
    std::string password;
    std::string email;
    bool requireBothUsernameAndEmail = false;
    std::string displayName;     // empty: none
    std::string titleId;
};

struct RegisterUserResult {
    std::string playerId;
    std::string sessionTicket;
    std::string username;
    std::string titlePlayerId;
};

struct LinkSocialAccountRequest {
    std::string accessToken;
    bool forceLink = false;
};

struct UnlinkSocialAccountRequest {};

struct UnlinkAndroidDeviceIdRequest {
    std::string androidDeviceId;
};

struct EmptyResult {};

// ---- account ----------------------------------------------------------------

struct GetAccountInfoRequest {
    std::string playerId;  // empty: the signed-in player
};

struct AccountInfo {
    std::string playerId;
    std::string titlePlayerId;
    std::string username;                   // only for the own account
    std::optional<std::string> displayName;
    std::optional<std::string> avatarUrl;
    engine::DateTime created;
};

struct UpdateDisplayNameRequest {
    std::string displayName;
};

struct UpdateDisplayNameResult {
    std::string displayName;
};

struct UpdateAvatarUrlRequest {
    std::string imageUrl;
};

// ---- player and title data ---------------------------------------------------

enum class Permission { Private, Public };

struct GetUserDataRequest {
    std::string playerId;            // empty: the signed-in player; another player: public keys only
    std::vector<std::string> keys;   // empty: all keys
};

struct UserDataRecord {
    std::string value;
    Permission permission = Permission::Private;
    engine::DateTime lastUpdated;
};

struct GetUserDataResult {
    std::map<std::string, UserDataRecord> data;
};

struct UpdateUserDataRequest {
    std::map<std::string, std::string> data;
    std::vector<std::string> keysToRemove;
    std::optional<Permission> permission;  // not given: Private
};

struct GetTitleDataRequest {
    std::vector<std::string> keys;   // empty: all keys
};

struct GetTitleDataResult {
    std::map<std::string, std::string> data;
};

// ---- catalog, inventory, time -------------------------------------------------

struct GetCatalogItemsRequest {
    std::string catalogVersion;      // empty: the primary catalog
};

struct CatalogItem {
    std::string itemId;
    std::string itemClass;
    std::string catalogVersion;
    std::string displayName;
    std::string description;
    std::map<std::string, int> virtualCurrencyPrices;
    std::string customData;
    std::vector<std::string> tags;
    int consumableUsageCount = 0;
};

struct GetCatalogItemsResult {
    std::vector<CatalogItem> catalog;
};

struct GetUserInventoryRequest {};

struct ItemInstance {
    std::string itemInstanceId;
    std::string itemId;
    std::string itemClass;
    std::string catalogVersion;
    std::string displayName;
    std::optional<int> remainingUses;
    std::map<std::string, std::string> customData;
    engine::DateTime purchaseDate;
};

struct VirtualCurrencyRechargeTime {
    int secondsToRecharge = 0;
    engine::DateTime rechargeTime;
    int rechargeMax = 0;
};

struct GetUserInventoryResult {
    std::vector<ItemInstance> inventory;
    std::map<std::string, int> virtualCurrency;
    std::map<std::string, VirtualCurrencyRechargeTime> virtualCurrencyRechargeTimes;
};

struct GetTimeRequest {};

struct GetTimeResult {
    engine::DateTime time;  // UTC
};

// ---- leaderboards and statistics --------------------------------------------------

struct ProfileConstraints {
    bool showDisplayName = false;
    bool showAvatarUrl = false;
    bool showStatistics = false;
    bool showLinkedAccounts = false;
};

struct GetLeaderboardAroundPlayerRequest {
    std::string statisticName;
    int maxResultsCount = 10;        // 1 to 100
    std::optional<ProfileConstraints> profileConstraints;
};

struct StatisticValue {
    std::string statisticName;
    int value = 0;
};

struct LinkedAccount {
    std::string platform;            // "AndroidDevice", "Custom", "Username", "Social"
    std::string platformUserId;
};

struct PlayerProfile {
    std::string playerId;
    std::string displayName;
    std::string avatarUrl;
    std::vector<StatisticValue> statistics;
    std::vector<LinkedAccount> linkedAccounts;
};

struct PlayerLeaderboardEntry {
    std::string playerId;
    std::string displayName;
    int position = 0;                // zero-based
    int statValue = 0;
    std::optional<PlayerProfile> profile;
};

struct GetLeaderboardAroundPlayerResult {
    std::vector<PlayerLeaderboardEntry> leaderboard;
};

struct UpdatePlayerStatisticsRequest {
    std::vector<StatisticValue> statistics;
};

struct GetChatTokenRequest {
    std::string appId;
};

struct GetChatTokenResult {
    std::string token;
};

// ---- server functions ----------------------------------------------------------

struct ExecuteLegacyFunctionRequest {
    std::string functionName;
    std::optional<Json> functionParameter;   // one JSON object, keys in field order
    bool generatePlayStreamEvent = false;
    std::optional<int> specificRevision;     // pinned script revision
};

struct ExecuteEntityFunctionRequest {
    std::string functionName;
    std::optional<Json> functionParameter;
    bool generatePlayStreamEvent = false;
};

struct FunctionReply {
    std::string functionName;
    // JSON, or a JSON string holding a plain text; absent when the function failed inside.
    std::optional<Json> functionResult;
    std::string errorMessage;                // why it failed inside, when it did
    bool hasResult() const { return functionResult.has_value(); }
    // The result as text: a plain text as is, JSON as compact JSON; nullopt without a result.
    std::optional<std::string> resultText() const;
};

// ---- JSON forms ------------------------------------------------------------------

#define BACKEND_JSON_PAIR(T) \
    Json toJson(const T& v); \
    void fromJson(const Json& j, T& v);

BACKEND_JSON_PAIR(LoginWithAndroidDeviceIdRequest)
BACKEND_JSON_PAIR(LoginWithCustomIdRequest)
BACKEND_JSON_PAIR(LoginWithUsernameRequest)
BACKEND_JSON_PAIR(LoginWithSocialTokenRequest)
BACKEND_JSON_PAIR(LoginResult)
BACKEND_JSON_PAIR(RegisterUserRequest)
BACKEND_JSON_PAIR(RegisterUserResult)
BACKEND_JSON_PAIR(LinkSocialAccountRequest)
BACKEND_JSON_PAIR(UnlinkSocialAccountRequest)
BACKEND_JSON_PAIR(UnlinkAndroidDeviceIdRequest)
BACKEND_JSON_PAIR(EmptyResult)
BACKEND_JSON_PAIR(GetAccountInfoRequest)
BACKEND_JSON_PAIR(AccountInfo)
BACKEND_JSON_PAIR(UpdateDisplayNameRequest)
BACKEND_JSON_PAIR(UpdateDisplayNameResult)
BACKEND_JSON_PAIR(UpdateAvatarUrlRequest)
BACKEND_JSON_PAIR(GetUserDataRequest)
BACKEND_JSON_PAIR(GetUserDataResult)
BACKEND_JSON_PAIR(UpdateUserDataRequest)
BACKEND_JSON_PAIR(GetTitleDataRequest)
BACKEND_JSON_PAIR(GetTitleDataResult)
BACKEND_JSON_PAIR(GetCatalogItemsRequest)
BACKEND_JSON_PAIR(GetCatalogItemsResult)
BACKEND_JSON_PAIR(GetUserInventoryRequest)
BACKEND_JSON_PAIR(GetUserInventoryResult)
BACKEND_JSON_PAIR(GetTimeRequest)
BACKEND_JSON_PAIR(GetTimeResult)
BACKEND_JSON_PAIR(GetLeaderboardAroundPlayerRequest)
BACKEND_JSON_PAIR(GetLeaderboardAroundPlayerResult)
BACKEND_JSON_PAIR(UpdatePlayerStatisticsRequest)
BACKEND_JSON_PAIR(GetChatTokenRequest)
BACKEND_JSON_PAIR(GetChatTokenResult)
BACKEND_JSON_PAIR(ExecuteLegacyFunctionRequest)
BACKEND_JSON_PAIR(ExecuteEntityFunctionRequest)
BACKEND_JSON_PAIR(FunctionReply)
BACKEND_JSON_PAIR(UserDataRecord)
BACKEND_JSON_PAIR(CatalogItem)
BACKEND_JSON_PAIR(ItemInstance)
BACKEND_JSON_PAIR(VirtualCurrencyRechargeTime)
BACKEND_JSON_PAIR(ProfileConstraints)
BACKEND_JSON_PAIR(StatisticValue)
BACKEND_JSON_PAIR(LinkedAccount)
BACKEND_JSON_PAIR(PlayerProfile)
BACKEND_JSON_PAIR(PlayerLeaderboardEntry)

#undef BACKEND_JSON_PAIR

}  // namespace backend
