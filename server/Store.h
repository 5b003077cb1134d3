#pragma once
// The back-end's storage: one SQLite database file holding accounts, sessions,
// player and title data, catalog, stores, inventory, currencies, statistics,
// entity groups and shared groups. The schema is created on first open and
// carries a version number.
//
// Server functions reach the store through FunctionContext::store; every call
// runs inside the transaction the server opened for the request, so a function
// that fails leaves nothing behind. Refusals throw server::ApiError.
//
// A full disk (or database) throws StorageFull: the request's transaction is
// rolled back whole, and no later statement of it runs.
//
// Not thread-safe on its own: the Server serialises every use.
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/wire/Json.h"
#include "platform/wire/Records.h"
#include "platform/wire/Time.h"
#include "server/ServerClock.h"

struct sqlite3;

namespace server {

using Json = wire::Json;
using DateTime = wire::DateTime;

inline constexpr int kSchemaVersion = 1;

// A session ticket holds for a day after the login that issued it; a chat
// token, which is needed only to connect, for an hour after it was issued.
inline constexpr std::int64_t kSessionSeconds = 24 * 3600;
inline constexpr std::int64_t kChatTokenSeconds = 3600;

using wire::Permission;
using wire::permissionName;
using wire::parsePermission;

// Player data lives in two spaces: the client may write User data; ReadOnly
// data is written by server functions alone.
enum class DataSpace { User, ReadOnly };

using DataRecord = wire::UserDataRecord;
using DataMap = std::map<std::string, DataRecord>;

// Kinds of identity an account can be opened with.
// Seeded: a player the title seed creates (a rival on the leaderboards); no
// login reaches it.
enum class IdentityKind { Device, Custom, Username, Social, Seeded };

struct Player {
    std::string playerId;       // the master account id
    std::string titlePlayerId;  // the title player account (entity) id
    std::string username;       // empty when the account has no user-name login
    std::optional<std::string> displayName;
    std::optional<std::string> avatarUrl;
    DateTime created;
};

// Catalog items and item instances are the records the client reads.
using wire::CatalogItem;
using wire::ItemInstance;
using RechargeTime = wire::VirtualCurrencyRechargeTime;

struct StoreItem {
    std::string itemId;
    std::map<std::string, int> virtualCurrencyPrices;
    std::string customData;
};

struct StoreDef {
    std::string storeId;
    std::string catalogVersion;
    std::vector<StoreItem> items;
    std::string customData;
};

// A purchase receipt the server has granted: whose, and for which product.
struct UsedReceipt {
    std::string playerId;
    std::string productId;
};

struct CurrencyDef {
    std::string code;
    int initial = 0;
    int rechargeSeconds = 0;  // 0: no recharge
    int rechargeMax = 0;
};

struct StatisticValue {
    std::string name;
    int value = 0;
};

struct LeaderboardEntry {
    std::string playerId;
    std::string displayName;  // empty when the player has none
    int position = 0;         // zero-based rank
    int value = 0;
    std::string avatarUrl;    // empty when the player has none
};

struct GroupInfo {
    std::string groupId;
    std::string groupName;
    DateTime created;
};

struct GroupRole {
    std::string roleId;
    std::string roleName;
};

struct GroupMember {
    std::string entityId;  // title player account id
    std::string roleId;
};

// The title's seed: title data, catalogs, stores and currencies (with the
// starting balance of each new account). JSON form:
// { "titleData": {key: text or any JSON},
//   "primaryCatalog": "Main",
//   "catalogs": {version: [{"ItemId", "ItemClass", "DisplayName", "Description",
//                "VirtualCurrencyPrices": {code: n}, "CustomData", "Tags": [..],
//                "ConsumableUsageCount": n}, ...]},
//   "stores": {version: [{"StoreId", "CustomData", "Items": [{"ItemId",
//                "VirtualCurrencyPrices", "CustomData"}]}]},
//   "currencies": {code: {"initial": n, "rechargeSeconds": n, "rechargeMax": n}} }
struct TitleSeed {
    Json json = Json::object();
    // Merges another seed over this one (later keys win, catalogs append).
    void merge(const Json& other);
    static TitleSeed load(const std::vector<std::string>& files);  // throws std::runtime_error
};

// A database made by a newer version of the store: it is not damaged, and
// nothing here may change it.
class NewerStorage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Store {
public:
    // Opens (creating when missing) the database file; ":memory:" for a throwaway store.
    // Throws std::runtime_error when the file cannot be opened (NewerStorage when it has a newer schema).
    // `verify`: the whole file is checked once at open (a damaged page throws
    // then rather than failing requests later).
    Store(const std::string& path, const ServerClock& clock, bool verify = false);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Applies the seed when its content differs from the one applied last. Its
    // "players" ({"id", "displayName", "avatarUrl", "statistics": {name: value}}) are created
    // once each, with no login (a later seed updates their avatar). Its
    // "startingStatistics" ({name: value}) are given to every new account.
    void applySeed(const TitleSeed& seed);

