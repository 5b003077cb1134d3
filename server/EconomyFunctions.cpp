#include "server/EconomyFunctions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <tuple>

#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "platform/wire/Receipt.h"
#include "server/Crypto.h"
#include "server/Errors.h"
#include "server/Rights.h"
#include "server/SessionFunctions.h"
#include "server/TeamFunctions.h"

namespace server {

namespace {

// The ten balance codes, in the order the game's balances record keeps them.
constexpr const char* kCurrencyCodes[] = {"CO", "LF", "EN", "HT", "SW", "TM", "B1", "B2", "B3", "DT"};

// {"response": {"VirtualCurrency": code, "Balance": n}} after taking `amount`
// of `code` from the caller; more than the balance refuses the call.
Json spend(FunctionContext& ctx, const char* code, int amount) {
    const int have = ctx.store.balance(ctx.playerId, code);
    if (amount < 1 || amount > have) throw FunctionFailure(std::string("not enough ") + code);
    const int left = ctx.store.subtractCurrency(ctx.playerId, code, amount);
    return Json{{"response", {{"VirtualCurrency", code}, {"Balance", left}}}};
}

// ---- balances and spends ----

void registerCurrencyFunctions(Server& server) {
    server.registerFunction("loadVirtualCurrency", [](FunctionContext& ctx, const Json&) {
        return FunctionResult::json(balancesReply(ctx));
    });

    // One unit of a booster or a life.
    const std::pair<const char*, const char*> unitSpends[] = {
        {"deductHints", "HT"}, {"deductLife", "LF"}, {"deductTimer", "TM"}};
    for (auto [name, code] : unitSpends)
        server.registerFunction(name, [code](FunctionContext& ctx, const Json&) {
            return FunctionResult::json(spend(ctx, code, 1));
        });

    // The amount the caller names, at least one and at most its balance.
    const std::pair<const char*, const char*> amountSpends[] = {{"deductCoins", "CO"}, {"deductDarts", "DT"}};
    for (auto [name, code] : amountSpends)
        server.registerFunction(name, [code](FunctionContext& ctx, const Json& args) {
            const int amount = requireIntIn(args, "amount", 1, ctx.store.balance(ctx.playerId, code));
            return FunctionResult::json(spend(ctx, code, amount));
        });
}

// ---- infinite-life periods, VIP and the login stamp ----

// Server-kept records of the caller, in its read-only data (the client cannot write them).
constexpr const char* kBonusLifeEndKey = "BonusLifeEnd";   // end of the running bonus-life period
constexpr const char* kDayTokensKey = "BonusLifeB4";       // 24-hour tokens held
constexpr const char* kVipEndKey = "VipEnd";               // end of the VIP period
constexpr const char* kLoginStampKey = "LastLoginTime";    // the server's now at the last login
constexpr const char* kVipUsedDayKey = "VipUsedDay";      // server day (MM/dd/yyyy) of the last VIP token
constexpr const char* kTokenGrantsKey = "TokenGrants";    // the last grants a token was taken for
constexpr std::size_t kTokenGrantsKept = 50;
constexpr std::size_t kGrantNameMaxLength = 64;

std::optional<std::string> readOnly(FunctionContext& ctx, const char* key) {
    auto data = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {key});
    auto it = data.find(key);
    if (it == data.end()) return std::nullopt;
    return it->second.value;
}

void writeReadOnly(FunctionContext& ctx, const char* key, const std::string& value) {
    ctx.store.setData(ctx.playerId, DataSpace::ReadOnly, key, value, Permission::Private);
}

// args[key] when it is there: a text of at most maxLength characters; empty when absent.
std::string optionalText(const Json& args, const char* key, std::size_t maxLength) {
    auto it = args.is_object() ? args.find(key) : args.end();
    if (it == args.end() || it->is_null()) return "";
    if (!it->is_string() || it->get<std::string>().size() > maxLength)
        throw FunctionFailure(std::string(key) + " must be a short text");
    return it->get<std::string>();
}

std::optional<DateTime> storedTime(FunctionContext& ctx, const char* key) {
    auto text = readOnly(ctx, key);
    return text ? DateTime::parse(*text) : std::nullopt;
}

std::string serverDay(const DateTime& t) { return t.text().substr(0, 10); }  // MM/dd/yyyy

bool vipUsedToday(FunctionContext& ctx) {
    auto day = readOnly(ctx, kVipUsedDayKey);
    return day && *day == serverDay(ctx.now);
}

int dayTokens(FunctionContext& ctx) {
    auto text = readOnly(ctx, kDayTokensKey);
    if (!text) return 0;
    try {
        return std::max(0, std::stoi(*text));
    } catch (const std::exception&) {
        return 0;
    }
}

// Takes one token and adds its hours from the later of now and the running end.
Json consumeToken(FunctionContext& ctx, const char* code, int hours) {
    if (std::string(code) == "B4") {
        const int held = dayTokens(ctx);
        if (held < 1) throw FunctionFailure("no B4 token");
        writeReadOnly(ctx, kDayTokensKey, std::to_string(held - 1));
    } else {
        if (ctx.store.balance(ctx.playerId, code) < 1) throw FunctionFailure(std::string("no ") + code + " token");
        ctx.store.subtractCurrency(ctx.playerId, code, 1);
    }
    DateTime from = ctx.now;
    if (auto end = storedTime(ctx, kBonusLifeEndKey); end && *end > from) from = *end;
    const DateTime end = from.addHours(hours);
    writeReadOnly(ctx, kBonusLifeEndKey, end.text());
    return bonusLifeRecord(ctx, end);
}

void registerLifePeriodFunctions(Server& server) {
    server.registerFunction("CheckIfExpired", [](FunctionContext& ctx, const Json&) {
        return FunctionResult::json(bonusLifeRecord(ctx, storedTime(ctx, kBonusLifeEndKey)));
    });

    // Ends only a period whose end has passed; a running one is answered as it stands.
    server.registerFunction("ExpireBonusLife", [](FunctionContext& ctx, const Json&) {
        auto end = storedTime(ctx, kBonusLifeEndKey);
        if (end && *end > ctx.now) return FunctionResult::json(bonusLifeRecord(ctx, end));
        if (readOnly(ctx, kBonusLifeEndKey)) ctx.store.removeData(ctx.playerId, DataSpace::ReadOnly, kBonusLifeEndKey);
        return FunctionResult::json(bonusLifeRecord(ctx, std::nullopt));
    });

    // A token taken for a grant that names itself ({"grant"}: a purchase's
    // "Life" line) is taken once: asked again it answers the period as it stands.
    const std::tuple<const char*, const char*, int> tokens[] = {
        {"ConsumeB1", "B1", 2}, {"ConsumeB2", "B2", 6}, {"ConsumeB3", "B3", 12}, {"ConsumeB4", "B4", 24}};
    for (auto [name, code, hours] : tokens)
        server.registerFunction(name, [code, hours](FunctionContext& ctx, const Json& args) {
            const std::string grant = optionalText(args, "grant", kGrantNameMaxLength);
            if (grant.empty()) return FunctionResult::json(consumeToken(ctx, code, hours));
            Json taken = wire::parseJson(readOnly(ctx, kTokenGrantsKey).value_or("[]")).value_or(Json::array());
            if (!taken.is_array()) taken = Json::array();
            if (std::find(taken.begin(), taken.end(), Json(grant)) != taken.end())
                return FunctionResult::json(bonusLifeRecord(ctx, storedTime(ctx, kBonusLifeEndKey)));
            Json record = consumeToken(ctx, code, hours);
            taken.push_back(grant);
            if (taken.size() > kTokenGrantsKept) taken.erase(taken.begin());
            writeReadOnly(ctx, kTokenGrantsKey, taken.dump());
            return FunctionResult::json(record);
        });

    // canUseVip: the period runs and its token of today (server day) is not taken yet.
    server.registerFunction("getVipTime", [](FunctionContext& ctx, const Json&) {
        auto end = storedTime(ctx, kVipEndKey);
        const bool running = end && *end > ctx.now;
        return FunctionResult::json(Json{{"startTime", ctx.now.text()},
                                         {"endTime", running ? end->text() : ctx.now.text()},
                                         {"canUseVip", running && !vipUsedToday(ctx)}});
    });

    // Once a server day while VIP runs: one 2-hour token ("ConsumeB1" takes it).
    server.registerFunction("ConsumeVip", [](FunctionContext& ctx, const Json&) {
        auto end = storedTime(ctx, kVipEndKey);
        if (!end || !(*end > ctx.now)) throw FunctionFailure("no VIP period runs");
        if (vipUsedToday(ctx)) throw FunctionFailure("VIP used today");
        writeReadOnly(ctx, kVipUsedDayKey, serverDay(ctx.now));
        ctx.store.addCurrency(ctx.playerId, "B1", 1);
        return FunctionResult::json(balancesReply(ctx));
    });

    server.registerFunction("RegisterUserLoginTimeStamp", [](FunctionContext& ctx, const Json&) {
        writeReadOnly(ctx, kLoginStampKey, ctx.now.text());
        return FunctionResult::json(Json{{"loginTime", ctx.now.text()}});
    });
}

// ---- lives between team mates ----

constexpr const char* kLifeRequestsObject = "LifeRequests";     // a team's open requests
constexpr const char* kLastLifeRequestKey = "LastLifeRequest";  // the caller's last ask (server time)
constexpr const char* kLifeMessagesKey = "LifeMessages";        // {next, messages}
constexpr int kLivesPerRequest = 5;
constexpr int kHoursBetweenRequests = 4;

std::string argText(const Json& args, const char* key) {
    auto it = args.is_object() ? args.find(key) : args.end();
    if (it == args.end() || !it->is_string()) throw FunctionFailure(std::string(key) + " must be a text");
    return it->get<std::string>();
}

int intOf(const Json& j, const char* key, int def = 0) {
    auto it = j.is_object() ? j.find(key) : j.end();
    return it != j.end() && it->is_number_integer() ? it->get<int>() : def;
}

// The caller's team user name, from its member record.
std::string ownGroupUsername(FunctionContext& ctx) {
    auto data = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {"PlayerData"});
    auto it = data.find("PlayerData");
    if (it == data.end()) return "";
    auto member = Json::parse(it->second.value, nullptr, false);
    return member.is_object() && member.contains("GroupUsername") && member["GroupUsername"].is_string()
               ? member["GroupUsername"].get<std::string>()
               : "";
}

