#pragma once
// Records of the arena and the revenge list, as they travel in user data,
// title data and server-function replies (keys are the field names).
#include <string>
#include <vector>

#include "platform/engine/Json.h"

// The arena entry record ("pvpArenaKey").
struct ArenaModel {
    int vestrileCost = 0;
    std::string lastOpponentPlayfabID;
    bool usedFreeTicket = false;
};
ENGINE_JSON_RECORD(ArenaModel, vestrileCost, lastOpponentPlayfabID, usedFreeTicket)

// The revenge record ("pvpRevengeData").
struct ArenaRevengeModel {
    int maxTicketCount = 0;
    int currentTicketCount = 0;
    std::vector<std::string> revengeIDs;
};
ENGINE_JSON_RECORD(ArenaRevengeModel, maxTicketCount, currentTicketCount, revengeIDs)

// The reply of "GetRevengeData".
struct RevengeData {
    int maxTicketCount = 0;
    int currentTicketCount = 0;
    std::vector<std::string> revengeIDs;
};
ENGINE_JSON_RECORD(RevengeData, maxTicketCount, currentTicketCount, revengeIDs)

// One player's arena details, the reply of "GetUserArenaDetails".
struct ArenaPlayer {
    std::string avatarUrl;
    std::string playFabId;
    std::string name;
    int mmrWeekly = 0;
    int mmrMonthly = 0;
    int position = 0;
    int winStreak = 0;
    int level = 0;

    ArenaPlayer() = default;
    ArenaPlayer(std::string playFabId, std::string name, int mmrWeekly, int mmrMonthly, int position, int winStreak,
                int /*winStreakHistorical: not kept*/, int level)
        : playFabId(std::move(playFabId)), name(std::move(name)), mmrWeekly(mmrWeekly), mmrMonthly(mmrMonthly),
          position(position), winStreak(winStreak), level(level) {}
    // A reply read through the constructor's keys, then the avatar from its own key.
    static ArenaPlayer FromJson(const engine::Json& j);
    void ClearData() {
        level = 0;
        mmrWeekly = -1;
        mmrMonthly = -1;
        position = -1;
        winStreak = 0;
        playFabId.clear();
        name.clear();
    }
};

struct GetUserArenaDetailsArgs {
    std::string PlayFabId;
};
ENGINE_JSON_RECORD(GetUserArenaDetailsArgs, PlayFabId)

struct UpdateRevengeListArgs {
    std::string PlayerPlayFabId;
    std::string OpponentPlayFabId;
    bool didWin = false;
};
ENGINE_JSON_RECORD(UpdateRevengeListArgs, PlayerPlayFabId, OpponentPlayFabId, didWin)
