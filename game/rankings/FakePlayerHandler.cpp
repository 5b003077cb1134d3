#include "game/rankings/FakePlayerHandler.h"

#include "game/rankings/MatchmakingSystem.h"
#include "platform/backend/Client.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

FakePlayerHandler* FakePlayerHandler::Instance = nullptr;

void FakePlayerHandler::Awake() {
    if (Instance) return;
    Instance = this;
    if (!gameObject()->parent()) gameObject()->scene().DontDestroyOnLoad(gameObject());
    if (neighbours.FindBootstrapper) bootstrapper = neighbours.FindBootstrapper(gameObject());
}

void FakePlayerHandler::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

engine::Routine FakePlayerHandler::GetLeaderboard() {
    engine::Handle<FakePlayerHandler> self(this);
    playerId = neighbours.PlayFabUserId ? neighbours.PlayFabUserId() : "";
    co_await engine::wait_seconds(2);
    FakePlayerHandler* h = self.get();
    backend::Client* client = backend::Client::currentOrNull();
    if (!h || !client) co_return;
    backend::GetLeaderboardAroundPlayerRequest request;
    request.statisticName = MatchmakingSystem::Instance ? MatchmakingSystem::Instance->masterLeaderboardName : "ArenaMMR";
    request.maxResultsCount = 100;
    request.profileConstraints = backend::ProfileConstraints{true, true, true, true};
    client->getLeaderboardAroundPlayer(
        request,
        [self](const backend::GetLeaderboardAroundPlayerResult& result) {
            FakePlayerHandler* h = self.get();
            if (!h) return;
            std::string me = h->neighbours.PlayFabUserId ? h->neighbours.PlayFabUserId() : "";
            for (const auto& entry : result.leaderboard) {
                if (entry.playerId != me) continue;
                PlayerMatchmakerData record;
                record.playFabId = entry.playerId;
                record.name = entry.displayName;
                record.mmr = entry.statValue;
                record.position = entry.position;
                record.level = 1;
                record.avatarUrl = entry.profile ? entry.profile->avatarUrl : "";
                h->PlayerData = record;
                engine::Log::info("Found your player! ID:" + h->playerId + " Username:" + entry.displayName +
                                  std::to_string(record.level));
                if (h->neighbours.InitBattleLobby) h->neighbours.InitBattleLobby();
                break;
            }
        },
        [](const backend::Error&) {});  // a failed read is not reported
}