Json lifeRequests(FunctionContext& ctx, const std::string& groupId) {
    auto v = ctx.store.groupObject(groupId, kLifeRequestsObject);
    return v && v->is_array() ? *v : Json::array();
}

// The open requests of the team's present members, as the game reads them.
Json lifeRequestList(FunctionContext& ctx, const std::string& groupId) {
    Json list = Json::array();
    for (auto& r : lifeRequests(ctx, groupId)) {
        const std::string asker = r.value("playfabID", "");
        auto p = ctx.store.findPlayer(asker);
        if (!p || !ctx.store.memberRole(groupId, p->titlePlayerId)) continue;
        Json unallowed = Json::array({asker});
        for (auto& g : r.value("givers", Json::array())) unallowed.push_back(g);
        list.push_back(Json{{"name", r.value("name", "")},
                            {"playfabID", asker},
                            {"lifeReceived", intOf(r, "lifeReceived")},
                            {"unallowedMembers", unallowed}});
    }
    return Json{{"lifeRequests", list}};
}

// A player's received lives: {next, messages: [{senderName, message,
// messageNumber, claimed}]}. Numbers count up from 1 and are never used
// twice, so a number below "next" that the list no longer holds was claimed
// and removed already: a repeated claim or removal of it answers as the first
// did and changes nothing.
Json lifeMessages(FunctionContext& ctx, const std::string& playerId) {
    auto data = ctx.store.getData(playerId, DataSpace::ReadOnly, {kLifeMessagesKey});
    Json box{{"next", 1}, {"messages", Json::array()}};
    if (auto it = data.find(kLifeMessagesKey); it != data.end()) {
        auto parsed = Json::parse(it->second.value, nullptr, false);
        if (parsed.is_object() && parsed.contains("messages") && parsed["messages"].is_array()) box = parsed;
    }
    box.erase("claims");  // an older count of open claims, which per-message claims replace
    return box;
}

void storeLifeMessages(FunctionContext& ctx, const std::string& playerId, const Json& box) {
    ctx.store.setData(playerId, DataSpace::ReadOnly, kLifeMessagesKey, box.dump(), Permission::Private);
}

// The message of that number in the box, or nullptr.
Json* lifeMessage(Json& box, int number) {
    for (auto& m : box["messages"])
        if (intOf(m, "messageNumber") == number) return &m;
    return nullptr;
}

bool removedAlready(const Json& box, int number) { return number < intOf(box, "next", 1); }

Json messagesReply(const Json& box) {
    Json messages = Json::array();
    for (const auto& m : box["messages"])
        messages.push_back(Json{{"senderName", m.value("senderName", "")},
                                {"message", m.value("message", "")},
                                {"messageNumber", intOf(m, "messageNumber")}});
    return Json{{"messages", messages}};
}

