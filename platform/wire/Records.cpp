/*
 * Converts the API records to and from JSON. Each record lists its fields once in WIRE_RECORD, and
 * that list drives both directions: toJson runs it with a Writer, fromJson with a Reader. These
 * pass each field to the enc or dec overload for its type, and the overloads for vectors, maps and
 * nested records recurse until plain values are reached. Writing leaves out empty optionals, and
 * reading skips missing or null keys, so a record should hold its defaults before fromJson is
 * called on it.
 */
#include "platform/wire/Records.h"

namespace wire {

const char* permissionName(Permission p) { return p == Permission::Public ? "Public" : "Private"; }

// The match is exact and case-sensitive: "public" gives nullopt here, whereas dec below reads it
// as Private.
std::optional<Permission> parsePermission(const std::string& text) {
    if (text == "Public") return Permission::Public;
    if (text == "Private") return Permission::Private;
    return std::nullopt;
}

namespace {

// Encoding of one value; records go through their own toJson/fromJson.
Json enc(const std::string& v) { return v; }
Json enc(int v) { return v; }
// Without its own overload a bool would promote to int and be written as 1 or 0.
Json enc(bool v) { return v; }
// Dates travel as strings; dec reads them back with DateTime::parse.
Json enc(const DateTime& v) { return v.text(); }
Json enc(Permission p) { return permissionName(p); }
Json enc(const Json& v) { return v; }
// Records take this overload. The decltype return type removes it from the choice for types that
// have no toJson, so it does not compete for plain values or containers.
template <class T>
auto enc(const T& v) -> decltype(toJson(v)) {
    return toJson(v);
}
// Keeps the element order; an empty vector is written as [] rather than left out.
template <class T>
Json enc(const std::vector<T>& v) {
    Json j = Json::array();
    for (const auto& e : v) j.push_back(enc(e));
    return j;
}
// Keys come out in the map's sorted order, not in the order they were inserted: adding "b" and
// then "a" writes "a" first.
template <class T>
Json enc(const std::map<std::string, T>& v) {
    Json j = Json::object();
    for (const auto& [k, e] : v) j[k] = enc(e);
    return j;
}

// Decoding: a value of the wrong type leaves the field as it was.
void dec(const Json& j, std::string& v) {
    if (j.is_string()) v = j.get<std::string>();
}
// Only JSON integers are taken: 3 is stored, but 3.0 and "3" leave the field alone.
void dec(const Json& j, int& v) {
    if (j.is_number_integer()) v = j.get<int>();
}
void dec(const Json& j, bool& v) {
    if (j.is_boolean()) v = j.get<bool>();
}
// A string that DateTime::parse rejects also leaves the old value.
void dec(const Json& j, DateTime& v) {
    if (!j.is_string()) return;
    if (auto t = DateTime::parse(j.get<std::string>())) v = *t;
}
// Here a wrong text does change the field: any string other than "Public" sets Private, so an
// unknown permission never opens a record. Only a non-string leaves it alone.
void dec(const Json& j, Permission& p) {
    if (j.is_string()) p = j.get<std::string>() == "Public" ? Permission::Public : Permission::Private;
}
void dec(const Json& j, Json& v) { v = j; }
// The reading twin of the record overload of enc, chosen only where a fromJson exists. A value
// that is not an object leaves the nested record unchanged, because fromJson checks for that.
template <class T>
auto dec(const Json& j, T& v) -> decltype(fromJson(j, v)) {
    fromJson(j, v);
}
// An array replaces the old contents, so an empty one clears the vector. An element of the wrong
// type is not dropped but becomes a default item, which keeps the count and positions: ["a",5]
// read as strings gives "a" and an empty string.
template <class T>
void dec(const Json& j, std::vector<T>& v) {
    if (!j.is_array()) return;
    v.clear();
    for (const auto& e : j) {
        T item{};
        dec(e, item);
        v.push_back(std::move(item));
    }
}
// Works as for vectors: the old entries go, and a bad value keeps its key with a default.
// {"a":1,"b":"x"} read as ints gives a = 1 and b = 0.
template <class T>
void dec(const Json& j, std::map<std::string, T>& v) {
    if (!j.is_object()) return;
    v.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        T item{};
        dec(*it, item);
        v.emplace(it.key(), std::move(item));
    }
}

// The visitor for toJson. It holds a reference to the object being built, which must outlive it,
// and adds one key per call, so the order of calls is the order of keys in the text.
struct Writer {
    Json& j;
    template <class T>
    void operator()(const char* key, const T& v) {
        j[key] = enc(v);
    }
    // More specialized than the overload above, so optional fields come here. An empty one writes
    // no key at all, not a null.
    template <class T>
    void operator()(const char* key, const std::optional<T>& v) {
        if (v) j[key] = enc(*v);
    }
};

// The visitor for fromJson. It looks up the keys the record knows, so extra keys in the object are
// ignored and their order does not matter.
struct Reader {
    const Json& j;
    template <class T>
    void operator()(const char* key, T& v) {
        auto it = j.find(key);
        // A null counts as a missing key, so the default stays.
        if (it != j.end() && !it->is_null()) dec(*it, v);
    }
    // Any non-null value fills the optional, even one of the wrong type: "remainingUses":"x" gives
    // 0, not an empty optional. A null leaves it as it was.
    template <class T>
    void operator()(const char* key, std::optional<T>& v) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return;
        T value{};
        dec(*it, value);
        v = std::move(value);
    }
};

}  // namespace

