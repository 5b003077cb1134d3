#include "server/EconomyFunctions.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <tuple>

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

std::optional<std::string> readOnly(FunctionContext& ctx, const char* key) {
    auto data = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {key});
    auto it = data.find(key);
    if (it == data.end()) return std::nullopt;
    return it->second.value;
}

void writeReadOnly(FunctionContext& ctx, const char* key, const std::string& value) {
    ctx.store.setData(ctx.playerId, DataSpace::ReadOnly, key, value, Permission::Private);
}

std::optional<DateTime> storedTime(FunctionContext& ctx, const char* key) {
    auto text = readOnly(ctx, key);
    return text ? DateTime::parse(*text) : std::nullopt;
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

    const std::tuple<const char*, const char*, int> tokens[] = {
        {"ConsumeB1", "B1", 2}, {"ConsumeB2", "B2", 6}, {"ConsumeB3", "B3", 12}, {"ConsumeB4", "B4", 24}};
    for (auto [name, code, hours] : tokens)
        server.registerFunction(name, [code, hours](FunctionContext& ctx, const Json&) {
            return FunctionResult::json(consumeToken(ctx, code, hours));
        });

    server.registerFunction("getVipTime", [](FunctionContext& ctx, const Json&) {
        auto end = storedTime(ctx, kVipEndKey);
        const bool running = end && *end > ctx.now;
        return FunctionResult::json(Json{{"startTime", ctx.now.text()},
                                         {"endTime", running ? end->text() : ctx.now.text()},
                                         {"canUseVip", running}});
    });

    // VIP is granted only against a purchase receipt, which this server does not take yet.
    server.registerFunction("awardVip", [](FunctionContext&, const Json&) -> FunctionResult {
        throw FunctionFailure("no purchase receipt");
    });

    server.registerFunction("RegisterUserLoginTimeStamp", [](FunctionContext& ctx, const Json&) {
        writeReadOnly(ctx, kLoginStampKey, ctx.now.text());
        return FunctionResult::json(Json{{"loginTime", ctx.now.text()}});
    });
}

// ---- lives between team mates ----

constexpr const char* kLifeRequestsObject = "LifeRequests";     // a team's open requests
constexpr const char* kLastLifeRequestKey = "LastLifeRequest";  // the caller's last ask (server time)
constexpr const char* kLifeMessagesKey = "LifeMessages";        // {next, claims, messages}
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

Json lifeMessages(FunctionContext& ctx, const std::string& playerId) {
    auto data = ctx.store.getData(playerId, DataSpace::ReadOnly, {kLifeMessagesKey});
    Json box{{"next", 1}, {"claims", 0}, {"messages", Json::array()}};
    if (auto it = data.find(kLifeMessagesKey); it != data.end()) {
        auto parsed = Json::parse(it->second.value, nullptr, false);
        if (parsed.is_object() && parsed.contains("messages") && parsed["messages"].is_array()) box = parsed;
    }
    return box;
}

void storeLifeMessages(FunctionContext& ctx, const std::string& playerId, const Json& box) {
    ctx.store.setData(playerId, DataSpace::ReadOnly, kLifeMessagesKey, box.dump(), Permission::Private);
}

Json messagesReply(const Json& box) { return Json{{"messages", box["messages"]}}; }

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

    // Claims one received life that no claim took yet; the device adds the life.
    server.registerFunction("consumeLife", [](FunctionContext& ctx, const Json&) {
        Json box = lifeMessages(ctx, ctx.playerId);
        const int claims = intOf(box, "claims");
        if (static_cast<int>(box["messages"].size()) - claims < 1) throw FunctionFailure("no received life to claim");
        box["claims"] = claims + 1;
        storeLifeMessages(ctx, ctx.playerId, box);
        return FunctionResult::json(
            Json{{"response", {{"VirtualCurrency", "LF"}, {"Balance", ctx.store.balance(ctx.playerId, "LF")}}}});
    });

    server.registerFunction("removeUserLifeMessage", [](FunctionContext& ctx, const Json& args) {
        const int number = requireIntIn(args, "messageNumber", 1, 1 << 30);
        Json box = lifeMessages(ctx, ctx.playerId);
        Json kept = Json::array();
        bool found = false;
        for (auto& m : box["messages"])
            if (!found && intOf(m, "messageNumber") == number)
                found = true;
            else
                kept.push_back(m);
        if (!found) throw FunctionFailure("no such message of the caller");
        box["messages"] = kept;
        box["claims"] = std::max(0, intOf(box, "claims") - 1);
        storeLifeMessages(ctx, ctx.playerId, box);
        return FunctionResult::json(messagesReply(box));
    });
}

}  // namespace

Json balancesReply(FunctionContext& ctx) {
    // Recharging balances are topped up by the server's clock as they are read.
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

void registerEconomyFunctions(Server& server) {
    registerCurrencyFunctions(server);
    registerLifePeriodFunctions(server);
    registerTeamLifeFunctions(server);
}

}  // namespace server