void registerTeamLifeFunctions(Server& server) {
    // One ask per 4 hours of server time, in the caller's own name.
    server.registerFunction("createLifeRequest", [](FunctionContext& ctx, const Json& args) {
        const std::string groupId = argText(args, "groupID");
        requireMember(ctx, groupId);
        if (auto last = storedTime(ctx, kLastLifeRequestKey); last && last->addHours(kHoursBetweenRequests) > ctx.now)
            throw FunctionFailure("asked for lives less than 4 hours ago");
        Json requests = Json::array();
        for (auto& r : lifeRequests(ctx, groupId))
            if (r.value("playfabID", "") != ctx.playerId) requests.push_back(r);
        Json mine{{"name", ownGroupUsername(ctx)}, {"playfabID", ctx.playerId}, {"lifeReceived", 0},
                  {"givers", Json::array()}, {"asked", ctx.now.text()}};
        requests.push_back(mine);
        ctx.store.setGroupObject(groupId, kLifeRequestsObject, requests);
        writeReadOnly(ctx, kLastLifeRequestKey, ctx.now.text());
        return FunctionResult::json(Json{{"name", mine["name"]}, {"playfabID", ctx.playerId}, {"lifeReceived", 0}});
    });

    for (const char* name : {"getLifeRequests", "getEnergyRequests"})
        server.registerFunction(name, [](FunctionContext& ctx, const Json& args) {
            const std::string groupId = argText(args, "groupID");
            requireMember(ctx, groupId);
            return FunctionResult::json(lifeRequestList(ctx, groupId));
        });

    // A life for a team mate's open request: never one's own, once per giver,
    // never past five; the message carries the giver's name from its record.
    server.registerFunction("awardLife", [](FunctionContext& ctx, const Json& args) {
        const std::string to = argText(args, "ToPlayerID");
        const std::string groupId = argText(args, "GroupID");
        requireMember(ctx, groupId);
        if (to == ctx.playerId) throw FunctionFailure("a player does not give itself a life");
        auto receiver = ctx.store.findPlayer(to);
        if (!receiver || !ctx.store.memberRole(groupId, receiver->titlePlayerId))
            throw FunctionFailure("the receiver is not in the team");
        Json requests = lifeRequests(ctx, groupId);
        Json* request = nullptr;
        for (auto& r : requests)
            if (r.value("playfabID", "") == to) request = &r;
        if (!request) throw FunctionFailure("the receiver has no open request");
        Json& givers = (*request)["givers"];
        if (!givers.is_array()) givers = Json::array();
        for (auto& g : givers)
            if (g == ctx.playerId) throw FunctionFailure("this giver gave to this request already");
        const int received = intOf(*request, "lifeReceived");
        if (received >= kLivesPerRequest) throw FunctionFailure("the request has its five lives");
        (*request)["lifeReceived"] = received + 1;
        givers.push_back(ctx.playerId);
        ctx.store.setGroupObject(groupId, kLifeRequestsObject, requests);

        Json box = lifeMessages(ctx, to);
        const int number = intOf(box, "next", 1);
        box["messages"].push_back(
            Json{{"senderName", ownGroupUsername(ctx)}, {"message", "sent you a life!"}, {"messageNumber", number}});
        box["next"] = number + 1;
        storeLifeMessages(ctx, to, box);
        recordTeamGift(ctx, groupId);
        return FunctionResult::json(
            Json{{"response", {{"VirtualCurrency", "LF"}, {"BalanceChange", 1}, {"Balance", received + 1}}}});
    });

    server.registerFunction("getUserLifeMessages", [](FunctionContext& ctx, const Json&) {
        return FunctionResult::json(messagesReply(lifeMessages(ctx, ctx.playerId)));
    });

    // Claims one received life; the device adds the life once the message is
    // removed. The claim names its message ({"messageNumber"}); without one it
    // takes the first message no claim took yet. Claiming a message again, or
    // one whose removal went through already, answers as the first claim did.
    server.registerFunction("consumeLife", [](FunctionContext& ctx, const Json& args) {
        Json box = lifeMessages(ctx, ctx.playerId);
        Json* message = nullptr;
        if (args.is_object() && args.contains("messageNumber")) {
            const int number = requireIntIn(args, "messageNumber", 1, 1 << 30);
            message = lifeMessage(box, number);
            if (!message && !removedAlready(box, number)) throw FunctionFailure("no such message of the caller");
        } else {
            for (auto& m : box["messages"])
                if (!message && !m.value("claimed", false)) message = &m;
            if (!message) throw FunctionFailure("no received life to claim");
        }
        if (message && !message->value("claimed", false)) {
            (*message)["claimed"] = true;
            storeLifeMessages(ctx, ctx.playerId, box);
        }
        return FunctionResult::json(
            Json{{"response", {{"VirtualCurrency", "LF"}, {"Balance", ctx.store.balance(ctx.playerId, "LF")}}}});
    });

    // Removes a claimed message: the end of its claim. A message removed already
    // answers the list as it stands.
    server.registerFunction("removeUserLifeMessage", [](FunctionContext& ctx, const Json& args) {
        const int number = requireIntIn(args, "messageNumber", 1, 1 << 30);
        Json box = lifeMessages(ctx, ctx.playerId);
        if (Json* message = lifeMessage(box, number)) {
            if (!message->value("claimed", false)) throw FunctionFailure("the message is not claimed");
            Json kept = Json::array();
            for (auto& m : box["messages"])
                if (intOf(m, "messageNumber") != number) kept.push_back(m);
            box["messages"] = kept;
            storeLifeMessages(ctx, ctx.playerId, box);
        } else if (!removedAlready(box, number)) {
            throw FunctionFailure("no such message of the caller");
        }
        return FunctionResult::json(messagesReply(box));
    });
}

// ---- the store: its catalogue and the grants of purchases ----

constexpr const char* kShopStore = "Shop";               // the shop's products, in the primary catalog
constexpr const char* kOfferStore = "LimitedOffers";     // the limited-time offers' products
constexpr const char* kOffersKey = "LimitedOffers";      // the caller's offer record (read-only data)
constexpr const char* kSeasonStore = "Seasonal";          // the seasonal offers' products
constexpr int kVipDays = 30;

// What a purchase adds to the caller's balances.
struct Contents {
    std::map<std::string, int> currencies;  // code -> amount
    int dayTokens = 0;                      // 24-hour tokens, which have no code
};

void credit(FunctionContext& ctx, const Contents& c) {
    for (const auto& [code, amount] : c.currencies)
        if (amount > 0) ctx.store.addCurrency(ctx.playerId, code, amount);
    creditDayTokens(ctx, c.dayTokens);
}

