#include "app/PendingHooks.h"

namespace {

// One line per hook: the hook, then what will fill it. Keep it a plain table.
constexpr PendingHook kPending[] = {
    // ---- session ----
    {"PlayFabManager.neighbours.afterLogin", "the hub screens' loads after a login (level map, events)"},
    // ---- economy screens ----
    // ---- teams ----
    {"ClanSystemController.screens.ChangeUIJoinOnOpenGroup", "the my-team screen"},
    {"PlayPabUiController.teamInfo.FillOwnTeamInformation", "the my-team screen's information popup (MyTeamScreenManager.isLoadData)"},
    {"PlayPabUiController.teamInfo.UpdateMyTeamBadgeAndType", "the my-team screen (its badge, teamTypeOperOrClose)"},
    {"PlayPabUiController.teamInfo.LeaveTeamPopupOpen", "the member actions popup (the leave confirmation)"},
    {"PlayPabUiController.teamInfo.MyTeamBadge", "the my-team screen (its badge)"},
    {"ClanSystemController.screens.HideCommonLoader", "the team tab (its loader)"},
    {"ClanSystemController.screens.RefreshGroupListAfterPromote", "the member actions popup"},
    {"ClanSystemController.screens.KickOutPlayerDestroy", "the member actions popup"},
    {"ClanSystemController.screens.LeaveGroupThenAfterChangeScreen", "the member actions popup (leaving)"},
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
