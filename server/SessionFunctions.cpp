/*
 * Registers the server functions that read and change a player's member record, a JSON object kept
 * as text in the player's read-only data. Each change loads the stored record over a fresh default
 * one, edits single fields and writes the whole object back inside the call's transaction. The win
 * and star awards take a claim on the round before they touch the record, and a thrown
 * FunctionFailure leaves it as it was.
 */
#include "server/SessionFunctions.h"

#include "server/Errors.h"
#include "server/Rights.h"
#include "server/RoundClaims.h"
#include "server/TeamFunctions.h"

namespace server {

namespace {
constexpr const char* kMemberKey = "PlayerData";
constexpr const char* kCountryKey = "Country";

// Lays the stored fields over a new record, so a field that an older value lacks gets its default.
// A value that is not a JSON object is ignored, because the parse is told not to throw.
Json storedMember(FunctionContext& ctx) {
    auto data = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {kMemberKey});
    Json member = newMemberRecord(ctx.titlePlayerId);
    if (auto it = data.find(kMemberKey); it != data.end()) {
        auto parsed = Json::parse(it->second.value, nullptr, false);
        if (parsed.is_object()) member.update(parsed);  // keeps the field order of a new record
    }
    // Set last, so an ID inside the stored text cannot replace the account's own.
    member["ID"] = ctx.titlePlayerId;
    return member;
}

void storeMember(FunctionContext& ctx, const Json& member) {
    // Team mates read each other's member records.
    ctx.store.setData(ctx.playerId, DataSpace::ReadOnly, kMemberKey, member.dump(), Permission::Public);
}

// A missing or non-integer value, such as 2.5 or "3", gives def.
int intField(const Json& j, const char* name, int def) {
    auto it = j.find(name);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : def;
}
}  // namespace

Json newMemberRecord(const std::string& titlePlayerId) {
    return Json{{"ID", titlePlayerId}, {"Level", 1},        {"Experience", 0}, {"RequiredExperience", 64},
                        {"Stars", 0},          {"GroupUsername", ""}, {"TotalHelps", 0}, {"ChatEnabled", true}};
}

// Without a running period endTime equals startTime, so the device counts down zero seconds. A
// period that ends exactly now is over.
Json bonusLifeRecord(const FunctionContext& ctx, std::optional<DateTime> periodEnd) {
    bool running = periodEnd && *periodEnd > ctx.now;
    return Json{{"startTime", ctx.now.text()},
                        {"endTime", running ? periodEnd->text() : ctx.now.text()},
                        {"useBonusLife", running}};
}

void registerSessionFunctions(Server& server, SessionFunctionRules rules) {
    server.registerFunction("GetUserReadOnlyData", [](FunctionContext& ctx, const Json&) {
        auto data = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {kMemberKey});
        auto it = data.find(kMemberKey);
        // An account without a stored record gets an empty result, not a default record.
        if (it == data.end()) return FunctionResult::none();
        return FunctionResult::text(it->second.value);
    });

    // The client may set only its chat switch and its team user name (the
    // latter through the teams' name checks); level, experience, stars and
    // helps stay as the server holds them.
    server.registerFunction("UpdateUserReadOnlyData", [](FunctionContext& ctx, const Json& args) {
        auto text = args.is_object() && args.contains("PlayerData") && args["PlayerData"].is_string()
                        ? args["PlayerData"].get<std::string>()
                        : std::string();
        auto sent = wire::parseJson(text);
        if (!sent || !sent->is_object()) throw FunctionFailure("PlayerData is not a member record");
        Json member = storedMember(ctx);
        // A ChatEnabled that is not a boolean is skipped without an error.
        if (auto it = sent->find("ChatEnabled"); it != sent->end() && it->is_boolean()) member["ChatEnabled"] = *it;
        // A new team user name takes the teams' checks; the one held stays as it is.
        if (auto it = sent->find("GroupUsername"); it != sent->end() && it->is_string() && *it != member["GroupUsername"])
            member["GroupUsername"] = checkedGroupUsername(ctx, it->get<std::string>());
        storeMember(ctx, member);
        return FunctionResult::none();
    });

    // A won round's experience and stars, each once for a round the server
    // knows of; a level the experience makes is the round's level step.
    server.registerFunction("WinRound", [rules](FunctionContext& ctx, const Json&) {
        takeClaim(ctx, RoundClaim::Win);
        Json member = storedMember(ctx);
        const int before = intField(member, "Level", 1);
        int level = before;
        int exp = intField(member, "Experience", 0) + rules.experiencePerWin;
        int required = intField(member, "RequiredExperience", 64);
        // A threshold of zero or less would keep the loop below from ending.
        if (required < 1) required = 64;
        // With the default rules, 60 experience plus 16 is 76: that passes 64, so the level rises
        // by one, 12 remain and the next level needs 96.
        while (exp >= required) {
            exp -= required;
            ++level;
            required += rules.requiredExperienceStep;
        }
        // Runs before the record is stored; the throw rolls back the whole call, so the experience
        // is not kept either.
        if (level > before && claimLevel(ctx, level, catalogueLevels(ctx)) < level)
            throw FunctionFailure("a round makes one level at most");
        member["Level"] = level;
        member["Experience"] = exp;
        member["RequiredExperience"] = required;
        storeMember(ctx, member);
        return FunctionResult::text(member.dump());
    });

    server.registerFunction("IncreaseStars", [rules](FunctionContext& ctx, const Json& args) {
        int stars = requireIntIn(args, "StarsToAdd", 1, rules.maxStarsPerAward);
        takeClaim(ctx, RoundClaim::MemberStars);
        Json member = storedMember(ctx);
        member["Stars"] = intField(member, "Stars", 0) + stars;
        storeMember(ctx, member);
        return FunctionResult::text(member.dump());
    });

    server.registerFunction("GetPlayerCountry", [rules](FunctionContext& ctx, const Json&) {
        auto data = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {kCountryKey});
        auto it = data.find(kCountryKey);
        // An empty stored country counts as none.
        return FunctionResult::text(it != data.end() && !it->second.value.empty() ? it->second.value
                                                                                 : rules.defaultCountry);
    });
}

}  // namespace server
