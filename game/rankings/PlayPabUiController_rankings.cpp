// The opponent search and star tournament entry points of the online screens' controller.
#include <algorithm>
#include <cstdio>

#include "game/backend/InternetCheckingManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/play/GameManager.h"
#include "game/rankings/MatchmakingSystem.h"
#include "game/rankings/UIBattleLobby.h"
#include "game/rankings/TournamentSystem.h"
#include "game/teams/TeamItemManager.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;

namespace {

// A text that is unset or gone is skipped, so callers can fill screens of which some parts are
// absent.
void setText(const engine::Handle<engine::Text>& t, const std::string& s) {
    if (auto* x = t.get()) x->text = s;
}

// Shows or hides the object a text sits in.
void showParentOf(const engine::Handle<engine::Text>& t, bool on) {
    if (auto* x = t.get())
        if (auto* parent = x->gameObject()->parent()) parent->SetActive(on);
}

void clearList(const engine::Handle<engine::GameObject>& list) {
    if (auto* g = list.get())
        for (auto* child : g->children()) g->scene().Destroy(child);
}

TournamentSystem* tournament() { return TournamentSystem::Instace; }

}  // namespace

// Kept in the preferences, so it outlasts the run. It reads 0 until the info popup's continue
// button stores 1, and from then on ShowStarTournamentInfoPopup no longer opens the popup.
int PlayPabUiController::IsStarTournamnetStarted() {
    return engine::PlayerPrefs::GetInt("IsStarTournamnetStarted", 0);
}
void PlayPabUiController::IsStarTournamnetStarted(int value) {
    engine::PlayerPrefs::SetInt("IsStarTournamnetStarted", value);
}

// Each path leads either to the lobby's search or to Matched with a null opponent, which makes the
// matching screen use a placeholder. The test's answer may come late, so the callback holds a
// handle and gives up if the controller is gone.
void PlayPabUiController::SearchForPlayers() {
    engine::Handle<PlayPabUiController> self(this);
    auto onResult = [self](bool connected) {
        PlayPabUiController* c = self.get();
        if (!c) return;
        // The lobby bound to this controller goes before the global one. StopMatchingFindCorutine
        // chooses in the same way, so it stops the lobby that was started here.
        UIBattleLobby* lobby = c->uIBattleLobby ? c->uIBattleLobby.get() : UIBattleLobby::Instance;
        if (connected && lobby) {
            // The earlier coroutine and the lobby's own search are both ended first; otherwise two
            // searches could report to one screen.
            if (c->searchForMatching) c->StopCoroutine(c->searchForMatching);
            lobby->StopSearch();
            c->searchForMatching = c->StartCoroutine(lobby->Search());
        } else {
            if (connected) Log::error("no battle lobby in the scene: the matching screen plays a placeholder");
            else Log::info("No internet connection MatchMaking ");
            if (c->rankings.Matched) c->rankings.Matched(nullptr, "");
        }
        Log::info(std::string("Has internet connection MatchMaking: ") + (connected ? "True" : "False"));
    };
    InternetCheckingManager* net = InternetCheckingManager::Instance;
    if (net && net->_connectionTester)
        net->_connectionTester->TestInternet(onResult);
    else
        onResult(false);  // no connection test in this scene: play against a placeholder
}

// Ends the search of the matching screen that is closing: the lobby's steps,
// the matchmaker's ticks, the picture download and the delayed hand-over; a
// reply that arrives later for it is dropped.
void PlayPabUiController::StopMatchingFindCorutine() {
    if (searchForMatching) StopCoroutine(searchForMatching);
    searchForMatching = {};
    if (LoadOpponentImage) StopCoroutine(LoadOpponentImage);
    LoadOpponentImage = {};
    if (GameInitializeAfterDelay) StopCoroutine(GameInitializeAfterDelay);
    GameInitializeAfterDelay = {};
    // The matchmaker is stopped directly just when there is no lobby to pass the stop on.
    if (UIBattleLobby* lobby = uIBattleLobby ? uIBattleLobby.get() : UIBattleLobby::Instance) lobby->StopSearch();
    else if (auto* m = MatchmakingSystem::Instance) m->StopSearch();
}

