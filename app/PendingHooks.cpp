#include "app/PendingHooks.h"

namespace {

// One line per hook: the hook, then what will fill it. Keep it a plain table.
constexpr PendingHook kPending[] = {
    // ---- session ----
    {"PlayFabManager.neighbours.afterLogin", "the hub screens' loads after a login (level map, events)"},
    {"FacebookManager.neighbours.LoadProfilePicture", "the profile screen (EditProfileScript)"},
    // ---- economy screens ----
    {"DiscountedProductsManagerU.neighbours.OnOfferReply", "the offers screen"},
    {"StoreManagerU.neighbours.LoadLimitedOfferItems", "the limited-time offers (DiscountedProductsManagerU.GetLimitedOfferItems)"},
    {"StoreManagerU.neighbours.SeasonalCatalogue", "the seasonal offers (SeasonalOfferScript.storeResponse)"},
    {"StoreManagerU.neighbours.DestroyLimitedOffer", "the limited-time offer card (LimitedOfferProductU.DestroyObjects)"},
    // ---- teams ----
    {"PlayPabUiController.teams.ApplyToPendingTeam", "the team screens"},
    {"ClanSystemController.screens.CreateButtonsBaseOnList", "the team tab and team list"},
    {"ClanSystemController.screens.ChangeUIJoinOnOpenGroup", "the my-team screen"},
    {"ClanSystemController.screens.ShowJoinPending", "the team list (join button \"Pending\")"},
    {"ClanSystemController.screens.DeleteApplicationRequestForAdmineAccepted", "the team applications screen"},
    {"ClanSystemController.screens.PopulateGroupApplications", "the team applications screen"},
    {"ClanSystemController.screens.CrateGroupInfoPopupAllMamberInfo", "the my-team member list"},
    {"ClanSystemController.screens.HideCommonLoader", "the team tab (its loader)"},
    {"ClanSystemController.screens.SelectedTeamRowId", "the team list (selected row)"},
    {"ClanSystemController.screens.ShowTeamInformation", "the team information and my-team screens"},
    {"ClanSystemController.screens.AfterEditSaved", "the edit team information screen"},
    {"ClanSystemController.screens.AfterEditFailed", "the edit team information screen"},
    {"ClanSystemController.screens.UpdateGroupName", "the edit team information screen"},
    {"ClanSystemController.screens.RefreshGroupListAfterPromote", "the member actions popup"},
    {"ClanSystemController.screens.KickOutPlayerDestroy", "the member actions popup"},
    {"ClanSystemController.screens.LeaveGroupThenAfterChangeScreen", "the member actions popup (leaving)"},
    // ---- rankings ----
    {"TournamentSystem.neighbours.StartTournamentCountdown", "the tournament screens"},
    {"TournamentSystem.neighbours.RedrawTournament", "the tournament screens"},
    {"TournamentSystem.neighbours.ShowLeaderboardLoader", "the tournament screens"},
    {"TournamentSystem.neighbours.MyGroupId", "the team screens"},
    {"TournamentSystem.neighbours.RedrawTeamEvent", "the tournament screens (team event)"},
    // ---- level map, rewards and effects ----
    {"UiManager.crownUpdateStreak", "the level-end rewards (crown streak)"},
    {"MainScreenManager.neighbours.NeedToShowInt", "the chest opening effects (starChestAnimScript, levelChestAnimScript)"},
    {"MainScreenManager.neighbours.SetToDefault", "the chest buttons' reward effects"},
    {"MainScreenManager.neighbours.HideRewardSlots", "the chest opening effects (chestRewards)"},
    {"VFXManager.neighbours.PlayCoinFlyIn", "the reward fly-ins (VFX_RewardsAttractor)"},
    {"VFXManager.neighbours.SpawnStars", "the reward fly-ins (VFX_StarBoxSpawner)"},
    {"VFXManager.neighbours.SpawnGameplayCoins", "the reward fly-ins (VFXCoinGamePlayAttacker)"},
    {"VFXManager.neighbours.AfterComplete41LevelShowButterfly", "the butterfly (ButterFlyManager)"},
    {"AiModeManager.opponentNeighbours.ShowStreakFreezeJump", "the timer effect classes (streak freeze jump)"},
    {"GamePlayManager.boosterNeighbours.ShowHintJump", "the timer effect classes (VFXU_TimerJump)"},
    {"GamePlayManager.neighbours.ButterflyPause", "the butterfly (ButterFlyManager)"},
    {"IronSourceAdManager.neighbours.CloseWatchAdPopup", "the butterfly (ButterFlyManager.CloseWatchAdPopup)"},
    {"GamePlayManager.neighbours.ButterflyRestart", "the butterfly (ButterFlyManager)"},
    {"GameManager.neighbours.PermissionGranted", "the storage permission prompt"},
    {"GameManager.neighbours.RequestPermission", "the storage permission prompt"},
};

}  // namespace

std::span<const PendingHook> PendingHooks() { return kPending; }
