#pragma once
// The arena's back-end layer: the player's arena entry and revenge records in
// user data (the title data's records when the player has none), and the
// arena server functions. Each request carries its own error callback: a
// failure reaches only the request that failed.
#include <functional>
#include <string>

#include "game/rankings/ArenaRecords.h"
#include "game/rankings/RankingsRecords.h"

struct ArenaUtilities {
    enum class ArenaGameEndType { HARD_WIN = 0, HARD_LOSE = 1, REGULAR_WIN = 2, REGULAR_LOSE = 3 };
    static constexpr int HARD_WIN_VALUE = 30;
    static constexpr int HARD_LOSE_VALUE = -20;
    static constexpr int REGULAR_WIN_VALUE = 15;
    static constexpr int REGULAR_LOSE_VALUE = -10;

    using OnError = std::function<void()>;

    static void GetUserArenaEntryConditionDetails(std::function<void(const ArenaModel&)> onFetchFinished);
    static void GetUserRevengeData(std::function<void(const ArenaRevengeModel&)> onFetchFinished);
    // The device's own copies, uploaded as the player's user data; the server
    // keeps its own tickets and list and never reads these.
    static void SetUserArenaEntryConditionDetails(const ArenaModel& arenaModel, std::function<void()> onSuccess);
    static void SetRevengeData(const ArenaRevengeModel& revengeModel, std::function<void()> onSuccess);

    static void GetUserArenaDetails(const std::string& playFabId,
                                    std::function<void(const ArenaPlayer&)> OnReceivedUserArenaDetails, OnError OnError);
    static void RerollArena(std::function<void()> onSuccess, std::function<void(const std::string&)> onError);
    static void ConsumeRevengeTicket(std::function<void(int)> onSuccess, OnError onError = nullptr);
    static void ClearLastOpponentData(std::function<void()> onSuccess, OnError onError = nullptr);
};

struct ArenaDataConversionUtil {
    // The player's arena details as a matchmaker record (the weekly rating as `mmr`).
    static void GetUserMatchmakingData(const std::string& playFabId,
                                       std::function<void(const PlayerMatchmakerData&)> OnReceivedMatchmakerDetails,
                                       ArenaUtilities::OnError OnError);
};