void PlayPabUiController::AddStarOnPersonalTournament(int noOfStar) {
    if (!isPersonalTournamentStarted) {
        Log::info("not avilable personal tournament.......");
        return;
    }
    Log::info("add star on personal tournamnet........:" + std::to_string(noOfStar));
    // Drops the refresh that is still pending; populatePersonalTournament is what schedules the
    // next one.
    CancelInvoke("StarTournamentRefereshEvery10Sec");
    if (TournamentSystem::Instace) TournamentSystem::Instace->AddValueToPersonalTournament(noOfStar);
}

void PlayPabUiController::ShowStarTournamentInfoPopup() {
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->isStarTurnamentEnable) return;
    if (gm->LevelReached() < gm->starTournamentEnableAfterLevel) return;
    if (engine::PlayerPrefs::GetInt("IsStarTournamnetStarted", 0) != 0) return;
    if (auto* g = starTournamentInfoPopup.get()) g->SetActive(true);
}

// 3725 seconds give 01:02:05. Hours do not wrap at a day, so 90000 seconds give 25:00:00.
std::string PlayPabUiController::TournamentTimeText(int seconds) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
    return buf;
}

// The flag is stored before the home button is updated, because ShowStarTournamnetHomeButton reads
// it and would otherwise keep the button hidden. The stars of the last win count at once, or 0
// when nothing supplies them.
void PlayPabUiController::StarTournamnetInfoOnContinueButtonClick() {
    IsStarTournamnetStarted(1);
    setActiveIf(starTournamentInfoPopup, false);
    if (auto* t = tournament()) {
        t->GetPersonalTournamentEndTime();
        t->AddValueToPersonalTournament(rankings.LastWinStars ? rankings.LastWinStars() : 0);
    }
    ShowStarTournamnetHomeButton(true);
    if (rankings.SaveUserData) rankings.SaveUserData();
}

// A true argument is a request, not an order: the level and the started flag must agree as well.
// That is why the countdown can pass true on every tick.
void PlayPabUiController::ShowStarTournamnetHomeButton(bool isActive) {
    GameManager* gm = GameManager::Instance;
    const bool on = isActive && gm && gm->LevelReached() >= gm->starTournamentEnableAfterLevel &&
                    IsStarTournamnetStarted() != 0;
    setActiveIf(starTurnamnetHomeBtn, on);
}

// One flag switches both panels, the list's position and the close button together, so the layouts
// with and without a claim do not mix.
void PlayPabUiController::ResetStarTournamnetPopup(bool isReset) {
    setActiveIf(starTournamentNotClaimPopup, isReset);
    setActiveIf(starTournamentClimPopup, !isReset);
    if (auto* list = starTournamnetScrollViewObj.get()) {
        list->transform.localPosition.x = 0;
        list->transform.localPosition.y = isReset ? -367.5f : -150.0f;
    }
    setActiveIf(starTournamnetCloseBtn, isReset);
}

void PlayPabUiController::StarPersonalTournamentBtnClick() {
    setActiveIf(starTournamentPopup, true);
    ResetStarTournamnetPopup(true);
}

// A rank without a reward leaves the popup as it was. An icon index beyond the list skips the
// picture but still sets the text.
void PlayPabUiController::StarTournamentClaimPopupSetData(int rankNumber) {
    const auto reward = TeamItemManager::TournamentRewardOf(rankNumber);
    if (!reward) return;
    if (auto* img = starTournamentClimPopupRewardImg.get())
        if (reward->icon < coinAndHintIconList.size()) img->sprite = coinAndHintIconList[reward->icon];
    setText(starTournamentClimPopupRewardText, reward->text);
}

void PlayPabUiController::StartPersonalTournamentCountdown(int seconds) {
    totalSecondOfPersonalTournament = seconds;
    GetPersonalTournamentTime();
}

// The old timer is cancelled first; with two of them running, the countdown would lose two seconds
// per second.
void PlayPabUiController::GetPersonalTournamentTime() {
    CancelInvoke("SetTimerValueOfPersonalTournament");
    InvokeRepeating("SetTimerValueOfPersonalTournament", 1, 1, [this] { SetTimerValueOfPersonalTournament(); });
}

