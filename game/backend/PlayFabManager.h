#pragma once
// The back-end session: one component in the game scene that owns the
// player's session with the hosted back-end. It picks the login kind from the
// stored "Login_Type", logs in (device id, user name and password, or the
// social network's token), registers and sets up new accounts, links the
// social account and signs out. The newest instance wins.
//
// Members are defined in files named by what they hold:
//   PlayFabManager_login.cpp    logins, registration, linking, new-account set-up, sign-out
//   PlayFabManager_fanout.cpp   the loads started after a login, server time, balance mirrors
//   PlayFabManager_data.cpp     saved progress and the member record on the back-end
//   PlayFabManager_profile.cpp  display name, avatar and country
// Other subsystems reach the session only through `PlayFabManager::Instance`.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/common/Key.h"
#include "game/common/UserGameData.h"
#include "game/economy/EconomyRecords.h"
#include "platform/backend/Error.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Texture.h"

class PlayPabUiController;

class PlayFabManager : public engine::Behaviour {
public:
    static PlayFabManager* Instance;

    // ---- session (scene settings first) ----
    std::string PlayFabTitleId;          // the title's id; also the title's own account in member lists
    bool NoFacebookLogging = false;      // a stored "Facebook" kind falls back to the device login
    std::string PhotonAppId;             // the chat service's application id
    std::string PlayFabUserId;           // the session's player id; empty when signed out
    std::string username;                // user name of a user-name login; also the display name
    std::string password;                // password of the current user-name login (memory only)
    Key currentMember;                   // the player's identity record
    bool first_login = false;            // the next user-name or social success is a new account's first
    std::string sessionManagementString; // "Login_Type" as found when SessionManagement began

    // How many times in a row a social-token login answered 1143 and the
    // social-network login was started again; capped so a broken social
    // network cannot loop the player through login screens forever.
    int socialRetryCount = 0;
    static constexpr int kMaxSocialRetries = 2;

    // A login that fails while no session is open is tried again (the same
    // kind, through SessionManagement), and so is a progress upload that
    // fails while its change is still unsent, each after a pause that doubles
    // with each failure in a row, from retryFirstPause up to retryLongestPause
    // seconds. The player is told of each failed login (ShowLoginTrouble).
    float retryFirstPause = 2;
    float retryLongestPause = 30;
    int loginRetryCount = 0;              // failed logins in a row since the last successful one
    int uploadRetryCount = 0;             // failed progress uploads in a row
    float RetryPause(int failures) const;
    // Whether the same login may succeed later (no answer, the service down)
    // rather than being refused (wrong password, name taken).
    static bool IsPassingLoginFailure(const backend::Error& error);

    // The login panel's controller; found in the scene when not wired.
    engine::Handle<PlayPabUiController> uiController;

    // Calls into managers of other subsystems. Their installers set them;
    // an empty one means that manager is not in this scene.
    struct Neighbours {
        std::function<void()> FBLogin;              // FacebookManager.FBLogin
        std::function<void()> LogoutFromFacebook;   // FacebookManager.LogoutFromFacebook
        std::function<void()> ChatUnsubscribe;      // ChatManager.Unsubscribe
        std::function<void()> ClanClearData;        // ClanSystemController.ClearData
        std::function<void()> TradeClearData;       // TradeSystemController.clearData
        std::function<void()> InboxSignOut;         // InboxSystemController.SignOut

        // ---- the loads after a login, in the order the fan-outs start them ----
        std::function<void(const std::string&)> GetCurrentPlayerDataForGroup;  // ClanSystemController
        std::function<void()> GetPersonalTournamentEndTime;  // TournamentSystem
        std::function<void()> LoadVirtualCurrency;           // TradeSystemController
        std::function<void(const std::string&)> LoadSpinWheelTable;  // SpinManagerU
        std::function<void()> SpinStopInvoke;                // SpinManagerU.StopInvoke
        std::function<void()> InfiniteLivesCheckIfBonusLifeExpired;  // InfiniteLivesController
        std::function<void()> getIAPItems;                   // StoreManagerU
        std::function<void()> StoreCheckIfBonusLifeExpired;  // StoreManagerU.CheckIfBonusLifeExpired
        std::function<void()> getVipTime;                    // StoreManagerU
        std::function<void()> RegisterUserLoginTimeStamp;    // StoreManagerU
        std::function<void()> GetTodayEventDetails;          // EventControllerScript
        std::function<void()> GetDailyEventEndTime;          // EventControllerScript
        std::function<void()> getPersonalTournament;         // TournamentSystem
        std::function<void()> EnergyGetLevels;               // EnergySystem.GetLevels
        std::function<void()> EnergyResumeTimer;             // EnergySystem.ResumeTimer
        std::function<void()> InboxOnSignin;                 // InboxSystemController.OnSignin
        // FakePlayerHandler.GetLeaderboard, run as a routine on the given component.
        std::function<void(engine::Behaviour*)> RunOpponentList;
        std::function<void()> SetAllDataLoaded;              // SplashManager.isAllDataLoadedSuccess := true
        std::function<void(const std::string&)> ShowLoginTrouble;  // SplashManager.OfferRestart: a toast and the restart button
        std::function<void()> TurnOffSetUserNamePanel;       // the test panel's user-name panel