// Defines visit, toJson and fromJson for record T from one list of f(key, field) calls, so the two
// directions cannot drift apart. V is deduced as const T when writing and T when reading, so it
// cannot tell the records' visit overloads apart; the unused T* argument does that, and its null
// pointer is never dereferenced. The void casts keep records without fields free of
// unused-parameter warnings.
#define WIRE_RECORD(T, ...)                                          \
    template <class V, class F>                                         \
    static void visit(V& v, F&& f, T*) {                                \
        (void)v;                                                        \
        (void)f;                                                        \
        __VA_ARGS__                                                     \
    }                                                                   \
    Json toJson(const T& v) {                                           \
        Json j = Json::object();                                        \
        visit(v, Writer{j}, static_cast<T*>(nullptr));                  \
        return j;                                                       \
    }                                                                   \
    void fromJson(const Json& j, T& v) {                                \
        if (j.is_object()) visit(v, Reader{j}, static_cast<T*>(nullptr)); \
    }

// The string is the key on the wire and the list order is the order written. A field added to a
// struct in Records.h is neither sent nor read until it is listed here. A LoginWithCustomIdRequest
// with customId "a" and createAccount true becomes
// {"customId":"a","createAccount":true,"titleId":""}. Records without fields pass an empty list
// and are written as {}.
WIRE_RECORD(LoginWithAndroidDeviceIdRequest, f("androidDeviceId", v.androidDeviceId);
               f("androidDevice", v.androidDevice); f("os", v.os); f("createAccount", v.createAccount);
               f("titleId", v.titleId);)
WIRE_RECORD(LoginWithCustomIdRequest, f("customId", v.customId); f("createAccount", v.createAccount);
               f("titleId", v.titleId);)
WIRE_RECORD(LoginWithUsernameRequest, f("username", v.username); f("password", v.password);
               f("titleId", v.titleId);)
WIRE_RECORD(LoginWithSocialTokenRequest, f("accessToken", v.accessToken); f("createAccount", v.createAccount);
               f("titleId", v.titleId);)
WIRE_RECORD(LoginResult, f("playerId", v.playerId); f("sessionTicket", v.sessionTicket);
               f("newlyCreated", v.newlyCreated); f("titlePlayerId", v.titlePlayerId); f("entityType", v.entityType);)
WIRE_RECORD(RegisterUserRequest, f("username", v.username); f("password", v.password); f("email", v.email);
               f("requireBothUsernameAndEmail", v.requireBothUsernameAndEmail); f("displayName", v.displayName);
               f("titleId", v.titleId);)
WIRE_RECORD(RegisterUserResult, f("playerId", v.playerId); f("sessionTicket", v.sessionTicket);
               f("username", v.username); f("titlePlayerId", v.titlePlayerId);)
WIRE_RECORD(LinkSocialAccountRequest, f("accessToken", v.accessToken); f("forceLink", v.forceLink);)
WIRE_RECORD(UnlinkSocialAccountRequest, )
WIRE_RECORD(UnlinkAndroidDeviceIdRequest, f("androidDeviceId", v.androidDeviceId);)
WIRE_RECORD(EmptyResult, )
WIRE_RECORD(GetAccountInfoRequest, f("playerId", v.playerId);)
WIRE_RECORD(AccountInfo, f("playerId", v.playerId); f("titlePlayerId", v.titlePlayerId); f("username", v.username);
               f("displayName", v.displayName); f("avatarUrl", v.avatarUrl); f("created", v.created);)
WIRE_RECORD(UpdateDisplayNameRequest, f("displayName", v.displayName);)
WIRE_RECORD(UpdateDisplayNameResult, f("displayName", v.displayName);)
WIRE_RECORD(UpdateAvatarUrlRequest, f("imageUrl", v.imageUrl);)
WIRE_RECORD(GetUserDataRequest, f("playerId", v.playerId); f("keys", v.keys);)
WIRE_RECORD(UserDataRecord, f("value", v.value); f("permission", v.permission); f("lastUpdated", v.lastUpdated);)
WIRE_RECORD(GetUserDataResult, f("data", v.data);)
WIRE_RECORD(UpdateUserDataRequest, f("data", v.data); f("keysToRemove", v.keysToRemove);
               f("permission", v.permission);)