// One tick per second. A countdown of 3 shows 2, 1 and 0 on its first three ticks, and the fourth
// takes the lower branch, which hides the timers and the home button.
void PlayPabUiController::SetTimerValueOfPersonalTournament() {
    if (totalSecondOfPersonalTournament >= 1) {
        isPersonalTournamentStarted = true;
        showParentOf(starTournamentHomeTimer, true);
        showParentOf(starTournamentTimerText, true);
        ShowStarTournamnetHomeButton(true);
        totalSecondOfPersonalTournament -= 1;
        const std::string text = TournamentTimeText(totalSecondOfPersonalTournament);
        setText(starTournamentHomeTimer, text);
        setText(starTournamentTimerText, text);
        return;
    }
    isPersonalTournamentStarted = false;
    ShowStarTournamnetHomeButton(false);
    showParentOf(starTournamentHomeTimer, false);
    showParentOf(starTournamentTimerText, false);
    // The timer goes on ticking after the end. When the count reaches a multiple of 20, a player
    // who has joined gets a request for a new end time, and the timer stops until
    // StartPersonalTournamentCountdown starts it again. The count is not reset here, so a later
    // wait may be shorter than 20 ticks.
    TempCountToStarTournamnet += 1;
    if (TempCountToStarTournamnet % 20 == 0) {
        if (IsStarTournamnetStarted() != 0)
            if (auto* t = tournament()) t->GetPersonalTournamentEndTime();
        CancelInvoke("SetTimerValueOfPersonalTournament");
    }
}

// Stops at zero: 30 seconds left less 45 gives 0, and the next tick then treats the tournament as
// over. A countdown that has already ended is left alone.
void PlayPabUiController::StarTournamentDecreaseTimeAfterPuase(int DecreaseSecound) {
    if (totalSecondOfPersonalTournament <= 0) return;
    totalSecondOfPersonalTournament = std::max(0, totalSecondOfPersonalTournament - DecreaseSecound);
}

// Once the countdown is over no request goes out from here, and the chain of refreshes ends.
void PlayPabUiController::StarTournamentRefereshEvery10Sec() {
    if (!isPersonalTournamentStarted) return;
    if (auto* t = tournament()) t->getPersonalTournament();
}

// Clearing both counters lets each tab ask for its data again when it is next opened. The call at
// the end opens the first tab and sends its request.
void PlayPabUiController::TournamentChangeTabAndScreen() {
    tclick1 = 0;
    tclick2 = 0;
    if (teams.SetSelectionOnMyTeb) teams.SetSelectionOnMyTeb(tournamentButtonGroupObj.get(), 1);
    if (auto* g = tournametContainer.get())
        if (auto* p = g->parent()) p->SetActive(false);
    if (auto* g = tournamentmyTeamContainer.get())
        if (auto* p = g->parent()) p->SetActive(true);
    TournnametMyTeamButtonClick();
}

void PlayPabUiController::TournnametMyTeamButtonClick() {
    if (auto* g = tournametContainer.get())
        if (auto* p = g->parent()) p->SetActive(false);
    if (auto* g = tournamentmyTeamContainer.get())
        if (auto* p = g->parent()) p->SetActive(true);
    // Later clicks just switch the tabs: the request and the loader come once, until
    // TournamentChangeTabAndScreen clears the counter.
    if (tclick1 != 0) return;
    setActiveIf(tournamentLoaderObj, true);
    if (auto* t = tournament()) t->getPersonalTournament();
    tclick1 = 1;
}

void PlayPabUiController::TournamentTeamButtonClick() {
    if (auto* g = tournamentmyTeamContainer.get())
        if (auto* p = g->parent()) p->SetActive(false);
    if (auto* g = tournametContainer.get())
        if (auto* p = g->parent()) p->SetActive(true);
    if (tclick2 != 0) return;
    setActiveIf(tournamentLoaderObj, true);
    if (auto* t = tournament()) {
        // Without a team nothing answers: the loader goes at once.
        if (!t->neighbours.MyGroupId || t->neighbours.MyGroupId().empty()) setActiveIf(tournamentLoaderObj, false);
        t->GetTeamEvent();
    }
    tclick2 = 1;
}

