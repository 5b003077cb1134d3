#include "app/PendingHooks.h"

namespace {

// One line per hook: the hook, then what will fill it. Keep it a plain table.
constexpr PendingHook kPending[] = {
    // ---- session ----
    {"PlayFabManager.neighbours.afterLogin", "the hub screens' loads after a login (level map, events)"},
    // ---- economy screens ----
    // ---- teams ----
    {"PlayPabUiController.teams.ApplyToPendingTeam", "the team screens"},
    {"PlayPabUiController.teams.SetAfterLoadAllTeam", "the team search (SearchManager.SetAfterLoadAllTeam)"},
    {"PlayPabUiController.teams.ClearSearchGroups", "the team search (SearchManager.allGroups, searchHistoryGroups)"},
    {"PlayPabUiController.teams.EditScreenTakesBadge", "the edit team information screen (EditInformationOfMyTeam)"},
    {"PlayPabUiController.teams.ShowTeamInfo", "joining a team (the team information screen's teamInfoManager)"},
    {"ClanSystemController.screens.ShowJoinPending", "the team list (join button \"Pending\")"},
    {"ClanSystemController.screens.DeleteApplicationRequestForAdmineAccepted", "the team applications screen"},
    {"ClanSystemController.screens.PopulateGroupApplications", "the team applications screen"},
    {"ClanSystemController.screens.ShowTeamInformation", "the team information and my-team screens"},
    {"ClanSystemController.screens.AfterEditSaved", "the edit team information screen"},
    {"ClanSystemController.screens.AfterEditFailed", "the edit team information screen"},
    {"ClanSystemController.screens.UpdateGroupName", "the edit team information screen"},
    {"PlayPabUiController.myteam.FillTeamInfoMemberRows", "the team information screen (TeamInfoManager rows)"},
    {"PlayPabUiController.myteam.ShowOwnTeamInfo", "the own team's information popup (editAndTeamInfoManager)"},
    {"PlayPabUiController.myteam.ClearApplicationLists", "the team applications (AllListOfApplicationOfCurrentGroup)"},
    {"PlayPabUiController.myteam.TeamInfoContent", "the team information screen (teamInfoManager.contentObj)"},
    // ---- rankings ----
    // ---- level map, rewards and effects ----
    {"VFXManager.neighbours.PlayCoinFlyIn", "the reward fly-ins (VFX_RewardsAttractor)"},
    {"VFXManager.neighbours.SpawnStars", "the reward fly-ins (VFX_StarBoxSpawner)"},
    {"VFXManager.neighbours.SpawnGameplayCoins", "the reward fly-ins (VFXCoinGamePlayAttacker)"},
    {"GameManager.neighbours.PermissionGranted", "the storage permission prompt"},
    {"GameManager.neighbours.RequestPermission", "the storage permission prompt"},
};

}  // namespace

std::span<const PendingHook> PendingHooks() { return kPending; }
