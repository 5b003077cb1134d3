#include "game/rankings/Install.h"

#include "game/backend/PlayPabUiController.h"
#include "game/common/SceneKit.h"
#include "game/rankings/FakePlayerHandler.h"
#include "game/rankings/GameDataManager.h"
#include "game/rankings/MatchmakingSystem.h"
#include "game/rankings/TournamentSystem.h"
#include "game/rankings/UIBattleLobby.h"
#include "game/rankings/UIPlayerInfoCard.h"
#include "platform/engine/UI.h"

namespace {

// A lobby card: name, rating line and avatar while it holds a player, a
// "waiting" line while it is empty.
UIPlayerInfoCard* lobbyCard(engine::Scene& s, engine::GameObject* parent, const std::string& prefix,
                            engine::Vector2 at) {
    auto* root = scenekit::node(s, parent, prefix + "Card", true, at, {460, 600});
    auto* card = root->AddComponent<UIPlayerInfoCard>();
    auto* filled = scenekit::node(s, root, prefix + "CardFilled", false, at, {460, 600});
    card->playerNameText = scenekit::label(s, filled, prefix + "Name", {at.x, at.y - 180});
    card->playerMMRText = scenekit::label(s, filled, prefix + "MMR", {at.x, at.y - 250});
    card->playerAvatarImage = scenekit::node(s, filled, prefix + "Avatar", true, {at.x, at.y + 60}, {300, 300})
                                  ->AddComponent<engine::Image>();
    auto* empty = scenekit::node(s, root, prefix + "CardEmpty", true, at, {460, 600});
    scenekit::textLabel(s, empty, prefix + "Waiting", "Waiting...", at);
    card->hasEntryDataObject.push_back(filled);
    card->NoEntryDataObject.push_back(empty);
    return card;
}

PlayerInGameCard* inGameCard(engine::Scene& s, engine::GameObject* parent, const std::string& name, engine::Vector2 at) {
    auto* root = scenekit::node(s, parent, name, true, at, {400, 80});
    auto* card = root->AddComponent<PlayerInGameCard>();
    card->PlayerName = scenekit::label(s, root, name + "Name", at);
    if (auto* t = card->PlayerName.get()) t->richText = false;
    return card;
}

}  // namespace

void InstallRankings(engine::Scene& scene, const engine::Settings& settings) {
    auto* matchmaker = scene.CreateObject("MatchmakingSystem")->AddComponent<MatchmakingSystem>();
    const auto mm = settings.section("MatchmakingSystem");
    matchmaker->masterLeaderboardName = mm.getString("masterLeaderboardName", matchmaker->masterLeaderboardName);
    matchmaker->DoSearchAgain = mm.getBool("DoSearchAgain", matchmaker->DoSearchAgain);
    scene.CreateObject("TournamentSystem")->AddComponent<TournamentSystem>();
    scene.CreateObject("FakePlayerHandler")->AddComponent<FakePlayerHandler>();
    scene.CreateObject("GameDataManager")->AddComponent<GameDataManager>();

    // The lobby sits on an object that stays active, so that it wakes and runs
    // the search's routines; its panel shows only when opened.
    auto* host = scenekit::node(scene, nullptr, "UIBattleLobby");
    auto* lobby = host->AddComponent<UIBattleLobby>();
    lobby->MatchStartDelay = settings.section("UIBattleLobby").getFloat("MatchStartDelay", lobby->MatchStartDelay);
    auto* panel = scenekit::popup(scene, host, "BattleLobby");
    scenekit::textLabel(scene, panel, "BattleLobbyTitle", "Battle", {540, 1650});
    lobby->playerView = lobbyCard(scene, panel, "LobbyPlayer", {290, 1100});
    lobby->opponentView = lobbyCard(scene, panel, "LobbyOpponent", {790, 1100});
    lobby->inGamePlayerView = inGameCard(scene, panel, "InGamePlayer", {290, 700});
    lobby->inGameOpponentView = inGameCard(scene, panel, "InGameOpponent", {790, 700});
    engine::Handle<UIBattleLobby> handle(lobby);
    scenekit::button(scene, panel, "Battle", {540, 450}, [handle] {
        if (auto* l = handle.get()) l->Battle();
    });
    engine::Handle<engine::GameObject> panelHandle(panel);
    scenekit::button(scene, panel, "BattleLobbyClose", {540, 250}, [panelHandle] {
        if (auto* p = panelHandle.get()) p->SetActive(false);
    });

    if (auto* ui = scene.FindObjectOfType<PlayPabUiController>(true)) ui->uIBattleLobby = lobby;

    // The developer's way in: a button of the back-end test panel, which
    // shows only with the developer option.
    if (auto* testPanel = scene.FindIncludingInactive("BackendTestPanel"))
        scenekit::button(scene, testPanel, "TestBattleLobbyButton", {540, 1450}, [panelHandle] {
            if (auto* p = panelHandle.get()) p->SetActive(true);
        });
}