namespace {

// A row made from a template as the last of a list (index from 0), placed
// below those before it, its parts bound and, for the console's look, named
// after the row ("<list>Row<n>Name", "Stars", "Rank").
TeamItemManager* rankRow(const engine::Handle<TeamItemManager>& templ, const engine::Handle<engine::GameObject>& list,
                         std::size_t index) {
    // Without a template or a list there is no row, so callers test for null before they fill one.
    TeamItemManager* t = templ.get();
    engine::GameObject* parent = list.get();
    if (!t || !parent) return nullptr;
    engine::GameObject* g = parent->scene().Instantiate(*t->gameObject(), parent);
    g->name = parent->name + "Row" + std::to_string(index + 1);
    const float step = g->transform.sizeDelta.y + 10;
    const float top = parent->position().y + parent->transform.sizeDelta.y / 2;
    // For a list centred at 0 and 600 high with a template 90 high, top is 300 and step is 100, so
    // the rows sit at 250, 150 and 50.
    g->setPosition({parent->position().x, top - step / 2 - step * static_cast<float>(index), 0});
    g->SetActive(true);
    auto* row = g->GetComponent<TeamItemManager>();
    row->BindParts();
    const auto rename = [g](const auto& part, const char* suffix) {
        if (auto* p = part.get()) p->gameObject()->name = g->name + suffix;
    };
    rename(row->GroupName, "Name");
    rename(row->rankText, "Rank");
    // Two parts share the suffix because fillRow writes the value to levelText on leaderboard rows
    // and to tournamentStarText on tournament rows.
    rename(row->tournamentStarText, "Stars");
    rename(row->levelText, "Stars");
    rename(row->tournamentCoinText, "Reward");
    return row;
}

// The badge of a row by its list index.
void rankBadge(const PlayPabUiController& c, TeamItemManager& row, std::size_t i) {
    auto* img = row.rankImg.get();
    // The index starts at 0, so ranks 1 to 3 show a badge with the first text colour, and the rest
    // hide it and take the second. If a sprite is missing, the template's own picture stays.
    if (i < 3) {
        if (img && i < c.rankSprite.size()) img->sprite = c.rankSprite[i];
        if (img) img->setEnabled(true);
        if (auto* t = row.rankText.get(); t && !c.rankTextColor.empty()) t->color = c.rankTextColor[0];
    } else {
        if (img) img->setEnabled(false);
        if (auto* t = row.rankText.get(); t && c.rankTextColor.size() > 1) t->color = c.rankTextColor[1];
    }
}

void fillRow(TeamItemManager& row, const std::string& name, int value, int rank, bool leaderboardRow) {
    setText(row.GroupName, name);
    setText(leaderboardRow ? row.levelText : row.tournamentStarText, std::to_string(value));
    setText(row.rankText, std::to_string(rank));
}

}  // namespace

// One result list fills three places: the leaderboard panel, the tournament screen and the popup.
// All three are emptied first, so each refresh replaces the rows instead of adding to them.
void PlayPabUiController::populatePersonalTournament() {
    setActiveIf(starTournamentEmptyTextObj, false);
    clearList(starPersonalTournamentContainer);
    clearList(playerLearderBoardPanelParent);
    clearList(tournamentmyTeamContainer);
    auto* t = tournament();
    // Choosing between a member and a temporary makes this expression a copy, which the reference
    // keeps alive until the function ends. Without a tournament the copy is empty and the empty
    // text shows.
    const auto& rows = t ? t->personalTournament.singlePlayerData : std::vector<SinglePlayerData>{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SinglePlayerData& d = rows[i];
        // The rank is the place in the list, so the order of singlePlayerData decides it; index 0
        // is rank 1.
        const int r = static_cast<int>(i) + 1;
        TeamItemManager* board = rankRow(leaderBoardItemTemplate, playerLearderBoardPanelParent, i);
        TeamItemManager* screen = rankRow(tournamentItemTemplate, tournamentmyTeamContainer, i);
        TeamItemManager* popupRow = rankRow(tournamentItemTemplate, starPersonalTournamentContainer, i);
        if (board) fillRow(*board, d.DisplayName, d.Value, r, true);
        if (screen) fillRow(*screen, d.DisplayName, d.Value, r, false);
        if (popupRow) {
            fillRow(*popupRow, d.DisplayName, d.Value, r, false);
            popupRow->rankNumber = r;
            popupRow->StarTournamentItemSetData();
        }
        for (TeamItemManager* row : {board, screen, popupRow})
            if (row) rankBadge(*this, *row, i);
        // What follows concerns the player's own entry: the highlight, the rank texts and the
        // reward in the claim popup.
        if (!d.IsthisCurrentPlayer) continue;
        if (popupRow)
            if (auto* bg = popupRow->mainBGImg.get()) {
                bg->color = popupRow->mySelectedColor;
                if (auto* outline = bg->gameObject()->GetComponent<engine::Outline>()) outline->setEnabled(true);
            }
        setText(starTournamentHomeMainRankText, std::to_string(r));
        setText(starTournamentMainRankText, std::to_string(r));
        setText(starTournamentClimPopupRankText, "#" + std::to_string(r));
        StarTournamentClaimPopupSetData(r);
        // The index starts at 0, so this begins at rank 5; for ranks 1 to 4 the separate row of
        // the player is left untouched.
        if (i >= 4)
            if (auto* g = starTournamentMySeletedObj.get())
                if (auto* mine = g->GetComponent<TeamItemManager>()) {
                    fillRow(*mine, d.DisplayName, d.Value, r, false);
                    mine->rankNumber = r;
                    mine->StarTournamentItemSetData();
                }
    }
    setActiveIf(starTournamentEmptyTextObj, rows.empty());
    // One refresh chain: a pending refresh gives way to this one.
    CancelInvoke("StarTournamentRefereshEvery10Sec");
    // Ten seconds from now the data is asked for again if the countdown still runs. The chain goes
    // on when this function is called for the new data.
    Invoke("StarTournamentRefereshEvery10Sec", 10, [this] { StarTournamentRefereshEvery10Sec(); });
}

