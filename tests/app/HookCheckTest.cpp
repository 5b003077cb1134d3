// The program leaves no hook or neighbour callback unset except the few of
// app/PendingHooks.cpp, whose owners are not built yet.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/PendingHooks.h"
#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/economy/DayAndHoursCheck.h"
#include "game/economy/DiscountedProductsManagerU.h"
#include "game/economy/EnergySystem.h"
#include "game/economy/InboxSystemController.h"
#include "game/economy/InfiniteLivesController.h"
#include "game/economy/LifeManager.h"
#include "game/economy/SpinManagerU.h"
#include "game/economy/StoreManagerU.h"
#include "game/economy/StoreSystemController.h"
#include "game/economy/TradeSystemController.h"
#include "game/levels/BoardingSystem.h"
#include "game/levels/DailyChallengeMechanicManager.h"
#include "game/levels/EventControllerScript.h"
#include "game/levels/LevelscreenManager.h"
#include "game/levels/LevelDownloadManager.h"
#include "game/levels/LvlCreatorManager.h"
#include "game/play/AiModeManager.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/PausScreenManager.h"
#include "game/play/PlayHooks.h"
#include "game/play/WinGameManager.h"
#include "game/rankings/FakePlayerHandler.h"
#include "game/rankings/LeaderboardSystem.h"
#include "game/rankings/TournamentSystem.h"
#include "game/rankings/UIBattleLobby.h"
#include "game/shell/IronSourceAdManager.h"
#include "game/shell/MainScreenManager.h"
#include "game/shell/UiManager.h"
#include "game/shell/effects/VFXManager.h"
#include "game/teams/ChatManager.h"
#include "game/teams/BadWordFinderManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/EditProfileScript.h"
#include "game/teams/FacebookManager.h"
#include "platform/backend/Embedded.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"
#include "server/Server.h"
#include "tests/app/GameFixture.h"

