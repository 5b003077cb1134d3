#pragma once
// The opponent search's matchmaker: reads up to 100 entries around the player
// on the master rating leaderboard and draws a candidate every 0.25 s until one
// is neither the player nor an opponent already met. The first instance to
// wake takes Instance and is kept across scene loads; a later copy never
// becomes the instance.
//
// A search reports once: an opponent, or none (a failed or empty read, a list
// of only the player, or the give-up after widening). StopSearch ends the ticks
// and drops the replies still pending for the search.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/rankings/MatchmakerSearchParameter.h"
#include "game/rankings/RankingsRecords.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class MatchmakingSystem : public engine::Behaviour {
public:
    using Entry = wire::PlayerLeaderboardEntry;
    using OnFinish = std::function<void(std::optional<PlayerMatchmakerData>)>;

    static MatchmakingSystem* Instance;

    // Index into MatchingScreenManager.doData of the placeholder opponent in use.
    int currentRandomInt = 0;
    // The search-parameter asset (a scene setting); the matchmaker works on a private copy.
    std::shared_ptr<const AMatchmakerSearchParameter> matchmakerSearchParameters =
        std::make_shared<ArenaMatchmakingSearchParameter>();
    // The master rating leaderboard (a scene setting).
    std::string masterLeaderboardName = "ArenaMMR";
    std::map<int, MatchmakingLeaderboardEntry> matchmakingLeaderboardEntries;  // the tier table, keys 0 to 5
    OnFinish onFoundMatch;
    PlayerMatchmakerData playerData;
    std::vector<std::string> encounteredValidIDs;  // opponents met, kept until the app quits
    bool loadingPlayer = false;                    // a read or an accept test is under way (for the log)
    engine::RoutineHandle findPlayerRoutine;
    bool hasPreviousRecord = false;
    std::string m_LastOpp;
    bool isInit = false;
    std::vector<Entry> playersInCurrentTier;
    bool DoSearchAgain = false;  // widen after every candidate tick (a scene setting)
    std::vector<Entry> masterListCache;
    bool masterListInit = false;

    AMatchmakerSearchParameter& GetSearchParameters();
    bool FoundMatch() const { return foundMatch_; }
    const std::string& LastOpponentPlayfabId() const { return lastOpponentPlayfabId_; }
    void LastOpponentPlayfabId(const std::string& id);
    const std::string& CurrentLeaderboardName() const { return masterLeaderboardName; }

    // Starts a search for `player`; `onFinish` (kept only while no listener
    // is set) gets the opponent or none.
    void FindMatch(const PlayerMatchmakerData& player, OnFinish onFinish);
    void ClearListeners() { onFoundMatch = nullptr; }
    // Ends the running search: no more ticks, and its pending replies are dropped.
    void StopSearch();
    // Looks a player up on the master leaderboard (read once a run); answers
    // a fresh record or none, also when the read fails.
    void GetPlayerData(const std::string& playfabId, std::function<void(std::optional<PlayerMatchmakerData>)> onFetched);
    const std::vector<Entry>* GetPlayersInTier(int tier) const;
    void ChangeSearchParameters(const std::vector<Entry>* list);
    void TestGet();
    // A search is under way and has not reported yet.
    bool Searching() const { return searching_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void RequestLeaderboard(const std::string& name);
    void RestartFindRoutine();
    engine::Routine FindPlayerRoutine(std::uint64_t search);
    void InvokeFoundMatch(std::optional<PlayerMatchmakerData> record);
    void LookUp(const std::vector<Entry>& list, const std::string& id,
                const std::function<void(std::optional<PlayerMatchmakerData>)>& onFetched) const;

    std::unique_ptr<AMatchmakerSearchParameter> params_;
    std::string lastOpponentPlayfabId_;
    bool foundMatch_ = false;
    std::uint64_t search_ = 0;  // the running search; replies of another are dropped
    bool searching_ = false;
    bool masterListReading_ = false;
    std::vector<std::pair<std::string, std::function<void(std::optional<PlayerMatchmakerData>)>>> lookupsWaiting_;
};
