/*
 * Builds the duel lobby, the battle test scene, the star tournament and the leaderboard screens in
 * code, then hands the pieces to the components that drive them through public fields. Small
 * helpers make one kind of piece each, such as a card, a row template, a page or a loader. Click
 * handlers that need a component or panel hold a handle or look up a shared instance at the press,
 * and do nothing if it is gone. The tournament installer extends panels and a controller already
 * in the scene and skips what it does not find.
 */
#include "game/rankings/Install.h"

#include <memory>

#include "game/backend/PlayPabUiController.h"
#include "game/common/MemberData.h"
#include "game/common/ListView.h"
#include "game/common/SceneKit.h"
#include "game/rankings/FakePlayerHandler.h"
#include "game/rankings/GameDataManager.h"
#include "game/rankings/LeaderboardSystem.h"
#include "game/rankings/MatchmakingSystem.h"
#include "game/rankings/TournamentSystem.h"
#include "game/rankings/UIBattleLobby.h"
#include "game/rankings/UIBattleScene.h"
#include "game/rankings/UIPlayerInfoCard.h"
#include "game/rankings/UIRevengePopup.h"
#include "game/teams/TeamItemManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"

namespace {

// A lobby card: name, rating line and avatar while it holds a player, a
// "waiting" line while it is empty.
UIPlayerInfoCard* lobbyCard(engine::Scene& s, engine::GameObject* parent, const std::string& prefix,
                            engine::Vector2 at, bool nameAlwaysShown = false) {
    // Parent and children take the same point, so positions here are canvas coordinates, not
    // offsets from the parent. A card at {290, 1100} has its name at y 920, its rating at 850 and
    // its avatar at 1160.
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
    // The card gets both groups so that it can swap them. A new part has to hang under the filled
    // node, under the empty node, or under root if it is to show in both states.
    card->hasEntryDataObject.push_back(filled);
    card->NoEntryDataObject.push_back(empty);
    return card;
}

// A revenge card: a lobby card with its own fight button.
UIPlayerInfoCard* revengeCard(engine::Scene& s, engine::GameObject* parent, int index) {
    // Five places run down the popup, 260 apart: index 0 is at y 1500, index 4 at 460, and index 5
    // takes 1500 again. Cards are 240 high, which leaves 20 between neighbours.
    const engine::Vector2 at{540.0f, 1500.0f - 260.0f * static_cast<float>(index % 5)};
    auto* root = scenekit::node(s, parent, "RevengeCard", true, at, {900, 240});
    auto* card = root->AddComponent<UIPlayerInfoCard>();
    card->playerNameText = scenekit::label(s, root, "RevengeName", {at.x - 150, at.y + 40});
    card->playerMMRText = scenekit::label(s, root, "RevengeMMR", {at.x - 150, at.y - 40});
    card->playerAvatarImage = scenekit::node(s, root, "RevengeAvatar", true, {at.x - 380, at.y}, {160, 160})
                                  ->AddComponent<engine::Image>();
    // The handler keeps a handle, not the raw pointer, because the card can be destroyed while the
    // callback still exists; get() then gives null and the press is dropped.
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
    // Rich text is off so that markup inside a player's name shows as typed instead of styling the
    // label.
    if (auto* t = card->PlayerName.get()) t->richText = false;
    return card;
}

}  // namespace

