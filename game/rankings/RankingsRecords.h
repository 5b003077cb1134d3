#pragma once
// Records of the opponent search and the tournaments.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/wire/Records.h"

#include "platform/engine/Json.h"
#include "platform/engine/UI.h"

// One placeholder opponent of the matching screen (scene data).
struct DummyOpponentData {
    std::string name;
    engine::SpritePtr img;
};

// The party a matchmaking record carries; copies of a record share it.
struct PlayerMatchamkingPartyData {
    int partyAttackLevel = 0;
};

// A player's matchmaking record: the player being matched or an opponent.
struct PlayerMatchmakerData {
    std::string avatarUrl;
    std::string playFabId;
    std::string name;
    int mmr = 0;
    int mmrMonthly = 0;
    int position = 0;
    int winStreak = 0;
    int level = 0;
    std::string playerCurrentLeaderboard;  // the tier board of the player's own record only
    std::shared_ptr<PlayerMatchamkingPartyData> partyData;

    PlayerMatchmakerData() = default;
    PlayerMatchmakerData(std::string playFabId, std::string name, int mmr, int position, int level,
                         std::string avatarUrl)
        : avatarUrl(std::move(avatarUrl)), playFabId(std::move(playFabId)), name(std::move(name)), mmr(mmr),
          position(position), level(level) {}
    // The copy the lobby hands on: the party is the same object; the monthly
    // rating, the streak and the tier board are not carried over.
    static PlayerMatchmakerData CopyOf(const PlayerMatchmakerData& o) {
        PlayerMatchmakerData r(o.playFabId, o.name, o.mmr, o.position, o.level, o.avatarUrl);
        r.partyData = o.partyData;
        return r;
    }
    void ClearData() {
        level = 0;
        mmr = -1;
        mmrMonthly = -1;
        position = -1;
        winStreak = 0;
        playFabId.clear();
        name.clear();
    }
};

// One slot of the matchmaker's tier table.
struct MatchmakingLeaderboardEntry {
    std::string leaderboardName;
    int startPosition = 0;
    int maxResultCount = 100;
    bool isInitialized = false;
    int LeaderboardCategory = 0;
    std::optional<std::vector<wire::PlayerLeaderboardEntry>> LeaderboardEntries;  // none until a master read
};

struct MmrRanges {
    std::string MmrArena;
    int LowerRange = 0;
    int UpperRange = 0;
};

// The caller's last-opponent record kept by the back-end ("GetPVPData", "SetPVPData").
struct PvPUserData {
    int vestrileCost = 0;
    std::string lastOpponentPlayfabID;
    bool usedFreeTicket = false;
};
ENGINE_JSON_RECORD(PvPUserData, vestrileCost, lastOpponentPlayfabID, usedFreeTicket)

// The answer to a reported duel ("OnPVPFinish").
struct MatchResultData {
    int MasterLeaderBoardMMR = 0;
    int LeaderboardCategoryPoints = 0;
};
ENGINE_JSON_RECORD(MatchResultData, MasterLeaderBoardMMR, LeaderboardCategoryPoints)

struct SetPVPDataArgs {
    std::string lastOpponentPlayfabID;
};
ENGINE_JSON_RECORD(SetPVPDataArgs, lastOpponentPlayfabID)

struct OnPVPFinishArgs {
    std::string result;
    std::string leaderboardCategory;
    std::string masterLeaderboardName;
    std::string playerId;
};
ENGINE_JSON_RECORD(OnPVPFinishArgs, result, leaderboardCategory, masterLeaderboardName, playerId)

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
    int TotalStars = 0;
    int TargetStars = 0;
    bool GoalAchieved = false;
    std::string LastUpdated;
    std::vector<PlayerStat> PlayerStats;
};
ENGINE_JSON_RECORD(TeamEvent, TotalStars, TargetStars, GoalAchieved, LastUpdated, PlayerStats)

struct AddScoreToTeamEventAndPlyerArgs {
    std::string groupId;
    int stars = 0;
};
ENGINE_JSON_RECORD(AddScoreToTeamEventAndPlyerArgs, groupId, stars)

// The three ranking boards' replies.
struct LeaderboardProfile {
    std::string PublisherId, TitleId, PlayerId, DisplayName, AvatarUrl;
};
ENGINE_JSON_RECORD(LeaderboardProfile, PublisherId, TitleId, PlayerId, DisplayName, AvatarUrl)

struct Leaderboard {
    std::string PlayFabId;
    std::string DisplayName;
    int StatValue = 0;
    int Position = 0;
    LeaderboardProfile Profile;
};
ENGINE_JSON_RECORD(Leaderboard, PlayFabId, DisplayName, StatValue, Position, Profile)

struct LeaderboardData {
    std::vector<::Leaderboard> Leaderboard;
};
ENGINE_JSON_RECORD(LeaderboardData, Leaderboard)

struct LeaderboardIdArgs {
    std::string LeaderboardId;
};
ENGINE_JSON_RECORD(LeaderboardIdArgs, LeaderboardId)

struct StarsToAddArgs {
    int StarsToAdd = 0;
};
ENGINE_JSON_RECORD(StarsToAddArgs, StarsToAdd)

struct TeamEventArgs {
    std::string groupId;
};
ENGINE_JSON_RECORD(TeamEventArgs, groupId)
