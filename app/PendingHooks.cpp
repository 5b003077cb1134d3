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
    // ---- economy screens ----
    {"DiscountedProductsManagerU.neighbours.OnOfferReply", "the offers screen"},
    {"InboxSystemController.neighbours.RefreshInbox", "the inbox screen"},
    {"SpinManagerU.neighbours.ShowLoadingScreen", "the spin wheel screen"},
    {"SpinManagerU.neighbours.OnWheelResult", "the spin wheel screen"},
    {"SpinManagerU.neighbours.LoadSpinTimer", "the spin wheel screen"},
    {"StoreManagerU.neighbours.LoadLimitedOfferItems", "the shop screen"},
    {"StoreManagerU.neighbours.OnStoreItems", "the shop screen"},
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
    {"MainScreenManager.neighbours.NeedToShowInt", "the chest opening effects (starChestAnimScript, levelChestAnimScript)"},
    {"MainScreenManager.neighbours.SetToDefault", "the chest buttons' reward effects"},
    {"MainScreenManager.neighbours.HideRewardSlots", "the chest opening effects (chestRewards)"},
    {"VFXManager.neighbours.PlayCoinFlyIn", "the reward fly-ins (VFX_RewardsAttractor)"},
    {"VFXManager.neighbours.SpawnStars", "the reward fly-ins (VFX_StarBoxSpawner)"},
    {"VFXManager.neighbours.SpawnGameplayCoins", "the reward fly-ins (VFXCoinGamePlayAttacker)"},
    {"AiModeManager.opponentNeighbours.ShowStreakFreezeJump", "the timer effect classes (streak freeze jump)"},
    {"GamePlayManager.boosterNeighbours.ShowHintJump", "the timer effect classes (VFXU_TimerJump)"},
    {"GameManager.neighbours.PermissionGranted", "the storage permission prompt"},
    {"GameManager.neighbours.RequestPermission", "the storage permission prompt"},
};

}  // namespace

std::span<const PendingHook> PendingHooks() { return kPending; }