// The content lines of a store entry ({"items": [{"itemId", "itemName", "number"}]}):
// "Coins", "Hint", "Darts" and "Timer" add their number; a "Life" line adds one
// token of its kind (L1 to L4); other lines add nothing.
Contents contentsOf(const std::string& customData) {
    Contents c;
    auto j = wire::parseJson(customData);
    if (!j || !j->is_object() || !j->contains("items") || !(*j)["items"].is_array()) return c;
    const std::map<std::string, std::string> codes = {{"Coins", "CO"}, {"Hint", "HT"}, {"Darts", "DT"}, {"Timer", "TM"}};
    for (const auto& line : (*j)["items"]) {
        if (!line.is_object()) continue;
        const std::string name = line.value("itemName", "");
        if (name == "Life") {
            const std::string id = line.value("itemId", "");
            if (id == "L1" || id == "L2" || id == "L3") c.currencies[std::string("B") + id[1]] += 1;
            if (id == "L4") c.dayTokens += 1;
            continue;
        }
        auto code = codes.find(name);
        auto number = line.find("number");
        if (code == codes.end() || number == line.end() || !number->is_number_integer()) continue;
        const long long n = number->get<long long>();
        if (n > 0 && n < 1000000) c.currencies[code->second] += static_cast<int>(n);
    }
    return c;
}

std::optional<StoreItem> storeEntry(FunctionContext& ctx, const char* storeId, const std::string& productId) {
    auto store = ctx.store.store(storeId);
    if (!store) return std::nullopt;
    for (const auto& item : store->items)
        if (item.itemId == productId) return item;
    return std::nullopt;
}

// Checks the purchase receipt in args["receipt"] for `productId`: signed by
// the app store, for that product, and not granted to another player. True
// when it is new (grant it), false when the caller was granted it already
// (answer, grant nothing); anything else refuses the call.
bool freshReceipt(FunctionContext& ctx, const Json& args, const std::string& storeKey, const std::string& productId) {
    auto it = args.is_object() ? args.find("receipt") : args.end();
    if (it == args.end() || !it->is_object()) throw FunctionFailure("no purchase receipt");
    const std::string product = it->value("productId", "");
    const std::string transaction = it->value("transactionId", "");
    const std::string signature = it->value("signature", "");
    if (storeKey.empty() || transaction.empty() ||
        !crypto::verifyEd25519(storeKey, wire::receiptSignedText(product, transaction), signature))
        throw FunctionFailure("the receipt is not the store's");
    if (product != productId) throw FunctionFailure("the receipt is for another product");
    if (auto used = ctx.store.usedReceipt(transaction)) {
        if (used->playerId != ctx.playerId) throw FunctionFailure("the receipt was granted to another player");
        return false;
    }
    return true;
}

// Seconds left in the season of a seasonal product (title data "Seasons":
// [{productId, start, end}]); 0 outside its season.
std::int64_t seasonSecondsLeft(FunctionContext& ctx, const std::string& productId) {
    auto data = ctx.store.titleData({"Seasons"});
    auto it = data.find("Seasons");
    auto seasons = it != data.end() ? wire::parseJson(it->second) : std::nullopt;
    if (!seasons || !seasons->is_array()) return 0;
    for (const auto& s : *seasons) {
        if (!s.is_object() || s.value("productId", "") != productId) continue;
        auto start = DateTime::parse(s.value("start", ""));
        auto end = DateTime::parse(s.value("end", ""));
        if (start && end && !(ctx.now < *start) && *end > ctx.now) return end->toUnix() - ctx.now.toUnix();
    }
    return 0;
}

// The product of a shop or offer grant: args["productId"], a text.
std::string productArg(const Json& args) {
    auto it = args.is_object() ? args.find("productId") : args.end();
    if (it == args.end() || !it->is_string() || it->get<std::string>().empty())
        throw FunctionFailure("productId must be a text");
    return it->get<std::string>();
}

// The caller's offer record: {productId: {"eligible", "startTime", "endTime", "bought"}}.
Json offerRecord(FunctionContext& ctx) {
    auto text = readOnly(ctx, kOffersKey);
    auto j = text ? wire::parseJson(*text) : std::nullopt;
    return j && j->is_object() ? *j : Json::object();
}

// A product the server sells through a function of its own.
struct FixedProduct {
    const char* function;
    const char* productId;
    Contents contents;
};

const std::vector<FixedProduct>& fixedProducts() {
    static const std::vector<FixedProduct> table = {
        {"award100Coins", "com.mirevale.coins150", {{{"CO", 150}}}},
        {"award550Coins", "com.mirevale.coins1550", {{{"CO", 1550}}}},
        {"award2500Coins", "com.mirevale.coins2500", {{{"CO", 2500}}}},
        {"award4800Coins", "com.mirevale.coins4800", {{{"CO", 4800}}}},
        {"award5300Coins", "com.mirevale.coins5300", {{{"CO", 5300}}}},
        {"award11000Coins", "com.mirevale.coins11000", {{{"CO", 11000}}}},
        {"awardBundle", "com.mirevale.bundle1", {{{"CO", 300}, {"HT", 3}, {"TM", 3}}}},
        {"awardBundle2", "com.mirevale.bundle2", {{{"CO", 1000}, {"HT", 3}, {"TM", 3}}}},
        {"awardBundle3", "com.mirevale.bundle3", {{{"CO", 2000}, {"HT", 6}, {"TM", 6}, {"DT", 1}}}},
        {"awardBundle4", "com.mirevale.bundle4", {{{"CO", 5000}, {"HT", 15}, {"TM", 15}, {"DT", 5}}}},
        {"awardBundle5", "com.mirevale.bundle5", {{{"CO", 5300}, {"HT", 20}, {"DT", 20}}}},
        {"awardBundle6", "com.mirevale.bundle6", {{{"CO", 11000}, {"HT", 45}, {"DT", 45}}}},
        {"award150Coins", "com.mirevale.coins150", {{{"CO", 150}}}},
        {"award500Coins", "com.mirevale.coins500", {{{"CO", 500}}}},
        {"award1000Coins", "com.mirevale.coins1000", {{{"CO", 1000}}}},
        {"award2000Coins", "com.mirevale.coins2000", {{{"CO", 2000}}}},
        {"award4000Coins", "com.mirevale.coins4000", {{{"CO", 4000}}}},
        {"award8000Coins", "com.mirevale.coins8000", {{{"CO", 8000}}}},
        {"awardDynamicBundle1", "com.mirevale.dynamicbundle1", {{{"CO", 500}, {"HT", 5}}}},
        {"awardDynamicBundle2", "com.mirevale.dynamicbundle2", {{{"CO", 1200}, {"HT", 10}, {"TM", 5}}}},
        {"awardDynamicBundle3", "com.mirevale.dynamicbundle3", {{{"CO", 3000}, {"HT", 20}, {"TM", 10}, {"DT", 10}}}},
    };
    return table;
}

