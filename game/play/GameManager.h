#pragma once
// The device-side game state store: the player's counters, balances and flags
// as properties over the preference store (every read goes to the store, every
// write goes to it at once), the scene's configuration, the live flags of the
// play round, and the bridge to the saved-progress record. It also owns the
// pause and resume rule, the daily gate in front of the retry interstitial,
// the life-save heartbeat while a level is played and the level text used in
// analytics names. The first instance wins.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/common/UserGameData.h"
#include "game/levels/LvlCreator.h"
#include "platform/engine/Object.h"
#include "platform/engine/Settings.h"

namespace engine {
class Sprite;
}

class GamePlayManager;

class GameManager : public engine::Behaviour {
public:
    static GameManager* Instance;

    GameManager();
    ~GameManager() override;

    // ---- device state (preference store) ----
    static constexpr const char* kLevelReachedKey = "LEVELREACHED";
    // "LEVELREACHED"; testLevelNumber while istestLevel is set. A stored value
    // outside 0 to the catalogue's size (the size: all levels complete) is
    // damaged and reads as absent (0), logged once per value, so the
    // back-end's record wins at the next login.
    int LevelReached() const;
    void LevelReached(int value);
    // The stored level by the same rule, whatever istestLevel says.
    int StoredLevelReached() const;
    static int TotalCoin();  // "TotalCoin", 200
    static void TotalCoin(int value);
    static int TotalHint();  // "TotalHint", 3
    static void TotalHint(int value);
    static int TotalDirt();  // "TotalDirt", 0
    static void TotalDirt(int value);
    static int TotalTimer();  // "TotalTimer", 0
    static void TotalTimer(int value);
    static int TotalLife();  // "TotalLife", 5 (also full)
    static void TotalLife(int value);
    static int TotalKey();  // "TotalKey", 0
    static void TotalKey(int value);
    static int TotalStar();  // "TotalStar", 0
    static void TotalStar(int value);
    static float LvlChestCount();  // "LvlChestCount", 0.0
    static void LvlChestCount(float value);
    static int LvlChest();  // "LvlChest", 1
    static void LvlChest(int value);
    int consicutiveWinInt() const;  // "consicutiveWinInt", 0
    void consicutiveWinInt(int value);
    std::string LastLifeUsedTime() const;  // "LastLifeUsedTime", empty
    void LastLifeUsedTime(const std::string& value);
    std::string PushNotificationOnLifeFull() const;  // "PushNotificationOnLifeFull", empty
    void PushNotificationOnLifeFull(const std::string& value);
    static int IsStoreDartPurchase();  // "IsStoreDartPurchase", 0
    static void IsStoreDartPurchase(int value);
    static int IsStoreTimerPurchased();  // "IsStoreTimerPurchased", 0
    static void IsStoreTimerPurchased(int value);
    static int Curentlvl();  // "Curentlvl", 0
    static void Curentlvl(int value);
    int noOfHintUseInLevel() const;  // "noOfHintUseInLevel", 0
    void noOfHintUseInLevel(int value);
    int noOfTimerUseInLeve() const;  // "noOfTimerUseInLeve", 0
    void noOfTimerUseInLeve(int value);
    int NoOfDartUseInLevel() const;  // "NoOfDartUseInLevel", 0
    void NoOfDartUseInLevel(int value);
    int NumberOfBoostersUsedInLevel() const;  // "NumberOfBoostersUsedInLevel", 0
    void NumberOfBoostersUsedInLevel(int value);
    std::string ShowInterstitialAdForDay() const;  // "ShowInterstitialAdForDay", empty
    void ShowInterstitialAdForDay(const std::string& value);
    int CustomDimentionForGA() const;  // "CustomDimentionForGA", -1
    void CustomDimentionForGA(int value);
    static int LvlGap();  // "LvlGap", 1
    static void LvlGap(int value);
    static int Lvl();  // "Lvl", 1
    static void Lvl(int value);

