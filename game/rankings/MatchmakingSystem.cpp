/*
 * Runs one opponent search at a time: FindMatch reads the master leaderboard, the reply fills the
 * slot of the current tier, and a coroutine then draws random candidates until one is accepted or
 * the search gives up. The number search_ ties the steps together: StopSearch and InvokeFoundMatch
 * raise it, and a reply or coroutine that holds an older value drops out at its next check.
 * GetPlayerData is a separate path with its own cached master list and leaves the running search
 * alone.
 */
#include "game/rankings/MatchmakingSystem.h"

#include <algorithm>

#include "game/rankings/LeaderboardUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"

using engine::Log;

MatchmakingSystem* MatchmakingSystem::Instance = nullptr;

namespace {
constexpr int kReadSize = 100;
constexpr double kTickSeconds = 0.25;
}  // namespace

void MatchmakingSystem::Awake() {
    if (Instance) return;
    Instance = this;
    if (!gameObject()->parent()) gameObject()->scene().DontDestroyOnLoad(gameObject());
}

void MatchmakingSystem::Start() {
    GetSearchParameters();
}

void MatchmakingSystem::OnDestroy() {
    // A later copy that is destroyed must not clear the pointer to the first one.
    if (Instance == this) Instance = nullptr;
}

// The copy is made once, on first use, so a search moves its own cursor and not the shared
// asset's. params_ is not replaced afterwards, which lets the coroutine keep the reference across
// its waits while this object lives.
AMatchmakerSearchParameter& MatchmakingSystem::GetSearchParameters() {
    if (!params_) {
        params_ = matchmakerSearchParameters ? matchmakerSearchParameters->Clone()
                                             : std::make_unique<ArenaMatchmakingSearchParameter>();
    }
    return *params_;
}

void MatchmakingSystem::LastOpponentPlayfabId(const std::string& id) {
    lastOpponentPlayfabId_ = id;
    hasPreviousRecord = !id.empty();
    m_LastOpp = id;
}

// A missing slot, an unread slot and an empty list all give null, so a non-null result has at
// least one entry. It points into the tier table and must not be kept past the next read.
const std::vector<MatchmakingSystem::Entry>* MatchmakingSystem::GetPlayersInTier(int tier) const {
    auto it = matchmakingLeaderboardEntries.find(tier);
    if (it == matchmakingLeaderboardEntries.end() || !it->second.LeaderboardEntries ||
        it->second.LeaderboardEntries->empty())
        return nullptr;
    return &*it->second.LeaderboardEntries;
}

void MatchmakingSystem::FindMatch(const PlayerMatchmakerData& player, OnFinish onFinish) {
    if (loadingPlayer) Log::warning("Currently loading player! Cannot find match.");
    AMatchmakerSearchParameter& p = GetSearchParameters();
    const int tier = p.GetTier(player.mmr);
    playerData = player;
    // To replace a listener that is already set, call ClearListeners first.
    if (!onFoundMatch) onFoundMatch = std::move(onFinish);
    // The table and the start tier are rebuilt on the first search or when the rating has crossed
    // a tier floor: 690 to 710 does so (tier 2 to 3), 710 to 990 does not.
    if (tier != p.PlayerRankOnInitialization() || !isInit) {
        p.Initialize(player, matchmakingLeaderboardEntries);
        p.currentSearchTier = tier;
    }
    isInit = true;
    // Must come before searching_ is set: it clears that flag, and it gives the new search its own
    // number.
    StopSearch();
    searching_ = true;
    RequestLeaderboard(masterLeaderboardName);
}

void MatchmakingSystem::StopSearch() {
    if (findPlayerRoutine) StopCoroutine(findPlayerRoutine);
    findPlayerRoutine = {};
    ++search_;
    searching_ = false;
}