void registerStoreFunctions(Server& server, const std::string& storeKey) {
    // The shop's catalogue as the game reads it: {"Store": [{ItemId,
    // VirtualCurrencyPrices: {RM}, DisplayName, CustomData}], StoreId, CatalogVersion}.
    server.registerFunction("getStoreItems", [](FunctionContext& ctx, const Json&) {
        auto store = ctx.store.store(kShopStore);
        if (!store) throw FunctionFailure("no shop");
        Json items = Json::array();
        for (const auto& item : store->items) {
            auto catalogItem = ctx.store.catalogItem(item.itemId, store->catalogVersion);
            auto price = item.virtualCurrencyPrices.find("RM");
            auto custom = wire::parseJson(item.customData);
            items.push_back(Json{{"ItemId", item.itemId},
                                 {"VirtualCurrencyPrices", {{"RM", price != item.virtualCurrencyPrices.end() ? price->second : 0}}},
                                 {"DisplayName", catalogItem ? catalogItem->displayName : item.itemId},
                                 {"CustomData", custom && custom->is_object() ? *custom : Json::object()}});
        }
        return FunctionResult::json(
            Json{{"Store", items}, {"StoreId", store->storeId}, {"CatalogVersion", store->catalogVersion}});
    });

    // A product of the shop, or of the seasonal offers while its season runs:
    // its contents from the server's own store.
    server.registerFunction("awardDynamicProduct", [storeKey](FunctionContext& ctx, const Json& args) {
        const std::string productId = productArg(args);
        auto entry = storeEntry(ctx, kShopStore, productId);
        if (!entry) {
            entry = storeEntry(ctx, kSeasonStore, productId);
            if (!entry) throw FunctionFailure("no such product in the shop or the seasonal offers");
            if (seasonSecondsLeft(ctx, productId) <= 0) throw FunctionFailure("the season of the offer does not run");
        }
        if (freshReceipt(ctx, args, storeKey, productId)) {
            credit(ctx, contentsOf(entry->customData));
            ctx.store.recordReceipt(args["receipt"]["transactionId"].get<std::string>(), ctx.playerId, productId);
        }
        return FunctionResult::json(balancesReply(ctx));
    });

    // A limited-time offer: only while the caller is eligible, its period runs
    // by the server's clock and it is not bought yet.
    server.registerFunction("awardLimitedTimeOfferProduct", [storeKey](FunctionContext& ctx, const Json& args) {
        const std::string productId = productArg(args);
        auto entry = storeEntry(ctx, kOfferStore, productId);
        if (!entry) throw FunctionFailure("no such offer");
        if (freshReceipt(ctx, args, storeKey, productId)) {
            Json offers = offerRecord(ctx);
            auto offer = offers.find(productId);
            if (offer == offers.end() || !offer->is_object()) throw FunctionFailure("not eligible for the offer");
            auto end = DateTime::parse(offer->value("endTime", ""));
            if (!offer->value("eligible", false) || !end || !(*end > ctx.now) || offer->value("bought", false))
                throw FunctionFailure("the offer does not run");
            (*offer)["bought"] = true;
            writeReadOnly(ctx, kOffersKey, offers.dump());
            credit(ctx, contentsOf(entry->customData));
            ctx.store.recordReceipt(args["receipt"]["transactionId"].get<std::string>(), ctx.playerId, productId);
        }
        return FunctionResult::json(balancesReply(ctx));
    });

    // One function per fixed product; the receipt must be for that product.
    for (const auto& fixed : fixedProducts())
        server.registerFunction(fixed.function, [storeKey, &fixed](FunctionContext& ctx, const Json& args) {
            if (freshReceipt(ctx, args, storeKey, fixed.productId)) {
                credit(ctx, fixed.contents);
                ctx.store.recordReceipt(args["receipt"]["transactionId"].get<std::string>(), ctx.playerId,
                                        fixed.productId);
            }
            return FunctionResult::json(balancesReply(ctx));
        });

    // VIP: its days added from the later of now and the running end.
    server.registerFunction("awardVip", [storeKey](FunctionContext& ctx, const Json& args) {
        if (freshReceipt(ctx, args, storeKey, "com.mirevale.vip")) {
            DateTime from = ctx.now;
            if (auto end = storedTime(ctx, kVipEndKey); end && *end > from) from = *end;
            writeReadOnly(ctx, kVipEndKey, from.addHours(24 * kVipDays).text());
            ctx.store.recordReceipt(args["receipt"]["transactionId"].get<std::string>(), ctx.playerId,
                                    "com.mirevale.vip");
        }
        return FunctionResult::json(balancesReply(ctx));
    });
}

// ---- the daily spin wheel ----

constexpr const char* kSpinsBelowDayKey = "SpinsBelowFiveDay";  // the server day "SW" fell below five
constexpr const char* kNamedSpinsKey = "NamedSpins";  // [{spinId, prize}] of the caller's last named spins
constexpr std::size_t kNamedSpinsKept = 20;
constexpr std::size_t kSpinIdMaxLength = 64;
constexpr const char* kDefaultSpinTable = "SpinWheel1";
constexpr std::int64_t kDaySeconds = 86400;

std::optional<std::int64_t> spinsBelowDay(FunctionContext& ctx) {
    auto text = readOnly(ctx, kSpinsBelowDayKey);
    if (!text) return std::nullopt;
    std::int64_t day = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), day);
    if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return day;
}

// The caller's spins left today: "SW" back up to five from the server day
// after it fell below five (a balance above five stays). A balance below five
// without a day on record counts from today.
int spinsLeft(FunctionContext& ctx) {
    int spins = ctx.store.balance(ctx.playerId, "SW");
    if (spins >= kDailySpins) {
        if (readOnly(ctx, kSpinsBelowDayKey)) ctx.store.removeData(ctx.playerId, DataSpace::ReadOnly, kSpinsBelowDayKey);
        return spins;
    }
    const std::int64_t today = ctx.now.dayNumber();
    auto since = spinsBelowDay(ctx);
    if (since && today > *since) {
        ctx.store.addCurrency(ctx.playerId, "SW", kDailySpins - spins);
        ctx.store.removeData(ctx.playerId, DataSpace::ReadOnly, kSpinsBelowDayKey);
        return kDailySpins;
    }
    if (!since) writeReadOnly(ctx, kSpinsBelowDayKey, std::to_string(today));
    return spins;
}

// A prize table from the title data ("SpinWheel1", "SpinWheel2", "SpinWheel3");
// nullopt for a name the title does not hold.
std::optional<Json> spinTable(FunctionContext& ctx, const std::string& name) {
    if (name.rfind("SpinWheel", 0) != 0) return std::nullopt;
    auto data = ctx.store.titleData({name});
    auto it = data.find(name);
    if (it == data.end()) return std::nullopt;
    Json table = Json::parse(it->second, nullptr, false);
    if (!table.is_object() || !table.contains("Nodes") || !table["Nodes"].is_array()) return std::nullopt;
    return table;
}