namespace {

// Each callback struct holds nothing but its hooks: a hook added to one
// stops this file compiling until the table below lists it.
using Fn = std::function<void()>;
// The assertion counts hooks by size, relying on std::function taking the same room whatever its
// signature. If Fn takes 32 bytes, the nine hooks here need 288, and a tenth makes 320 and stops
// the build. A field of another kind changes the size too, so plain data must stay out of these
// structs. Nothing compares the number with the table, so change the number and the HOOK rows
// together. A hook that is removed or renamed is caught by its own row, which no longer compiles.
static_assert(sizeof(AiModeManager::OpponentNeighbours) == 9 * sizeof(Fn), "AiModeManager::OpponentNeighbours changed: list its hooks below");
static_assert(sizeof(BoardingSystem::Neighbours) == 1 * sizeof(Fn), "BoardingSystem::Neighbours changed: list its hooks below");
static_assert(sizeof(BadWordFinderManager::Neighbours) == 1 * sizeof(Fn), "BadWordFinderManager::Neighbours changed: list its hooks below");
static_assert(sizeof(ChatManager::Neighbours) == 7 * sizeof(Fn), "ChatManager::Neighbours changed: list its hooks below");
static_assert(sizeof(ClanSystemController::Neighbours) == 6 * sizeof(Fn), "ClanSystemController::Neighbours changed: list its hooks below");
// This class keeps hooks in two structs, so it has two assertions, and its rows carry two
// prefixes: neighbours for the 6 above and screens for these 16.
static_assert(sizeof(ClanSystemController::Screens) == 16 * sizeof(Fn), "ClanSystemController::Screens changed: list its hooks below");
static_assert(sizeof(DayAndHoursCheck::Neighbours) == 3 * sizeof(Fn), "DayAndHoursCheck::Neighbours changed: list its hooks below");
static_assert(sizeof(EnergySystem::Neighbours) == 3 * sizeof(Fn), "EnergySystem::Neighbours changed: list its hooks below");
static_assert(sizeof(EditProfileScript::Neighbours) == 2 * sizeof(Fn), "EditProfileScript::Neighbours changed: list its hooks below");
static_assert(sizeof(FacebookManager::Neighbours) == 9 * sizeof(Fn), "FacebookManager::Neighbours changed: list its hooks below");
static_assert(sizeof(FakePlayerHandler::Neighbours) == 3 * sizeof(Fn), "FakePlayerHandler::Neighbours changed: list its hooks below");
static_assert(sizeof(UIBattleLobby::Neighbours) == 2 * sizeof(Fn), "UIBattleLobby::Neighbours changed: list its hooks below");
static_assert(sizeof(GameManager::Neighbours) == 14 * sizeof(Fn), "GameManager::Neighbours changed: list its hooks below");
// BoosterNeighbours is counted apart from the 32 hooks of GamePlayManager::Neighbours. Its single
// row uses the prefix boosterNeighbours, so a booster hook added to the wrong struct trips the
// other assertion.
static_assert(sizeof(GamePlayManager::BoosterNeighbours) == 1 * sizeof(Fn), "GamePlayManager::BoosterNeighbours changed: list its hooks below");
static_assert(sizeof(GamePlayManager::Neighbours) == 32 * sizeof(Fn), "GamePlayManager::Neighbours changed: list its hooks below");
static_assert(sizeof(IronSourceAdManager::Neighbours) == 2 * sizeof(Fn), "IronSourceAdManager::Neighbours changed: list its hooks below");
static_assert(sizeof(InboxSystemController::Neighbours) == 1 * sizeof(Fn), "InboxSystemController::Neighbours changed: list its hooks below");
static_assert(sizeof(LevelscreenManager::Neighbours) == 7 * sizeof(Fn), "LevelscreenManager::Neighbours changed: list its hooks below");
static_assert(sizeof(EventControllerScript::Neighbours) == 1 * sizeof(Fn), "EventControllerScript::Neighbours changed: list its hooks below");
static_assert(sizeof(LevelDownloadManager::Neighbours) == 7 * sizeof(Fn), "LevelDownloadManager::Neighbours changed: list its hooks below");
static_assert(sizeof(MainScreenManager::Neighbours) == 3 * sizeof(Fn), "MainScreenManager::Neighbours changed: list its hooks below");
static_assert(sizeof(VFXManager::Neighbours) == 5 * sizeof(Fn), "VFXManager::Neighbours changed: list its hooks below");
static_assert(sizeof(LifeManager::Neighbours) == 8 * sizeof(Fn), "LifeManager::Neighbours changed: list its hooks below");
static_assert(sizeof(LvlCreatorManager::Neighbours) == 7 * sizeof(Fn), "LvlCreatorManager::Neighbours changed: list its hooks below");
static_assert(sizeof(PausScreenManager::Neighbours) == 5 * sizeof(Fn), "PausScreenManager::Neighbours changed: list its hooks below");
static_assert(sizeof(PlayFabManager::Neighbours) == 45 * sizeof(Fn), "PlayFabManager::Neighbours changed: list its hooks below");
// Five structs of PlayPabUiController are counted one by one, 4 + 4 + 8 + 5 + 4 = 25 rows in all.
// The table reaches them through the members profile, rankings, teams, myteam and teamInfo, and
// the teams rows stand on both sides of the teamInfo ones.
static_assert(sizeof(PlayPabUiController::ProfileNeighbours) == 4 * sizeof(Fn), "PlayPabUiController::ProfileNeighbours changed: list its hooks below");
static_assert(sizeof(PlayPabUiController::RankingsNeighbours) == 4 * sizeof(Fn), "PlayPabUiController::RankingsNeighbours changed: list its hooks below");
static_assert(sizeof(PlayPabUiController::TeamsNeighbours) == 8 * sizeof(Fn), "PlayPabUiController::TeamsNeighbours changed: list its hooks below");
static_assert(sizeof(PlayPabUiController::MyTeamNeighbours) == 5 * sizeof(Fn), "PlayPabUiController::MyTeamNeighbours changed: list its hooks below");
static_assert(sizeof(PlayPabUiController::TeamInfoNeighbours) == 4 * sizeof(Fn), "PlayPabUiController::TeamInfoNeighbours changed: list its hooks below");
static_assert(sizeof(SpinManagerU::Neighbours) == 4 * sizeof(Fn), "SpinManagerU::Neighbours changed: list its hooks below");
static_assert(sizeof(StoreManagerU::Neighbours) == 18 * sizeof(Fn), "StoreManagerU::Neighbours changed: list its hooks below");
static_assert(sizeof(StoreSystemController::Neighbours) == 4 * sizeof(Fn), "StoreSystemController::Neighbours changed: list its hooks below");
static_assert(sizeof(TournamentSystem::Neighbours) == 8 * sizeof(Fn), "TournamentSystem::Neighbours changed: list its hooks below");
static_assert(sizeof(LeaderboardSystem::Neighbours) == 1 * sizeof(Fn), "LeaderboardSystem::Neighbours changed: list its hooks below");
static_assert(sizeof(TradeSystemController::Neighbours) == 11 * sizeof(Fn), "TradeSystemController::Neighbours changed: list its hooks below");
static_assert(sizeof(WinGameManager::Neighbours) == 12 * sizeof(Fn), "WinGameManager::Neighbours changed: list its hooks below");

// One hook of the scene: whether every installed copy of its component has
// it set (nullopt when no such component is installed), and how to clear it.
struct Hook {
    // Type and member path joined by dots, exactly as HOOK or PLAY_HOOK spells them. Entries of
    // PendingHooks() are matched against this text, so renaming a member in the code also means
    // renaming it in the pending list.
    std::string name;
    // Takes the scene as an argument because the table is built once and serves every test; a
    // scene captured here would tie the rows to the first one. Callers must test the optional for
    // a value before they read the bool inside it.
    std::function<std::optional<bool>(engine::Scene&)> isSet;
    // Undoes the wiring of this one hook, so that a test can show the check notices. It assigns
    // nullptr, which leaves a std::function empty, and isSet then answers false if the component
    // is installed.
    std::function<void(engine::Scene&)> clear;
};

// T has to be named by the caller, while Get is deduced from the lambda that HOOK passes. The
// getter sees one component at a time and says whether the hook in question is filled on it.
template <class T, class Get>
std::optional<bool> allSet(engine::Scene& scene, Get get) {
    // The same call with the same flag is used by the clearing half of HOOK, so the copies that
    // are checked are the copies that get cleared.
    auto all = scene.FindObjectsOfType<T>(true);
    // Without this exit the loop below would run zero times and report true. A pending hook whose
    // component is absent would then be called stale, as if somebody had wired it.
    if (all.empty()) return std::nullopt;
    // One unfilled copy decides the result: with three copies of which two are wired the answer is
    // false. Wiring only the first instance found is therefore not enough.
    for (T* c : all)
        if (!get(*c)) return false;
    return true;
}

// A macro is needed because the member path serves both as code and as text. HOOK(AiModeManager,
// opponentNeighbours.StartFreezeCountdown) yields the name
// "AiModeManager.opponentNeighbours.StartFreezeCountdown", a getter that reads that member and a
// loop that empties it on every copy found. The path is compiled into the lambdas, so they capture
// nothing. The bool(...) turns the std::function into its filled or empty state instead of
// returning a copy of it.
#define HOOK(T, path)                                                                                   \
    Hook {                                                                                              \
        #T "." #path, [](engine::Scene& s) { return allSet<T>(s, [](T& c) { return bool(c.path); }); }, \
            [](engine::Scene& s) {                                                                      \
                for (T* c : s.FindObjectsOfType<T>(true)) c->path = nullptr;                             \
            }                                                                                           \
    }
// These hooks are reached through PlayHooks::get() and not through a component, so both lambdas
// ignore the scene. The optional always holds a value here: an empty hook gives an optional
// containing false, not nullopt, and checkHooks never skips it. PlayHooks has no size assertion
// above, so a hook added to it must be given its row by hand.
#define PLAY_HOOK(name)                                                                             \
    Hook {                                                                                          \
        "PlayHooks." #name, [](engine::Scene&) { return std::optional<bool>(bool(PlayHooks::get().name)); }, \
            [](engine::Scene&) { PlayHooks::get().name = nullptr; }                                 \
    }

// Built on the first call and shared from then on by checkHooks and by the test that clears a
// hook. The order of the rows affects only the order in which unset hooks are reported. Each hook
// should have one row, since a second one would report the same name twice.
const std::vector<Hook>& allHooks() {
    // A row that names a member its class does not have fails to compile. The UiManager rows name
    // hooks that are direct members of the class, with no struct around them and no assertion on
    // their number, so a new one there has to be added to this list by hand.
    static const std::vector<Hook> hooks = {
    HOOK(PlayFabManager, neighbours.FBLogin),
    HOOK(PlayFabManager, neighbours.LogoutFromFacebook),
    HOOK(PlayFabManager, neighbours.ChatUnsubscribe),
    HOOK(PlayFabManager, neighbours.ClanClearData),
    HOOK(PlayFabManager, neighbours.TradeClearData),
    HOOK(PlayFabManager, neighbours.InboxSignOut),
    HOOK(PlayFabManager, neighbours.GetCurrentPlayerDataForGroup),
    HOOK(PlayFabManager, neighbours.GetPersonalTournamentEndTime),
    HOOK(PlayFabManager, neighbours.LoadVirtualCurrency),
    HOOK(PlayFabManager, neighbours.LoadSpinWheelTable),
    HOOK(PlayFabManager, neighbours.SpinStopInvoke),
    HOOK(PlayFabManager, neighbours.InfiniteLivesCheckIfBonusLifeExpired),
    HOOK(PlayFabManager, neighbours.getIAPItems),
    HOOK(PlayFabManager, neighbours.StoreCheckIfBonusLifeExpired),
    HOOK(PlayFabManager, neighbours.getVipTime),
    HOOK(PlayFabManager, neighbours.RegisterUserLoginTimeStamp),
    HOOK(PlayFabManager, neighbours.GetTodayEventDetails),
    HOOK(PlayFabManager, neighbours.GetDailyEventEndTime),
    HOOK(PlayFabManager, neighbours.getPersonalTournament),
    HOOK(PlayFabManager, neighbours.EnergyGetLevels),
    HOOK(PlayFabManager, neighbours.EnergyResumeTimer),
    HOOK(PlayFabManager, neighbours.InboxOnSignin),
    HOOK(PlayFabManager, neighbours.RunOpponentList),
    HOOK(PlayFabManager, neighbours.SetAllDataLoaded),
    HOOK(PlayFabManager, neighbours.ShowLoginTrouble),
    HOOK(PlayFabManager, neighbours.TurnOffSetUserNamePanel),
    HOOK(PlayFabManager, neighbours.CheckForLifeUTCTimeCallBack),
    HOOK(PlayFabManager, neighbours.SetLastLifeUsedTime),
    HOOK(PlayFabManager, neighbours.SaveUserData),
    HOOK(PlayFabManager, neighbours.GetUserData),
    HOOK(PlayFabManager, neighbours.SetUserDataRecord),
    HOOK(PlayFabManager, neighbours.SetUserData),
    HOOK(PlayFabManager, neighbours.SetTotalHint),
    HOOK(PlayFabManager, neighbours.UpdateAllDataScreen),
    HOOK(PlayFabManager, neighbours.SetEnergyPlayerLevel),
    HOOK(PlayFabManager, neighbours.deductEnergy),
    HOOK(PlayFabManager, neighbours.ExpireBonusLife),
    HOOK(PlayFabManager, neighbours.AuthenticateWithPlayfab),
    HOOK(PlayFabManager, neighbours.OnChatEnabled),
    HOOK(PlayFabManager, neighbours.OnChatDisabled),
    HOOK(PlayFabManager, neighbours.TradeGetLifeRequests),
    HOOK(PlayFabManager, neighbours.GetUserLifeMessages),
    HOOK(PlayFabManager, neighbours.ApplyToGroup),
    HOOK(PlayFabManager, neighbours.SetBattleLobbyPlayerSprite),
    HOOK(PlayFabManager, neighbours.connectNeighbours),
    HOOK(PlayPabUiController, rankings.Matched),
    HOOK(PlayPabUiController, rankings.LastWinStars),
    HOOK(PlayPabUiController, rankings.SaveUserData),
    HOOK(PlayPabUiController, rankings.LoadVirtualCurrency),
    HOOK(PlayPabUiController, teams.SetSelectionOnMyTeb),
    HOOK(PlayPabUiController, teamInfo.FillOwnTeamInformation),
    HOOK(PlayPabUiController, teamInfo.UpdateMyTeamBadgeAndType),
    HOOK(PlayPabUiController, teamInfo.LeaveTeamPopupOpen),
    HOOK(PlayPabUiController, teamInfo.MyTeamBadge),
    HOOK(PlayPabUiController, teams.SetAfterLoadAllTeam),
    HOOK(PlayPabUiController, teams.ClearSearchGroups),
    HOOK(PlayPabUiController, teams.ShowTeamInfo),
    HOOK(PlayPabUiController, teams.ShowNotification),
    HOOK(PlayPabUiController, teams.OnManiScreenDataUpdate),
    HOOK(PlayPabUiController, teams.GetBadWords),
    HOOK(PlayPabUiController, teams.EditScreenTakesBadge),
    HOOK(PlayPabUiController, myteam.FillTeamInfoMemberRows),
    HOOK(PlayPabUiController, myteam.ShowOwnTeamInfo),
    HOOK(PlayPabUiController, myteam.ClearApplicationLists),
    HOOK(PlayPabUiController, myteam.TeamInfoContent),
    HOOK(PlayPabUiController, myteam.MainTeamTabOnclick),
    HOOK(PlayPabUiController, profile.GetBadWords),
    HOOK(PlayPabUiController, profile.HasSocialPicture),
    HOOK(PlayPabUiController, profile.AddSocialPicture),
    HOOK(PlayPabUiController, profile.SelectSocialPicture),
    HOOK(DayAndHoursCheck, neighbours.GetTime),
    HOOK(DayAndHoursCheck, neighbours.SendNotificationForGivenTime),
    HOOK(DayAndHoursCheck, neighbours.CancelOlderSendPushNotification),
    HOOK(EnergySystem, neighbours.Energies),
    HOOK(EnergySystem, neighbours.SetEnergies),
    HOOK(EnergySystem, neighbours.MemberLevel),
    HOOK(InboxSystemController, neighbours.PlayCoinParticle),
    HOOK(LifeManager, neighbours.PanelAnimation),
    HOOK(LifeManager, neighbours.SaveDataAll),
    HOOK(LifeManager, neighbours.ShowNotification),
    HOOK(LifeManager, neighbours.ShowRewardVideo),
    HOOK(LifeManager, neighbours.RefreshHome),
    HOOK(LifeManager, neighbours.ClearLevelLock),
    HOOK(LifeManager, neighbours.PlayButtonSound),
    HOOK(LifeManager, neighbours.LvlDataShow),
    HOOK(SpinManagerU, neighbours.TestInternet),
    HOOK(SpinManagerU, neighbours.ShowRewardVideo),
    HOOK(SpinManagerU, neighbours.ShowNotification),
    HOOK(SpinManagerU, neighbours.SendNotificationForGivenTime),
    HOOK(StoreManagerU, neighbours.StopModeMusic),
    HOOK(StoreManagerU, neighbours.SetIsOpenShop),
    HOOK(StoreManagerU, neighbours.LoadLimitedOfferItems),
    HOOK(StoreManagerU, neighbours.PlayModeMusic),
    HOOK(StoreManagerU, neighbours.IsGamePLayArea),
    HOOK(StoreManagerU, neighbours.ClearGamePLayArea),
    HOOK(StoreManagerU, neighbours.ShowLoadingScreen),
    HOOK(StoreManagerU, neighbours.ShowNotification),
    HOOK(StoreManagerU, neighbours.PlayCoinParticle),
    HOOK(StoreManagerU, neighbours.OnManiScreenDataUpdate),
    HOOK(StoreManagerU, neighbours.BackTolvlGetOnlyCoin),
    HOOK(StoreManagerU, neighbours.SeasonalCatalogue),
    HOOK(StoreManagerU, neighbours.DestroyLimitedOffer),
    HOOK(StoreManagerU, neighbours.SetBonusLifeTimer),
    HOOK(StoreManagerU, neighbours.Bonus_Life_timer_init),
    HOOK(StoreManagerU, neighbours.SetVipTimer),
    HOOK(StoreManagerU, neighbours.setCurrency),
    HOOK(StoreManagerU, neighbours.UpdateCurrency),
    HOOK(StoreSystemController, neighbours.SetBonusLifeTimer),
    HOOK(StoreSystemController, neighbours.Bonus_Life_timer_init),
    HOOK(StoreSystemController, neighbours.SetVipTimer),
    HOOK(StoreSystemController, neighbours.setCurrency),
    HOOK(TradeSystemController, neighbours.setCurrency),
    HOOK(TradeSystemController, neighbours.MyGroupUsername),
    HOOK(TradeSystemController, neighbours.UpdateEnergyMessages),
    HOOK(TradeSystemController, neighbours.showAllRequestsOnPanelOpen),
    HOOK(TradeSystemController, neighbours.SetFreeSpinAvailable),
    HOOK(TradeSystemController, neighbours.AddPlayerHelp),
    HOOK(TradeSystemController, neighbours.sendEnergyRequest),
    HOOK(TradeSystemController, neighbours.ShowClaimedLife),
    HOOK(TradeSystemController, neighbours.OnManiScreenDataUpdate),
    HOOK(TradeSystemController, neighbours.EnergyFalseMethod),
    HOOK(TradeSystemController, neighbours.Start4HoursWait),
    HOOK(BoardingSystem, neighbours.OpenSurpriseGiftPopup),
    HOOK(LevelscreenManager, neighbours.TrackSimpleEvent),
    HOOK(LevelscreenManager, neighbours.ShoWAndCheckForOtherScript),
    HOOK(LevelscreenManager, neighbours.ClearLevelLock),
    HOOK(LevelscreenManager, neighbours.OpenSurpriseGiftPopup),
    HOOK(LevelscreenManager, neighbours.ShowSpinAfter21Level),
    HOOK(LevelscreenManager, neighbours.SpinButtonClick),
    HOOK(LevelscreenManager, neighbours.ShowStarTournamentInfoPopup),
    HOOK(EventControllerScript, neighbours.PlayCoinParticle),
    HOOK(LevelDownloadManager, neighbours.TestInternet),
    HOOK(LevelDownloadManager, neighbours.SessionManagement),
    HOOK(LevelDownloadManager, neighbours.StartLoading),
    HOOK(LevelDownloadManager, neighbours.ShowNotification),
    HOOK(LevelDownloadManager, neighbours.LevelReached),
    HOOK(LevelDownloadManager, neighbours.TotalLevel),
    HOOK(LevelDownloadManager, neighbours.LevelFolders),
    HOOK(LvlCreatorManager, neighbours.CheckForFolderAvailable),
    HOOK(LvlCreatorManager, neighbours.isLevelLockedAfterWinning),
    HOOK(LvlCreatorManager, neighbours.UserNameGetScreen),
    HOOK(LvlCreatorManager, neighbours.OnSHowStarScreen),
    HOOK(LvlCreatorManager, neighbours.UpdateLevelButtonText),
    HOOK(LvlCreatorManager, neighbours.ResetLevelSpendAndTime),
    HOOK(LvlCreatorManager, neighbours.OpenLifePanel),
    HOOK(AiModeManager, opponentNeighbours.SoundManageAi),
    HOOK(AiModeManager, opponentNeighbours.PlayTimerFreezeClip),
    HOOK(AiModeManager, opponentNeighbours.StopMusic),
    HOOK(AiModeManager, opponentNeighbours.PlayTimeUpJingle),
    HOOK(AiModeManager, opponentNeighbours.StartFreezeCountdown),
    HOOK(AiModeManager, opponentNeighbours.ShowStreakFreezeJump),
    HOOK(AiModeManager, opponentNeighbours.IsDailyTaskAvailable),
    HOOK(AiModeManager, opponentNeighbours.DailyTaskId),
    HOOK(AiModeManager, opponentNeighbours.IncrementTempFirstTimeWin),
    HOOK(GameManager, neighbours.UpdateAllDataScreen),
    HOOK(GameManager, neighbours.GenerateLevelUi),
    HOOK(GameManager, neighbours.GoHomeEvent),
    HOOK(GameManager, neighbours.GetIsLifeScreenTutorial),
    HOOK(GameManager, neighbours.SetIsLifeScreenTutorial),
    HOOK(GameManager, neighbours.AddTimeToClearThisLevel),
    HOOK(GameManager, neighbours.ShowInterstitial),
    HOOK(GameManager, neighbours.SendGameData),
    HOOK(GameManager, neighbours.ReloadScene),
    HOOK(GameManager, neighbours.PermissionGranted),
    HOOK(GameManager, neighbours.RequestPermission),
    HOOK(GameManager, neighbours.GetBoardingData),
    HOOK(GameManager, neighbours.SetBoardingData),
    HOOK(GameManager, neighbours.EncodeBoardingData),
    HOOK(GamePlayManager, boosterNeighbours.ShowHintJump),
    HOOK(GamePlayManager, neighbours.BtnSound),
    HOOK(GamePlayManager, neighbours.CorrectAnswerPlay),
    HOOK(GamePlayManager, neighbours.PanelAnimation),
    HOOK(GamePlayManager, neighbours.ClearGiftHintUse),
    HOOK(GamePlayManager, neighbours.ClearHintUse),
    HOOK(GamePlayManager, neighbours.SetMainScreenActive),
    HOOK(GamePlayManager, neighbours.ClearCountDownTimerTxt),
    HOOK(GamePlayManager, neighbours.LvlDataShow),
    HOOK(GamePlayManager, neighbours.PlayerName),
    HOOK(GamePlayManager, neighbours.CurrentLvl),
    HOOK(GamePlayManager, neighbours.DefualtMatchingForFirstLevel),
    HOOK(GamePlayManager, neighbours.OnMatchingStart),
    HOOK(GamePlayManager, neighbours.MatchingDisable),
    HOOK(GamePlayManager, neighbours.SetIsLevelInfo),
    HOOK(GamePlayManager, neighbours.IsLevelInfo),
    HOOK(GamePlayManager, neighbours.AfterCloseTheInfoPopup3SecondFalseMatchingScreen),
    HOOK(GamePlayManager, neighbours.SetRandomOpponentImage),
    HOOK(GamePlayManager, neighbours.PlaceholderNames),
    HOOK(GamePlayManager, neighbours.SetPreviousLvlStar),
    HOOK(GamePlayManager, neighbours.GetSprite),
    HOOK(GamePlayManager, neighbours.ResetClassData),
    HOOK(GamePlayManager, neighbours.BoardingIsObject),
    HOOK(GamePlayManager, neighbours.IsLockTimer),
    HOOK(GamePlayManager, neighbours.IsLockDart),
    HOOK(GamePlayManager, neighbours.GrantTimerUnlock),
    HOOK(GamePlayManager, neighbours.GrantDartUnlock),
    HOOK(GamePlayManager, neighbours.RetryGame),
    HOOK(GamePlayManager, neighbours.HidePauseScreens),
    HOOK(GamePlayManager, neighbours.CountFirstTimeWinRetry),
    HOOK(GamePlayManager, neighbours.SetBoosterButtons),
    HOOK(GamePlayManager, neighbours.ButterflyPause),
    HOOK(GamePlayManager, neighbours.ButterflyRestart),
    HOOK(PausScreenManager, neighbours.CrownUpdate),
    HOOK(PausScreenManager, neighbours.GoHomeEvent),
    HOOK(PausScreenManager, neighbours.IsDailyTaskAvailable),
    HOOK(PausScreenManager, neighbours.DailyTaskId),
    HOOK(PausScreenManager, neighbours.IncrementTempFirstTimeWin),
    PLAY_HOOK(Boarding),
    PLAY_HOOK(FingerShow),
    PLAY_HOOK(zoominoutfingerAnim),
    PLAY_HOOK(InfoPanel),
    PLAY_HOOK(EncodeData),
    PLAY_HOOK(ResetClassData),
    PLAY_HOOK(HintButtonInteractable),
    PLAY_HOOK(PlaySound),
    PLAY_HOOK(BGAndModeBGSoundPlay),
    PLAY_HOOK(TimerTick),
    PLAY_HOOK(CheckWhichTaskToday),
    PLAY_HOOK(CountMissForDailyTask),
    PLAY_HOOK(StopOpponent),
    PLAY_HOOK(YouWin),
    PLAY_HOOK(ClearCloseData),
    PLAY_HOOK(OnHint),
    PLAY_HOOK(ShowDart),
    PLAY_HOOK(BoosterUnlockPanels),
    PLAY_HOOK(DartUnlockPanel),
    PLAY_HOOK(GetTexture),
    PLAY_HOOK(GetSprite),
    PLAY_HOOK(ObjectFound),
    PLAY_HOOK(Username),
    PLAY_HOOK(PlaceholderOpponentName),
    HOOK(WinGameManager, neighbours.IsDailyTaskAvailable),
    HOOK(WinGameManager, neighbours.GetTempFirstTimeWin),
    HOOK(WinGameManager, neighbours.SetTempFirstTimeWin),
    HOOK(WinGameManager, neighbours.GetTempWithoutMiss),
    HOOK(WinGameManager, neighbours.SetTempWithoutMiss),
    HOOK(WinGameManager, neighbours.AddStarOnPersonalTournament),
    HOOK(WinGameManager, neighbours.OnNextLvlImg),
    HOOK(WinGameManager, neighbours.OnContinueAfterStarDisplay),
    HOOK(WinGameManager, neighbours.StopMusic),
    HOOK(WinGameManager, neighbours.PlayWinJingle),
    HOOK(WinGameManager, neighbours.PlayEndSfx),
    HOOK(WinGameManager, neighbours.PitchReset),
    HOOK(FakePlayerHandler, neighbours.PlayFabUserId),
    HOOK(FakePlayerHandler, neighbours.InitBattleLobby),
    HOOK(FakePlayerHandler, neighbours.FindBootstrapper),
    HOOK(UIBattleLobby, neighbours.HasPlayerAvatar),
    HOOK(UIBattleLobby, neighbours.PlayerAvatarUrl),
    HOOK(TournamentSystem, neighbours.StartTournamentCountdown),
    HOOK(TournamentSystem, neighbours.RedrawTournament),
    HOOK(TournamentSystem, neighbours.ShowLeaderboardLoader),
    HOOK(TournamentSystem, neighbours.MyGroupId),
    HOOK(TournamentSystem, neighbours.RedrawTeamEvent),
    HOOK(TournamentSystem, neighbours.HideTournamentLoaders),
    HOOK(TournamentSystem, neighbours.TeamEventClaimButton),
    HOOK(TournamentSystem, neighbours.LoadVirtualCurrency),
    HOOK(LeaderboardSystem, neighbours.CountryLevel),
    HOOK(IronSourceAdManager, neighbours.CheckWhichTaskToday),
    HOOK(IronSourceAdManager, neighbours.CloseWatchAdPopup),
    HOOK(UiManager, ratingCheck),
    HOOK(UiManager, delayReward),
    HOOK(UiManager, mainScreenDataUpdate),
    HOOK(UiManager, isNewChapterUnlocked),
    HOOK(UiManager, enableUnlockEpisodeScreen),
    HOOK(UiManager, crownUpdateStreak),
    HOOK(UiManager, openSurpriseGiftPopup),
    HOOK(UiManager, showStarTournamentInfoPopup),
    HOOK(UiManager, checkWhichTaskToday),
    HOOK(MainScreenManager, neighbours.NeedToShowInt),
    HOOK(MainScreenManager, neighbours.SetToDefault),
    HOOK(MainScreenManager, neighbours.HideRewardSlots),
    HOOK(VFXManager, neighbours.PlayCoinFlyIn),
    HOOK(VFXManager, neighbours.SpawnStars),
    HOOK(VFXManager, neighbours.SpawnGameplayCoins),
    HOOK(VFXManager, neighbours.CheckWhichTaskToday),
    HOOK(VFXManager, neighbours.AfterComplete41LevelShowButterfly),
    HOOK(BadWordFinderManager, neighbours.SendMessagesByPassingValue),
    HOOK(ChatManager, neighbours.CurrentMember),
    HOOK(ChatManager, neighbours.PhotonAppId),
    HOOK(ChatManager, neighbours.PlayFabUserId),
    HOOK(ChatManager, neighbours.ClearAllChatMsg),
    HOOK(ChatManager, neighbours.ShowAllPreviousMsgs),
    HOOK(ChatManager, neighbours.GetLifeRequests),
    HOOK(ChatManager, neighbours.GetPhotonDetails),
    HOOK(ClanSystemController, neighbours.SendPlayerData),
    HOOK(ClanSystemController, neighbours.CurrentMember),
    HOOK(ClanSystemController, neighbours.PlayFabUserId),
    HOOK(ClanSystemController, neighbours.Username),
    HOOK(ClanSystemController, neighbours.GetPhotonDetails),
    HOOK(ClanSystemController, neighbours.GetLifeRequests),
    HOOK(ClanSystemController, screens.CreateButtonsBaseOnList),
    HOOK(ClanSystemController, screens.ChangeUIJoinOnOpenGroup),
    HOOK(ClanSystemController, screens.ShowJoinPending),
    HOOK(ClanSystemController, screens.DeleteApplicationRequestForAdmineAccepted),
    HOOK(ClanSystemController, screens.PopulateGroupApplications),
    HOOK(ClanSystemController, screens.CrateGroupInfoPopupAllMamberInfo),
    HOOK(ClanSystemController, screens.HideCommonLoader),
    HOOK(ClanSystemController, screens.SelectedTeamRowId),
    HOOK(ClanSystemController, screens.ShowTeamInformation),
    HOOK(ClanSystemController, screens.AfterEditSaved),
    HOOK(ClanSystemController, screens.AfterEditFailed),
    HOOK(ClanSystemController, screens.UpdateGroupName),
    HOOK(ClanSystemController, screens.RefreshGroupListAfterPromote),
    HOOK(ClanSystemController, screens.KickOutPlayerDestroy),
    HOOK(ClanSystemController, screens.LeaveGroupThenAfterChangeScreen),
    HOOK(ClanSystemController, screens.JoinAfterSecondTimeOpenGameCallThis),
    HOOK(EditProfileScript, neighbours.ShowNotification),
    HOOK(EditProfileScript, neighbours.SaveUserData),
    HOOK(FacebookManager, neighbours.ShowLoadingScreen),
    HOOK(FacebookManager, neighbours.ShowLoginFailedPopup),
    HOOK(FacebookManager, neighbours.Username),
    HOOK(FacebookManager, neighbours.setUsername),
    HOOK(FacebookManager, neighbours.LinkWithFacebookOrLogin),
    HOOK(FacebookManager, neighbours.UploadPlayerProfilePictureAsAvatar),
    HOOK(FacebookManager, neighbours.DisplayMyFbProfilePic),
    HOOK(FacebookManager, neighbours.SetButtonText),
    HOOK(FacebookManager, neighbours.AfterLogout),
    };
    return hooks;
}

// The unset hooks that the pending list does not name, and the pending
// entries that name no hook or a hook that is set by now.
struct HookReport {
    // Names exactly as they stand in the table and in table order. An entry means that at least
    // one installed copy lacks the hook and that nobody has declared it as pending.
    std::vector<std::string> unsetNotPending;
    // Each entry carries its reason as a suffix, "(set by now)" or "(no such hook)". The first
    // kind is added while the table is walked and the second afterwards, so they come in that
    // order.
    std::vector<std::string> stalePending;
};

// Compares two lists in both directions: the table against the pending names, then the pending
// names against the table. It only reads the scene and returns what it found, leaving it to each
// test to decide what counts as a failure.
HookReport checkHooks(engine::Scene& scene) {
    HookReport r;
    // A set makes each lookup below simple and folds repeated pending entries into one, so a name
    // listed twice is reported as stale once.
    std::set<std::string> pending;
    for (auto& p : PendingHooks()) pending.insert(p.hook);
    std::set<std::string> known;
    for (auto& h : allHooks()) {
        // The name is recorded before the check for a missing component. If this came after the
        // continue, a pending hook of a component that is not installed would end up reported as
        // "(no such hook)".
        known.insert(h.name);
        // Two questions sit in one variable: set asks whether there was anything to look at, and
        // *set asks whether the hook is filled. Testing only the first would take an empty hook
        // for a filled one.
        std::optional<bool> set = h.isSet(scene);
        if (!set) continue;  // its component is not installed
        const bool listed = pending.count(h.name) > 0;
        // Of the four combinations, two are in order: unset and listed, or set and unlisted. This
        // line takes unset and unlisted, and the next takes set and listed. With two copies of a
        // component and only one wired, the hook counts as unset, so its pending entry is still
        // accepted.
        if (!*set && !listed) r.unsetNotPending.push_back(h.name);
        if (*set && listed) r.stalePending.push_back(h.name + " (set by now)");
    }
    // Has to wait until the loop above is finished, because known is complete only then. It
    // catches misspelt entries and those left behind when a hook was renamed or removed, which the
    // first loop cannot see since it goes by the table's names.
    for (auto& p : pending)
        if (!known.count(p)) r.stalePending.push_back(p + " (no such hook)");
    return r;
}

// Gives each name its own indented line for the failure message: "A" and "B" become "  A\n  B\n".
// An empty list gives an empty string.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v) s += "  " + x + "\n";
    return s;
}

