#pragma once
// The matchmaking server functions. Each call carries its own callbacks: a
// reply or an error reaches only the caller that asked. For "GetPVPData" and
// "SetPVPData" a reply without a readable result, or no session, calls the
// error callback; for "OnPVPFinish" such a reply calls nothing.
#include <functional>
#include <string>

#include "game/rankings/RankingsRecords.h"

struct MatchmakerUtils {
    using OnError = std::function<void()>;
    // "GetPVPData": the caller's last-opponent record.
    static void GetPVPData(std::function<void(const PvPUserData&)> onSuccess, OnError OnError);
    // "SetPVPData" with the record's lastOpponentPlayfabID.
    static void SetPvPData(const PvPUserData& pvpData, std::function<void()> onSuccess, OnError OnError);
    // "OnPVPFinish": reports a duel's result and answers the new rating.
    static void GetMatchData(const std::string& matchResult, const std::string& leaderboardCategoryName,
                             const std::string& masterLeaderboardName, const std::string& playerId,
                             std::function<void(const MatchResultData&)> OnFinish, OnError OnError);
};
