#pragma once
// Records of the opponent search and the tournaments.
#include <string>
#include <vector>

#include "platform/engine/Json.h"
#include "platform/engine/UI.h"

// One placeholder opponent of the matching screen (scene data).
struct DummyOpponentData {
    std::string name;
    engine::SpritePtr img;
};

// A player's matchmaking record.
struct PlayerMatchmakerData {
    std::string playFabId;
    std::string name;
    int mmr = 0;
    int position = 0;
    int level = 1;
    std::string avatarUrl;
};
ENGINE_JSON_RECORD(PlayerMatchmakerData, playFabId, name, mmr, position, level, avatarUrl)

struct SinglePlayerData {
    std::string Id;
    std::string LeaderBoardName;
    std::string DisplayName;
    int Value = 0;
    bool IsthisCurrentPlayer = false;
    int Position = 0;
};
ENGINE_JSON_RECORD(SinglePlayerData, Id, LeaderBoardName, DisplayName, Value, IsthisCurrentPlayer, Position)

struct Tournament {
    std::vector<SinglePlayerData> singlePlayerData;
};
ENGINE_JSON_RECORD(Tournament, singlePlayerData)

struct PlayerStat {
    std::string PlayerTitleId;
    std::string GroupUsername;
    int Stars = 0;
    bool Claimed = false;
    bool isCurrentPlayer = false;
};
ENGINE_JSON_RECORD(PlayerStat, PlayerTitleId, GroupUsername, Stars, Claimed, isCurrentPlayer)

struct TeamEvent {
    std::vector<PlayerStat> PlayerStats;
};
ENGINE_JSON_RECORD(TeamEvent, PlayerStats)

struct StarsToAddArgs {
    int StarsToAdd = 0;
};
ENGINE_JSON_RECORD(StarsToAddArgs, StarsToAdd)

struct TeamEventArgs {
    std::string groupId;
};
ENGINE_JSON_RECORD(TeamEventArgs, groupId)
