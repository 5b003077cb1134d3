// The opponent search and star tournament entry points of the online screens' controller.
#include <algorithm>
#include <cstdio>

#include "game/backend/InternetCheckingManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/play/GameManager.h"
#include "game/rankings/MatchmakingSystem.h"
#include "game/rankings/UIBattleLobby.h"
#include "game/rankings/RankRow.h"
#include "game/rankings/TournamentSystem.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;

namespace {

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

int PlayPabUiController::IsStarTournamnetStarted() {
    return engine::PlayerPrefs::GetInt("IsStarTournamnetStarted", 0);
}
void PlayPabUiController::IsStarTournamnetStarted(int value) {
    engine::PlayerPrefs::SetInt("IsStarTournamnetStarted", value);
}

void PlayPabUiController::SearchForPlayers() {
    engine::Handle<PlayPabUiController> self(this);
    auto onResult = [self](bool connected) {
        PlayPabUiController* c = self.get();
        if (!c) return;
        UIBattleLobby* lobby = c->uIBattleLobby ? c->uIBattleLobby.get() : UIBattleLobby::Instance;
        if (connected && lobby) {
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
    if (UIBattleLobby* lobby = uIBattleLobby ? uIBattleLobby.get() : UIBattleLobby::Instance) lobby->StopSearch();
    else if (auto* m = MatchmakingSystem::Instance) m->StopSearch();
}

void PlayPabUiController::AddStarOnPersonalTournament(int noOfStar) {
    if (!isPersonalTournamentStarted) {
        Log::info("not avilable personal tournament.......");
        return;
    }
    Log::info("add star on personal tournamnet........:" + std::to_string(noOfStar));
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

std::string PlayPabUiController::TournamentTimeText(int seconds) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
    return buf;
}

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

void PlayPabUiController::ShowStarTournamnetHomeButton(bool isActive) {
    GameManager* gm = GameManager::Instance;
    const bool on = isActive && gm && gm->LevelReached() >= gm->starTournamentEnableAfterLevel &&
                    IsStarTournamnetStarted() != 0;
    setActiveIf(starTurnamnetHomeBtn, on);
}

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

void PlayPabUiController::StarTournamentClaimPopupSetData(int rankNumber) {
    const std::string reward = RankRow::RewardOf(rankNumber);
    if (reward.empty()) return;
    const std::size_t icon = rankNumber <= 3 ? 0 : 1;
    if (auto* img = starTournamentClimPopupRewardImg.get())
        if (icon < coinAndHintIconList.size()) img->sprite = coinAndHintIconList[icon];
    setText(starTournamentClimPopupRewardText, reward);
}

void PlayPabUiController::StartPersonalTournamentCountdown(int seconds) {
    totalSecondOfPersonalTournament = seconds;
    GetPersonalTournamentTime();
}

void PlayPabUiController::GetPersonalTournamentTime() {
    CancelInvoke("SetTimerValueOfPersonalTournament");
    InvokeRepeating("SetTimerValueOfPersonalTournament", 1, 1, [this] { SetTimerValueOfPersonalTournament(); });
}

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
    TempCountToStarTournamnet += 1;
    if (TempCountToStarTournamnet % 20 == 0) {
        if (IsStarTournamnetStarted() != 0)
            if (auto* t = tournament()) t->GetPersonalTournamentEndTime();
        CancelInvoke("SetTimerValueOfPersonalTournament");
    }
}

void PlayPabUiController::StarTournamentDecreaseTimeAfterPuase(int DecreaseSecound) {
    if (totalSecondOfPersonalTournament <= 0) return;
    totalSecondOfPersonalTournament = std::max(0, totalSecondOfPersonalTournament - DecreaseSecound);
}

void PlayPabUiController::StarTournamentRefereshEvery10Sec() {
    if (!isPersonalTournamentStarted) return;
    if (auto* t = tournament()) t->getPersonalTournament();
}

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

// The badge of a row by its list index.
void rankBadge(const PlayPabUiController& c, RankRow& row, std::size_t i) {
    auto* img = row.rankImg.get();
    if (i < 3) {
        if (img && i < c.rankSprite.size()) img->sprite = c.rankSprite[i];
        if (img) img->setEnabled(true);
        if (auto* t = row.rankText.get(); t && !c.rankTextColor.empty()) t->color = c.rankTextColor[0];
    } else {
        if (img) img->setEnabled(false);
        if (auto* t = row.rankText.get(); t && c.rankTextColor.size() > 1) t->color = c.rankTextColor[1];
    }
}

void fillRow(RankRow& row, const std::string& name, int value, int rank, bool leaderboardRow) {
    setText(row.GroupName, name);
    setText(leaderboardRow ? row.levelText : row.tournamentStarText, std::to_string(value));
    setText(row.rankText, std::to_string(rank));
}

}  // namespace

void PlayPabUiController::populatePersonalTournament() {
    setActiveIf(starTournamentEmptyTextObj, false);
    clearList(starPersonalTournamentContainer);
    clearList(playerLearderBoardPanelParent);
    clearList(tournamentmyTeamContainer);
    auto* t = tournament();
    const auto& rows = t ? t->personalTournament.singlePlayerData : std::vector<SinglePlayerData>{};
    for (std::size_t i = 0; i < rows.size() && makeRankRow; ++i) {
        const SinglePlayerData& d = rows[i];
        const int r = static_cast<int>(i) + 1;
        RankRow* board = makeRankRow(playerLearderBoardPanelParent.get(), static_cast<int>(i));
        RankRow* screen = makeRankRow(tournamentmyTeamContainer.get(), static_cast<int>(i));
        RankRow* popupRow = makeRankRow(starPersonalTournamentContainer.get(), static_cast<int>(i));
        if (board) fillRow(*board, d.DisplayName, d.Value, r, true);
        if (screen) fillRow(*screen, d.DisplayName, d.Value, r, false);
        if (popupRow) {
            fillRow(*popupRow, d.DisplayName, d.Value, r, false);
            popupRow->rankNumber = r;
            popupRow->StarTournamentItemSetData();
        }
        for (RankRow* row : {board, screen, popupRow})
            if (row) rankBadge(*this, *row, i);
        if (!d.IsthisCurrentPlayer) continue;
        if (popupRow)
            if (auto* bg = popupRow->mainBGImg.get()) {
                bg->color = popupRow->mySelectedColor;
                popupRow->outlined = true;
            }
        setText(starTournamentHomeMainRankText, std::to_string(r));
        setText(starTournamentMainRankText, std::to_string(r));
        setText(starTournamentClimPopupRankText, "#" + std::to_string(r));
        StarTournamentClaimPopupSetData(r);
        if (i >= 4)
            if (auto* g = starTournamentMySeletedObj.get())
                if (auto* mine = g->GetComponent<RankRow>()) {
                    fillRow(*mine, d.DisplayName, d.Value, r, false);
                    mine->rankNumber = r;
                    mine->StarTournamentItemSetData();
                }
    }
    setActiveIf(starTournamentEmptyTextObj, rows.empty());
    // One refresh chain: a pending refresh gives way to this one.
    CancelInvoke("StarTournamentRefereshEvery10Sec");
    Invoke("StarTournamentRefereshEvery10Sec", 10, [this] { StarTournamentRefereshEvery10Sec(); });
}

void PlayPabUiController::populateGroupTournament() {
    clearList(grouptLearderBoardPanelParent);
    clearList(tournametContainer);
    auto* t = tournament();
    if (!t || !makeRankRow) return;
    const auto& rows = t->teamEvent.PlayerStats;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        RankRow* board = makeRankRow(grouptLearderBoardPanelParent.get(), static_cast<int>(i));
        RankRow* screen = makeRankRow(tournametContainer.get(), static_cast<int>(i));
        if (board) fillRow(*board, rows[i].GroupUsername, rows[i].Stars, r, true);
        if (screen) fillRow(*screen, rows[i].GroupUsername, rows[i].Stars, r, false);
        for (RankRow* row : {board, screen})
            if (row) rankBadge(*this, *row, i);
    }
}

