/*
 * Sends the matchmaking calls through ServerFunction::Legacy and sorts each outcome into the
 * caller's callbacks. A call first passes the login check, then hands over a reply handler and an
 * error handler from errorTo, which logs before it tells the caller. Callbacks may be empty, so
 * each is tested before use.
 */
#include "game/rankings/MatchmakerUtils.h"

#include "game/common/ServerFunction.h"
#include "platform/backend/Client.h"
#include "platform/engine/Log.h"

using engine::Log;

namespace {

bool loggedIn() {
    backend::Client* c = backend::Client::currentOrNull();
    if (c && c->isLoggedIn()) return true;
    Log::warning("the back-end client is not logged in");
    return false;
}

// The handler owns copies of the name and the callback, because it may run after the calling
// function has returned.
ServerFunction::OnError errorTo(const std::string& name, MatchmakerUtils::OnError onError) {
    return [name, onError = std::move(onError)](const backend::Error& e) {
        Log::error(name + " failed: " + e.report());
        if (onError) onError();
    };
}

}  // namespace

// The two calls a search waits for answer every outcome: a record, or the
// error callback (not logged in, an error, a reply without a readable result).
void MatchmakerUtils::GetPVPData(std::function<void(const PvPUserData&)> onSuccess, OnError OnError) {
    if (!loggedIn()) {
        if (OnError) OnError();
        return;
    }
    // OnError is copied into the reply handler, not moved: errorTo needs it as well, and C++ does
    // not fix which argument is built first.
    ServerFunction::Legacy(
        "GetPVPData", std::nullopt,
        [onSuccess = std::move(onSuccess), OnError](const backend::FunctionReply& reply) {
            Log::info(reply.functionName + " " + ServerFunction::ResultText(reply));
            auto record = ServerFunction::Parse<PvPUserData>(reply, "GetPVPData");
            // The second test looks at the record again so that a good reply with an empty
            // onSuccess is not reported as a failure.
            if (record && onSuccess) onSuccess(*record);
            else if (!record && OnError) OnError();
        },
        errorTo("GetPVPData", OnError), true);
}

void MatchmakerUtils::SetPvPData(const PvPUserData& pvpData, std::function<void()> onSuccess, OnError OnError) {
    if (!loggedIn()) {
        if (OnError) OnError();
        return;
    }
    ServerFunction::Legacy(
        "SetPVPData", engine::Json(SetPVPDataArgs{pvpData.lastOpponentPlayfabID}),
        [onSuccess = std::move(onSuccess), OnError](const backend::FunctionReply& reply) {
            // The presence of a result is enough here; its content is not read.
            if (reply.hasResult()) {
                if (onSuccess) onSuccess();
            } else {
                Log::warning("SetPVPData answered without a result");
                if (OnError) OnError();
            }
        },
        errorTo("SetPVPData", OnError), true);
}

void MatchmakerUtils::GetMatchData(const std::string& matchResult, const std::string& leaderboardCategoryName,
                                   const std::string& masterLeaderboardName, const std::string& playerId,
                                   std::function<void(const MatchResultData&)> OnFinish, OnError OnError) {
    Log::info("Result: " + matchResult + "CategoryLeaderboard: " + leaderboardCategoryName +
              "MasterLeaderboard: " + masterLeaderboardName + "PlayerId: " + playerId);
    // Without a session neither callback runs, so a caller must not make its next step wait for
    // this call.
    if (!loggedIn()) return;
    OnPVPFinishArgs args{matchResult, leaderboardCategoryName, masterLeaderboardName, playerId};
    ServerFunction::Legacy(
        "OnPVPFinish", engine::Json(args),
        [OnFinish = std::move(OnFinish)](const backend::FunctionReply& reply) {
            auto record = ServerFunction::Parse<MatchResultData>(reply, "OnPVPFinish");
            if (record && OnFinish) OnFinish(*record);
        },
        errorTo("OnPVPFinish", std::move(OnError)), true);
}
