/*
 * Has the own team's popup filled from what the screen shows, then asks for the team information;
 * isLoadData lets FillOwnTeamInformation accept the reply, which lowers it again.
 */
#include "game/teams/MyTeamScreenManager.h"

#include "game/backend/PlayPabUiController.h"
#include "game/teams/ClanSystemController.h"

MyTeamScreenManager* MyTeamScreenManager::instance = nullptr;

void MyTeamScreenManager::Awake() { instance = this; }

void MyTeamScreenManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MyTeamScreenManager::InfoButtonClick() {
    if (auto* ui = PlayPabUiController::Instance; ui && ui->myteam.ShowOwnTeamInfo) ui->myteam.ShowOwnTeamInfo(*this);
    if (auto* clan = ClanSystemController::Instance) clan->GetGroupInformation(groupId);
    isLoadData = true;
}