void InstallRankings(engine::Scene& scene, const engine::Settings& settings) {
    auto* matchmaker = scene.CreateObject("MatchmakingSystem")->AddComponent<MatchmakingSystem>();
    const auto mm = settings.section("MatchmakingSystem");
    // The field's present value is passed as the fallback, so a missing key leaves the component's
    // own default in force. The lobby's two times below work the same way.
    matchmaker->masterLeaderboardName = mm.getString("masterLeaderboardName", matchmaker->masterLeaderboardName);
    matchmaker->DoSearchAgain = mm.getBool("DoSearchAgain", matchmaker->DoSearchAgain);
    // These objects are made at every install, even when an instance was kept from an earlier
    // scene. LeaderboardSystem then destroys its new object, and GameDataManager leaves Instance
    // on the old one, so other code has to go through Instance rather than search for the
    // component.
    scene.CreateObject("TournamentSystem")->AddComponent<TournamentSystem>();
    scene.CreateObject("LeaderboardSystem")->AddComponent<LeaderboardSystem>();
    scene.CreateObject("FakePlayerHandler")->AddComponent<FakePlayerHandler>();
    scene.CreateObject("GameDataManager")->AddComponent<GameDataManager>();

    // The lobby sits on an object that stays active, so that it wakes and runs
    // the search's routines; its panel shows only when opened.
    auto* host = scenekit::node(scene, nullptr, "UIBattleLobby");
    auto* lobby = host->AddComponent<UIBattleLobby>();
    lobby->MatchStartDelay = settings.section("UIBattleLobby").getFloat("MatchStartDelay", lobby->MatchStartDelay);
    lobby->SearchTimeout = settings.section("UIBattleLobby").getFloat("SearchTimeout", lobby->SearchTimeout);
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
    // The button is made before the popup it opens, so its handler cannot capture the popup. It
    // shares a handle that is still empty here and is filled once the popup exists; a plain copy
    // of the handle would stay empty.
    scenekit::button(scene, panel, "RevengeButton", {540, 1350}, [opened] {
        if (auto* p = opened->get()) p->SetActive(true);
    });
    auto* revenge = scenekit::popup(scene, panel, "RevengePopup");
    *opened = revenge;
    auto* revengePopup = revenge->AddComponent<UIRevengePopup>();
    scenekit::textLabel(scene, revenge, "RevengeTitle", "Revenge", {540, 1750});
    revengePopup->spawnTransform = scenekit::node(scene, revenge, "RevengeCards");
    // The count lives behind a shared pointer so that copies of cardTemplate go on counting
    // together. It is never reset: after three cards, the next one gets index 3 and y 720, even in
    // a later filling.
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
    if (auto* testPanel = scene.FindIncludingInactive("BackendTestPanel")) {
        engine::GameObject* row = testPanel->Find("TestMore");
        scenekit::button(scene, row ? row : testPanel, "TestBattleLobbyButton", {540, 1450}, [panelHandle] {
            if (auto* p = panelHandle.get()) p->SetActive(true);
        });
    }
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
    // The duel context comes from an earlier scene and may be missing, in which case the lobby's
    // card stays empty. When the player's record is there, both records are copied into the lobby,
    // the opponent's possibly still unset. playerView must be assigned before Initialize is called
    // through it.
    if (auto* g = GameDataManager::Instance; g && g->playerData) {
        lobby->playerData = g->playerData;
        lobby->opponentData = g->opponentData;
        lobby->playerView->Initialize(*g->playerData, true);
    }

    engine::Handle<UIBattleScene> h(battle);
    // Turns a member function of the battle scene into a click handler; the handle is looked up at
    // each press, not once here.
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

namespace {

using scenekit::label;
using scenekit::node;
using scenekit::textLabel;

// One row's share of a table: the row itself is 10 lower, 90, and kRowGap fills the rest. A view
// 1000 high thus holds ten rows, 10 x 90 plus 9 x 10 = 990.
constexpr float kRowHeight = 100;

// Makes a click handler for a controller method. Instance is read at the press and not when the
// button is built, so the button follows whichever controller is current then. The screens'
// fields, in contrast, are set on the controller found at install.
std::function<void()> onController(void (PlayPabUiController::*fn)()) {
    return [fn] {
        if (auto* p = PlayPabUiController::Instance) (p->*fn)();
    };
}

// A row template of the rankings lists (hidden): background, rank badge and
// text, name and stars; a tournament row also carries the reward of its rank
// (icon and amount, hidden until a rank has one). Copies bind their parts by
// these names (teamrow::k...).
TeamItemManager* rankRowTemplate(engine::Scene& s, engine::GameObject* parent, const std::string& name,
                                 bool tournament) {
    const float x = 540, y = 960;
    engine::GameObject* g = node(s, parent, name, false, {x, y}, {960, kRowHeight - 10});
    auto* row = g->AddComponent<TeamItemManager>();
    engine::GameObject* bg = node(s, g, teamrow::kMainBg, true, {x, y}, {960, kRowHeight - 10});
    bg->AddComponent<engine::Image>()->color = {0.15f, 0.18f, 0.3f, 1};
    bg->AddComponent<engine::Outline>()->setEnabled(false);  // the player's own row lights it
    node(s, g, teamrow::kBadge, true, {x - 420, y}, {70, 70})->AddComponent<engine::Image>();
    label(s, g, teamrow::kRankText, {x - 420, y}, {80, 60});
    label(s, g, teamrow::kGroupName, {x - 120, y}, {420, 60});
    if (!tournament) {
        label(s, g, teamrow::kLevelText, {x + 300, y}, {200, 60});
    } else {
        label(s, g, teamrow::kTournamentStars, {x + 190, y}, {140, 60});
        engine::GameObject* reward = node(s, g, teamrow::kTournamentCoin, false, {x + 370, y}, {220, 80});
        node(s, reward, teamrow::kCoinIcon, true, {x + 320, y}, {60, 60})->AddComponent<engine::Image>();
        label(s, reward, teamrow::kTournamentCoinText, {x + 410, y}, {110, 60});
    }
    // Must come after the parts are made, since they are found by name; a part added below this
    // call would stay unbound.
    row->BindParts();
    return row;
}

// A table of rows 10 apart in a view as wide as its rows.
constexpr engine::Vector2 kTableView{960, 1000};
constexpr float kRowGap = 10;

// Takes the top edge and works out the centre that the view is placed by: top 1500 gives 1500 -
// 1000 / 2 = 1000, so the table runs from 1500 down to 500.
engine::GameObject* list(engine::Scene& s, engine::GameObject* parent, const std::string& name, float top) {
    return scenekit::listView(s, parent, name, {540, top - kTableView.y / 2}, kTableView, kRowGap);
}

// A table whose parent is the page it shows on (the tournament screen's tabs
// show and hide the tables' parents).
engine::GameObject* pageList(engine::Scene& s, engine::GameObject* page, const std::string& name, float top) {
    // The page, not the viewport, is passed as the list's parent. Hiding the table's parent
    // therefore hides the whole page, with its caption and, on the team page, the claim button.
    engine::GameObject* viewport = node(s, page, name + "View", true, {540, top - kTableView.y / 2}, kTableView);
    return scenekit::listOn(s, page, viewport, name, kRowGap);
}

// One of the pages a tab row turns between, under the row, with its caption
// below the table so that a shot shows which page is up.
engine::GameObject* page(engine::Scene& s, engine::GameObject* panel, const std::string& name, const std::string& caption,
                         bool shown) {
    // The page runs from y 300 to 1500, so its top meets the top of the tables. They end at 500,
    // and the caption at 455, 60 high, reaches up to 485 and stays clear of the last row.
    engine::GameObject* g = node(s, panel, name, shown, {540, 900}, {1080, 1200});
    g->tag = "Page";
    textLabel(s, g, name + "Caption", caption, {540, 455}, {700, 60});
    return g;
}

// A loader: a note on a plate at `at`, where it covers no row of a list.
engine::GameObject* loader(engine::Scene& s, engine::GameObject* parent, const std::string& name,
                           engine::Vector2 at = {540, 265}) {
    engine::GameObject* g = node(s, parent, name, false, at, {400, 64});
    scenekit::fill(g, {0.05f, 0.06f, 0.15f, 1});
    textLabel(s, g, name + "Text", "Loading...", at, {380, 56});
    return g;
}

// A panel of the home bar keeps its title; its "coming soon" note goes.
engine::GameObject* tabPanel(engine::Scene& s, const std::string& name) {
    // A tab's panel may be inactive, so the search has to include hidden objects. The note is
    // found by the panel's name plus Soon, as in EventsTabPanelSoon. A null return makes the
    // caller leave out that whole screen.
    engine::GameObject* panel = s.FindIncludingInactive(name);
    if (!panel) return nullptr;
    if (engine::GameObject* soon = s.FindIncludingInactive(name + "Soon")) soon->SetActive(false);
    return panel;
}

// Adds to the tab button's click listeners rather than replacing them, so what a press already
// does stays in place. A missing button is passed over.
void onTab(engine::Scene& s, const std::string& button, void (PlayPabUiController::*fn)()) {
    if (engine::GameObject* g = s.FindIncludingInactive(button))
        if (auto* b = g->GetComponent<engine::Button>()) b->onClick.add(onController(fn));
}

}  // namespace

void InstallTournamentScreens(engine::Scene& scene, const engine::Settings& settings) {
    // What is built below is reached through this controller's fields, so without a controller
    // nothing is built.
    auto* ui = scene.FindObjectOfType<PlayPabUiController>(true);
    if (!ui) return;
    (void)settings;
    ui->coinAndHintIconList = {scenekit::solidSprite("TournamentCoinIcon", {1.0f, 0.8f, 0.1f, 1}),
                               scenekit::solidSprite("TournamentHintIcon", {0.3f, 0.8f, 1.0f, 1})};
    ui->rankSprite = {scenekit::solidSprite("RankGold", {1.0f, 0.84f, 0.0f, 1}),
                      scenekit::solidSprite("RankSilver", {0.75f, 0.75f, 0.8f, 1}),
                      scenekit::solidSprite("RankBronze", {0.8f, 0.5f, 0.2f, 1})};
    engine::GameObject* root = node(scene, nullptr, "StarTournamentCanvas");
    TeamItemManager* tournamentRow = rankRowTemplate(scene, root, "tournamentItemTemplate", true);
    tournamentRow->coinAndHintIconList = ui->coinAndHintIconList;
    ui->tournamentItemTemplate = tournamentRow;
    ui->leaderBoardItemTemplate = rankRowTemplate(scene, root, "leaderBoardItemTemplate", false);

    // ---- the intro ----
    engine::GameObject* intro = scenekit::popup(scene, root, "starTournamentInfoPopup");
    node(scene, intro, "StarTournamentInfoBox", true, {540, 960}, {900, 800})->AddComponent<engine::Image>()->color =
        {0.1f, 0.2f, 0.35f, 1};
    textLabel(scene, intro, "StarTournamentInfoTitle", "Star Tournament", {540, 1250}, {700, 80});
    textLabel(scene, intro, "StarTournamentInfoText", "Win levels, collect stars and climb the table!", {540, 1050},
              {800, 80});
    scenekit::button(scene, intro, "StarTournamentContinueBtn", {540, 700},
                     onController(&PlayPabUiController::StarTournamnetInfoOnContinueButtonClick));
    ui->starTournamentInfoPopup = intro;

    // ---- the home button and its countdown ----
    if (engine::GameObject* column = scenekit::homePlace(scene, scenekit::kHomeRightColumn)) {
        const engine::Vector2 at{940, 1000};
        engine::GameObject* b =
            scenekit::button(scene, column, "starTurnamnetHomeBtn", at,
                             onController(&PlayPabUiController::StarPersonalTournamentBtnClick), scenekit::kHomeCell, false)
                ->gameObject();
        ui->starTurnamnetHomeBtn = b;
        // The timer's text has a parent node of its own, which starts hidden, so the countdown can
        // come and go without touching the rank text. The timer covers y 946 to 990 and the rank
        // text 994 to 1050.
        engine::GameObject* timer = node(scene, b, "starTournamentHomeTimerObj", false, at + engine::Vector2{0, -32}, {220, 44});
        ui->starTournamentHomeTimer = label(scene, timer, "starTournamentHomeTimer", at + engine::Vector2{0, -32}, {220, 44});
        ui->starTournamentHomeTimer->fontSize = 30;
        ui->starTournamentHomeMainRankText = label(scene, b, "starTournamentHomeMainRankText", at + engine::Vector2{0, 22}, {220, 56});
    }

    // ---- the popup: the table, or the reward of the player's rank ----
    engine::GameObject* popup = scenekit::popup(scene, root, "starTournamentPopup");
    ui->starTournamentPopup = popup;
    node(scene, popup, "StarTournamentBox", true, {540, 960}, {1000, 1600})->AddComponent<engine::Image>()->color =
        {0.1f, 0.2f, 0.35f, 1};
    // The list panel and the claim panel further down have the same size and place over one shared
    // box. The list starts shown and the claim hidden; code that shows one has to hide the other.
    engine::GameObject* listPanel = node(scene, popup, "starTournamentNotClaimPopup", true, {540, 960}, {1000, 1600});
    ui->starTournamentNotClaimPopup = listPanel;
    textLabel(scene, listPanel, "StarTournamentTitle", "Star Tournament", {540, 1680}, {700, 80});
    engine::GameObject* timer = node(scene, listPanel, "starTournamentTimerObj", false, {540, 1590}, {300, 60});
    ui->starTournamentTimerText = label(scene, timer, "starTournamentTimerText", {540, 1590}, {300, 60});
    ui->starTournamentMainRankText = label(scene, listPanel, "starTournamentMainRankText", {540, 1510}, {300, 60});
    // The popup places its list view by the view's bottom edge (367.5 below
    // the panel's middle while it lists); from there the view reaches up to
    // the rank text, above the player's own row.
    engine::GameObject* view = node(scene, listPanel, "starTournamnetScrollViewObj", true, {540, 960}, {kTableView.x, 880});
    // The pivot moves to the bottom edge first, so that the height set next is that of the edge.
    // The panel's middle is y 960, so the view starts at 960 - 367.5 = 592.5 and ends at 592.5 +
    // 880 = 1472.5, just under the rank text, whose lower edge is 1480.
    view->transform.pivot = {0.5f, 0.0f};
    view->transform.localPosition.y = -367.5f;
    ui->starTournamnetScrollViewObj = view;
    // Here the view is both parent and viewport of the list, unlike on the tab pages, so the list
    // goes along when the popup places the view.
    ui->starPersonalTournamentContainer = scenekit::listOn(scene, view, view, "starPersonalTournamentContainer", kRowGap);
    ui->starTournamentEmptyTextObj =
        textLabel(scene, listPanel, "starTournamentEmptyTextObj", "No players yet", {540, 1000}, {600, 80})->gameObject();
    ui->starTournamentEmptyTextObj->SetActive(false);
    // The player's own row is a copy of the template. It starts inactive like its source, so it is
    // switched on here, and BindParts has to run on it so that it works on its own children and
    // not on the template's. At y 340 it covers 295 to 385, below the table's lower edge.
    engine::GameObject* mine = scene.Instantiate(*tournamentRow->gameObject(), listPanel);
    mine->name = "starTournamentMySeletedObj";
    mine->setPosition({540, 340, 0});
    mine->SetActive(true);
    mine->GetComponent<TeamItemManager>()->BindParts();
    ui->starTournamentMySeletedObj = mine;
    // Lower than the loader's default place: at 265 it would reach up to 297 and touch the
    // player's own row, which starts at 295; at 220 it ends at 252.
    ui->statPersonalTournamentLoaderObj = loader(scene, listPanel, "statPersonalTournamentLoaderObj", {540, 220});
    engine::GameObject* claim = node(scene, popup, "starTournamentClimPopup", false, {540, 960}, {1000, 1600});
    ui->starTournamentClimPopup = claim;
    ui->starTournamentClimPopupRankText = label(scene, claim, "starTournamentClimPopupRankText", {540, 1300}, {300, 80});
    ui->starTournamentClimPopupRewardImg =
        node(scene, claim, "starTournamentClimPopupRewardImg", true, {540, 1100}, {150, 150})->AddComponent<engine::Image>();
    ui->starTournamentClimPopupRewardText = label(scene, claim, "starTournamentClimPopupRewardText", {540, 950}, {300, 80});
    engine::Handle<engine::GameObject> popupHandle(popup);
    // Hangs on the popup itself and is made after both panels, so it can close the popup whichever
    // of them is up.
    ui->starTournamnetCloseBtn = scenekit::button(scene, popup, "starTournamnetCloseBtn", {900, 1700},
                                                  [popupHandle] {
                                                      if (auto* p = popupHandle.get()) p->SetActive(false);
                                                  },
                                                  {120, 120})
                                     ->gameObject();

    // ---- the tournament screen in the events tab ----
    if (engine::GameObject* events = tabPanel(scene, "EventsTabPanel")) {
        engine::GameObject* tabs = node(scene, events, "tournamentButtonGroupObj", true, {540, 1600}, {1080, 120});
        ui->tournamentButtonGroupObj = tabs;
        scenekit::button(scene, tabs, "TournamentTeamTab", {270, 1600},
                         onController(&PlayPabUiController::TournamentTeamButtonClick), {500, 100});
        scenekit::button(scene, tabs, "TournamentPersonalTab", {810, 1600},
                         onController(&PlayPabUiController::TournnametMyTeamButtonClick), {500, 100});
        // Names and contents cross over here: tournamentmyTeamContainer takes the personal star
        // table, tournametContainer the team table, and the personal tab calls
        // TournnametMyTeamButtonClick. The personal page starts active and the team page hidden.
        engine::GameObject* personal = page(scene, events, "TournamentPersonalPage", "Star tournament", true);
        ui->tournamentmyTeamContainer = pageList(scene, personal, "tournamentmyTeamContainer", 1500);
        engine::GameObject* team = page(scene, events, "TournamentTeamPage", "Team event", false);
        ui->tournametContainer = pageList(scene, team, "tournametContainer", 1500);
        ui->claimButton = scenekit::button(scene, team, "TeamEventClaimBtn", {540, 350}, [] {
                              if (auto* t = TournamentSystem::Instace) t->ClaimTeamEventChest();
                          },
                                           {400, 120}, false)
                              ->gameObject();
        // Hangs on the tab's panel and not on a page, so one loader serves both pages and does not
        // vanish when they are switched.
        ui->tournamentLoaderObj = loader(scene, events, "tournamentLoaderObj");
    }

    // ---- the leaderboard screen in the ranks tab ----
    if (engine::GameObject* ranks = tabPanel(scene, "RanksTabPanel")) {
        engine::GameObject* tabs = node(scene, ranks, "leaderBoardTabButtonObj", true, {540, 1600}, {1080, 120});
        ui->leaderBoardTabButtonObj = tabs;
        scenekit::button(scene, tabs, "PlayerBoardTab", {180, 1600}, onController(&PlayPabUiController::PlayerLeaderboard),
                         {340, 100});
        scenekit::button(scene, tabs, "GroupBoardTab", {540, 1600}, onController(&PlayPabUiController::GroupLeaderboard),
                         {340, 100});
        scenekit::button(scene, tabs, "FriendsBoardTab", {900, 1600}, onController(&PlayPabUiController::FriendsLeaderboard),
                         {340, 100});
        engine::GameObject* player = page(scene, ranks, "playerLeaderBoardScreen", "Players", true);
        // Here the pages themselves are stored in the controller, so they can be switched directly
        // and the tables can use the plain list helper instead of pageList.
        ui->playerLeaderBoardScreen = player;
        ui->playerLearderBoardPanelParent = list(scene, player, "playerLearderBoardPanelParent", 1500);
        engine::GameObject* group = page(scene, ranks, "groupLeaderBoardScreen", "Teams", false);
        ui->groupLeaderBoardScreen = group;
        ui->grouptLearderBoardPanelParent = list(scene, group, "grouptLearderBoardPanelParent", 1500);
        engine::GameObject* friends = page(scene, ranks, "friendLeaderBoardScreen", "Friends", false);
        ui->friendLeaderBoardScreen = friends;
        ui->friendsLearderBoardPanelPanel = list(scene, friends, "friendsLearderBoardPanelPanel", 1500);
        textLabel(scene, friends, "FriendsBoardNote", "Friends will show here", {540, 1000}, {700, 80});
        ui->leaderBoardLoaderobj = loader(scene, ranks, "leaderBoardLoaderobj");
    }
    // Outside the two blocks above because the tab buttons are looked up on their own: a press
    // reaches the controller even if its panel was not found.
    onTab(scene, "EventsTab", &PlayPabUiController::TournamentChangeTabAndScreen);
    onTab(scene, "RanksTab", &PlayPabUiController::LeaderBoardChangeTabAndScreen);
}