// Shares the running game of GameTest with the tests below. They look at the hooks as the program
// itself has wired them, so no test here installs a hook of its own.
struct HookCheck : apptest::GameTest {
    void SetUp() override {
        // The base set-up must come first, because the next line already goes through game. The
        // engine is then stepped once with 0, so each test body starts after that step and not
        // straight after construction.
        GameTest::SetUp();
        game->engine().step(0);
    }
    // Asks the engine for its scene at each call and keeps no reference in the fixture, so there
    // is nothing here to refresh if a test changes the game.
    engine::Scene& scene() { return game->engine().scene(); }
};

// The expectations do not stop the test, so one run lists the missing wiring, the outdated pending
// entries and the incomplete ones together. The second expectation keeps the pending list
// shrinking: whoever wires a pending hook must also delete its entry, or this test fails.
TEST_F(HookCheck, EveryHookOfTheProgramIsWiredOrPending) {
    HookReport r = checkHooks(scene());
    EXPECT_TRUE(r.unsetNotPending.empty()) << "unset and not in app/PendingHooks.cpp:\n" << joined(r.unsetNotPending);
    EXPECT_TRUE(r.stalePending.empty()) << "take these out of app/PendingHooks.cpp:\n" << joined(r.stalePending);
    // EXPECT_STRNE compares the characters and not the pointers, which a plain comparison of two C
    // strings would do.
    for (auto& p : PendingHooks()) EXPECT_STRNE(p.filledBy, "") << p.hook << " names nothing that fills it";
}

