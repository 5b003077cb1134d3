/*
 * Reads and uploads the player's arena records and calls the arena server functions. A record read
 * tries user data first, then title data, and ends with a default record, so its callback needs no
 * "not found" case. Server calls share one pattern: a login check, a reply handler that tests the
 * result's shape, and failureOf for errors. A call made while logged out returns after a warning
 * and runs neither callback, so callers must not wait on one.
 */
#include "game/rankings/ArenaUtilities.h"

#include "game/backend/PlayerDataAPI.h"
#include "game/backend/TitleDataAPI.h"
#include "game/common/ServerFunction.h"
#include "game/rankings/FakePlayerHandler.h"
#include "platform/backend/Client.h"
#include "platform/engine/Log.h"

using engine::Log;
using Velorin::Social::PlayerDataAPI;
using Velorin::Social::TitleDataAPI;

// A key that is missing or of another type gives an empty string or 0 instead of an error. Only
// JSON integers count as numbers: 1200 is kept, 1200.5 becomes 0.
ArenaPlayer ArenaPlayer::FromJson(const engine::Json& j) {
    auto text = [&](const char* k) { return j.contains(k) && j[k].is_string() ? j[k].get<std::string>() : std::string(); };
    auto number = [&](const char* k) { return j.contains(k) && j[k].is_number_integer() ? j[k].get<int>() : 0; };
    ArenaPlayer p(text("playFabId"), text("name"), number("mmrWeekly"), number("mmrMonthly"), number("position"),
                  number("winStreak"), number("winStreakHistorical"), number("level"));
    p.avatarUrl = text("avatarUrl");
    return p;
}

namespace {

// A client that does not exist yet counts as logged out.
bool loggedIn() {
    backend::Client* c = backend::Client::currentOrNull();
    if (c && c->isLoggedIn()) return true;
    Log::warning("the back-end client is not logged in");
    return false;
}

// The failure of one request: logged, then that request's own error callback.
ServerFunction::OnError failureOf(const std::string& name, ArenaUtilities::OnError onError) {
    return [name, onError = std::move(onError)](const backend::Error& e) {
        Log::error(name + ": " + e.report());
        if (onError) onError();
    };
}

// Prefers the id in FakePlayerHandler's record, which is there only once its leaderboard read has
// found the player; until then the logged-in player's id serves.
std::string ownId() {
    auto* f = FakePlayerHandler::Instance;
    if (f && f->PlayerData) return f->PlayerData->playFabId;
    return PlayerDataAPI::loggedInPlayer();
}

template <class T>
void titleRecord(const std::string& key, std::function<void(const T&)> onFetchFinished) {
    // A missing title record becomes T{}: for ArenaModel that is cost 0, no last opponent and an
    // unused free ticket.
    TitleDataAPI::GetData<T>(key, [onFetchFinished = std::move(onFetchFinished)](std::optional<T> record) {
        if (onFetchFinished) onFetchFinished(record.value_or(T{}));
    });
}

void upload(const std::string& key, const std::string& json, std::function<void()> onSuccess) {
    // The text has to be stored before PostData, which is given only the key and not the value.
    PlayerDataAPI::UpdateText(key, json, true, false);
    PlayerDataAPI::PostData({key}, [onSuccess = std::move(onSuccess)] {
        if (onSuccess) onSuccess();
    });
}

}  // namespace

void ArenaUtilities::GetUserArenaEntryConditionDetails(std::function<void(const ArenaModel&)> onFetchFinished) {
    if (!loggedIn()) return;
    // The id is fixed once and captured, so the validity check in the reply concerns the same
    // player whose record was read, even if ownId() would answer differently by then.
    const std::string id = ownId();
    PlayerDataAPI::GetSpecificData<ArenaModel>(
        id, "pvpArenaKey",
        [id, onFetchFinished = std::move(onFetchFinished)](std::optional<ArenaModel> record) {
            // A record that parsed is not enough: it must also pass IsDataValid, otherwise the
            // title data's record is used.
            if (record && PlayerDataAPI::IsDataValid(id, "pvpArenaKey")) {
                if (onFetchFinished) onFetchFinished(*record);
                return;
            }
            titleRecord<ArenaModel>("pvpArenaKey", onFetchFinished);
        },
        "{}");
}

// Same fallback as for the entry record, but without an id: both the read and the validity check
// rely on PlayerDataAPI's own choice of player.
void ArenaUtilities::GetUserRevengeData(std::function<void(const ArenaRevengeModel&)> onFetchFinished) {
    if (!loggedIn()) return;
    PlayerDataAPI::GetData<ArenaRevengeModel>(
        "pvpRevengeData",
        [onFetchFinished = std::move(onFetchFinished)](std::optional<ArenaRevengeModel> record) {
            if (record && PlayerDataAPI::IsDataValid("pvpRevengeData")) {
                if (onFetchFinished) onFetchFinished(*record);
                return;
            }
            titleRecord<ArenaRevengeModel>("pvpRevengeData", onFetchFinished);
        },
        "{}");
}