// Teams are ranked by list order as players are, but fill two lists and set no timer. The lists
// are emptied before the check for a tournament, so without one no old rows remain.
void PlayPabUiController::populateGroupTournament() {
    clearList(grouptLearderBoardPanelParent);
    clearList(tournametContainer);
    auto* t = tournament();
    if (!t) return;
    const auto& rows = t->teamEvent.PlayerStats;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        TeamItemManager* board = rankRow(leaderBoardItemTemplate, grouptLearderBoardPanelParent, i);
        TeamItemManager* screen = rankRow(tournamentItemTemplate, tournametContainer, i);
        if (board) fillRow(*board, rows[i].GroupUsername, rows[i].Stars, r, true);
        if (screen) fillRow(*screen, rows[i].GroupUsername, rows[i].Stars, r, false);
        for (TeamItemManager* row : {board, screen})
            if (row) rankBadge(*this, *row, i);
    }
}

void PlayPabUiController::TeamEventClaimButton(bool on) { setActiveIf(claimButton, on); }

void PlayPabUiController::LeaderBoardChangeTabAndScreen() {
    GameManager* gm = GameManager::Instance;
    // While this setting is on, a click changes nothing. Without a GameManager the tab opens as
    // usual.
    if (gm && gm->comingSoonTeamLifeAndLeaderboard) return;
    if (teams.SetSelectionOnMyTeb) teams.SetSelectionOnMyTeb(leaderBoardTabButtonObj.get(), 0);
    PlayerLeaderboard();
}

// The three leaderboard screens exclude each other: each opener turns its own on and the other two
// off. The players' board uses the same request as the tournament screen, since
// populatePersonalTournament fills both.
void PlayPabUiController::PlayerLeaderboard() {
    setActiveIf(playerLeaderBoardScreen, true);
    setActiveIf(groupLeaderBoardScreen, false);
    setActiveIf(friendLeaderBoardScreen, false);
    setActiveIf(leaderBoardLoaderobj, true);
    if (auto* t = tournament()) t->getPersonalTournament();
}

// Shares its data with the tournament's team tab but has no click counter, so each opening sends a
// new request.
void PlayPabUiController::GroupLeaderboard() {
    setActiveIf(playerLeaderBoardScreen, false);
    setActiveIf(groupLeaderBoardScreen, true);
    setActiveIf(friendLeaderBoardScreen, false);
    setActiveIf(leaderBoardLoaderobj, true);
    if (auto* t = tournament()) t->GetTeamEvent();
}

// Just switches the screens: it sends no request and leaves the loader as it is.
void PlayPabUiController::FriendsLeaderboard() {
    setActiveIf(playerLeaderBoardScreen, false);
    setActiveIf(groupLeaderBoardScreen, false);
    setActiveIf(friendLeaderBoardScreen, true);
}
