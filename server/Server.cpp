/*
 * Answers the game's API requests: a request, as text or parsed, is looked up by name in one
 * table, its session ticket is turned into a player id, and the handler found runs inside a store
 * transaction that is committed only once it returns. A handler refuses by throwing, and the
 * request then ends as a failure reply with nothing of it committed. Registered server functions
 * run through two of these handlers in an inner transaction of their own, so their failure is
 * reported inside a successful reply. All requests share one recursive mutex, because code run by
 * a request may call back into the server.
 */
#include "server/Server.h"

#include <algorithm>
#include <map>
#include <set>

#include "server/Crypto.h"

namespace server {

// An empty folder gives the bare file name; joining it with the slash would turn "game.db" into
// "/game.db", a path at the root of the file system.
ServerConfig ServerConfig::inDataFolder(const std::string& dataFolder, const std::string& fileName) {
    ServerConfig c;
    c.databasePath = dataFolder.empty() ? fileName : dataFolder + "/" + fileName;
    c.verifyOnOpen = true;
    return c;
}

// Clears empty_ whatever the value is, so a JSON null given here is still a result, unlike none().
FunctionResult FunctionResult::json(Json value) {
    FunctionResult r;
    r.value_ = std::move(value);
    r.isText_ = false;
    r.empty_ = false;
    return r;
}

// Text is held as a JSON string too; isText_ is what tells it from a JSON value that happens to be
// a string.
FunctionResult FunctionResult::text(std::string value) {
    FunctionResult r;
    r.value_ = Json(std::move(value));
    r.isText_ = true;
    r.empty_ = false;
    return r;
}

// Stays in the default state, with no value set; execute leaves "functionResult" out of the reply
// for an empty result.
FunctionResult FunctionResult::none() { return FunctionResult(); }

namespace {

// Tolerant readers of request bodies: a missing or mistyped field is its default.
std::string str(const Json& b, const char* key) {
    // find gives end() on a value that is not an object, so such a body reads as one with every
    // field missing.
    auto it = b.find(key);
    return (it != b.end() && it->is_string()) ? it->get<std::string>() : std::string();
}
// Only a JSON true counts; the number 1 and the text "true" both read as false.
bool flag(const Json& b, const char* key) {
    auto it = b.find(key);
    return it != b.end() && it->is_boolean() && it->get<bool>();
}
// Declared ahead of its definition because integer, just below, already needs it.
void require(bool ok, const std::string& message);

// A whole number from min to max, read wide: a value past either bound is
// refused (InvalidParams), never wrapped into the range. A missing or
// mistyped field is absent.
std::optional<int> integer(const Json& b, const char* key, int min, int max) {
    auto it = b.find(key);
    // The test is on the JSON type, not the value: 5 is a whole number here, while 5.0 is stored
    // as a float and so counts as absent.
    if (it == b.end() || !it->is_number_integer()) return std::nullopt;
    bool inRange;
    if (it->is_number_unsigned()) {
        // Compared in 64 bits before any narrowing: 4294967301 cast straight to int would
        // typically become 5 and pass a 1 to 100 range. max >= 0 is tested first because a
        // negative max cast to unsigned would be huge and let everything through; once u <= max
        // holds, the cast to signed cannot lose anything.
        const std::uint64_t u = it->get<std::uint64_t>();
        inRange = max >= 0 && u <= static_cast<std::uint64_t>(max) && static_cast<std::int64_t>(u) >= min;
    } else {
        const std::int64_t v = it->get<std::int64_t>();
        inRange = v >= min && v <= max;
    }
    require(inRange, std::string(key) + " must be from " + std::to_string(min) + " to " + std::to_string(max));
    // Both bounds are ints, so a value that got past require fits an int.
    return static_cast<int>(it->get<std::int64_t>());
}
// Entries that are not text are dropped without an error: ["a", 5, "b"] gives a and b. An absent
// list, one of the wrong type and an empty one all come out the same.
std::vector<std::string> strings(const Json& b, const char* key) {
    std::vector<std::string> out;
    auto it = b.find(key);
    if (it == b.end() || !it->is_array()) return out;
    for (auto& e : *it)
        if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

void require(bool ok, const std::string& message) {
    if (!ok) throw ApiError(ErrorCode::InvalidParams, message);
}

// Works on bytes: control codes and DEL are refused, while the bytes of multi-byte UTF-8
// characters pass. The cast matters where char is signed, since byte 0xC3 would otherwise be -61
// and count as below 0x20. Empty text passes, so callers that need some text test for that
// themselves.
bool printable(const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

Json dataJson(const DataMap& m) {
    // Set to an object up front so that an empty map is sent as {} and not as null.
    Json j = Json::object();
    for (auto& [k, r] : m) j[k] = wire::toJson(r);
    return j;
}

const char* kDataKeyLimitMessage = "data keys must be 1 to 128 characters";
constexpr int kIntMax = 2147483647;

// Player data a device may write: far above what the game keeps (a few keys,
// the largest its progress record of about a kilobyte), so that one player
// cannot fill the store.
constexpr std::size_t kMaxDataValueBytes = 32 * 1024;
// Applied to writes and removals separately, so one call may write 50 keys and remove 50 others.
constexpr std::size_t kMaxDataKeysPerCall = 50;
// Checked at the end of updateUserData, for the keys of the User space only.
constexpr int kMaxDataKeysPerPlayer = 200;

}  // namespace

// ---- the built-in APIs ----------------------------------------------------------------

class Server::Apis {
public:
    using Fn = Json (Apis::*)(const std::string& playerId, const Json& body);
    // One row of the call table. With needsSession false, handle passes an empty player id, so
    // such a handler must find the player from the body itself.
    struct Api {
        Fn fn;
        bool needsSession;
    };

    // The names are matched exactly against request.api, and a handler without a row cannot be
    // reached. The login calls and RegisterUser are the rows without a session, since they are
    // what hands one out. The flag is the only login check a handler gets, so a new row that acts
    // on the caller's data needs true.
    explicit Apis(Server& s) : s_(s) {
        table_ = {
            {"LoginWithAndroidDeviceId", {&Apis::loginDevice, false}},
            {"LoginWithCustomId", {&Apis::loginCustom, false}},
            {"LoginWithUsername", {&Apis::loginUsername, false}},
            {"LoginWithSocialToken", {&Apis::loginSocial, false}},
            {"RegisterUser", {&Apis::registerUser, false}},
            {"LinkSocialAccount", {&Apis::linkSocial, true}},
            {"UnlinkSocialAccount", {&Apis::unlinkSocial, true}},
            {"UnlinkAndroidDeviceId", {&Apis::unlinkDevice, true}},
            {"GetAccountInfo", {&Apis::accountInfo, true}},
            {"UpdateDisplayName", {&Apis::updateDisplayName, true}},
            {"UpdateAvatarUrl", {&Apis::updateAvatarUrl, true}},
            {"GetUserData", {&Apis::getUserData, true}},
            {"UpdateUserData", {&Apis::updateUserData, true}},
            {"GetUserReadOnlyData", {&Apis::getReadOnlyData, true}},
            {"GetTitleData", {&Apis::getTitleData, true}},
            {"GetCatalogItems", {&Apis::getCatalog, true}},
            {"GetUserInventory", {&Apis::getInventory, true}},
            {"GetTime", {&Apis::getTime, true}},
            {"GetLeaderboardAroundPlayer", {&Apis::leaderboardAround, true}},
            {"UpdatePlayerStatistics", {&Apis::updateStatistics, true}},
            {"GetChatToken", {&Apis::chatToken, true}},
            {"ExecuteLegacyFunction", {&Apis::executeLegacy, true}},
            {"ExecuteEntityFunction", {&Apis::executeEntity, true}},
        };
    }

    // The pointer leads into table_, which is filled in the constructor and not changed
    // afterwards, so it stays valid as long as this object.
    const Api* find(const std::string& name) const {
        auto it = table_.find(name);
        return it == table_.end() ? nullptr : &it->second;
    }

    Json call(const Api& api, const std::string& playerId, const Json& body) { return (this->*api.fn)(playerId, body); }

private:
    Store& store() { return *s_.store_; }

    // The hooks run after the player exists but before the caller links an identity or opens a
    // session, so a hook cannot rely on either. They run inside the request's transaction: a hook
    // that throws ends the request with the account uncommitted. A hook added by a hook first runs
    // for the next account, as the loop goes over a copy.
    Player newAccount() {
        Player p = store().createPlayer();
        const auto hooks = s_.newAccountHooks_;  // a hook may add hooks
        for (const auto& hook : hooks) hook(store(), p, s_.clock_.now());
        return p;
    }

    // Refuses only when the server and the request both name a title and the two differ. A request
    // without titleId passes, and a server configured without one takes any.
    void checkTitle(const Json& body) {
        std::string t = str(body, "titleId");
        if (!s_.config_.titleId.empty() && !t.empty() && t != s_.config_.titleId)
            throw ApiError(ErrorCode::InvalidTitleId, "Unknown title " + t);
    }

    // The shared end of logins and registration. Each call creates a session of its own, and its
    // ticket is what later requests send to be matched to the player in handle.
    Json session(const Player& p, bool created) {
        return Json{{"playerId", p.playerId},
                    {"sessionTicket", store().createSession(p.playerId)},
                    {"newlyCreated", created},
                    {"titlePlayerId", p.titlePlayerId},
                    {"entityType", "title_player_account"}};
    }

    // Opens the account of an identity, or makes one when asked to; else
    // AccountNotFound. An identity whose account is gone opens a new account
    // when asked to make one, as an unknown identity does.
    Json loginIdentity(IdentityKind kind, const std::string& id, bool create) {
        if (auto pid = store().findIdentity(kind, id)) {
            if (auto p = store().findPlayer(*pid)) return session(*p, false);
            if (!create) throw ApiError(ErrorCode::AccountNotFound, "Account not found");
        } else if (!create) {
            throw ApiError(ErrorCode::AccountNotFound, "No account for this identity");
        }
        // Reached for an unknown identity and for one whose player is gone. In the second case the
        // identity still has its old link at this point, and linkIdentity has to point it at the
        // new account.
        Player p = newAccount();
        store().linkIdentity(kind, id, p.playerId);
        return session(p, true);
    }

    // Gives the social network's user id for a token. No verifier, a verifier that throws, one
    // that finds nothing and one that returns an empty id all end in the same SocialNetworkError,
    // so callers always get a non-empty id.
    std::string verifySocial(const std::string& token) {
        require(!token.empty(), "accessToken is required");
        std::optional<std::string> id;
        try {
            id = s_.socialVerifier_ ? s_.socialVerifier_(token) : std::nullopt;
        } catch (...) {
            id.reset();
        }
        if (!id || id->empty()) throw ApiError(ErrorCode::SocialNetworkError, "The social network rejected the token");
        return *id;
    }

    // The handlers without a session leave their first parameter unnamed: it is empty for them and
    // exists so that all handlers fit the one Fn type.
    Json loginDevice(const std::string&, const Json& b) {
        checkTitle(b);
        std::string id = str(b, "androidDeviceId");
        require(!id.empty() && id.size() <= 256, "androidDeviceId is required");
        return loginIdentity(IdentityKind::Device, id, flag(b, "createAccount"));
    }

    Json loginCustom(const std::string&, const Json& b) {
        checkTitle(b);
        std::string id = str(b, "customId");
        require(!id.empty() && id.size() <= 256, "customId is required");
        return loginIdentity(IdentityKind::Custom, id, flag(b, "createAccount"));
    }

    // Does not look at createAccount: an unknown name is never turned into a new account here,
    // that is left to registerUser.
    Json loginUsername(const std::string&, const Json& b) {
        checkTitle(b);
        std::string name = str(b, "username"), password = str(b, "password");
        require(!name.empty() && !password.empty(), "username and password are required");
        std::string pid = store().checkPassword(name, password);
        auto p = store().findPlayer(pid);
        if (!p) throw ApiError(ErrorCode::AccountNotFound, "Account not found");
        return session(*p, false);
    }

    Json loginSocial(const std::string&, const Json& b) {
        checkTitle(b);
        std::string socialId = verifySocial(str(b, "accessToken"));
        return loginIdentity(IdentityKind::Social, socialId, flag(b, "createAccount"));
    }

    Json registerUser(const std::string&, const Json& b) {
        checkTitle(b);
        std::string name = str(b, "username"), password = str(b, "password"), email = str(b, "email");
        require(!name.empty() && name.size() <= 64 && printable(name), "username must be 1 to 64 printable characters");
        require(!password.empty() && password.size() <= 128, "password must be 1 to 128 characters");
        require(!flag(b, "requireBothUsernameAndEmail") || !email.empty(), "email is required");
        // Asked before newAccount, so a taken name costs no account and runs no hooks. Requests
        // are served one at a time under the server's mutex, so no other request can take the name
        // between this test and setPassword.
        if (store().findIdentity(IdentityKind::Username, name))
            throw ApiError(ErrorCode::UsernameNotAvailable, "Username not available");
        Player p = newAccount();
        // A configured count of zero or less is raised to 1, so the store is never asked for a
        // hash of no iterations.
        store().setPassword(name, p.playerId, password, std::max(1, s_.config_.passwordIterations));
        std::string display = str(b, "displayName");
        if (!display.empty()) store().setDisplayName(p.playerId, display);
        Json s = session(p, true);
        // Only the ticket is taken over from the session reply; this reply carries the username
        // and has no newlyCreated field.
        return Json{{"playerId", p.playerId},
                    {"sessionTicket", s["sessionTicket"]},
                    {"username", name},
                    {"titlePlayerId", p.titlePlayerId}};
    }

    Json linkSocial(const std::string& pid, const Json& b) {
        std::string socialId = verifySocial(str(b, "accessToken"));
        bool force = flag(b, "forceLink");
        auto owner = store().findIdentity(IdentityKind::Social, socialId);
        // Linking what is already linked succeeds without a change, so a device may repeat the
        // call. This has to come before the tests below, which would otherwise answer the repeat
        // with AccountAlreadyLinked.
        if (owner && *owner == pid) return Json::object();
        if (owner && !force)
            throw ApiError(ErrorCode::LinkedIdentifierAlreadyClaimed, "This social account is linked to another account");
        // forceLink overrides both refusals: the social account belonging to another player, and
        // this player already having one.
        auto mine = store().identitiesOf(pid, IdentityKind::Social);
        if (!mine.empty() && !force) throw ApiError(ErrorCode::AccountAlreadyLinked, "A social account is already linked");
        // Only reached with old links when forced. A player holding S1 who links S2 loses S1
        // first, so S2 is the one social identity left.
        for (auto& old : mine) store().unlinkIdentity(IdentityKind::Social, old);
        store().linkIdentity(IdentityKind::Social, socialId, pid);
        return Json::object();
    }

    // Takes off every social identity of the player, so a second call in a row fails with
    // AccountNotLinked.
    Json unlinkSocial(const std::string& pid, const Json&) {
        auto mine = store().identitiesOf(pid, IdentityKind::Social);
        if (mine.empty()) throw ApiError(ErrorCode::AccountNotLinked, "No social account is linked");
        for (auto& id : mine) store().unlinkIdentity(IdentityKind::Social, id);
        return Json::object();
    }

    Json unlinkDevice(const std::string& pid, const Json& b) {
        std::string id = str(b, "androidDeviceId");
        require(!id.empty(), "androidDeviceId is required");
        auto owner = store().findIdentity(IdentityKind::Device, id);
        // A device nobody has linked and one linked to another player get the same answer, so the
        // reply does not give away that the id is in use.
        if (!owner || *owner != pid) throw ApiError(ErrorCode::AccountNotLinked, "This device is not linked to the account");
        store().unlinkIdentity(IdentityKind::Device, id);
        return Json::object();
    }

    // Without playerId, or with the caller's own, this is the caller's account. The username goes
    // out only then, as it is a login name; other players see the display name, avatar and
    // creation time.
    Json accountInfo(const std::string& pid, const Json& b) {
        std::string target = str(b, "playerId");
        bool own = target.empty() || target == pid;
        auto p = store().findPlayer(own ? pid : target);
        if (!p) throw ApiError(ErrorCode::AccountNotFound, "Account not found");
        Json j{{"playerId", p->playerId}, {"titlePlayerId", p->titlePlayerId}};
        if (own) j["username"] = p->username;
        if (p->displayName) j["displayName"] = *p->displayName;
        if (p->avatarUrl) j["avatarUrl"] = *p->avatarUrl;
        j["created"] = p->created.text();
        return j;
    }

    Json updateDisplayName(const std::string& pid, const Json& b) {
        std::string name = str(b, "displayName");
        // The limit is in bytes, not letters: in UTF-8 a name of 33 two-byte letters is 66 bytes
        // and is refused.
        require(!name.empty() && name.size() <= 64 && printable(name), "displayName must be 1 to 64 printable characters");
        store().setDisplayName(pid, name);
        return Json{{"displayName", name}};
    }

    Json updateAvatarUrl(const std::string& pid, const Json& b) {
        std::string url = str(b, "imageUrl");
        // Unlike the display name, an empty text is accepted and passed on to the store.
        require(url.size() <= 2048 && printable(url), "imageUrl is not valid");
        store().setAvatarUrl(pid, url);
        return Json::object();
    }

    // Serves both data spaces. Any player's records may be asked for, but those of others are cut
    // down to the Public ones.
    Json readData(const std::string& pid, const Json& b, DataSpace space) {
        std::string target = str(b, "playerId");
        bool own = target.empty() || target == pid;
        if (!own && !store().findPlayer(target)) throw ApiError(ErrorCode::AccountNotFound, "Account not found");
        DataMap m = store().getData(own ? pid : target, space, strings(b, "keys"));
        // erase returns the iterator after the removed entry, so the loop steps on with next only
        // for entries it keeps. A private record is left out without an error and looks to the
        // caller like a key that does not exist.
        if (!own)
            for (auto it = m.begin(); it != m.end();)
                it = it->second.permission == Permission::Public ? std::next(it) : m.erase(it);
        return Json{{"data", dataJson(m)}};
    }

    Json getUserData(const std::string& pid, const Json& b) { return readData(pid, b, DataSpace::User); }
    Json getReadOnlyData(const std::string& pid, const Json& b) { return readData(pid, b, DataSpace::ReadOnly); }

    // Everything that can be judged from the request alone is checked before the first write. Then
    // come the writes, the removals and the count of keys, in that order. A refusal after writing
    // has begun still leaves nothing behind, because handle does not commit. One permission
    // applies to all keys of the call, Private when none is given.
    Json updateUserData(const std::string& pid, const Json& b) {
        Permission perm = Permission::Private;
        std::string ptext = str(b, "permission");
        if (!ptext.empty()) {
            auto p = parsePermission(ptext);
            require(p.has_value(), "permission must be Public or Private");
            perm = *p;
        }
        auto data = b.find("data");
        const std::vector<std::string> removed = strings(b, "keysToRemove");
        require(removed.size() <= kMaxDataKeysPerCall,
                "at most " + std::to_string(kMaxDataKeysPerCall) + " keys may be removed in one call");
        if (data != b.end() && !data->is_null()) {
            require(data->is_object(), "data must be an object");
            require(data->size() <= kMaxDataKeysPerCall,
                    "at most " + std::to_string(kMaxDataKeysPerCall) + " keys may be written in one call");
            for (auto it = data->begin(); it != data->end(); ++it) {
                require(!it.key().empty() && it.key().size() <= 128, kDataKeyLimitMessage);
                require(it->is_string(), "data values must be text");
                require(it->get_ref<const std::string&>().size() <= kMaxDataValueBytes,
                        "a data value may be at most " + std::to_string(kMaxDataValueBytes) + " bytes");
            }
        }
        // Lists the keys for which a rule stored something other than what was sent, so the device
        // can tell that its own copy no longer matches the server's.
        Json held = Json::array();
        if (data != b.end() && !data->is_null())
            for (auto it = data->begin(); it != data->end(); ++it) {
                const std::string& sent = it->get_ref<const std::string&>();
                // A rule may also throw to refuse the value; that ends the whole call, including
                // keys already written in this loop.
                std::string value = ruled(pid, it.key(), sent);
                if (value != sent) held.push_back(it.key());
                store().setData(pid, DataSpace::User, it.key(), value, perm);
            }
        // Runs after the writes, so a key that is both in data and in keysToRemove ends up
        // removed.
        for (auto& k : removed) store().removeData(pid, DataSpace::User, k);
        // Counted after the call's own writes and removals, inside its transaction.
        require(store().dataKeyCount(pid, DataSpace::User) <= kMaxDataKeysPerPlayer,
                "a player may keep at most " + std::to_string(kMaxDataKeysPerPlayer) + " data keys");
        return held.empty() ? Json::object() : Json{{"held", held}};
    }

    // The value a key's rule lets through (the value itself for a key without one).
    std::string ruled(const std::string& pid, const std::string& key, const std::string& value) {
        auto rule = s_.userDataRules_.find(key);
        if (rule == s_.userDataRules_.end()) return value;
        auto player = store().findPlayer(pid);
        if (!player) throw ApiError(ErrorCode::NotAuthorized, "Account not found");
        // A rule gets the same kind of context as a server function, so it can use helpers written
        // for those, such as the round claims. It is marked as no entity call, without an event
        // and without a revision.
        FunctionContext ctx{pid, player->titlePlayerId, store(), s_.clock_, s_.clock_.now(), "UpdateUserData", false, false, {}};
        return rule->second(ctx, value);
    }

    Json getTitleData(const std::string&, const Json& b) {
        Json d = Json::object();
        for (auto& [k, v] : store().titleData(strings(b, "keys"))) d[k] = v;
        return Json{{"data", d}};
    }

    Json getCatalog(const std::string&, const Json& b) {
        std::string version = str(b, "catalogVersion");
        Json items = Json::array();
        for (auto& c : store().catalog(version)) items.push_back(wire::toJson(c));
        return Json{{"catalog", items}};
    }

    Json getInventory(const std::string& pid, const Json&) {
        wire::GetUserInventoryResult r;
        r.inventory = store().inventory(pid);
        r.virtualCurrency = store().balances(pid);
        r.virtualCurrencyRechargeTimes = store().rechargeTimes(pid);
        return wire::toJson(r);
    }

    Json getTime(const std::string&, const Json&) { return Json{{"time", s_.clock_.now().text()}}; }

    Json leaderboardAround(const std::string& pid, const Json& b) {
        std::string name = str(b, "statisticName");
        require(!name.empty(), "statisticName is required");
        // An absent or mistyped count means 10 rows, while a number out of range, such as 0 or
        // 101, is refused and not cut to fit.
        int max = integer(b, "maxResultsCount", 1, 100).value_or(10);
        // Stays null without profileConstraints, and the rows then carry no "profile" at all.
        const Json* pc = nullptr;
        auto pcIt = b.find("profileConstraints");
        if (pcIt != b.end() && pcIt->is_object()) pc = &*pcIt;
        Json list = Json::array();
        const auto entries = store().leaderboardAroundPlayer(name, pid, max);
        // The profiles' parts come in one query each for the whole page, not per row.
        std::vector<std::string> ids;
        for (auto& e : entries) ids.push_back(e.playerId);
        std::map<std::string, std::vector<StatisticValue>> stats;
        std::map<std::string, std::set<IdentityKind>> kindsOf;
        // Fetched only when asked for; the loop below reads each map under the same flag that
        // filled it.
        if (pc && flag(*pc, "showStatistics")) stats = store().statisticsOf(ids);
        if (pc && flag(*pc, "showLinkedAccounts")) kindsOf = store().identityKindsOf(ids);
        for (auto& e : entries) {
            Json j{{"playerId", e.playerId}, {"displayName", e.displayName}, {"position", e.position}, {"statValue", e.value}};
            if (pc) {
                Json prof{{"playerId", e.playerId}};
                if (flag(*pc, "showDisplayName")) prof["displayName"] = e.displayName;
                if (flag(*pc, "showAvatarUrl")) prof["avatarUrl"] = e.avatarUrl;
                if (flag(*pc, "showStatistics")) {
                    Json st = Json::array();
                    // operator[] makes an empty list for a player the query returned nothing for,
                    // so "statistics" is then an empty array and not missing.
                    for (auto& sv : stats[e.playerId])
                        st.push_back(Json{{"statisticName", sv.name}, {"value", sv.value}});
                    prof["statistics"] = st;
                }
                if (flag(*pc, "showLinkedAccounts")) {
                    // Platform names only: linked ids are credentials of other players.
                    Json la = Json::array();
                    static const std::pair<IdentityKind, const char*> kinds[] = {
                        {IdentityKind::Device, "AndroidDevice"}, {IdentityKind::Custom, "Custom"},
                        {IdentityKind::Username, "Username"}, {IdentityKind::Social, "Social"}};
                    // As with the statistics, a player missing from the map gets an empty set and
                    // so an empty list of accounts.
                    const auto& held = kindsOf[e.playerId];
                    for (auto& [kind, label] : kinds)
                        if (held.count(kind)) la.push_back(Json{{"platform", label}, {"platformUserId", ""}});
                    prof["linkedAccounts"] = la;
                }
                j["profile"] = prof;
            }
            list.push_back(std::move(j));
        }
        return Json{{"leaderboard", list}};
    }

    // A device sets only statistics no server function keeps, each to a
    // whole number from 0 to the largest int.
    Json updateStatistics(const std::string& pid, const Json& b) {
        auto it = b.find("statistics");
        require(it != b.end() && it->is_array() && !it->empty(), "statistics are required");
        // Collected first and written only after the last entry has passed, so one bad entry
        // refuses the whole list before anything is set. A name given twice is kept twice and set
        // in the order sent.
        std::vector<std::pair<std::string, int>> values;
        for (auto& s : *it) {
            require(s.is_object() && !str(s, "statisticName").empty(), "each statistic needs statisticName and an integer value");
            const std::string name = str(s, "statisticName");
            const auto value = integer(s, "value", 0, kIntMax);
            require(value.has_value(), "each statistic needs statisticName and an integer value");
            if (s_.isReservedStatistic(name))
                throw ApiError(ErrorCode::NotAuthorizedByTitle, "the statistic " + name + " is kept by the server");
            values.emplace_back(name, *value);
        }
        for (auto& [name, value] : values) store().setStatistic(pid, name, value);
        return Json::object();
    }

    Json chatToken(const std::string& pid, const Json& b) {
        // The token is made for the player and the app id together; verifyChatToken must be given
        // the same app id to find the player again.
        return Json{{"token", store().createChatToken(pid, str(b, "appId"))}};
    }

    // Two kinds of failure leave here. An unknown function or a missing account throws and fails
    // the whole call; an exception of the function itself becomes "errorMessage" in a reply that
    // counts as a success, so callers must look at that field as well.
    Json execute(const std::string& pid, const Json& b, bool entity) {
        std::string name = str(b, "functionName");
        require(!name.empty(), "functionName is required");
        auto fit = s_.functions_.find(name);
        if (fit == s_.functions_.end()) throw ApiError(ErrorCode::FunctionNotFound, "No server function named " + name);
        auto player = store().findPlayer(pid);
        if (!player) throw ApiError(ErrorCode::NotAuthorized, "Account not found");
        // The arguments are the request's own value, not a copy of it.
        static const Json kNoArguments = Json::object();
        auto ait = b.find("functionParameter");
        const Json& args = ait != b.end() && !ait->is_null() ? *ait : kNoArguments;
        // The time is read once, so ctx.now stays the same for the whole function and for its
        // event. specificRevision is read for legacy calls only; an entity call ignores it, even
        // when out of range.
        FunctionContext ctx{pid, player->titlePlayerId, store(), s_.clock_, s_.clock_.now(), name, entity,
                            flag(b, "generatePlayStreamEvent"), entity ? std::nullopt : integer(b, "specificRevision", 0, kIntMax)};
        Json reply{{"functionName", name}};
        FunctionHandler handler = fit->second;  // a handler may register functions
        try {
            // Leaves scope uncommitted when the handler throws, before a catch block runs. The
            // function's writes are therefore dropped while the request's own transaction can
            // still be committed with the error reply.
            Store::Transaction inner(store());
            FunctionResult r = handler(ctx, args);
            inner.commit();
            if (!r.empty()) reply["functionResult"] = r.value();
        } catch (const StorageFull&) {
            throw;  // the whole call fails: nothing of it was stored
        } catch (const std::exception& e) {
            reply["errorMessage"] = e.what();
            return reply;
        } catch (...) {
            reply["errorMessage"] = "the function failed";
            return reply;
        }
        // Failed functions have returned above, so events tell only of functions that ran to their
        // end.
        if (ctx.generateEvent) s_.events_.push_back({name, pid, ctx.now});
        return reply;
    }

    Json executeLegacy(const std::string& pid, const Json& b) { return execute(pid, b, false); }
    Json executeEntity(const std::string& pid, const Json& b) { return execute(pid, b, true); }

    Server& s_;
    std::map<std::string, Api> table_;
};

// ---- the server ------------------------------------------------------------------------------

Server::Server(ServerConfig config) : config_(std::move(config)) {
    store_ = std::make_unique<Store>(config_.databasePath, clock_, config_.verifyOnOpen);
    if (!config_.seedFiles.empty()) store_->applySeed(TitleSeed::load(config_.seedFiles));
    // The default verifier knows just the tokens given to registerSocialToken. It captures this,
    // so it is tied to this very object.
    socialVerifier_ = [this](const std::string& token) -> std::optional<std::string> {
        auto it = socialTokens_.find(token);
        if (it == socialTokens_.end()) return std::nullopt;
        return it->second;
    };
    apis_ = std::make_unique<Apis>(*this);
}

// Defined here and not in the class because the unique_ptr to Apis needs the complete type to
// delete it, and Apis is complete only in this file.
Server::~Server() = default;

namespace {
constexpr const char* kClockLeaseKey = "clock_lease";  // meta: no time served so far is past it
constexpr std::int64_t kClockLeaseSeconds = 60;         // how far ahead of the clock the record runs
}  // namespace

// Keeps time from running backwards over a restart: the clock starts at the later of its own time
// and the recorded lease. With a lease of 1060 and a clock at 1030, it starts at 1060. Setting
// clockLease_ is also what makes handle keep the record; without it no lease is written.
void Server::useGameClock() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::int64_t start = clock_.now().seconds;
    if (auto lease = store_->meta(kClockLeaseKey)) start = std::max(start, *lease);
    clock_.set(DateTime{start});
    clockLease_ = start;  // recorded anew by the first request
}

Response Server::handle(const Request& request) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const Apis::Api* api = apis_->find(request.api);
    if (!api) return Response::failure(ErrorCode::UnknownApi, "Unknown API " + request.api);
    try {
        // Writes only when the clock has reached the lease, not on each request: at 1000 the lease
        // becomes 1060, and the next write comes at 1060 or later. It has its own transaction,
        // committed before the request is served, so a refused request cannot undo it.
        if (clockLease_ && clock_.now().seconds >= *clockLease_) {
            // The record runs ahead of every time served, so a restart starts past them all.
            const std::int64_t lease = clock_.now().seconds + kClockLeaseSeconds;
            Store::Transaction tx(*store_);
            store_->setMeta(kClockLeaseKey, lease);
            tx.commit();
            // Set only after the commit; if the write fails, the old value stays and the next
            // request tries again.
            clockLease_ = lease;
        }
        // A null body is served as an empty object, so calls without arguments need not send one;
        // the handlers can count on an object.
        static const Json kEmpty = Json::object();
        if (!request.body.is_object() && !request.body.is_null())
            return Response::failure(ErrorCode::InvalidParams, "The request body must be an object");
        const Json& body = request.body.is_object() ? request.body : kEmpty;
        // Every way out before commit, the early return for a missing session as much as an
        // exception, leaves the request's writes uncommitted.
        Store::Transaction tx(*store_);
        std::string playerId;
        if (api->needsSession) {
            auto pid = store_->sessionPlayer(request.sessionTicket);
            if (!pid) return Response::failure(ErrorCode::NotAuthorized, "Not logged in, or the session has expired");
            playerId = *pid;
        }
        Json reply = apis_->call(*api, playerId, body);
        // Comes before the success reply is built, so a commit that throws is reported as a
        // failure.
        tx.commit();
        return Response::success(std::move(reply));
    } catch (const ApiError& e) {
        return Response::failure(e.code(), e.what());
    } catch (const std::exception& e) {
        return Response::failure(ErrorCode::InternalServerError, e.what());
    }
}

// Text in, text out: a request that cannot be parsed gets a reply in the same form as any other
// failure. No lock is taken here, as parsing uses no server state and handle locks for itself.
std::string Server::handleText(const std::string& requestText) {
    std::string error;
    auto request = wire::parseRequest(requestText, &error);
    if (!request)
        return wire::replyText(Response::failure(ErrorCode::InvalidParams, "The request is not valid: " + error));
    return wire::replyText(handle(*request));
}

// Registering a name again replaces its handler; a call already running goes on with the copy
// execute made.
void Server::registerFunction(const std::string& name, FunctionHandler handler) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    functions_[name] = std::move(handler);
}

