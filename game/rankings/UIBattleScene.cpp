/*
 * Shows the two players left in GameDataManager and reports a win or loss between them. Init takes
 * the leaderboard name from MatchmakingSystem, fills the cards and asks the back-end for the
 * player's country, whose reply may change the category board used by later reports. Report sends
 * the result and spreads the rating that comes back. The two revenge methods work on the same
 * stored pair and do nothing when either player is absent.
 */
#include "game/rankings/UIBattleScene.h"

#include "game/rankings/GameDataManager.h"
#include "game/rankings/MatchmakerUtils.h"
#include "game/rankings/MatchmakingSystem.h"
#include "game/rankings/RevengeUtils.h"
#include "game/rankings/UIBattleLobby.h"
#include "platform/backend/Client.h"
#include "platform/engine/Log.h"

using engine::Log;

void UIBattleScene::Init() {
    const std::string board = MatchmakingSystem::Instance ? MatchmakingSystem::Instance->masterLeaderboardName : "";
    masterLeaderboardName = board;
    // The master board doubles as the category board until AskCountry gets a listed country;
    // without a login, or when no entry matches, it stays that way.
    categoryLeaderboardName = board;
    Log::info("Current Leaderboard" + board);
    SetupPlayerViews();
    AskCountry();
}

// The category board is the player's country's, as the session finds it.
void UIBattleScene::AskCountry() {
    backend::Client* c = backend::Client::currentOrNull();
    if (!c || !c->isLoggedIn()) return;
    backend::ExecuteEntityFunctionRequest req;
    req.functionName = "GetPlayerCountry";
    engine::Handle<UIBattleScene> self(this);
    c->executeEntityFunction(
        req,
        [self](const backend::FunctionReply& r) {
            UIBattleScene* s = self.get();
            auto code = r.resultText();
            if (!s || !code) return;
            // With two entries for one code the later one wins, as the loop does not stop at a
            // match.
            for (const auto& country : s->AvailableCountries)
                if (country.CountryCode == *code) s->categoryLeaderboardName = country.CountryLevel;
        },
        [](const backend::Error& e) { Log::warning("GetPlayerCountry: " + e.report()); });
}

void UIBattleScene::SetupPlayerViews() {
    auto* g = GameDataManager::Instance;
    if (!g) return;
    if (auto* card = playerInfo.get(); card && g->playerData) card->Initialize(g->playerData->name);
    if (auto* card = enemyInfo.get(); card && g->opponentData) card->Initialize(g->opponentData->name);
}

void UIBattleScene::HidePlayerViews() {
    if (auto* card = playerInfo.get()) card->ToggleView(false);
    if (auto* card = enemyInfo.get()) card->ToggleView(false);
}

void UIBattleScene::OnRegularWinTapped() { Report("Win"); }
void UIBattleScene::OnRegularLoseTapped() { Report("Lose"); }

void UIBattleScene::Report(const std::string& result) {
    auto* g = GameDataManager::Instance;
    if (!g || !g->playerData) {
        Log::warning("no player in the duel context: nothing to report");
        return;
    }
    MatchmakerUtils::GetMatchData(
        result, categoryLeaderboardName, masterLeaderboardName, g->playerData->playFabId,
        [](const MatchResultData& reply) {
            // The reply uses nothing of the scene, so the new rating is stored even if the scene
            // has closed meanwhile.
            auto* g = GameDataManager::Instance;
            if (!g || !g->playerData) return;
            // The rating is held in three places that must agree: here, in the lobby and in
            // MatchmakingSystem, the last two only while they exist.
            g->playerData->mmr = reply.MasterLeaderBoardMMR;
            if (auto* lobby = UIBattleLobby::Instance) {
                if (auto* card = lobby->playerView.get()) card->Initialize(*g->playerData, true);
                lobby->playerData = g->playerData;
            }
            if (auto* m = MatchmakingSystem::Instance) m->playerData = *g->playerData;
        },
        nullptr);
}

void UIBattleScene::OnAddPlayerToOpponentRevenge() {
    auto* g = GameDataManager::Instance;
    if (!g || !g->playerData || !g->opponentData) return;
    RevengeUtils::UpdateRevengeList(g->playerData->playFabId, g->opponentData->playFabId, true,
                                    [] { Log::info("Player was added to opponent revenge list!"); }, nullptr);
}

void UIBattleScene::OnAddOpponentToPlayerRevenge() {
    auto* g = GameDataManager::Instance;
    if (!g || !g->playerData || !g->opponentData) return;
    // The ids go in the same order as for the other list; only the flag tells which player's list
    // is meant.
    RevengeUtils::UpdateRevengeList(g->playerData->playFabId, g->opponentData->playFabId, false,
                                    [] { Log::info("Opponent was added to player revenge list!"); }, nullptr);
}