WIRE_RECORD(UpdateUserDataResult, f("held", v.held);)
WIRE_RECORD(GetTitleDataRequest, f("keys", v.keys);)
WIRE_RECORD(GetTitleDataResult, f("data", v.data);)
WIRE_RECORD(GetCatalogItemsRequest, f("catalogVersion", v.catalogVersion);)
WIRE_RECORD(CatalogItem, f("itemId", v.itemId); f("itemClass", v.itemClass); f("catalogVersion", v.catalogVersion);
               f("displayName", v.displayName); f("description", v.description);
               f("virtualCurrencyPrices", v.virtualCurrencyPrices); f("customData", v.customData); f("tags", v.tags);
               f("consumableUsageCount", v.consumableUsageCount);)
WIRE_RECORD(GetCatalogItemsResult, f("catalog", v.catalog);)
WIRE_RECORD(GetUserInventoryRequest, )
WIRE_RECORD(ItemInstance, f("itemInstanceId", v.itemInstanceId); f("itemId", v.itemId); f("itemClass", v.itemClass);
               f("catalogVersion", v.catalogVersion); f("displayName", v.displayName);
               f("remainingUses", v.remainingUses); f("customData", v.customData); f("purchaseDate", v.purchaseDate);)
WIRE_RECORD(VirtualCurrencyRechargeTime, f("secondsToRecharge", v.secondsToRecharge);
               f("rechargeTime", v.rechargeTime); f("rechargeMax", v.rechargeMax);)
WIRE_RECORD(GetUserInventoryResult, f("inventory", v.inventory); f("virtualCurrency", v.virtualCurrency);
               f("virtualCurrencyRechargeTimes", v.virtualCurrencyRechargeTimes);)
WIRE_RECORD(GetTimeRequest, )
WIRE_RECORD(GetTimeResult, f("time", v.time);)
WIRE_RECORD(ProfileConstraints, f("showDisplayName", v.showDisplayName); f("showAvatarUrl", v.showAvatarUrl);
               f("showStatistics", v.showStatistics); f("showLinkedAccounts", v.showLinkedAccounts);)
WIRE_RECORD(GetLeaderboardAroundPlayerRequest, f("statisticName", v.statisticName);
               f("maxResultsCount", v.maxResultsCount); f("profileConstraints", v.profileConstraints);)
WIRE_RECORD(StatisticValue, f("statisticName", v.statisticName); f("value", v.value);)
WIRE_RECORD(LinkedAccount, f("platform", v.platform); f("platformUserId", v.platformUserId);)
WIRE_RECORD(PlayerProfile, f("playerId", v.playerId); f("displayName", v.displayName); f("avatarUrl", v.avatarUrl);
               f("statistics", v.statistics); f("linkedAccounts", v.linkedAccounts);)
WIRE_RECORD(PlayerLeaderboardEntry, f("playerId", v.playerId); f("displayName", v.displayName);
               f("position", v.position); f("statValue", v.statValue); f("profile", v.profile);)
WIRE_RECORD(GetLeaderboardAroundPlayerResult, f("leaderboard", v.leaderboard);)
WIRE_RECORD(UpdatePlayerStatisticsRequest, f("statistics", v.statistics);)
WIRE_RECORD(GetChatTokenRequest, f("appId", v.appId);)
WIRE_RECORD(GetChatTokenResult, f("token", v.token);)
WIRE_RECORD(ExecuteLegacyFunctionRequest, f("functionName", v.functionName);
               f("functionParameter", v.functionParameter); f("generatePlayStreamEvent", v.generatePlayStreamEvent);
               f("specificRevision", v.specificRevision);)
WIRE_RECORD(ExecuteEntityFunctionRequest, f("functionName", v.functionName);
               f("functionParameter", v.functionParameter); f("generatePlayStreamEvent", v.generatePlayStreamEvent);)
WIRE_RECORD(FunctionReply, f("functionName", v.functionName); f("functionResult", v.functionResult);
               f("errorMessage", v.errorMessage);)

#undef WIRE_RECORD

std::optional<std::string> FunctionReply::resultText() const {
    if (!functionResult) return std::nullopt;
    // get returns the string's contents without JSON quotes or escapes, where dump would add them:
    // the JSON string "done" gives the four letters done, while the object {"a":1} goes on to dump
    // and gives {"a":1}.
    if (functionResult->is_string()) return functionResult->get<std::string>();
    return functionResult->dump();
}

}  // namespace wire
