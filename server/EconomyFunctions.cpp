#include "server/EconomyFunctions.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <tuple>

#include "server/Errors.h"
#include "server/Rights.h"
#include "server/SessionFunctions.h"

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
}

}  // namespace server