// The table name of the arguments: absent means the first table.
std::string spinTableName(const Json& args) {
    auto it = args.find("spinWheelName");
    if (it == args.end() || it->is_null()) return kDefaultSpinTable;
    if (!it->is_string()) throw FunctionFailure("spinWheelName is not a text");
    return it->get<std::string>();
}

double nodeWeight(const Json& node) {
    auto it = node.find("Weight");
    if (it == node.end() || !it->is_number()) return 0;
    const double w = it->get<double>();
    return std::isfinite(w) && w > 0 ? w : 0;
}

// Credits a prize text ("50_coins_SpinWheel": amount, kind word) to the
// caller's balances; a text that does not read credits nothing.
void creditPrize(FunctionContext& ctx, const std::string& prize) {
    const auto cut = prize.find('_');
    if (cut == std::string::npos) return;
    int amount = 0;
    auto [end, ec] = std::from_chars(prize.data(), prize.data() + cut, amount);
    if (ec != std::errc() || end != prize.data() + cut || amount < 1) return;
    const std::string rest = prize.substr(cut + 1);
    const std::pair<const char*, const char*> kinds[] = {
        {"coins_", "CO"}, {"hint_", "HT"}, {"timer_", "TM"}, {"dart_", "DT"}, {"life_", "LF"}};
    for (auto [word, code] : kinds)
        if (rest.rfind(word, 0) == 0) {
            ctx.store.addCurrency(ctx.playerId, code, amount);
            return;
        }
}

void registerSpinFunctions(Server& server, const EconomyFunctionRules& rules) {
    server.registerFunction("getSpinWheelInfo", [](FunctionContext& ctx, const Json& args) {
        auto table = spinTable(ctx, spinTableName(args));
        if (!table) throw FunctionFailure("no such spin table");
        return FunctionResult::json(*table);
    });

    // One spin: the server draws the prize by the nodes' weights, takes one
    // "SW" and credits the prize, all in the call's one transaction.
    struct Draws {
        std::mutex mutex;
        std::mt19937_64 random;
    };
    auto draws = std::make_shared<Draws>();
    draws->random.seed(rules.spinSeed ? *rules.spinSeed : std::random_device{}());
    server.registerFunction("evaluateSpinWheel", [draws](FunctionContext& ctx, const Json& args) {
        // A spin that names itself ({"spinId"}) is answered once: sent again
        // (its answer was lost) it answers the same prize and takes nothing.
        const std::string spinId = optionalText(args, "spinId", kSpinIdMaxLength);
        Json named = wire::parseJson(readOnly(ctx, kNamedSpinsKey).value_or("[]")).value_or(Json::array());
        if (!named.is_array()) named = Json::array();
        if (!spinId.empty())
            for (const auto& spin : named)
                if (spin.is_object() && spin.value("spinId", "") == spinId)
                    return FunctionResult::text(spin.value("prize", ""));
        auto table = spinTable(ctx, spinTableName(args));
        if (!table) throw FunctionFailure("no such spin table");
        const Json& nodes = (*table)["Nodes"];
        double total = 0;
        for (const auto& node : nodes) total += nodeWeight(node);
        if (total <= 0) throw FunctionFailure("the spin table has no weights");
        const int spins = spinsLeft(ctx);
        if (spins < 1) throw FunctionFailure("no spins left today");
        double pick = 0;
        {
            std::lock_guard<std::mutex> lock(draws->mutex);
            pick = std::uniform_real_distribution<double>(0, total)(draws->random);
        }
        const Json* won = nullptr;
        for (const auto& node : nodes) {
            const double w = nodeWeight(node);
            if (w <= 0) continue;
            won = &node;
            if (pick < w) break;
            pick -= w;
        }
        const std::string prize = won && (*won)["ResultItem"].is_string() ? (*won)["ResultItem"].get<std::string>() : "";
        if (prize.empty()) throw FunctionFailure("the drawn node has no prize");
        ctx.store.subtractCurrency(ctx.playerId, "SW", 1);
        if (spins - 1 < kDailySpins && !readOnly(ctx, kSpinsBelowDayKey))
            writeReadOnly(ctx, kSpinsBelowDayKey, std::to_string(ctx.now.dayNumber()));
        creditPrize(ctx, prize);
        if (!spinId.empty()) {
            named.push_back(Json{{"spinId", spinId}, {"prize", prize}});
            if (named.size() > kNamedSpinsKept) named.erase(named.begin());
            writeReadOnly(ctx, kNamedSpinsKey, named.dump());
        }
        return FunctionResult::text(prize);
    });

    server.registerFunction("LoadTimerForSpinWheel", [](FunctionContext& ctx, const Json&) {
        const int spins = spinsLeft(ctx);
        const bool recharge = spins < kDailySpins;
        std::int64_t seconds = 0;
        if (recharge) {
            const std::int64_t day = spinsBelowDay(ctx).value_or(ctx.now.dayNumber());
            seconds = std::max<std::int64_t>(0, (day + 1) * kDaySeconds - ctx.now.toUnix());
        }
        return FunctionResult::json(Json{{"needsToRecharge", recharge}, {"secondsToRecharge", seconds}});
    });
}

// ---- the inbox of gifts ----

constexpr const char* kInboxKey = "InboxGifts";  // the caller's unopened gifts, oldest first
constexpr const char* kWelcomeGiftKey = "WelcomeGift";  // title data: the gift of every new account
constexpr const char* kOpenedGiftsKey = "OpenedGifts";  // the caller's last opened gift ids
constexpr std::size_t kOpenedGiftsKept = 50;

Json inboxOf(Store& store, const std::string& playerId) {
    auto data = store.getData(playerId, DataSpace::ReadOnly, {kInboxKey});
    auto it = data.find(kInboxKey);
    if (it == data.end()) return Json::array();
    Json gifts = Json::parse(it->second.value, nullptr, false);
    return gifts.is_array() ? gifts : Json::array();
}

void storeInbox(Store& store, const std::string& playerId, const Json& gifts) {
    store.setData(playerId, DataSpace::ReadOnly, kInboxKey, gifts.dump(), Permission::Private);
}

// The caller's last opened gifts (their ids, oldest first).
Json openedGifts(FunctionContext& ctx) {
    auto text = readOnly(ctx, kOpenedGiftsKey);
    auto j = text ? wire::parseJson(*text) : std::nullopt;
    return j && j->is_array() ? *j : Json::array();
}

// The balance code of a gift item's name; nullptr for a name that grants nothing.
const char* giftItemCode(const std::string& itemName) {
    const std::pair<const char*, const char*> names[] = {{"Coins", "CO"}, {"Hint", "HT"}, {"Timer", "TM"}, {"Darts", "DT"}};
    for (auto [name, code] : names)
        if (itemName == name) return code;
    return nullptr;
}

