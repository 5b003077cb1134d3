// The opponent search and star tournament entry points of the online screens' controller.
#include "game/backend/InternetCheckingManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/play/GameManager.h"
#include "game/rankings/MatchmakingSystem.h"
#include "game/rankings/UIBattleLobby.h"
#include "game/rankings/TournamentSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;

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
