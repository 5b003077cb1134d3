#include "server/DailyEventFunctions.h"

#include <algorithm>
#include <string>

#include "server/Errors.h"
#include "server/RoundClaims.h"

namespace server {

namespace {

constexpr const char* kTasksKey = "DailyEventTasks";        // title data: the task table
constexpr const char* kProgressKey = "DailyEventProgress";  // caller's read-only data
constexpr int kMaxStarsPerRound = 3;                         // a level gives at most three stars

struct Task {
    std::string Id, Title, Desc, Image;
    int totalTasks = 0;
};

// The task of the server's day; a missing or unreadable table refuses the call.
Task todaysTask(FunctionContext& ctx) {
    auto data = ctx.store.titleData({kTasksKey});
    auto it = data.find(kTasksKey);
    if (it == data.end()) throw FunctionFailure("no daily event tasks");
    Json table = Json::parse(it->second, nullptr, false);
    if (!table.is_array() || table.empty()) throw FunctionFailure("daily event tasks do not read");
    const std::int64_t day = ctx.now.dayNumber();
    const Json& entry = table[static_cast<std::size_t>(day % static_cast<std::int64_t>(table.size()))];
    if (!entry.is_object()) throw FunctionFailure("daily event task does not read");
    Task t;
    auto text = [&](const char* key) {
        auto v = entry.find(key);
        return v != entry.end() && v->is_string() ? v->get<std::string>() : std::string();
    };
    t.Id = text("Id");
    t.Title = text("Title");
    t.Desc = text("Desc");
    t.Image = text("Image");
    auto total = entry.find("totalTasks");
    if (total != entry.end() && total->is_number_integer()) t.totalTasks = std::max(0, total->get<int>());
    if (t.Id.empty()) throw FunctionFailure("daily event task without an id");
    return t;
}

// The caller's progress on today's task: a record of another day reads as none.
struct Progress {
    int completed = 0;
    bool claimed = false;
};

Progress todaysProgress(FunctionContext& ctx) {
    auto data = ctx.store.getData(ctx.playerId, DataSpace::ReadOnly, {kProgressKey});
    auto it = data.find(kProgressKey);
    if (it == data.end()) return {};
    Json j = Json::parse(it->second.value, nullptr, false);
    if (!j.is_object() || j.value("day", std::int64_t{-1}) != ctx.now.dayNumber()) return {};
    Progress p;
    p.completed = std::max(0, j.value("completed", 0));
    p.claimed = j.value("claimed", false);
    return p;
}

// The steps of a task one round can count: a level's stars one each, the
// boosters of a round each (up to the task's steps), any other task one.
int stepsPerRound(const Task& t) {
    if (t.Id == "NoOfStar") return kMaxStarsPerRound;
    if (t.Id == "NoOfBoosterUsages") return std::max(1, t.totalTasks);
    return 1;
}

void store(FunctionContext& ctx, const Progress& p) {
    Json j{{"day", ctx.now.dayNumber()}, {"completed", p.completed}, {"claimed", p.claimed}};
    ctx.store.setData(ctx.playerId, DataSpace::ReadOnly, kProgressKey, j.dump(), Permission::Private);
}

Json objective(FunctionContext& ctx, const Task& t, const Progress& p) {
    return Json{{"Image", t.Image},
                {"Id", t.Id},
                {"totalTasks", t.totalTasks},
                {"completedTasks", std::min(p.completed, t.totalTasks)},
                {"objectiveId", static_cast<int>(ctx.now.dayNumber())},
                {"Title", t.Title},
                {"Desc", t.Desc}};
}

}  // namespace

void registerDailyEventFunctions(Server& server) {
    server.registerFunction("GetTodayEventDetails", [](FunctionContext& ctx, const Json&) {
        return FunctionResult::json(objective(ctx, todaysTask(ctx), todaysProgress(ctx)));
    });

    // Seconds to the end of the server's UTC day, as text.
    server.registerFunction("GetDailyEventEndTime", [](FunctionContext& ctx, const Json&) {
        const std::int64_t left = (ctx.now.dayNumber() + 1) * 86400 - ctx.now.seconds;
        return FunctionResult::text(std::to_string(left));
    });

    // One step more, never above the task's steps, each held to a round the
    // server knows of (server/RoundClaims.h).
    server.registerFunction("CompletedSingleObjective", [](FunctionContext& ctx, const Json&) {
        const Task t = todaysTask(ctx);
        Progress p = todaysProgress(ctx);
        if (p.completed < t.totalTasks) {
            takeClaim(ctx, RoundClaim::Objective, 1, stepsPerRound(t));
            p.completed += 1;
            store(ctx, p);
        }
        return FunctionResult::json(objective(ctx, t, p));
    });

    // The prize, once a day and only when every step is done.
    server.registerFunction("CompletedAllObjectives", [](FunctionContext& ctx, const Json&) {
        const Task t = todaysTask(ctx);
        Progress p = todaysProgress(ctx);
        if (p.claimed) throw FunctionFailure(kDailyEventAlreadyClaimed);
        if (t.totalTasks < 1 || p.completed < t.totalTasks) throw FunctionFailure("today's task is not complete");
        p.claimed = true;
        store(ctx, p);
        ctx.store.addCurrency(ctx.playerId, "CO", kDailyEventPrizeCoins);
        Json reply = objective(ctx, t, p);
        reply["coinsGranted"] = kDailyEventPrizeCoins;
        return FunctionResult::json(reply);
    });
}

}  // namespace server