void registerInboxFunctions(Server& server) {
    // The caller's unopened gifts, each with its age on the server clock.
    server.registerFunction("CheckForCoinsGift", [](FunctionContext& ctx, const Json&) {
        Json out = Json::array();
        for (const auto& g : inboxOf(ctx.store, ctx.playerId)) {
            const std::int64_t created = g.value("Created", std::int64_t{0});
            Json items = g.contains("items") && g["items"].is_array() ? g["items"] : Json::array();
            out.push_back(Json{{"Name", g.value("Name", "")},
                               {"InstanceId", g.value("InstanceId", "")},
                               {"Message", g.value("Message", "")},
                               {"RemainingTime", std::to_string(std::max<std::int64_t>(0, ctx.now.toUnix() - created))},
                               {"Description", g.value("Description", "")},
                               {"items", items}});
        }
        return FunctionResult::json(out);
    });

    // Opens one of the caller's own gifts, once: its items go to the balances
    // and the gift leaves the inbox in the same transaction. Opening a gift the
    // caller opened already answers the balances and credits nothing, so a
    // claim whose answer was lost can be sent again.
    server.registerFunction("OpenCoinsGift", [](FunctionContext& ctx, const Json& args) {
        auto idIt = args.find("InstanceId");
        if (idIt == args.end() || !idIt->is_string() || idIt->get<std::string>().empty())
            throw FunctionFailure("InstanceId is required");
        const std::string id = idIt->get<std::string>();
        Json opened = openedGifts(ctx);
        if (std::find(opened.begin(), opened.end(), Json(id)) != opened.end())
            return FunctionResult::json(balancesReply(ctx));
        Json gifts = inboxOf(ctx.store, ctx.playerId);
        auto it = std::find_if(gifts.begin(), gifts.end(), [&](const Json& g) { return g.value("InstanceId", "") == id; });
        if (it == gifts.end()) throw FunctionFailure("no such gift");
        if (it->contains("items") && (*it)["items"].is_array())
            for (const auto& item : (*it)["items"]) {
                const char* code = giftItemCode(item.value("itemName", ""));
                auto n = item.find("number");
                if (!code || n == item.end() || !n->is_number_integer() || n->get<int>() < 1) continue;
                ctx.store.addCurrency(ctx.playerId, code, n->get<int>());
            }
        gifts.erase(it);
        storeInbox(ctx.store, ctx.playerId, gifts);
        opened.push_back(id);
        if (opened.size() > kOpenedGiftsKept) opened.erase(opened.begin());
        writeReadOnly(ctx, kOpenedGiftsKey, opened.dump());
        return FunctionResult::json(balancesReply(ctx));
    });

    // Every new account finds the title's welcome gift in its inbox.
    server.addNewAccountHook([](Store& store, const Player& player, DateTime now) {
        auto data = store.titleData({kWelcomeGiftKey});
        auto it = data.find(kWelcomeGiftKey);
        if (it == data.end()) return;
        Json gift = Json::parse(it->second, nullptr, false);
        if (gift.is_object()) addGift(store, player.playerId, gift, now);
    });
}

// ---- limited-time and seasonal offers ----

// An offer the title sells for a while: title data "DiscountedProducts".
struct OfferDef {
    std::string id, realProduct, displayName;
    std::vector<int> requiredLevels;
    bool isRestart = false;
    int durationSeconds = 0;
};

std::optional<Json> titleJson(FunctionContext& ctx, const char* key) {
    auto data = ctx.store.titleData({key});
    auto it = data.find(key);
    if (it == data.end()) return std::nullopt;
    return wire::parseJson(it->second);
}

std::vector<OfferDef> offerDefs(FunctionContext& ctx) {
    std::vector<OfferDef> out;
    auto j = titleJson(ctx, "DiscountedProducts");
    if (!j || !j->is_array()) return out;
    for (const auto& o : *j) {
        if (!o.is_object()) continue;
        OfferDef d;
        d.id = o.value("id", "");
        d.realProduct = o.value("realProduct", "");
        d.displayName = o.value("displayName", "");
        d.isRestart = o.value("isRestart", false);
        d.durationSeconds = o.value("durationSeconds", 0);
        if (auto l = o.find("requiredLevels"); l != o.end() && l->is_array())
            for (const auto& v : *l)
                if (v.is_number_integer()) d.requiredLevels.push_back(v.get<int>());
        if (!d.realProduct.empty() && d.durationSeconds > 0) out.push_back(std::move(d));
    }
    return out;
}

void startPeriod(FunctionContext& ctx, Json& record, const OfferDef& def) {
    record = Json{{"eligible", true}, {"startTime", ctx.now.text()},
                  {"endTime", ctx.now.addSeconds(def.durationSeconds).text()}, {"bought", false}};
}

// The caller's offers as the game reads them, one per offer of the title; an
// ended restartable offer the caller has not bought gets a new period here.
Json offerList(FunctionContext& ctx) {
    Json offers = offerRecord(ctx);
    bool changed = false;
    Json list = Json::array();
    for (const auto& def : offerDefs(ctx)) {
        auto it = offers.find(def.realProduct);
        const bool known = it != offers.end() && it->is_object();
        std::optional<DateTime> end = known ? DateTime::parse(it->value("endTime", "")) : std::nullopt;
        const bool bought = known && it->value("bought", false);
        if (known && !bought && def.isRestart && (!end || !(*end > ctx.now))) {
            startPeriod(ctx, *it, def);
            end = DateTime::parse((*it)["endTime"].get<std::string>());
            changed = true;
        }
        const bool eligible = known && !bought && it->value("eligible", false) && end && *end > ctx.now;
        list.push_back(Json{{"id", def.id},
                            {"realProduct", def.realProduct},
                            {"isEligible", eligible},
                            {"hasBought", bought},
                            {"totalTime", def.durationSeconds},
                            {"endTime", (eligible ? *end : ctx.now).text()},
                            {"timeLeft", ""},
                            {"startTime", ctx.now.text()},
                            {"levelRequired", def.requiredLevels.empty() ? 0 : def.requiredLevels.front()},
                            {"requiredLevels", def.requiredLevels},
                            {"isRestart", def.isRestart},
                            {"displayName", def.displayName},
                            {"cloudScriptFunction", "awardLimitedTimeOfferProduct"}});
    }
    if (changed) writeReadOnly(ctx, kOffersKey, offers.dump());
    return list;
}