void MatchmakingSystem::RequestLeaderboard(const std::string& name) {
    loadingPlayer = true;
    // The reply may come after this object is gone or the search is over, so the callbacks hold a
    // handle and the search number and check both before touching a member.
    engine::Handle<MatchmakingSystem> self(this);
    const std::uint64_t search = search_;
    LeaderboardUtils::RequestLeaderboard(
        name, 0, kReadSize, LeaderboardUtils::FullProfile(),
        [self, search](const LeaderboardUtils::Entries& entries) {
            MatchmakingSystem* m = self.get();
            if (!m || search != m->search_ || !m->searching_) return;  // the search ended meanwhile
            m->matchmakingLeaderboardEntries[m->GetSearchParameters().currentSearchTier].LeaderboardEntries = entries;
            m->loadingPlayer = false;
            m->RestartFindRoutine();
        },
        [self, search] {
            MatchmakingSystem* m = self.get();
            if (!m || search != m->search_ || !m->searching_) return;
            m->loadingPlayer = false;
            m->InvokeFoundMatch(std::nullopt);
        });
}

void MatchmakingSystem::RestartFindRoutine() {
    if (findPlayerRoutine) StopCoroutine(findPlayerRoutine);
    findPlayerRoutine = {};
    findPlayerRoutine = StartCoroutine(FindPlayerRoutine(search_));
}

engine::Routine MatchmakingSystem::FindPlayerRoutine(std::uint64_t search) {
    engine::Handle<MatchmakingSystem> self(this);
    AMatchmakerSearchParameter& p = GetSearchParameters();
    if (foundMatch_) p.searchParameterChangeCounter = 0;
    // The counter rises once per finished mode round. From -1 it takes four rounds to pass 2 and
    // give up, from 0 three.
    if (p.searchParameterChangeCounter > 2) {
        p.ResetSearchTier(playerData.mmr);
        p.searchParameterChangeCounter = 0;
        Log::info("QQQQ MATCHMAKER QQQQ FAILED TO FIND AN OPPONENT. TRY AGAIN LATERz");
        InvokeFoundMatch(std::nullopt);
        foundMatch_ = true;
        co_return;
    }
    foundMatch_ = false;
    auto slot = matchmakingLeaderboardEntries.find(p.currentSearchTier);
    if (slot == matchmakingLeaderboardEntries.end() || !slot->second.LeaderboardEntries) {
        if (DoSearchAgain) ChangeSearchParameters(nullptr);
        co_await engine::next_frame();
        co_return;
    }
    playersInCurrentTier = *slot->second.LeaderboardEntries;
    co_await engine::wait_seconds(kTickSeconds);

    while (true) {
        // Checked on every pass, because the object may be destroyed or the search ended during a
        // wait; a pointer from before the wait must not be used.
        MatchmakingSystem* m = self.get();
        if (!m || search != m->search_ || !m->searching_) co_return;
        const std::string& me = m->playerData.playFabId;
        auto met = [m](const std::string& id) {
            return std::find(m->encounteredValidIDs.begin(), m->encounteredValidIDs.end(), id) !=
                   m->encounteredValidIDs.end();
        };
        // The ids, not the counts: every candidate other than the player met
        // (stale ids of earlier lists do not count) empties the met list.
        bool anyOther = false, allOthersMet = true;
        for (const auto& c : m->playersInCurrentTier) {
            if (c.playerId == me) continue;
            anyOther = true;
            if (!met(c.playerId)) allOthersMet = false;
        }
        if (!anyOther) {
            Log::warning("no candidate but the player on the leaderboard");
            m->InvokeFoundMatch(std::nullopt);
            co_return;
        }
        if (allOthersMet) {
            // Met them all: start over with an empty met list, trying no one at this tick.
            m->encounteredValidIDs.clear();
            co_await engine::wait_seconds(kTickSeconds);
            continue;
        }
        const auto& candidates = m->playersInCurrentTier;
        // The copy stays valid if the list is replaced while the candidate is handled. Drawing the
        // player or someone already met costs just this tick: with three entries of which one is
        // new, a tick has one chance in three.
        const Entry candidate = candidates[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(candidates.size())))];
        bool found = false;
        if (candidate.playerId != me && !met(candidate.playerId)) {
            m->loadingPlayer = true;
            p.OnPlayerFound(candidate, m->hasPreviousRecord,
                            [m, &found, &candidate](bool accepted, std::optional<PlayerMatchmakerData> record) {
                                m->loadingPlayer = false;
                                if (m->foundMatch_) return;
                                if (!record) {
                                    m->LastOpponentPlayfabId("");
                                    return;
                                }
                                if (!accepted) return;
                                // The id and the flags are set before the listener runs, so code
                                // called from it already sees the match through FoundMatch().
                                m->encounteredValidIDs.push_back(candidate.playerId);
                                m->foundMatch_ = true;
                                found = true;
                                m->InvokeFoundMatch(std::move(record));
                            });
        }
        // The listener may have destroyed this object, so the handle is asked again before any
        // member is used.
        m = self.get();
        if (!m) co_return;
        if (m->DoSearchAgain) m->ChangeSearchParameters(&m->playersInCurrentTier);
        if (found) {
            co_await engine::next_frame();
            co_return;
        }
        co_await engine::wait_seconds(kTickSeconds);
    }
}