// Shows that checkHooks can fail at all. If the table, the getter or the comparison stopped
// noticing empty hooks, the test above would pass without proving anything, while this one would
// break.
TEST_F(HookCheck, AnUnsetHookIsCaught) {
    // The chosen hook has to be spelt as HOOK builds it, belong to a component that is installed,
    // and be absent from the pending list. If one of these stops being true, nothing is reported
    // for it and the comparison at the end fails.
    const char* victim = "AiModeManager.opponentNeighbours.StartFreezeCountdown";
    // Goes through the table rather than setting the member directly, so the clear half of the row
    // is exercised along with its isSet half.
    for (auto& h : allHooks())
        if (h.name == victim) h.clear(scene());
    HookReport r = checkHooks(scene());
    // The whole list is compared, not just searched for the name. Clearing one hook must report
    // that hook once and no other, so this also fails when some unrelated hook is left unwired.
    EXPECT_EQ(r.unsetNotPending, std::vector<std::string>{victim});
}

// A win reports the first-try and no-miss tasks through the wiring only when
// their level counters are 0, and clears both counters.
TEST_F(HookCheck, AWinCountsTheFirstTryAndNoMissTasksByTheirLevelCounters) {
    // The first row has 0 retries but 3 misses and still counts, and the third has 1 retry but 0
    // misses and counts as well: each task must look at its own counter and ignore the other. The
    // second and fourth rows put 2 and 1 into the counter that matters, and expect no progress.
    struct Case {
        // Used twice: as the id of today's task and as the PlayerPrefs key under which its
        // progress is read back.
        const char* task;
        // Starting values of the level counters, retries for TempFirstTimeWin and misses for
        // TempWithoutMiss.
        int retries, misses;
        // The progress expected after one win. As the stored value starts from 0 in each case, it
        // is also the amount that the win added.
        int counted;
    } cases[] = {{"NoOfFirstTimeWin", 0, 3, 1},
                 {"NoOfFirstTimeWin", 2, 0, 0},
                 {"NoOfLevelWithoutMiss", 1, 0, 1},
                 {"NoOfLevelWithoutMiss", 0, 1, 0}};
    auto* win = scene().FindObjectOfType<WinGameManager>(true);
    auto* daily = DailyChallengeMechanicManager::Instance;
    // Must be an ASSERT, since win and daily are dereferenced in the loop and a null would crash
    // the run instead of failing the test. GameManager::Instance is not used in this body, but it
    // is required to exist before YouWin is called.
    ASSERT_TRUE(win && daily && GameManager::Instance);
    for (const auto& c : cases) {
        // All cases share the same expectation lines, so the trace tells which one failed. The
        // second case, for example, shows as "NoOfFirstTimeWin 2 0".
        SCOPED_TRACE(std::string(c.task) + " " + std::to_string(c.retries) + " " + std::to_string(c.misses));
        // Two rows share each key, so the progress has to be put back. The first row leaves 1
        // behind, and without this reset the second would read 1 where it expects 0.
        engine::PlayerPrefs::SetInt(c.task, 0);
        // With an argument this call stores the counter, and without one, as in the expectations
        // below, it reads it. Both counters are stored anew in each pass because a win clears
        // them.
        DailyChallengeMechanicManager::TempFirstTimeWin(c.retries);
        DailyChallengeMechanicManager::TempWithoutMiss(c.misses);
        // The task is announced again for every case, so that no row depends on the state in which
        // the previous YouWin left the daily challenge.
        daily->isDailyTaskAvailable = true;
        daily->dailyTaskId = c.task;
        // The win is triggered directly, with no level played. Task and counters were set on the
        // daily challenge side, so the win can count correctly only if its hooks lead there.
        win->YouWin();
        EXPECT_EQ(engine::PlayerPrefs::GetInt(c.task, 0), c.counted);
        // Checked for wins that did not count as well. In the second row the retries start at 2
        // and must still be 0 here, or they would carry over into the next level.
        EXPECT_EQ(DailyChallengeMechanicManager::TempFirstTimeWin(), 0);
        EXPECT_EQ(DailyChallengeMechanicManager::TempWithoutMiss(), 0);
    }
}