        // ---- game state, lives and energy ----
        std::function<void(engine::DateTime)> CheckForLifeUTCTimeCallBack;  // DayAndHoursCheck
        std::function<void(const std::string&)> SetLastLifeUsedTime;        // GameManager.LastLifeUsedTime
        std::function<void()> SaveUserData;                  // GameManager.SaveUserData
        std::function<std::optional<UserGameData>()> GetUserData;      // GameManager.userData
        std::function<void(const UserGameData&)> SetUserDataRecord;    // GameManager.userData :=
        std::function<void()> SetUserData;                   // GameManager.SetUserData
        std::function<void(int)> SetTotalHint;               // GameManager.TotalHint
        std::function<void()> UpdateAllDataScreen;           // UiManager.UpdateAllDataScreen
        std::function<void(int)> SetEnergyPlayerLevel;       // EnergySystem.playerLevel
        std::function<void()> deductEnergy;                  // EnergySystem.deductEnergy
        std::function<void()> ExpireBonusLife;               // StoreManagerU.ExpireBonusLife

        // ---- teams, chat and profile ----
        std::function<void(const std::string&)> AuthenticateWithPlayfab;  // ChatManager
        std::function<void()> OnChatEnabled;                 // ChatManager
        std::function<void()> OnChatDisabled;                // ChatManager
        std::function<void(const std::string&)> TradeGetLifeRequests;  // TradeSystemController.GetLifeRequests
        std::function<void()> GetUserLifeMessages;           // TradeSystemController
        std::function<void()> ApplyToGroup;                  // ClanSystemController
        std::function<void(engine::SpritePtr)> SetBattleLobbyPlayerSprite;  // UIBattleLobby.PlayerSprite

        // Sets the other managers' calls back into the session; run once the
        // whole scene exists (the session's Start).
        std::function<void(PlayFabManager&)> connectNeighbours;
    } neighbours;

    // Reads the scene settings of the "PlayFabManager" section.
    void applySettings(const engine::Settings& section);

    // ---- logins ----
    void SessionManagement();
    void LoginWithDevice();
    void LoginGuest();
    void LoginWithPlayFab(const std::string& username, const std::string& password);
    void RegisterAccount();
    void LoginWithFacebook();
    void LinkWithFacebookOrLogin();
    void FaceBook_Login();
    void LinkWithFacebook();
    void UnlinkDevices();
    void OnFacebookLinkingSuccess();
    void signOut();
    void getDataOnAccountLogin();
    // A new account's login: progress the device holds for no account yet goes up.
    void UploadUnsentProgress();
    void sendDataOnAccountRegisteration();
    std::string ReturnDeviceId() const;
    void SuccessfulLinking(const backend::EmptyResult& result);
    std::string IsFacebookSignOut() const;
    void IsFacebookSignOut(const std::string& value);

    // Callbacks of the back-end client.
    void DeviceLoginSuccess(const backend::LoginResult& result);
    void OnLoginSuccess(const backend::LoginResult& result);
    void OnLoginFail(const backend::Error& error);
    void FailedlLinking(const backend::Error& error);
    void failUpdate(const backend::Error& error);

    // The social network's token and user id live in protected storage, never
    // in the preference store; these read and write them there.
    static constexpr const char* kFacebookToken = "FacebookToken";
    static constexpr const char* kFacebookId = "FacebookId";
    static std::optional<std::string> storedSocialCredential(const char* name);
    static void storeSocialCredential(const char* name, const std::string& value);
    // Moves a token or id that an older version kept as plain preference text
    // into protected storage (once; the plain entry is removed).
    static void moveLegacySocialCredentials();

    // ---- after a login (PlayFabManager_fanout.cpp) ----
    void DeviceLoginCalls();             // the loads after a device login
    void OnLoginCalls();                 // the loads after a user-name or social login
    void NameStoredCalls(const std::string& reply);  // the loads after a guest's display name was stored
    // Mirrors of the back-end balances; all 0 at start and after sign-out.
    int Lives = 0, Energies = 0, Darts = 0, Coins = 0, Hints = 0, Timers = 0, Stars = 0, SpinWheels = 0;
    int BonusLife1 = 0, BonusLife2 = 0, BonusLife3 = 0;
    ::BonusLifeTimer bonusLifeTimer;     // the last bonus-life record the store received
    ::VipTimer vipTimer;                 // the last VIP record
    std::string timeToDisplay = "00:00"; // the bonus-life countdown
    double timeDifference = 0;           // seconds left of the bonus life
    double secondDiff = 1;               // one tick of the countdown
    std::string chatToken;               // the last chat token (never logged)

