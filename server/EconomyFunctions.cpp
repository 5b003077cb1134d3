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

#include "server/Crypto.h"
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


// ---- the daily spin wheel ----

constexpr const char* kSpinsBelowDayKey = "SpinsBelowFiveDay";  // the server day "SW" fell below five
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
    // and the gift leaves the inbox in the same transaction.
    server.registerFunction("OpenCoinsGift", [](FunctionContext& ctx, const Json& args) {
        auto idIt = args.find("InstanceId");
        if (idIt == args.end() || !idIt->is_string() || idIt->get<std::string>().empty())
            throw FunctionFailure("InstanceId is required");
        const std::string id = idIt->get<std::string>();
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
    registerSpinFunctions(server, rules);
    registerInboxFunctions(server);
}

}  // namespace server