// The wired freeze of the timer booster ends after its 30 s and the opponent
// takes up its wait again.
TEST_F(HookCheck, TheTimerBoostersFreezeEndsAndTheOpponentResumes) {
    // Both objects are looked up in the scene and checked before use, as the lines below write to
    // their fields directly.
    AiModeManager* ai = scene().FindObjectOfType<AiModeManager>(true);
    GameManager* gm = scene().FindObjectOfType<GameManager>(true);
    ASSERT_TRUE(ai && gm);
    gm->IsGamplay = true;
    gm->IsPanelShow = false;  // in play: the freeze counts only then
    // The climb begins at the parent, so the timer's own active flag is left alone for the last
    // check to read. Every ancestor up to the root is switched on, because one inactive parent is
    // enough to keep the timer inactive in the hierarchy. The object is optional, hence the null
    // test here and again at the end.
    if (ai->freezeTimerForAi)  // over the round's screen
        for (auto* p = ai->freezeTimerForAi->parent(); p; p = p->parent()) p->SetActive(true);
    ai->timeToFindAi = 12;
    // The length comes from the game's own constant, but the two advances below are written out
    // for 30 seconds. If the constant changes, they have to change with it.
    ai->TimerBoosterToFreezAi(GamePlayManager::kTimerFreezeSeconds);
    // Guards the last check of this flag. If the freeze never began, the flag would be false at
    // the end too, and the test would pass for the wrong reason.
    EXPECT_TRUE(ai->isUseTimerBoosterFreezAi);
    // 29 seconds stay one short of the 30, and the 2 seconds that follow bring the total to 31.
    // The end of the freeze is thus bracketed with a second to spare on either side, so the test
    // does not hang on the exact frame in which it falls.
    game->engine().advance(29);
    EXPECT_TRUE(ai->isUseTimerBoosterFreezAi) << "still frozen";
    game->engine().advance(2);
    EXPECT_FALSE(ai->isUseTimerBoosterFreezAi) << "the freeze never ended";
    // activeSelf is the timer's own flag, so the parents switched on earlier have no influence on
    // it. The end of the freeze must hide the timer as well as drop the flag.
    if (ai->freezeTimerForAi) {
        EXPECT_FALSE(ai->freezeTimerForAi->activeSelf());
    }
}