    void RequestCurrency();
    void GetSpinWheelItems();
    // The server-time routine; the caller runs it on its own component.
    engine::Routine GetTime(std::string timeFor, float waitSec);
    void Bonus_Life_timer_init();
    void BonusLifeTimer();
    // Sets every mirror from the balances, or none of them when a code is not a whole number.
    bool setCurrency(const CurrencyBalances& response);
    int getLives() const { return Lives; }
    void setLives(int v) { Lives = v; }
    int getEnergies() const { return Energies; }
    void setEnergies(int v) { Energies = v; }
    int getDarts() const { return Darts; }
    void setDarts(int v) { Darts = v; }
    int getCoins() const { return Coins; }
    void setCoins(int v) { Coins = v; }
    int getSpinWheels() const { return SpinWheels; }
    void setSpinWheels(int v) { SpinWheels = v; }
    int getTimer() const { return Timers; }
    void setTimer(int v) { Timers = v; }
    int getHint() const { return Hints; }
    void setHint(int v) { Hints = v; }
    int getStars() const { return Stars; }
    void setStars(int v) { Stars = v; }
    int getBonusLife1() const { return BonusLife1; }
    int getBonusLife2() const { return BonusLife2; }
    int getBonusLife3() const { return BonusLife3; }
    void GetPhotonDetails();
    void GetLifeRequests();
    void DeductEnergy();
    // The invariant time-span text ("-", days and ".", hh:mm:ss, "." and seven fraction digits).
    static std::string timeSpanText(double seconds);

    // ---- member record and saved progress (PlayFabManager_data.cpp) ----
    std::string PlayerDataKey = "PlayerData";
    std::string GameDataKey = "GameData";
    void GetUserReadOnlyData();
    void GetGameDataApiCall();
    void UpdateUserReadOnlyData(const std::string& playerData);
    void SendPlayerData();
    void SendGameData();
    void OnDataReceived(const backend::GetUserDataResult& result);
    // Sends the device's progress again while its upload is still pending.
    void RetryProgressUpload();
    // Sends the progress again after the next pause of the retry schedule.
    void ScheduleProgressRetry();
    void OnDataNotReceived(const backend::Error& error);
    void EnableChat();
    void DisableChat();
    void CloudScriptSuccess(const backend::FunctionReply& result);
    void CloudScriptFailure(const backend::Error& error);
    void WinRound();
    void IncreaseStars(int starsToAdd);
    // "GameDataUploadPending": the account whose last progress upload has not
    // been confirmed; its device progress wins over the copy a login reads.
    static constexpr const char* kUploadPending = "GameDataUploadPending";
    // "GameDataSaveStamp": how many times this device's progress changed; a
    // record carries it as "SaveStamp". Between two records of the same level
    // the higher stamp is the newer one.
    static constexpr const char* kSaveStamp = "GameDataSaveStamp";
    // The preference writes that mark the device's progress as changed and not
    // uploaded: the pending marker (this account, or "*" before a login) and
    // the next save stamp. A caller writes them in the same store transaction
    // as the change itself, so a kill never leaves a change unmarked. `account`
    // empty: the session's, when there is one.
    static engine::Preferences::Writes UnsentProgressWrites(std::string account = {});

    // ---- profile (PlayFabManager_profile.cpp) ----
    std::string avatarUrl;
    engine::SpritePtr PlayerAvatar;                  // the downloaded avatar picture
    std::optional<CountryClass> PlayerCountry = CountryClass{};  // none when no entry matches
    std::vector<CountryClass> AvailableCountries;    // a scene setting
    engine::Handle<engine::GameObject> EnterUserNamePanel;
    float avatarUploadMaxWait = 30;                  // seconds UploadPlayerProfilePictureAsAvatar waits for a login
    float avatarDownloadTimeout = 20;                // seconds
    // Reads PlayerDataKey, GameDataKey, AvailableCountries and the avatar waits.
    void applyProfileSettings(const engine::Settings& section);
    void GetAccountInfo();
    void setUsername(const std::string& uname);
    void SetUserNameOnPlayFab(const std::string& userName);
    void SetUserNameOnPlayFab();
    void SetPlayerAvatar(const std::string& url);
    engine::Routine DownloadAvatar();
    engine::Routine UploadPlayerProfilePictureAsAvatar(std::string url);
    void GetPlayerCountry();
    bool CheckIfGroupUserNameAlreadyExists();
    void ToOpenEnterGroupUserNameOrNot();
    static std::string EncodeImageToBase64(const engine::Texture2D& texture);
    std::string getAvatar() const { return avatarUrl; }
    void setAvatar(const std::string& url) { avatarUrl = url; }
    // The picture shown for an avatar index or a failed download.
    static engine::SpritePtr stockAvatar();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    PlayPabUiController* controller();
    void fanOutMiddle(bool tournamentAfterSpin = false);  // balances to the daily event, shared by the fan-outs
    int gameDataUploadSeq = 0;  // the latest progress upload sent
    void showAvatar(engine::SpritePtr picture, bool downloaded);
    void LoginFailed(const backend::Error& error);
    void LoginSucceeded();
    void OpenDeviceAccountInstead(const std::string& why);
    void socialLoginResult(const backend::LoginResult& result);
    void socialLoginError(const backend::Error& error);
    void usernameLoginSucceeded(const backend::LoginResult& result, bool storedPair, const std::string& user,
                                const std::string& pass);
};
