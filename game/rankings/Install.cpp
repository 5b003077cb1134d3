#include "game/rankings/Install.h"

#include <memory>

#include "game/backend/PlayPabUiController.h"
#include "game/common/MemberData.h"
#include "game/common/SceneKit.h"
#include "game/rankings/FakePlayerHandler.h"
#include "game/rankings/GameDataManager.h"
#include "game/rankings/MatchmakingSystem.h"
#include "game/rankings/TournamentSystem.h"
#include "game/rankings/UIBattleLobby.h"
#include "game/rankings/UIBattleScene.h"
#include "game/rankings/UIPlayerInfoCard.h"
#include "game/rankings/UIRevengePopup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"

namespace {

// A lobby card: name, rating line and avatar while it holds a player, a
// "waiting" line while it is empty.
UIPlayerInfoCard* lobbyCard(engine::Scene& s, engine::GameObject* parent, const std::string& prefix,
                            engine::Vector2 at, bool nameAlwaysShown = false) {
    auto* root = scenekit::node(s, parent, prefix + "Card", true, at, {460, 600});
    auto* card = root->AddComponent<UIPlayerInfoCard>();
    auto* filled = scenekit::node(s, root, prefix + "CardFilled", false, at, {460, 600});
    // The battle scene's cards show the names alone, without filling the card.
    card->playerNameText = scenekit::label(s, nameAlwaysShown ? root : filled, prefix + "Name", {at.x, at.y - 180});
    card->playerMMRText = scenekit::label(s, filled, prefix + "MMR", {at.x, at.y - 250});
    card->playerAvatarImage = scenekit::node(s, filled, prefix + "Avatar", true, {at.x, at.y + 60}, {300, 300})
                                  ->AddComponent<engine::Image>();
    auto* empty = scenekit::node(s, root, prefix + "CardEmpty", true, at, {460, 600});
    scenekit::textLabel(s, empty, prefix + "Waiting", "Waiting...", at);
    card->hasEntryDataObject.push_back(filled);
    card->NoEntryDataObject.push_back(empty);
    return card;
}

// A revenge card: a lobby card with its own fight button.
UIPlayerInfoCard* revengeCard(engine::Scene& s, engine::GameObject* parent, int index) {
    const engine::Vector2 at{540.0f, 1500.0f - 260.0f * static_cast<float>(index % 5)};
    auto* root = scenekit::node(s, parent, "RevengeCard", true, at, {900, 240});
    auto* card = root->AddComponent<UIPlayerInfoCard>();
    card->playerNameText = scenekit::label(s, root, "RevengeName", {at.x - 150, at.y + 40});
    card->playerMMRText = scenekit::label(s, root, "RevengeMMR", {at.x - 150, at.y - 40});
    card->playerAvatarImage = scenekit::node(s, root, "RevengeAvatar", true, {at.x - 380, at.y}, {160, 160})
                                  ->AddComponent<engine::Image>();
    engine::Handle<UIPlayerInfoCard> handle(card);
    scenekit::button(s, root, "RevengeFight", {at.x + 300, at.y}, [handle] {
        if (auto* c = handle.get()) c->OnFightClicked();
    }, {240, 120});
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

    // The revenge list, read when the popup first opens; the popup comes after
    // its button so that its shade covers the whole lobby.
    auto opened = std::make_shared<engine::Handle<engine::GameObject>>();
    scenekit::button(scene, panel, "RevengeButton", {540, 1350}, [opened] {
        if (auto* p = opened->get()) p->SetActive(true);
    });
    auto* revenge = scenekit::popup(scene, panel, "RevengePopup");
    *opened = revenge;
    auto* revengePopup = revenge->AddComponent<UIRevengePopup>();
    scenekit::textLabel(scene, revenge, "RevengeTitle", "Revenge", {540, 1750});
    revengePopup->spawnTransform = scenekit::node(scene, revenge, "RevengeCards");
    auto made = std::make_shared<int>(0);
    revengePopup->cardTemplate = [made](engine::GameObject* parent) {
        return revengeCard(parent->scene(), parent, (*made)++);
    };
    engine::Handle<engine::GameObject> revengeHandle(revenge);
    scenekit::button(scene, revenge, "RevengeClose", {540, 150}, [revengeHandle] {
        if (auto* p = revengeHandle.get()) p->SetActive(false);
    });

    if (auto* ui = scene.FindObjectOfType<PlayPabUiController>(true)) ui->uIBattleLobby = lobby;

    // The developer's way in: a button of the back-end test panel, which
    // shows only with the developer option.
    if (auto* testPanel = scene.FindIncludingInactive("BackendTestPanel"))
        scenekit::button(scene, testPanel, "TestBattleLobbyButton", {540, 1450}, [panelHandle] {
            if (auto* p = panelHandle.get()) p->SetActive(true);
        });
}

void InstallBattleScene(engine::Scene& scene, const engine::Settings& settings) {
    auto* root = scenekit::node(scene, nullptr, "SampleBattleScene");
    auto* battle = root->AddComponent<UIBattleScene>();
    battle->AvailableCountries =
        settings.section("PlayFabManager").get<std::vector<CountryClass>>("AvailableCountries", battle->AvailableCountries);
    scenekit::textLabel(scene, root, "BattleSceneTitle", "Battle test", {540, 1800});
    battle->playerInfo = lobbyCard(scene, root, "BattlePlayer", {290, 1400}, true);
    battle->enemyInfo = lobbyCard(scene, root, "BattleEnemy", {790, 1400}, true);

    // The lobby of this scene: its player card shows the rating a report answers.
    auto* host = scenekit::node(scene, root, "UIBattleLobby");
    auto* lobby = host->AddComponent<UIBattleLobby>();
    lobby->playerView = lobbyCard(scene, host, "BattleLobbyPlayer", {540, 950});
    if (auto* g = GameDataManager::Instance; g && g->playerData) {
        lobby->playerData = g->playerData;
        lobby->opponentData = g->opponentData;
        lobby->playerView->Initialize(*g->playerData, true);
    }

    engine::Handle<UIBattleScene> h(battle);
    auto on = [h](void (UIBattleScene::*fn)()) {
        return [h, fn] {
            if (auto* b = h.get()) (b->*fn)();
        };
    };
    scenekit::button(scene, root, "BattleWinButton", {290, 600}, on(&UIBattleScene::OnRegularWinTapped));
    scenekit::button(scene, root, "BattleLoseButton", {790, 600}, on(&UIBattleScene::OnRegularLoseTapped));
    scenekit::button(scene, root, "AddPlayerToOpponentRevengeButton", {290, 420},
                     on(&UIBattleScene::OnAddPlayerToOpponentRevenge));
    scenekit::button(scene, root, "AddOpponentToPlayerRevengeButton", {790, 420},
                     on(&UIBattleScene::OnAddOpponentToPlayerRevenge));
    scenekit::button(scene, root, "BattleHomeButton", {540, 200},
                     [] { engine::Engine::current().loadScene("HiddenObj"); });
}
