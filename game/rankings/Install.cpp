#include "game/rankings/Install.h"

#include "game/rankings/FakePlayerHandler.h"
#include "game/rankings/MatchmakingSystem.h"
#include "game/rankings/TournamentSystem.h"

void InstallRankings(engine::Scene& scene, const engine::Settings& settings) {
    auto* matchmaker = scene.CreateObject("MatchmakingSystem")->AddComponent<MatchmakingSystem>();
    matchmaker->masterLeaderboardName =
        settings.section("MatchmakingSystem").getString("masterLeaderboardName", matchmaker->masterLeaderboardName);
    scene.CreateObject("TournamentSystem")->AddComponent<TournamentSystem>();
    scene.CreateObject("FakePlayerHandler")->AddComponent<FakePlayerHandler>();
}