void MatchmakingSystem::ChangeSearchParameters(const std::vector<Entry>* list) {
    GetSearchParameters().ChangeSearchParameters(list, foundMatch_);
    if (list) encounteredValidIDs.clear();
    if (searching_) RequestLeaderboard(masterLeaderboardName);
}

void MatchmakingSystem::InvokeFoundMatch(std::optional<PlayerMatchmakerData> record) {
    // One report per search: whatever comes later for it is dropped.
    searching_ = false;
    ++search_;
    if (onFoundMatch) {
        OnFinish listener = onFoundMatch;  // the listener may clear itself
        listener(std::move(record));
    } else {
        Log::warning("Found match event is empty!");
    }
    GetSearchParameters().ResetSearchParameters();
}

// The first entry with the id wins. A callback, if given, runs once before this returns, with none
// when the id is not in the list.
void MatchmakingSystem::LookUp(const std::vector<Entry>& list, const std::string& id,
                               const std::function<void(std::optional<PlayerMatchmakerData>)>& onFetched) const {
    for (const auto& e : list) {
        if (e.playerId != id) continue;
        if (onFetched) onFetched(RecordFromEntry(e));
        return;
    }
    Log::error("data does not exist in leaderboard! " + id);
    if (onFetched) onFetched(std::nullopt);
}

// After one good read the answer comes at once from the cache. Before that the lookup is queued,
// and the first one in the queue starts the read. A failed read leaves masterListInit false, so
// the next call tries again.
void MatchmakingSystem::GetPlayerData(const std::string& playfabId,
                                      std::function<void(std::optional<PlayerMatchmakerData>)> onFetched) {
    if (masterListInit) {
        LookUp(masterListCache, playfabId, onFetched);
        return;
    }
    lookupsWaiting_.emplace_back(playfabId, std::move(onFetched));
    if (masterListReading_) return;  // one read answers every lookup waiting for it
    masterListReading_ = true;
    masterListCache.clear();
    engine::Handle<MatchmakingSystem> self(this);
    auto answerAll = [self](const std::vector<Entry>* list) {
        MatchmakingSystem* m = self.get();
        if (!m) return;
        m->masterListReading_ = false;
        // The queue is moved out and the reading flag lowered before any callback runs. A callback
        // that calls GetPlayerData again therefore neither changes the vector being walked nor
        // waits for a read that is already over.
        auto waiting = std::move(m->lookupsWaiting_);
        m->lookupsWaiting_.clear();
        for (auto& [id, cb] : waiting) {
            if (list)
                m->LookUp(*list, id, cb);
            else if (cb)
                cb(std::nullopt);
        }
    };
    LeaderboardUtils::RequestLeaderboard(
        masterLeaderboardName, 0, kReadSize, LeaderboardUtils::FullProfile(),
        [self, answerAll](const LeaderboardUtils::Entries& entries) {
            MatchmakingSystem* m = self.get();
            if (!m) return;
            m->masterListInit = true;
            m->masterListCache.insert(m->masterListCache.end(), entries.begin(), entries.end());
            answerAll(&entries);
        },
        [answerAll] { answerAll(nullptr); });
}

void MatchmakingSystem::TestGet() {
    RequestLeaderboard("ArenaMMR_Rank_0");
}
