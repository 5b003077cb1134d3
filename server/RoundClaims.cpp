#include "server/RoundClaims.h"

#include <algorithm>
#include <cstdint>

#include "server/Errors.h"

namespace server {

namespace {

constexpr const char* kRoundKey = "PvPDuel";         // the caller's read-only data: its round
constexpr const char* kMemberKey = "PlayerData";     // read-only: the member record
constexpr const char* kProgressKey = "GameData";     // the player's own data: the saved progress
constexpr const char* kLevelCountKey = "LevelCount"; // title data: the catalogue's levels
constexpr std::int64_t kHour = 3600;

const char* claimName(RoundClaim c) {
    switch (c) {
        case RoundClaim::Objective: return "objective";
        case RoundClaim::Stars: return "stars";
        case RoundClaim::Level: return "level";
        case RoundClaim::Win: return "win";
        case RoundClaim::MemberStars: return "memberStars";
        case RoundClaim::Result: return "result";
    }
    return "claim";
}

std::optional<Json> parsedObject(const std::string& text) {
    auto j = wire::parseJson(text);
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}

// The stored round, each field of its kind; a damaged record reads as none.
Json roundRecord(Store& store, const std::string& playerId) {
    Json round{{"opponent", ""}, {"result", ""}, {"taken", Json::object()}, {"recent", Json::array()}};
    auto data = store.getData(playerId, DataSpace::ReadOnly, {kRoundKey});
    auto it = data.find(kRoundKey);
    if (it == data.end()) return round;
    auto stored = parsedObject(it->second.value);
    if (!stored) return round;
    for (const char* key : {"opponent", "result"})
        if (auto v = stored->find(key); v != stored->end() && v->is_string()) round[key] = *v;
    for (const char* key : {"opened", "levelAt"})
        if (auto v = stored->find(key); v != stored->end() && v->is_number_integer()) round[key] = *v;
    if (auto v = stored->find("taken"); v != stored->end() && v->is_object())
        for (auto& [name, n] : v->items())
            if (n.is_number_integer()) round["taken"][name] = n;
    if (auto v = stored->find("recent"); v != stored->end() && v->is_array())
        for (auto& t : *v)
            if (t.is_number_integer()) round["recent"].push_back(t);
    return round;
}

void storeRound(Store& store, const std::string& playerId, const Json& round) {
    store.setData(playerId, DataSpace::ReadOnly, kRoundKey, round.dump(), Permission::Private);
}

// A round's record keeps the hour's rounds and the time of the last level step.
Json keptOf(const Json& before, Json round) {
    round["recent"] = before["recent"];
    if (before.contains("levelAt")) round["levelAt"] = before["levelAt"];
    return round;
}

Json freshRound(const Json& before, const std::string& opponent, DateTime now) {
    return keptOf(before, Json{{"opponent", opponent}, {"result", ""}, {"opened", now.seconds}, {"taken", Json::object()}});
}

// A whole number field of a record, read wide; nullopt when it is not one.
std::optional<std::int64_t> wholeField(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return INT64_MAX;
    return it->get<std::int64_t>();
}

// The round record's claimed rounds that fall within the hour before now.
Json roundsWithinHour(const Json& round, DateTime now) {
    Json recent = Json::array();
    for (const Json& t : round["recent"])
        if (now.seconds - t.get<std::int64_t>() < kHour) recent.push_back(t);
    return recent;
}

int clampToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, 2147483647)); }

}  // namespace

void openRound(FunctionContext& ctx, const std::string& opponent) {
    storeRound(ctx.store, ctx.playerId, freshRound(roundRecord(ctx.store, ctx.playerId), opponent, ctx.now));
}

void takeClaim(FunctionContext& ctx, RoundClaim claim, int steps, int stepsPerRound) {
    Json round = roundRecord(ctx.store, ctx.playerId);
    const auto opened = wholeField(round, "opened");
    if (!opened) throw FunctionFailure("no round of the caller's stands behind this");
    if (ctx.now.seconds - *opened < kRoundSecondsAtLeast) throw FunctionFailure("the round began too recently to be over");
    const std::string name = claimName(claim);
    Json& taken = round["taken"];
    const std::int64_t before = taken.value(name, std::int64_t{0});
    if (steps < 1 || before + steps > stepsPerRound) throw FunctionFailure("the round's " + name + " is claimed already");
    if (taken.empty()) {
        // The round's first claim: it is one of the hour's rounds.
        Json recent = roundsWithinHour(round, ctx.now);
        if (recent.size() >= static_cast<std::size_t>(kRoundsPerHour))
            throw FunctionFailure("more rounds within an hour than a player can play");
        recent.push_back(ctx.now.seconds);
        round["recent"] = std::move(recent);
    }
    taken[name] = before + steps;
    storeRound(ctx.store, ctx.playerId, round);
}

int storedLevel(FunctionContext& ctx) {
    std::int64_t level = 1;
    auto member = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {kMemberKey});
    if (auto it = member.find(kMemberKey); it != member.end())
        if (auto j = parsedObject(it->second.value))
            level = std::max(level, wholeField(*j, "Level").value_or(1));
    auto progress = ctx.store.getData(ctx.playerId, DataSpace::User, {kProgressKey});
    if (auto it = progress.find(kProgressKey); it != progress.end())
        if (auto j = parsedObject(it->second.value))
            level = std::max(level, std::min<std::int64_t>(wholeField(*j, "LevelReached").value_or(0), kMostLevels) + 1);
    return clampToInt(level);
}