// The embedded back-end starts from its title seed: currencies for new
// players, and rivals on the rating leaderboard that nobody can log in as.
TEST_F(HookCheck, TheEmbeddedBackEndIsSeededAndItsRivalsAreNotLoginable) {
    // The server runs inside the game's own process, so the test can read its store and hand it
    // requests directly, without a network connection.
    server::Server& srv = game->backend().server();
    // The store is touched only inside the function given to withStore. What the test needs is
    // gathered there and carried out as a pair, so the expectations run after the store has been
    // let go.
    auto [codes, rivals] = srv.withStore([](server::Store& st) {
        std::set<std::string> c;
        for (auto& d : st.currencies()) c.insert(d.code);
        return std::pair{c, st.leaderboard("ArenaMMR", 0, 100)};
    });
    // count on a set gives 0 or 1, so the condition holds only when both codes are there. Further
    // currencies in the seed do no harm.
    EXPECT_TRUE(codes.count("CO") && codes.count("LF")) << "no currencies";
    // Only the names are compared. Ratings and positions may change in the seed, as long as Ava
    // and Leo stay among the rows that the leaderboard call returns.
    std::set<std::string> names;
    for (auto& e : rivals) names.insert(e.displayName);
    EXPECT_TRUE(names.count("Ava") && names.count("Leo")) << "no rivals on the leaderboard";

    server::Request login;
    login.api = "LoginWithCustomId";
    // createAccount must be false. With true, LoginWithCustomId makes a new account for an id it
    // does not know, so the login would succeed and say nothing about the seeded rivals.
    login.body = engine::Json{{"customId", "rival-1"}, {"createAccount", false}};
    // The request goes straight to the handler and its answer comes back as a value, so a refused
    // login is an ordinary response whose ok is false.
    server::Response r = srv.handle(login);
    EXPECT_FALSE(r.ok) << "a seeded rival answered a login";
}

}  // namespace