// An empty hook is ignored, so newAccount can call each entry without testing it. Hooks run in the
// order they were added.
void Server::addNewAccountHook(NewAccountHook hook) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (hook) newAccountHooks_.push_back(std::move(hook));
}

// A key has at most one rule: a new one replaces the old, and an empty one lifts it, after which
// values for the key are stored as sent.
void Server::setUserDataRule(const std::string& key, UserDataRule rule) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (rule) userDataRules_[key] = std::move(rule);
    else userDataRules_.erase(key);
}

// Takes a full name, or a prefix marked by a final '*'. Giving the same text again changes
// nothing.
void Server::reserveStatistic(const std::string& nameOrPrefix) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (std::find(reservedStatistics_.begin(), reservedStatistics_.end(), nameOrPrefix) == reservedStatistics_.end())
        reservedStatistics_.push_back(nameOrPrefix);
}

bool Server::isReservedStatistic(const std::string& name) const {
    // updateStatistics calls this while handle already holds the mutex, which would deadlock if
    // the mutex were not recursive.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return std::any_of(reservedStatistics_.begin(), reservedStatistics_.end(), [&](const std::string& r) {
        // Compares without the '*': "Stars*" covers "Stars_7" and "Stars" itself, but not "Star",
        // which is shorter than the prefix and so compares unequal. A lone "*" has an empty prefix
        // and reserves every name.
        if (!r.empty() && r.back() == '*') return name.compare(0, r.size() - 1, r, 0, r.size() - 1) == 0;
        return name == r;
    });
}

bool Server::hasFunction(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return functions_.count(name) > 0;
}

std::vector<std::string> Server::functionNames() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<std::string> names;
    for (const auto& [name, handler] : functions_) names.push_back(name);
    return names;
}

// Replaces the verifier as a whole, so tokens from registerSocialToken no longer count unless the
// new one knows them. An empty verifier makes every social login and link fail. It runs with the
// server locked, so a slow one holds up all other requests.
void Server::setSocialTokenVerifier(SocialTokenVerifier verifier) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    socialVerifier_ = std::move(verifier);
}

// Read by the verifier the constructor installs. Giving a token again points it at the new user
// id.
void Server::registerSocialToken(const std::string& token, const std::string& socialUserId) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    socialTokens_[token] = socialUserId;
}

std::optional<std::string> Server::verifyChatToken(const std::string& token, const std::string& appId) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return store_->chatTokenPlayer(token, appId);
}

// Returns a copy made under the lock, so the caller can go through it while requests add further
// events.
std::vector<EmittedEvent> Server::events() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return events_;
}

}  // namespace server