// Replaces the whole record under the key that GetUserArenaEntryConditionDetails reads, so pass a
// complete model and not just the changed field. Unlike the reads, uploads make no login check
// here.
void ArenaUtilities::SetUserArenaEntryConditionDetails(const ArenaModel& arenaModel, std::function<void()> onSuccess) {
    upload("pvpArenaKey", engine::toJsonText(arenaModel), std::move(onSuccess));
}

void ArenaUtilities::SetRevengeData(const ArenaRevengeModel& revengeModel, std::function<void()> onSuccess) {
    upload("pvpRevengeData", engine::toJsonText(revengeModel), std::move(onSuccess));
}

void ArenaUtilities::GetUserArenaDetails(const std::string& playFabId,
                                         std::function<void(const ArenaPlayer&)> OnReceivedUserArenaDetails,
                                         OnError OnError) {
    if (!loggedIn()) return;
    ServerFunction::Legacy(
        "GetUserArenaDetails", engine::Json(GetUserArenaDetailsArgs{playFabId}),
        [ok = std::move(OnReceivedUserArenaDetails)](const backend::FunctionReply& reply) {
            // A reply without an object runs neither callback; OnError is reserved for requests
            // that failed.
            if (!reply.functionResult || !reply.functionResult->is_object()) return;
            if (ok) ok(ArenaPlayer::FromJson(*reply.functionResult));
        },
        failureOf("GetUserArenaDetails", std::move(OnError)), true);
}

// The outcome is in the reply's "err" text: empty means success, and anything else goes to onError
// as it stands. A reply without a text "err" runs neither callback, and a failed request is only
// logged, as failureOf gets no callback here.
void ArenaUtilities::RerollArena(std::function<void()> onSuccess, std::function<void(const std::string&)> onError) {
    if (!loggedIn()) return;
    ServerFunction::Legacy(
        "PVPReRollEnemy", std::nullopt,
        [onSuccess, onError](const backend::FunctionReply& reply) {
            if (!reply.functionResult || !reply.functionResult->is_object()) return;
            auto it = reply.functionResult->find("err");
            if (it == reply.functionResult->end() || !it->is_string()) return;
            const std::string err = it->get<std::string>();
            if (err.empty()) {
                if (onSuccess) onSuccess();
            } else if (onError) {
                onError(err);
            }
        },
        failureOf("PVPReRollEnemy", nullptr), true);
}

void ArenaUtilities::ConsumeRevengeTicket(std::function<void(int)> onSuccess, OnError onError) {
    if (!loggedIn()) return;
    ServerFunction::Legacy(
        "ConsumeRevengeTicket", std::nullopt,
        [onSuccess = std::move(onSuccess)](const backend::FunctionReply& reply) {
            if (!reply.functionResult) return;
            const engine::Json& r = *reply.functionResult;
            // The count may arrive as a number or as text holding one: 4 and "4" both give 4. Any
            // other result leaves `count` empty and onSuccess is not called.
            std::optional<int> count;
            if (r.is_number_integer()) count = r.get<int>();
            if (r.is_string())
                if (auto j = engine::parseJson(r.get<std::string>()); j && j->is_number_integer()) count = j->get<int>();
            if (count && onSuccess) onSuccess(*count);
        },
        failureOf("ConsumeRevengeTicket", std::move(onError)), true);
}

void ArenaUtilities::ClearLastOpponentData(std::function<void()> onSuccess, OnError onError) {
    if (!loggedIn()) return;
    ServerFunction::Legacy(
        "ClearLastOpponent", std::nullopt,
        [onSuccess = std::move(onSuccess)](const backend::FunctionReply&) {
            if (onSuccess) onSuccess();
        },
        failureOf("ClearLastOpponent", std::move(onError)), true);
}

// Built on GetUserArenaDetails, so its silent cases apply here too. The monthly rating and win
// streak are dropped, and a field absent from the reply arrives as 0 or empty text.
void ArenaDataConversionUtil::GetUserMatchmakingData(
    const std::string& playFabId, std::function<void(const PlayerMatchmakerData&)> OnReceivedMatchmakerDetails,
    ArenaUtilities::OnError OnError) {
    ArenaUtilities::GetUserArenaDetails(
        playFabId,
        [ok = std::move(OnReceivedMatchmakerDetails)](const ArenaPlayer& p) {
            PlayerMatchmakerData r(p.playFabId, p.name, p.mmrWeekly, p.position, p.level, p.avatarUrl);
            if (ok) ok(r);
        },
        std::move(OnError));
}