    // A transaction; rolled back unless committed.
    class Transaction {
    public:
        explicit Transaction(Store& store);
        ~Transaction();
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Store& store_;
        bool done_ = false;
    };

    DateTime now() const { return clock_.now(); }
    int schemaVersion() const;

    // A whole number the server keeps about itself (not a player's or the title's).
    std::optional<std::int64_t> meta(const std::string& key);
    void setMeta(const std::string& key, std::int64_t value);

    // Accounts and identities.
    Player createPlayer();  // with the seed's starting balances
    std::optional<Player> findPlayer(const std::string& playerId);
    std::optional<Player> findPlayerByTitleId(const std::string& titlePlayerId);
    std::optional<std::string> findIdentity(IdentityKind kind, const std::string& id);
    std::vector<std::string> identitiesOf(const std::string& playerId, IdentityKind kind);
    void linkIdentity(IdentityKind kind, const std::string& id, const std::string& playerId);
    bool unlinkIdentity(IdentityKind kind, const std::string& id);
    void setDisplayName(const std::string& playerId, const std::optional<std::string>& name);
    void setAvatarUrl(const std::string& playerId, const std::string& url);

    // User-name credentials: only the salted hash is stored.
    void setPassword(const std::string& username, const std::string& playerId, const std::string& password, int iterations);
    // The account's id when the name exists and the password matches; throws
    // AccountNotFound for an unknown name and InvalidUsernameOrPassword otherwise.
    std::string checkPassword(const std::string& username, const std::string& password);

    // Sessions: the ticket is returned once; only its hash is kept. A ticket
    // older than kSessionSeconds names no one.
    std::string createSession(const std::string& playerId);
    std::optional<std::string> sessionPlayer(const std::string& ticket);
    // Chat tokens for the chat broker, kept the same way (for kChatTokenSeconds).
    std::string createChatToken(const std::string& playerId, const std::string& appId);
    std::optional<std::string> chatTokenPlayer(const std::string& token, const std::string& appId);

    // App-store receipts already granted, by the store's transaction id.
    std::optional<UsedReceipt> usedReceipt(const std::string& transactionId);
    void recordReceipt(const std::string& transactionId, const std::string& playerId, const std::string& productId);

    // Player data (keys empty: all keys).
    DataMap getData(const std::string& playerId, DataSpace space, const std::vector<std::string>& keys = {});
    void setData(const std::string& playerId, DataSpace space, const std::string& key, const std::string& value,
                 Permission permission = Permission::Private);
    void removeData(const std::string& playerId, DataSpace space, const std::string& key);
    // How many keys the player holds in the space.
    int dataKeyCount(const std::string& playerId, DataSpace space);

    // Title data (keys empty: all keys).
    std::map<std::string, std::string> titleData(const std::vector<std::string>& keys = {});
    void setTitleData(const std::string& key, const std::string& value);

    // Catalog and stores (version empty: the primary catalog).
    std::string primaryCatalog();
    std::vector<CatalogItem> catalog(const std::string& version = "");
    std::optional<CatalogItem> catalogItem(const std::string& itemId, const std::string& version = "");
    std::optional<StoreDef> store(const std::string& storeId, const std::string& version = "");

