#include "server/EconomyFunctions.h"

#include <string>

#include "server/Errors.h"
#include "server/Rights.h"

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

void registerEconomyFunctions(Server& server) {
    registerCurrencyFunctions(server);
}

}  // namespace server