    // ---- scene settings (read from the "GameManager" section) ----
    bool isDebugEnabled = true;
    bool istestLevel = false;
    int testLevelNumber = 0;
    int TotalLevel = 0;
    std::string AllLevelCompleteMsgShow;
    std::vector<LvlCreator> levels;                               // the level catalogue
    std::vector<engine::Handle<engine::GameObject>> ModeList;     // one play-mode object per mode
    engine::Handle<engine::GameObject> HiddenObject;              // hit-area template
    engine::Handle<engine::GameObject> CheckMarkObject;           // find-list item template
    engine::Handle<engine::GameObject> WrongTapPrefeb;            // the miss mark
    engine::Handle<engine::GameObject> WinConfict;                // win celebration
    std::shared_ptr<engine::Sprite> GraySprite;                   // empty star of the start popup
    std::shared_ptr<engine::Sprite> starSprite;                   // full star
    int Score = 0;
    bool isWinStreakEnable = false;
    int winStreakEnableAfterLevel = 0;
    int butterflyEnableAfterLevel = 0;
    int enableSpinAfterLevel = 0;
    bool isStarTurnamentEnable = false;
    int starTournamentEnableAfterLevel = 0;
    bool isCheatingObjectEnable = false;
    int ChapterDisplayCount = 0;
    bool comingSoonTeamLifeAndLeaderboard = false;
    int TeamFeaturesEnableAfterCompleteLevel = 0;
    bool isDailyEventEnabled = false;
    std::vector<int> levelStars;
    int IntrestitialAdShowAfterReachLevel = 0;
    bool isTestIntrestitialAD = false;
    int rndGA = 0;
    std::optional<UserGameData> userData;  // the live saved-progress record

    // Reads the scene settings of the "GameManager" section (levels excepted:
    // the level catalogue fills them).
    void applySettings(const engine::Settings& section);

    // ---- round state (live, not stored) ----
    bool IsGamplay = false;
    bool Isplay = true;
    bool IsPanelShow = false;
    bool IsHightlight = false;
    int Find_Object = 0;
    int findObjectCheckMarkCount = 0;
    int HintIndex = 0;
    std::vector<int> HintObjectListAdd;
    std::vector<int> HintUsedList;
    std::vector<int> hintRemainList;
    bool isStarDisplayedSuccess = false;
    std::string opponentName;
    std::shared_ptr<engine::Sprite> opponentSprite;
    engine::Handle<GamePlayManager> currentGamePlayManager;
    std::string IdForShowIntrestitialAd;
    std::string isDirection;  // "Pause", "FailClose" or empty
    std::string pauseTimeSave;

    // ---- operations ----
    void SetUserData();
    void SaveUserData();
    void ResetMyData();  // the developer reset, on the Delete key with the developer shortcuts on
    void ShowIntrestitialAd();
    void CloseAdAfterCallForTryAgain();
    void StartInvokeAfterLogin();
    void ResetBoosterUsedInLevel();
    std::string GetLevelString(int levelNumber) const;
    bool IsStoragePermitGranted() const;
    void savePauseData(bool isPause);
    void LifeReduceDataSaveWhilePlaying();

    // The active play-mode controller (entry SelectModeManager::ModeIndex of ModeList), or null.
    GamePlayManager* activeGamePlayManager() const;

    // Calls into managers of subsystems whose classes are not in this folder.
    // Their installers set them; an empty one is skipped.
    struct Neighbours {
        std::function<void()> UpdateAllDataScreen;            // UiManager.UpdateAllDataScreen
        std::function<void()> GenerateLevelUi;                // LevelscreenManager.GenerateLevelUi
        std::function<void()> GoHomeEvent;                    // UiManager.GoHomeEvent
        std::function<int()> GetIsLifeScreenTutorial;         // UiManager.IsLifeScreenTutorial
        std::function<void(int)> SetIsLifeScreenTutorial;
        std::function<void(float)> AddTimeToClearThisLevel;   // UiManager.totalTimeToClearThisLevel +=
        std::function<void()> ShowInterstitial;               // IronSourceAdManager.ShowInterstitial
        std::function<void()> SendGameData;                   // PlayFabManager.SendGameData
        std::function<void()> ReloadScene;                    // reload of the active scene
        std::function<bool(const std::string&)> PermissionGranted;  // platform permission check
        std::function<void(const std::string&)> RequestPermission;  // the platform's prompt
        std::function<BoardingData()> GetBoardingData;        // BoardingSystem.Instance._boardingData
        std::function<void(const BoardingData&)> SetBoardingData;
        std::function<void()> EncodeBoardingData;             // BoardingSystem.EncodeData
    } neighbours;

    static constexpr const char* kStoragePermission = "android.permission.requestLegacyExternalStorage";

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    mutable std::optional<int> loggedOutOfRangeLevel_;
    bool analyticsStarted_ = false;
};