int claimLevel(FunctionContext& ctx, int level, int maxLevel) {
    const int stored = storedLevel(ctx);
    if (level <= stored) return level;
    if (stored >= maxLevel) return std::min(level, stored);
    takeClaim(ctx, RoundClaim::Level);
    Json round = roundRecord(ctx.store, ctx.playerId);
    round["levelAt"] = ctx.now.seconds;
    storeRound(ctx.store, ctx.playerId, round);
    return std::min({level, stored + 1, maxLevel});
}

namespace {

// The level steps the time since the caller's last one holds.
int paceAllows(FunctionContext& ctx) {
    Json round = roundRecord(ctx.store, ctx.playerId);
    const auto since = wholeField(round, "levelAt");
    if (!since) {
        // A record from before the pace was kept: it starts now.
        round["levelAt"] = ctx.now.seconds;
        storeRound(ctx.store, ctx.playerId, round);
        return 0;
    }
    const auto inHour = static_cast<std::int64_t>(roundsWithinHour(round, ctx.now).size());
    const std::int64_t room = std::max<std::int64_t>(0, kRoundsPerHour - inHour);
    const std::int64_t steps = std::max<std::int64_t>(0, (ctx.now.seconds - *since) / kRoundSecondsAtLeast);
    return clampToInt(std::min(steps, room));
}

// Takes `steps` paced level steps: each one of the hour's rounds.
void takePace(FunctionContext& ctx, int steps) {
    if (steps <= 0) return;
    Json round = roundRecord(ctx.store, ctx.playerId);
    Json recent = roundsWithinHour(round, ctx.now);
    for (int i = 0; i < steps; ++i) recent.push_back(ctx.now.seconds);
    round["recent"] = std::move(recent);
    round["levelAt"] = ctx.now.seconds;
    storeRound(ctx.store, ctx.playerId, round);
}

}  // namespace

int catalogueLevels(FunctionContext& ctx) {
    auto data = ctx.store.titleData({kLevelCountKey});
    auto it = data.find(kLevelCountKey);
    if (it == data.end()) return kMostLevels;
    auto j = wire::parseJson(it->second);
    if (!j || !j->is_number_integer() || j->get<std::int64_t>() < 1 || j->get<std::int64_t>() > kMostLevels)
        return kMostLevels;
    return j->get<int>();
}

Json openDuelOf(FunctionContext& ctx) {
    Json round = roundRecord(ctx.store, ctx.playerId);
    if (round["opponent"].get<std::string>().empty()) return Json::object();
    return Json{{"opponent", round["opponent"]}, {"result", round["result"]}};
}

void reportDuel(FunctionContext& ctx, const std::string& result) {
    Json round = roundRecord(ctx.store, ctx.playerId);
    round["result"] = result;
    storeRound(ctx.store, ctx.playerId, round);
}

void closeRound(FunctionContext& ctx) {
    const Json round = roundRecord(ctx.store, ctx.playerId);
    storeRound(ctx.store, ctx.playerId, keptOf(round, Json{{"opponent", ""}, {"result", ""}, {"taken", Json::object()}}));
}

void registerRoundClaims(Server& server) {
    // The first level is played against a placeholder, with no search.
    server.addNewAccountHook([](Store& store, const Player& p, DateTime now) {
        Json round = freshRound(roundRecord(store, p.playerId), "", now);
        round["levelAt"] = now.seconds;
        storeRound(store, p.playerId, round);
    });

    server.setUserDataRule(kProgressKey, [](FunctionContext& ctx, const std::string& value) {
        auto record = parsedObject(value);
        if (!record) throw ApiError(ErrorCode::InvalidParams, "GameData must be a progress record");
        if (!record->contains("LevelReached")) return value;
        const auto reached = wholeField(*record, "LevelReached");
        if (!reached || *reached < 0) throw ApiError(ErrorCode::InvalidParams, "GameData's LevelReached must be a whole number from 0");
        // The index may stand one past the last level: the catalogue is done.
        const int asked = static_cast<int>(std::min<std::int64_t>(*reached, kMostLevels) + 1);
        const int maxLevel = catalogueLevels(ctx) + 1;
        const int stored = storedLevel(ctx);
        // Rounds the server never saw (played while it was out of reach, or
        // their search's reply lost) stand as far as the time since its last
        // level step could hold them; the read comes before the round's own
        // step moves that time.
        const int pace = asked > stored ? paceAllows(ctx) : 0;
        int granted;
        try {
            granted = claimLevel(ctx, asked, maxLevel);
        } catch (const FunctionFailure&) {
            granted = stored;  // no round stands behind more
        }
        if (granted < asked) {
            const int paced = std::min({asked, maxLevel, stored + pace});
            if (paced > granted) {
                takePace(ctx, paced - granted);
                granted = paced;
            }
        }
        if (granted == asked) return value;
        (*record)["LevelReached"] = granted - 1;
        return record->dump();
    });
}

}  // namespace server