void PlayPabUiController::TeamEventClaimButton(bool on) { setActiveIf(claimButton, on); }

void PlayPabUiController::LeaderBoardChangeTabAndScreen() {
    GameManager* gm = GameManager::Instance;
    if (gm && gm->comingSoonTeamLifeAndLeaderboard) return;
    if (teams.SetSelectionOnMyTeb) teams.SetSelectionOnMyTeb(leaderBoardTabButtonObj.get(), 0);
    PlayerLeaderboard();
}

void PlayPabUiController::PlayerLeaderboard() {
    setActiveIf(playerLeaderBoardScreen, true);
    setActiveIf(groupLeaderBoardScreen, false);
    setActiveIf(friendLeaderBoardScreen, false);
    setActiveIf(leaderBoardLoaderobj, true);
    if (auto* t = tournament()) t->getPersonalTournament();
}

void PlayPabUiController::GroupLeaderboard() {
    setActiveIf(playerLeaderBoardScreen, false);
    setActiveIf(groupLeaderBoardScreen, true);
    setActiveIf(friendLeaderBoardScreen, false);
    setActiveIf(leaderBoardLoaderobj, true);
    if (auto* t = tournament()) t->GetTeamEvent();
}

void PlayPabUiController::FriendsLeaderboard() {
    setActiveIf(playerLeaderBoardScreen, false);
    setActiveIf(groupLeaderBoardScreen, false);
    setActiveIf(friendLeaderBoardScreen, true);
}
