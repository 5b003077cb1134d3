#include "app/PendingHooks.h"

namespace {

// One line per hook: the hook, then what will fill it. Keep it a plain table.
constexpr PendingHook kPending[] = {
    // ---- session ----
    {"PlayFabManager.neighbours.afterLogin", "the hub screens' loads after a login (level map, events)"},
    {"PlayFabManager.neighbours.SetBattleLobbyPlayerSprite", "the battle lobby (UIBattleLobby)"},
    {"FakePlayerHandler.neighbours.InitBattleLobby", "the battle lobby (UIBattleLobby)"},
    {"FakePlayerHandler.neighbours.FindBootstrapper", "the battle lobby (PlayfabBootstrapper on its object)"},
    {"FacebookManager.neighbours.ShowLoadingScreen", "the settings panel's social login"},
    {"FacebookManager.neighbours.ShowLoginFailedPopup", "the settings panel's social login"},
    {"FacebookManager.neighbours.LoadProfilePicture", "the profile screen (EditProfileScript)"},
    {"FacebookManager.neighbours.AfterLogout", "the settings panel"},
    // ---- push notifications ----
    {"DayAndHoursCheck.neighbours.SendNotificationForGivenTime", "push notifications"},
    {"DayAndHoursCheck.neighbours.CancelOlderSendPushNotification", "push notifications"},
    {"SpinManagerU.neighbours.SendNotificationForGivenTime", "push notifications"},
    // ---- economy screens ----
    {"InboxSystemController.neighbours.RefreshInbox", "the inbox screen"},
    {"SpinManagerU.neighbours.ShowLoadingScreen", "the spin wheel screen"},
    {"SpinManagerU.neighbours.OnWheelResult", "the spin wheel screen"},
    {"SpinManagerU.neighbours.LoadSpinTimer", "the spin wheel screen"},
    {"IronSourceAdManager.onVideoStart", "the settings panel's sound state (mute around videos)"},
    {"IronSourceAdManager.onVideoEnd", "the settings panel's sound state (mute around videos)"},
    // ---- teams ----
    {"PlayPabUiController.teams.SetSelectionOnMyTeb", "the team screens (TabGroup)"},
    {"PlayPabUiController.teams.ApplyToPendingTeam", "the team screens"},
    {"TradeSystemController.neighbours.UpdateEnergyMessages", "the team screens (received lives)"},
    {"TradeSystemController.neighbours.showAllRequestsOnPanelOpen", "the team screens (requests panel)"},
    {"TradeSystemController.neighbours.ShowClaimedLife", "the life gifts between team mates (received lives)"},
    {"TradeSystemController.neighbours.EnergyFalseMethod", "the life gifts between team mates (received lives)"},
    {"TradeSystemController.neighbours.Start4HoursWait", "the life gifts between team mates (AskLifeHouresCheck)"},
    {"TradeSystemController.neighbours.sendEnergyRequest", "the team chat client (ChatManager.sendEnergyRequest)"},
    {"TradeSystemController.neighbours.AddPlayerHelp", "the team membership (ClanSystemController.AddPlayerHelp)"},
    {"ChatManager.neighbours.ClearAllChatMsg", "the team chat screen"},
    {"ChatManager.neighbours.ShowAllPreviousMsgs", "the team chat screen"},
    {"ChatManager.neighbours.GetLifeRequests", "the team chat screen"},
    {"ClanSystemController.neighbours.OnMembership", "the team screens"},
    {"ClanSystemController.neighbours.OnTeamReply", "the team screens"},
    // ---- rankings ----
    {"TournamentSystem.neighbours.StartTournamentCountdown", "the tournament screens"},
    {"TournamentSystem.neighbours.RedrawTournament", "the tournament screens"},
    {"TournamentSystem.neighbours.ShowLeaderboardLoader", "the tournament screens"},
    {"TournamentSystem.neighbours.MyGroupId", "the team screens"},
    {"TournamentSystem.neighbours.RedrawTeamEvent", "the tournament screens (team event)"},
    // ---- level map, rewards and effects ----
    {"UiManager.crownUpdateStreak", "the level-end rewards (crown streak)"},
    {"UiManager.ratingCheck", "the rating prompt (RatingManager)"},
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
    {"GamePlayManager.neighbours.ButterflyRestart", "the butterfly (ButterFlyManager)"},
    {"GameManager.neighbours.PermissionGranted", "the storage permission prompt"},
    {"GameManager.neighbours.RequestPermission", "the storage permission prompt"},
    // ---- advertising, push, rating prompt and attribution ----
    {"LevelscreenManager.neighbours.TrackSimpleEvent", "advertising, push, rating prompt and attribution"},
    {"LevelscreenManager.neighbours.ShoWAndCheckForOtherScript", "advertising, push, rating prompt and attribution"},
};

}  // namespace

std::span<const PendingHook> PendingHooks() { return kPending; }
