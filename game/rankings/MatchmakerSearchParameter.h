#pragma once
// The matchmaker's search parameters: the tier arithmetic, the widening steps
// and the test whether a candidate is acceptable. The matchmaker works on a
// private copy of the asset (Clone()).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/rankings/ArrayUtils.h"
#include "game/rankings/RankingsRecords.h"

class AMatchmakerSearchParameter {
public:
    using Entry = wire::PlayerLeaderboardEntry;
    using OnFound = std::function<void(bool accepted, std::optional<PlayerMatchmakerData> record)>;

    virtual ~AMatchmakerSearchParameter() = default;
    virtual std::unique_ptr<AMatchmakerSearchParameter> Clone() const = 0;

    std::vector<std::string> leaderboardNames;
    const std::vector<std::string>& LeaderboardNames() const { return leaderboardNames; }
    int PlayerRankOnInitialization() const { return playerRankOnInitialization_; }
    int currentSearchTier = 0;
    int currentSearchMode = 0;
    int searchParameterChangeCounter = -1;
    bool searchRankIncremented = false;
    PlayerMatchmakerData playerData;

    virtual int SearchEnumSize() const { return searchEnumSize_; }
    virtual void SearchEnumSize(int value) { searchEnumSize_ = value; }
    virtual std::string GetPlayerCurrentLeaderBoardName(int) const { return ""; }
    virtual const MmrRanges* GetMmrRange(const std::string&) const { return nullptr; }
    virtual int GetTier(int) const { return 0; }
    virtual std::string GetTierString(int) const { return ""; }
    virtual void OnPlayerNullOrEmpty() = 0;
    virtual void OnPlayerFound(const Entry& entry, bool previousPlayer, const OnFound& callback) = 0;
    // `foundMatch`: the matchmaker's running search has found an opponent.
    virtual void ChangeSearchParameters(const std::vector<Entry>* list, bool foundMatch) = 0;
    virtual void Initialize(const PlayerMatchmakerData& player, std::map<int, MatchmakingLeaderboardEntry>& tiers);
    virtual void ResetSearchParameters();
    void ResetSearchTier(int playerMMR) { playerRankOnInitialization_ = GetTier(playerMMR); }

protected:
    void PlayerRankOnInitialization(int tier) { playerRankOnInitialization_ = tier; }

private:
    int playerRankOnInitialization_ = 0;
    int searchEnumSize_ = 0;
};

enum class ArenaSearchModes { OpposingPartyDamageLower = 0, OpposingPartyDamageHigher = 1 };
enum class ArenaTiers { UNRANKED = 0, BRONZE = 1, SILVER = 2, GOLD = 3, PLATINUM = 4, CHAMPION = 5 };

template <>
struct EnumValueList<ArenaSearchModes> {
    static constexpr ArenaSearchModes values[] = {ArenaSearchModes::OpposingPartyDamageLower,
                                                  ArenaSearchModes::OpposingPartyDamageHigher};
};

// Six arena tiers by rating: below 150, 150-399, 400-699, 700-999, 1000-1299, 1300 up.
class ArenaMatchmakingSearchParameter : public AMatchmakerSearchParameter {
public:
    ArenaMatchmakingSearchParameter();  // the asset wakes: tier board names and the mode count
    std::unique_ptr<AMatchmakerSearchParameter> Clone() const override;

    std::vector<::MmrRanges> MmrRanges;

    std::string GetPlayerCurrentLeaderBoardName(int mmr) const override;
    const ::MmrRanges* GetMmrRange(const std::string& ArenaName) const override;
    int GetTier(int mmr) const override;
    std::string GetTierString(int tier) const override;
    void OnPlayerNullOrEmpty() override;
    void OnPlayerFound(const Entry& entry, bool previousPlayer, const OnFound& callback) override;
    void ChangeSearchParameters(const std::vector<Entry>* list, bool foundMatch) override;
};

// A record built from a leaderboard entry: level 1 and a fresh party with an
// attack level drawn from 0 to 199.
PlayerMatchmakerData RecordFromEntry(const wire::PlayerLeaderboardEntry& entry);