    // Virtual currencies; recharging ones are topped up on read.
    std::vector<CurrencyDef> currencies();
    std::map<std::string, int> balances(const std::string& playerId);
    std::map<std::string, RechargeTime> rechargeTimes(const std::string& playerId);
    int balance(const std::string& playerId, const std::string& code);
    int addCurrency(const std::string& playerId, const std::string& code, int amount);
    // Throws InsufficientFunds (nothing changes) when the balance would go below zero.
    int subtractCurrency(const std::string& playerId, const std::string& code, int amount);

    // Inventory.
    std::vector<ItemInstance> inventory(const std::string& playerId);
    ItemInstance grantItem(const std::string& playerId, const std::string& itemId, const std::string& version = "");
    // Uses up `count` uses of a consumable; the instance goes when none are left. Returns the uses left.
    int consumeItem(const std::string& playerId, const std::string& itemInstanceId, int count);
    void revokeItem(const std::string& playerId, const std::string& itemInstanceId);
    void setItemCustomData(const std::string& playerId, const std::string& itemInstanceId,
                           const std::map<std::string, std::string>& data);

    // Statistics and leaderboards (ranked by value, high first; ties by earlier update).
    std::optional<int> statistic(const std::string& playerId, const std::string& name);
    std::vector<StatisticValue> statistics(const std::string& playerId);
    void setStatistic(const std::string& playerId, const std::string& name, int value);
    std::vector<LeaderboardEntry> leaderboard(const std::string& name, int start, int maxResults);
    // Up to maxResults entries with the player in the middle, shifted to stay full
    // at either end; a player without the statistic gets the bottom of the board.
    std::vector<LeaderboardEntry> leaderboardAroundPlayer(const std::string& name, const std::string& playerId,
                                                          int maxResults);
    // The statistics and the identity kinds of several players, each in one query.
    std::map<std::string, std::vector<StatisticValue>> statisticsOf(const std::vector<std::string>& playerIds);
    std::map<std::string, std::set<IdentityKind>> identityKindsOf(const std::vector<std::string>& playerIds);

    // Entity groups. Members are title player account ids.
    GroupInfo createGroup(const std::string& name);  // throws InvalidParams when the name is taken
    std::optional<GroupInfo> findGroup(const std::string& groupId);
    std::optional<GroupInfo> findGroupByName(const std::string& name);
    std::vector<GroupInfo> listGroups();
    void renameGroup(const std::string& groupId, const std::string& name);
    void deleteGroup(const std::string& groupId);
    void createRole(const std::string& groupId, const std::string& roleId, const std::string& roleName);
    std::vector<GroupRole> roles(const std::string& groupId);
    void addMember(const std::string& groupId, const std::string& entityId, const std::string& roleId);
    void removeMember(const std::string& groupId, const std::string& entityId);
    void setMemberRole(const std::string& groupId, const std::string& entityId, const std::string& roleId);
    std::vector<GroupMember> members(const std::string& groupId);
    std::optional<std::string> memberRole(const std::string& groupId, const std::string& entityId);
    std::vector<GroupInfo> groupsOf(const std::string& entityId);
    // Data objects of a group (JSON by key).
    void setGroupObject(const std::string& groupId, const std::string& key, const Json& value);
    std::optional<Json> groupObject(const std::string& groupId, const std::string& key);
    void removeGroupObject(const std::string& groupId, const std::string& key);

    // Shared groups: a set of players and text data by key.
    std::string createSharedGroup(const std::string& id = "");  // empty id: a fresh one
    bool sharedGroupExists(const std::string& id);
    void deleteSharedGroup(const std::string& id);
    void addSharedGroupMember(const std::string& id, const std::string& playerId);
    void removeSharedGroupMember(const std::string& id, const std::string& playerId);
    std::vector<std::string> sharedGroupMembers(const std::string& id);
    void setSharedGroupData(const std::string& id, const std::string& key, const std::string& value);
    std::map<std::string, std::string> sharedGroupData(const std::string& id, const std::vector<std::string>& keys = {});

    // Raw access for the rare query the typed calls do not cover.
    sqlite3* db() { return db_; }

    class Impl;

private:
    sqlite3* db_ = nullptr;
    const ServerClock& clock_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
