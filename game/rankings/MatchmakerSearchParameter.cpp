/*
 * Maps a rating to a tier and keeps the cursor of a widening search: a mode, a tier and a count of
 * finished mode rounds. Initialize records the player and rebuilds the tier table; OnPlayerFound
 * then judges one candidate under the current mode, and ChangeSearchParameters moves the cursor
 * when the caller asks. The cursor sits in public fields that the matchmaker also reads and sets,
 * so a change here alters which tier slot it uses.
 */
#include "game/rankings/MatchmakerSearchParameter.h"

#include "platform/engine/Random.h"

// An entry without a profile gets an empty avatar address. The attack level is random, so two
// records built from the same entry can differ.
PlayerMatchmakerData RecordFromEntry(const wire::PlayerLeaderboardEntry& entry) {
    PlayerMatchmakerData r(entry.playerId, entry.displayName, entry.statValue, entry.position, 1,
                           entry.profile ? entry.profile->avatarUrl : std::string());
    r.partyData = std::make_shared<PlayerMatchamkingPartyData>();
    r.partyData->partyAttackLevel = engine::Random::RangeInclusive(0, 199);
    return r;
}

void AMatchmakerSearchParameter::Initialize(const PlayerMatchmakerData& player,
                                            std::map<int, MatchmakingLeaderboardEntry>& tiers) {
    playerData = player;
    playerRankOnInitialization_ = GetTier(player.mmr);
    for (std::size_t i = 0; i < leaderboardNames.size(); ++i) {
        MatchmakingLeaderboardEntry slot;
        slot.LeaderboardCategory = static_cast<int>(i);
        slot.leaderboardName = leaderboardNames[i];
        tiers[static_cast<int>(i)] = std::move(slot);
    }
}

void AMatchmakerSearchParameter::ResetSearchParameters() {
    currentSearchMode = 0;
    searchParameterChangeCounter = -1;
    currentSearchTier = 0;
}

namespace {
constexpr int kTierFloors[] = {150, 400, 700, 1000, 1300};  // the lowest rating of tiers 1 to 5
constexpr const char* kTierNames[] = {"UNRANKED", "BRONZE", "SILVER", "GOLD", "PLATINUM", "CHAMPION"};
constexpr int kTopTier = 5;
}  // namespace

ArenaMatchmakingSearchParameter::ArenaMatchmakingSearchParameter() {
    // The index in this list is the tier number, which both the tier table and the lookup by
    // rating rely on.
    for (int i = 0; i <= kTopTier; ++i) leaderboardNames.push_back("ArenaMMR_Rank_" + std::to_string(i));
    SearchEnumSize(static_cast<int>(ArrayUtils::GetEnumValues<ArenaSearchModes>().size()));
}

std::unique_ptr<AMatchmakerSearchParameter> ArenaMatchmakingSearchParameter::Clone() const {
    return std::make_unique<ArenaMatchmakingSearchParameter>(*this);
}

int ArenaMatchmakingSearchParameter::GetTier(int mmr) const {
    int tier = 0;
    // Counts the floors reached, so 720 passes 150, 400 and 700 and gives 3, while exactly 150
    // already gives 1.
    for (int floor : kTierFloors)
        if (mmr >= floor) ++tier;
    return tier;
}

std::string ArenaMatchmakingSearchParameter::GetPlayerCurrentLeaderBoardName(int mmr) const {
    const auto tier = static_cast<std::size_t>(GetTier(mmr));
    return tier < leaderboardNames.size() ? leaderboardNames[tier] : std::string();
}

const MmrRanges* ArenaMatchmakingSearchParameter::GetMmrRange(const std::string& ArenaName) const {
    for (const auto& r : MmrRanges)
        if (r.MmrArena == ArenaName) return &r;
    return nullptr;
}

std::string ArenaMatchmakingSearchParameter::GetTierString(int tier) const {
    if (tier < 0 || tier > kTopTier) return std::to_string(tier);
    return kTierNames[tier];
}

void ArenaMatchmakingSearchParameter::OnPlayerNullOrEmpty() {
    // One tier down, never below the lowest slot of the tier table.
    if (currentSearchTier > 0) --currentSearchTier;
    currentSearchMode = 0;
}

void ArenaMatchmakingSearchParameter::OnPlayerFound(const Entry& entry, bool previousPlayer, const OnFound& callback) {
    PlayerMatchmakerData record = RecordFromEntry(entry);
    const bool modeAccepts = currentSearchMode == static_cast<int>(ArenaSearchModes::OpposingPartyDamageLower) ||
                             currentSearchMode == static_cast<int>(ArenaSearchModes::OpposingPartyDamageHigher);
    if (previousPlayer || modeAccepts)
        callback(true, std::move(record));
    else
        callback(false, std::nullopt);
}

void ArenaMatchmakingSearchParameter::ChangeSearchParameters(const std::vector<Entry>*, bool foundMatch) {
    // With two modes, two calls raise the mode and the third ends the round; a found match ends it
    // at once.
    if (currentSearchMode < SearchEnumSize() && !foundMatch) {
        ++currentSearchMode;
        return;
    }
    currentSearchMode = 0;
    ++searchParameterChangeCounter;
    // The first finished round goes one tier up, a later one to the tier below the player's own:
    // from rating 720 (tier 3) the search moves to 4, then to 2.
    if (!searchRankIncremented) {
        if (currentSearchTier < kTopTier) {
            ++currentSearchTier;
            searchRankIncremented = true;
        }
        return;
    }
    const int own = GetTier(playerData.mmr);
    if (currentSearchTier == 0 || own == 0) {
        searchRankIncremented = false;
        return;
    }
    currentSearchTier = own - 1;
}
