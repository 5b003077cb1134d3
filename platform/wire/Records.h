#pragma once
// Request and result records of the back-end's APIs, one pair per API, as
// the client sends them and the server answers them. Every record has a JSON
// form (toJson / fromJson below) used on the wire; the readers are tolerant: a
// missing field or a value of the wrong type keeps its default.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/wire/Json.h"
#include "platform/wire/Time.h"

namespace wire {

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
    DateTime created;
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
const char* permissionName(Permission p);  // "Private" / "Public"
std::optional<Permission> parsePermission(const std::string& text);  // nullopt for any other text

struct GetUserDataRequest {
    std::string playerId;            // empty: the signed-in player; another player: public keys only
    std::vector<std::string> keys;   // empty: all keys
};

struct UserDataRecord {
    std::string value;
    Permission permission = Permission::Private;
    DateTime lastUpdated;
};

struct GetUserDataResult {
    std::map<std::string, UserDataRecord> data;
};

struct UpdateUserDataRequest {
    std::map<std::string, std::string> data;
    std::vector<std::string> keysToRemove;
    std::optional<Permission> permission;  // not given: Private
};

struct UpdateUserDataResult {
    // Keys whose value the server's rule stored other than it was sent (a
    // progress record held to the rounds the server knows): the device's copy
    // is still ahead of the stored one.
    std::vector<std::string> held;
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
    DateTime purchaseDate;
};

struct VirtualCurrencyRechargeTime {
    int secondsToRecharge = 0;
    DateTime rechargeTime;
    int rechargeMax = 0;
};

struct GetUserInventoryResult {
    std::vector<ItemInstance> inventory;
    std::map<std::string, int> virtualCurrency;
    std::map<std::string, VirtualCurrencyRechargeTime> virtualCurrencyRechargeTimes;
};

struct GetTimeRequest {};

struct GetTimeResult {
    DateTime time;  // UTC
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

#define WIRE_JSON_PAIR(T) \
    Json toJson(const T& v); \
    void fromJson(const Json& j, T& v);

WIRE_JSON_PAIR(LoginWithAndroidDeviceIdRequest)
WIRE_JSON_PAIR(LoginWithCustomIdRequest)
WIRE_JSON_PAIR(LoginWithUsernameRequest)
WIRE_JSON_PAIR(LoginWithSocialTokenRequest)
WIRE_JSON_PAIR(LoginResult)
WIRE_JSON_PAIR(RegisterUserRequest)
WIRE_JSON_PAIR(RegisterUserResult)
WIRE_JSON_PAIR(LinkSocialAccountRequest)
WIRE_JSON_PAIR(UnlinkSocialAccountRequest)
WIRE_JSON_PAIR(UnlinkAndroidDeviceIdRequest)
WIRE_JSON_PAIR(EmptyResult)
WIRE_JSON_PAIR(GetAccountInfoRequest)
WIRE_JSON_PAIR(AccountInfo)
WIRE_JSON_PAIR(UpdateDisplayNameRequest)
WIRE_JSON_PAIR(UpdateDisplayNameResult)
WIRE_JSON_PAIR(UpdateAvatarUrlRequest)
WIRE_JSON_PAIR(GetUserDataRequest)
WIRE_JSON_PAIR(GetUserDataResult)
WIRE_JSON_PAIR(UpdateUserDataRequest)
WIRE_JSON_PAIR(UpdateUserDataResult)
WIRE_JSON_PAIR(GetTitleDataRequest)
WIRE_JSON_PAIR(GetTitleDataResult)
WIRE_JSON_PAIR(GetCatalogItemsRequest)
WIRE_JSON_PAIR(GetCatalogItemsResult)
WIRE_JSON_PAIR(GetUserInventoryRequest)
WIRE_JSON_PAIR(GetUserInventoryResult)
WIRE_JSON_PAIR(GetTimeRequest)
WIRE_JSON_PAIR(GetTimeResult)
WIRE_JSON_PAIR(GetLeaderboardAroundPlayerRequest)
WIRE_JSON_PAIR(GetLeaderboardAroundPlayerResult)
WIRE_JSON_PAIR(UpdatePlayerStatisticsRequest)
WIRE_JSON_PAIR(GetChatTokenRequest)
WIRE_JSON_PAIR(GetChatTokenResult)
WIRE_JSON_PAIR(ExecuteLegacyFunctionRequest)
WIRE_JSON_PAIR(ExecuteEntityFunctionRequest)
WIRE_JSON_PAIR(FunctionReply)
WIRE_JSON_PAIR(UserDataRecord)
WIRE_JSON_PAIR(CatalogItem)
WIRE_JSON_PAIR(ItemInstance)
WIRE_JSON_PAIR(VirtualCurrencyRechargeTime)
WIRE_JSON_PAIR(ProfileConstraints)
WIRE_JSON_PAIR(StatisticValue)
WIRE_JSON_PAIR(LinkedAccount)
WIRE_JSON_PAIR(PlayerProfile)
WIRE_JSON_PAIR(PlayerLeaderboardEntry)

#undef WIRE_JSON_PAIR

}  // namespace wire
