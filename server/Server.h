#pragma once
// The hosted back-end stand-in: accounts and logins, sessions, player and
// title data, catalog, inventory, currencies, leaderboards, groups and a
// registry of server functions, over one SQLite store.
//
// Usage:
//   server::ServerConfig cfg;
//   cfg.databasePath = dataFolder + "/backend.sqlite";   // or ServerConfig::inDataFolder(dataFolder)
//   cfg.seedFiles = {root + "/server/data/title_seed.json"};
//   server::Server srv(cfg);
//   srv.registerFunction("GetPlayerCountry", [](server::FunctionContext& ctx, const wire::Json& args) {
//       auto data = ctx.store.getData(ctx.playerId, server::DataSpace::ReadOnly, {"Country"});
//       return server::FunctionResult::text(data.count("Country") ? data["Country"].value : "US");
//   });
//   srv.clock().set(wire::DateTime::fromCivil(2024, 1, 1));   // tests fix server time
//   srv.withStore([](server::Store& s) { s.setTitleData("pvpArenaKey", "{}"); });
//
// Requests arrive through handle() (the transports call it, from any thread;
// calls are serialised). The caller's identity always comes from the session
// ticket, never from the request body.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/wire/Json.h"
#include "platform/wire/Messages.h"
#include "server/Errors.h"
#include "server/ServerClock.h"
#include "server/Store.h"

namespace server {

struct ServerConfig {
    std::string databasePath = ":memory:";
    std::vector<std::string> seedFiles;   // merged in order; missing list: no seed
    std::string titleId;                  // empty: any title id is accepted
    int passwordIterations = 100000;      // PBKDF2-HMAC-SHA256 rounds for new passwords
    bool verifyOnOpen = false;            // check the whole database file once when it opens
    // The embedded default: the database in the app's data folder, checked
    // at open (a device's file may be damaged).
    static ServerConfig inDataFolder(const std::string& dataFolder, const std::string& fileName = "backend.sqlite");
};

// One request as it arrives over any transport, and its reply.
using Request = wire::Request;
using Response = wire::Reply;

// What a server function answers: JSON, or a plain text ("True", "Wrong Input", "42").
class FunctionResult {
public:
    static FunctionResult json(Json value);
    static FunctionResult text(std::string value);
    static FunctionResult none();   // succeeded with no result
    bool isText() const { return isText_; }
    bool empty() const { return empty_; }
    const Json& value() const { return value_; }  // a JSON string when isText()

private:
    Json value_;
    bool isText_ = false;
    bool empty_ = true;
};

// What a handler sees of its call.
struct FunctionContext {
    std::string playerId;        // the caller's master account, from the session
    std::string titlePlayerId;   // the caller's title player account (entity)
    Store& store;                // inside the call's transaction
    const ServerClock& clock;
    DateTime now;        // server time when the call began
    std::string functionName;
    bool entityCall = false;     // entity form (true) or legacy form
    bool generateEvent = false;  // the stream-event flag of the request
    std::optional<int> revision; // a pinned script revision, when the caller gave one
};

using FunctionHandler = std::function<FunctionResult(FunctionContext&, const Json& args)>;

// Runs inside the transaction that opens a new account (its welcome gift, ...).
using NewAccountHook = std::function<void(Store&, const Player&, DateTime now)>;

// A rule for one key of the players' own data: it sees the value a device
// sends for that key through "UpdateUserData", inside the call's
// transaction, and answers the value to store (the same, or a safer one), or
// throws ApiError to refuse the whole call.
using UserDataRule = std::function<std::string(FunctionContext&, const std::string& value)>;

// Verifies a social-network access token; the social user id when valid.
using SocialTokenVerifier = std::function<std::optional<std::string>(const std::string& token)>;

// An event a call asked to emit (the stream-event flag).
struct EmittedEvent {
    std::string name;
    std::string playerId;
    DateTime time;
};

class Server {
public:
    explicit Server(ServerConfig config = {});  // throws std::runtime_error when storage or seed fails
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Serves one request; thread-safe. Never throws.
    Response handle(const Request& request);
    // The same in the wire's text form (wire::requestText in, wire::replyText
    // out), as a transport carries it.
    std::string handleText(const std::string& requestText);

    // Server functions, by name. Registering a name again replaces its handler.
    // The handler runs inside one transaction; a FunctionFailure (or any other
    // exception) rolls it back and the reply has no result.
    void registerFunction(const std::string& name, FunctionHandler handler);
    bool hasFunction(const std::string& name) const;
    // Every registered name, in order.
    std::vector<std::string> functionNames() const;

    // Server code that runs for every account a login or a registration opens.
    void addNewAccountHook(NewAccountHook hook);

    // The rule a player data key's writes go through (one per key; a later one replaces it).
    void setUserDataRule(const std::string& key, UserDataRule rule);

    // Statistics that server functions keep: "UpdatePlayerStatistics" refuses
    // them from a device. A name ending in '*' reserves every name it begins.
    void reserveStatistic(const std::string& nameOrPrefix);
    bool isReservedStatistic(const std::string& name) const;

    // Runs fn against the store in one transaction, serialised with requests
    // (tests and tools use it to inspect or prepare state).
    template <class Fn>
    auto withStore(Fn&& fn) -> decltype(fn(std::declval<Store&>()));

    ServerClock& clock() { return clock_; }
    // For a program whose game time runs faster than real time: the clock
    // stops following the system clock and moves only as the program advances
    // it, from the system time or the latest time this database has served,
    // whichever is later, so it never goes back across restarts on one database.
    void useGameClock();
    const ServerConfig& config() const { return config_; }

    // The social network's token check; by default the tokens registered below.
    void setSocialTokenVerifier(SocialTokenVerifier verifier);
    void registerSocialToken(const std::string& token, const std::string& socialUserId);

    // For the chat broker: the player a chat token was issued to, for that app id.
    std::optional<std::string> verifyChatToken(const std::string& token, const std::string& appId);

    std::vector<EmittedEvent> events() const;

private:
    class Apis;
    friend class Apis;

    ServerConfig config_;
    ServerClock clock_;
    mutable std::recursive_mutex mutex_;
    std::unique_ptr<Store> store_;
    std::map<std::string, FunctionHandler> functions_;
    std::vector<NewAccountHook> newAccountHooks_;
    std::map<std::string, UserDataRule> userDataRules_;
    std::vector<std::string> reservedStatistics_;
    std::optional<std::int64_t> clockLease_;  // with the game clock: the time served up to which is on record
    SocialTokenVerifier socialVerifier_;
    std::map<std::string, std::string> socialTokens_;
    std::vector<EmittedEvent> events_;
    std::unique_ptr<Apis> apis_;
};

template <class Fn>
auto Server::withStore(Fn&& fn) -> decltype(fn(std::declval<Store&>())) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Store::Transaction tx(*store_);
    if constexpr (std::is_void_v<decltype(fn(std::declval<Store&>()))>) {
        fn(*store_);
        tx.commit();
    } else {
        auto result = fn(*store_);
        tx.commit();
        return result;
    }
}

}  // namespace server