// The store of a catalogue answered as "getStoreItems" answers (StoreResponse).
Json storeReply(FunctionContext& ctx, const char* storeId, const std::function<void(const StoreItem&, Json&)>& custom = {}) {
    auto store = ctx.store.store(storeId);
    if (!store) throw FunctionFailure(std::string("no store ") + storeId);
    Json items = Json::array();
    for (const auto& item : store->items) {
        auto catalogItem = ctx.store.catalogItem(item.itemId, store->catalogVersion);
        auto price = item.virtualCurrencyPrices.find("RM");
        auto parsed = wire::parseJson(item.customData);
        Json data = parsed && parsed->is_object() ? *parsed : Json::object();
        if (custom) custom(item, data);
        items.push_back(Json{{"ItemId", item.itemId},
                             {"VirtualCurrencyPrices", {{"RM", price != item.virtualCurrencyPrices.end() ? price->second : 0}}},
                             {"DisplayName", catalogItem ? catalogItem->displayName : item.itemId},
                             {"CustomData", data}});
    }
    return Json{{"Store", items}, {"StoreId", store->storeId}, {"CatalogVersion", store->catalogVersion}};
}

void registerOfferFunctions(Server& server) {
    server.registerFunction("getLimitedOfferItems", [](FunctionContext& ctx, const Json&) {
        return FunctionResult::json(storeReply(ctx, kOfferStore));
    });
    server.registerFunction("GetLimitedTimeOfferProductsForPlayers", [](FunctionContext& ctx, const Json&) {
        return FunctionResult::json(offerList(ctx));
    });
    // Starts a period for each offer of that level the caller has never had.
    server.registerFunction("MakePlayerEligibleForThisDiscountedProduct", [](FunctionContext& ctx, const Json& args) {
        const int level = requireIntIn(args, "Level", 0, std::numeric_limits<int>::max());
        Json offers = offerRecord(ctx);
        bool changed = false;
        for (const auto& def : offerDefs(ctx)) {
            if (std::find(def.requiredLevels.begin(), def.requiredLevels.end(), level) == def.requiredLevels.end()) continue;
            if (offers.contains(def.realProduct)) continue;  // running, ended or bought: as it stands
            startPeriod(ctx, offers[def.realProduct], def);
            changed = true;
        }
        if (changed) writeReadOnly(ctx, kOffersKey, offers.dump());
        return FunctionResult::json(offerList(ctx));
    });

    // The seasonal products; timer = whole seconds left in the season, 0 outside.
    server.registerFunction("getSeasonalItems", [](FunctionContext& ctx, const Json&) {
        return FunctionResult::json(storeReply(ctx, kSeasonStore, [&](const StoreItem& item, Json& data) {
            data["timer"] = seasonSecondsLeft(ctx, item.itemId);
        }));
    });
}

// ---- energy ----

void registerEnergyFunctions(Server& server) {
    server.registerFunction("GetLevels", [](FunctionContext& ctx, const Json&) {
        auto table = titleJson(ctx, "PlayerLevels");
        if (!table || !table->is_object()) throw FunctionFailure("no level table");
        return FunctionResult::json(*table);
    });
    // Seconds until the server adds the next energy point; never below 1.
    // The seconds until the next energy point. A full balance gains its next
    // point no sooner than a whole period after a spend, and a balance that
    // does not recharge gains none: the device is told to ask again then (an
    // hour for no recharge), not every second, which would make it send two
    // requests a second for as long as it runs.
    server.registerFunction("GetEnergyUpdateTime", [](FunctionContext& ctx, const Json&) {
        constexpr int kNoRechargeSeconds = 3600;
        int seconds = kNoRechargeSeconds;
        for (const auto& c : ctx.store.currencies())
            if (c.code == "EN" && c.rechargeSeconds > 0) {
                auto times = ctx.store.rechargeTimes(ctx.playerId);
                auto it = times.find("EN");
                const int toNext = it == times.end() ? 0 : it->second.secondsToRecharge;
                seconds = toNext > 0 ? toNext : c.rechargeSeconds;
            }
        return FunctionResult::json(Json(seconds));
    });
    // Takes the consumption of the caller's member level (its own record) when the balance covers it.
    server.registerFunction("deductEnergy", [](FunctionContext& ctx, const Json&) {
        int level = 1;
        if (auto member = readOnly(ctx, "PlayerData"))
            if (auto j = wire::parseJson(*member); j && j->is_object() && (*j)["Level"].is_number_integer())
                level = (*j)["Level"].get<int>();
        auto table = titleJson(ctx, "PlayerLevels");
        if (!table || !table->is_object() || !(*table)["PlayerLevelsSetup"].is_array()) throw FunctionFailure("no level table");
        for (const auto& row : (*table)["PlayerLevelsSetup"])
            if (row.is_object() && row.value("Level", -1) == level) {
                const int cost = row.value("Consumption", 0);
                if (cost < 1 || ctx.store.balance(ctx.playerId, "EN") < cost) throw FunctionFailure("not enough energy");
                const int left = ctx.store.subtractCurrency(ctx.playerId, "EN", cost);
                return FunctionResult::json(Json{{"response", {{"VirtualCurrency", "EN"}, {"Balance", left}}}});
            }
        throw FunctionFailure("no row for the level");
    });
}

}  // namespace

std::string addGift(Store& store, const std::string& playerId, const Json& gift, DateTime now) {
    Json gifts = inboxOf(store, playerId);
    const std::string id = crypto::randomHex(8);
    Json items = Json::array();
    if (gift.contains("items") && gift["items"].is_array()) items = gift["items"];
    gifts.push_back(Json{{"InstanceId", id},
                         {"Name", gift.value("Name", "")},
                         {"Message", gift.value("Message", "")},
                         {"Description", gift.value("Description", "")},
                         {"Created", now.toUnix()},
                         {"items", items}});
    storeInbox(store, playerId, gifts);
    return id;
}

Json balancesReply(FunctionContext& ctx) {
    // Recharging balances are topped up by the server's clock as they are read;
    // the day's spins come back at the first read of a new server day.
    spinsLeft(ctx);
    auto balances = ctx.store.balances(ctx.playerId);
    Json response = Json::object();
    for (const char* code : kCurrencyCodes) {
        auto it = balances.find(code);
        response[code] = std::to_string(it != balances.end() ? it->second : 0);
    }
    return Json{{"response", response}};
}

void creditDayTokens(FunctionContext& ctx, int count) {
    if (count < 1) return;
    writeReadOnly(ctx, kDayTokensKey, std::to_string(dayTokens(ctx) + count));
}

void registerEconomyFunctions(Server& server, EconomyFunctionRules rules) {
    registerCurrencyFunctions(server);
    registerLifePeriodFunctions(server);
    registerTeamLifeFunctions(server);
    registerStoreFunctions(server, rules.storePublicKeyHex);
    registerSpinFunctions(server, rules);
    registerInboxFunctions(server);
    registerOfferFunctions(server);
    registerEnergyFunctions(server);
}

}  // namespace server
