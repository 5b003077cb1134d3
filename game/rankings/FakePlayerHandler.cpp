/*
 * Keeps one handler alive across scenes and builds the player's own matchmaking record from the
 * arena leaderboard. GetLeaderboard notes the player id, waits two seconds, requests the board and
 * fills PlayerData in the reply, then starts the battle lobby. Since the login can change
 * meanwhile, the id noted at the start decides whether the reply still counts.
 */
#include "game/rankings/FakePlayerHandler.h"

#include "game/rankings/GameDataManager.h"
#include "game/rankings/LeaderboardUtils.h"
#include "game/rankings/MatchmakingSystem.h"
#include "platform/engine/Random.h"
#include "platform/backend/Client.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

using engine::Log;

FakePlayerHandler* FakePlayerHandler::Instance = nullptr;

void FakePlayerHandler::Awake() {
    // A duplicate leaves before any set-up, so its bootstrapper stays unset.
    if (Instance) return;
    Instance = this;
    // Only a root object is kept across scene loads here; a child depends on its parent's
    // lifetime.
    if (!gameObject()->parent()) gameObject()->scene().DontDestroyOnLoad(gameObject());
    if (neighbours.FindBootstrapper) bootstrapper = neighbours.FindBootstrapper(gameObject());
}

void FakePlayerHandler::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

engine::Routine FakePlayerHandler::GetLeaderboard() {
    engine::Handle<FakePlayerHandler> self(this);
    playerId = neighbours.PlayFabUserId ? neighbours.PlayFabUserId() : "";
    // A local copy, because a later run of this routine overwrites playerId.
    const std::string asked = playerId;
    co_await engine::wait_seconds(2);
    if (!self) co_return;
    const std::string board = MatchmakingSystem::Instance ? MatchmakingSystem::Instance->masterLeaderboardName : "ArenaMMR";
    LeaderboardUtils::RequestLeaderboard(
        board, 0, 100, LeaderboardUtils::FullProfile(),
        [self, asked](const LeaderboardUtils::Entries& entries) {
            FakePlayerHandler* h = self.get();
            if (!h) return;
            const std::string me = h->neighbours.PlayFabUserId ? h->neighbours.PlayFabUserId() : "";
            // A reply that arrives after another login belongs to the earlier
            // account: it is dropped, and that login's own read builds the record.
            if (me != asked || h->playerId != asked) {
                Log::warning("own rating record of an earlier login dropped");
                return;
            }
            for (const auto& entry : entries) {
                if (entry.playerId != me) continue;
                PlayerMatchmakerData record(entry.playerId, entry.displayName, entry.statValue, entry.position, 1,
                                            entry.profile ? entry.profile->avatarUrl : std::string());
                // Assigned before the party data and leaderboard name are filled in, so
                // GameDataManager's record goes without them.
                if (auto* g = GameDataManager::Instance) g->playerData = record;
                record.partyData = std::make_shared<PlayerMatchamkingPartyData>();
                // Both ends are included, and the level is drawn anew on each read.
                record.partyData->partyAttackLevel = engine::Random::RangeInclusive(0, 199);
                if (auto* m = MatchmakingSystem::Instance)
                    record.playerCurrentLeaderboard = m->GetSearchParameters().GetPlayerCurrentLeaderBoardName(entry.statValue);
                else
                    record.playerCurrentLeaderboard = ArenaMatchmakingSearchParameter().GetPlayerCurrentLeaderBoardName(entry.statValue);
                // Stored before InitBattleLobby, so the lobby's start can already find the record.
                // If the player is not among the entries, PlayerData stays unchanged and the lobby
                // is not started from here.
                h->PlayerData = record;
                Log::info("Found your player! ID:" + h->playerId + " Username:" + entry.displayName +
                          std::to_string(record.level));
                if (h->neighbours.InitBattleLobby) h->neighbours.InitBattleLobby();
                break;
            }
        },
        nullptr);  // a failed read is not reported: the record stays as it was
}
