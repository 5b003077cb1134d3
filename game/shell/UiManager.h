#pragma once
// The home screen hub: the switchboard between the end of the splash and a
// level's start popup (welcome, first level, tap and lives tutorials, the
// player-name screen, the level start), and the place where the play round,
// the level map, the store and the effects leave and read shared flags. The
// first instance wins.
//
// Members are defined in files named by what they hold:
//   UiManager_home.cpp   welcome, first level, tutorials, name screen, level start
//   UiManager_flags.cpp  shared flags, refresh, panel commands, push hint reward,
//                        store return, retries, fade routines
//   UiManager_levelend.cpp  the level end: advance, Continue, the way home, the
//                        crown, the win-streak chest, the spin after level index 20
//   UiManager_surprise.cpp  the surprise gift and the calls into the home counters
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

class GamePlayManager;

class UiManager : public engine::Behaviour {
public:
    static UiManager* Instance;

    UiManager() = default;
    ~UiManager() override;

    // ---- home screen hub (welcome, name, level start) ----
    engine::Handle<engine::GameObject> splaceLoadingScreen;  // the splash cover (with a fading group)
    engine::Handle<engine::GameObject> welcomScreen;
    std::string termsOfServicesUrl;
    std::string privacyPolicyUrl;
    engine::Handle<engine::Text> TapPanelLevelText;
    engine::Handle<engine::GameObject> lifeTutorialPanel;
    engine::Handle<engine::GameObject> GetUserNameScreen;
    engine::Handle<engine::InputField> UserNameInputField;
    engine::Handle<engine::Image> HomeSplaceBGImge;
    engine::SpritePtr androidSplaceSP;
    engine::SpritePtr ipadSplaceSP;

    static int IsWelcomeScreen();  // "IsWelcomeScreen", 0
    static void IsWelcomeScreen(int value);
    int IsLifeScreenTutorial() const;  // "IsLifeScreenTutorial", 0
    void IsLifeScreenTutorial(int value);

    // ---- shared flags and objects ----
    bool isLevelLockedAfterWinning = false;
    // Sets the lock and makes the level buttons take presses again, or not,
    // at once (the frame's end catches the lock's other writers).
    void SetLevelLock(bool locked);
    bool IsOpenShop = false;
    bool IsGamePLayArea = false;
    bool isAutoHintEnable = false;
    bool isHintUse = false;
    bool isGiftHintUse = false;
    bool IsHintGuidBelow3Level = false;
    engine::Handle<engine::GameObject> HintArrowForUserNotClick20Sec;
    engine::Handle<GamePlayManager> currentSelectedGamePlayManager;
    engine::Handle<engine::GameObject> CountDownScreen;
    engine::Handle<engine::Text> CountDownTimerTxt;
    engine::Handle<engine::GameObject> mainscreen;
    engine::Handle<engine::Text> CoinTxt;
    engine::Handle<engine::Text> TotalStar;
    engine::Handle<engine::Slider> StarChestSlider;
    engine::MaterialPtr greyMat;
    std::string helpAndSupportUrl;
    engine::Handle<engine::GameObject> routleInfoPanel;
    engine::Handle<engine::GameObject> routleBtn;
    engine::Handle<engine::GameObject> winStreckBtn;
    std::vector<engine::Handle<engine::GameObject>> CheatingObjList;
    engine::Handle<engine::GameObject> OneSignalNotificationRewardScreen;
    engine::Handle<engine::GameObject> oneSignalNotificationRewardPopup;
    engine::Handle<engine::Text> oneSignalNoOfHintGet;
    int rewardNoOfHints = 0;
    engine::Handle<engine::Text> levelBtnText;
    engine::Handle<engine::Text> PrevBtnText;
    engine::Handle<engine::Text> NextBtnText;

    // The largest hint reward one push can carry; a push asking for more (or
    // for none) pays nothing.
    static constexpr int kMaxPushHintReward = 10;

    static int userSpentCoinsForLevelClear();  // "userSpentCoinsForLevelClear", 0
    static void userSpentCoinsForLevelClear(int value);
    static float totalTimeToClearThisLevel();  // "totalTimeToClearThisLevel", 0
    static void totalTimeToClearThisLevel(float value);

    // ---- welcome, first level, tutorials, name, level start ----
    void ShowWelcomeScreen();
    void OnWelcomeConfirm();
    void OnWelcomeTermsAndCondition();
    void OnWelcomePrivacyPolicy();
    void AfterCloseWalcomeWaitAndFadeOfSplashScreen();
    void SpleshScreenDisable();
    void PlayFirstLevelDefualt();
    void ShowLevelTapTutoialLessThen3Level();
    void ShowLifeTutorialPanel();
    void LifeTutorialDisable();
    void UserNameGetScreen();
    void UserNameGetContinueBtn();
    static char32_t nameValidation(char32_t c, int index);
    int ReturnModeId();
    void OnSHowStarScreen();
    void LvlDataShow();
    void NextlvlInfoPanel();
    void ScreenResolution();
    void SplashPlay();
    // The spin wheel opens by itself at most once per load of the game scene.
    void SpinFirstShowCheck(bool requireNoPushRewardScreen, bool requireWelcomeConfirmed);

    // ---- refresh and panel commands ----
    void UpdateAllDataScreen();
    void StartInitialize();
    void UpdateLevelButtonText();
    void PanelAnimation(engine::GameObject* Panel, bool IsEnable, float x, float y);
    engine::Routine DelayPanelHide(float waittime, engine::Handle<engine::GameObject> Panel, bool IsTrue);
    // A push's hint reward: 1 to kMaxPushHintReward hints; a push (by its id)
    // pays once, at the claim.
    void SetTheNoOfHintOfOneSignalNotification(int noOfHints, const std::string& notificationId = "");
    void OneSignalHintNotificationRewardPopupEnable();
    void OneSignalNotificationRewardClaimBtnClick();
    void BackTolvlGetPack();
    void BackTolvlGetOnlyCoin();
    void PauseScreenRetry();
    void PlayOnAmountAi();
    void TimeUpWatchVideoAdButtonClick();
    void WatchToAdd60Sec();
    void HideCheatingObject();
    engine::Routine WaitAndPrintD(engine::Handle<engine::GameObject> PanelAlhpa,
                                  engine::Handle<engine::GameObject> HidePanel);
    engine::Routine WaitAndPrintU(engine::Handle<engine::GameObject> PanelAlhpa, float speed);
    void EnableSpinScreen();

    // The play manager of the current mode object, or null.
    GamePlayManager* currentModeGamePlayManager() const;

    // ==== level end (UiManager_levelend.cpp) ====
    bool isRatingShown = false;           // the rating prompt opened at this Continue; the way home waits
    bool isSpinShowAfter21Level = false;  // the spin wheel is due when the level-20 chapter popup closes
    bool isHomeCrownClick = false;        // the win-streak chest popup was opened from the home crown
    engine::Handle<engine::GameObject> winningChestObj;  // the win-streak chest popup
    engine::Handle<engine::Slider> sliderWinningChest;   // its progress bar, 0 to 1

    static std::string IsRoutleHintUsed();  // "RoutlePanelShown", "no"
    static void IsRoutleHintUsed(const std::string& value);

    void OnNextLvlImg();
    // A test sets this to stop OnNextLvlImg right after the durable advance,
    // where a kill could end it.
    bool stopAfterLevelAdvance = false;
    void OnContinue();
    engine::Routine OnContinueAfterStarDisplay();  // runs on the win manager's object
    void ContinueAfterRatingPopUp();
    void LvlCompleteGoHome();
    void GoHomeEvent();
    void StartCrownAnim();
    void CrownUpdate(bool doSound);
    void OnContinueShowWinningChest();
    void ShowWiningChestPopup();
    void CloseWinningChestScreen();
    void CrownHomeClick();
    void ShowSpinAfter21Level();
    void EnableEpisodeUnlock();

    // Calls into screens that live outside this hub; their installers set
    // them. An unset hook is skipped, and an unset question answers false, so
    // the chain still ends and the level buttons unlock.
    std::function<bool()> ratingCheck;                  // RatingManager.ShoWAndCheckForOtherScript: prompt opened
    // VFXManager.DelayReward, which ends in StartCrownAnim; unset, the hub
    // waits 0.5 s + 0.2 s (the pace without new stars) and starts the crown.
    std::function<void(int coin, int star)> delayReward;
    std::function<void()> mainScreenDataUpdate;         // MainScreenManager.OnManiScreenDataUpdate
    std::function<bool()> isNewChapterUnlocked;         // LevelscreenManager.IsNewChapterUnlocked
    std::function<void()> enableUnlockEpisodeScreen;    // LevelscreenManager.EnableUnlockEpisodeScreen
    std::function<void()> crownUpdateStreak;            // crownScript.UpdateStreak
    std::function<void()> openSurpriseGiftPopup;        // OpenSurpriseGiftPopup (the surprise gift roll)
    std::function<void()> showStarTournamentInfoPopup;  // PlayPabUiController.ShowStarTournamentInfoPopup, home after a win
    std::function<void(const std::string&)> checkWhichTaskToday;  // DailyChallengeMechanicManager

    // The win-streak chest slider's start and target for a streak (0 to 3).
    struct ChestProgress {
        float from = 0;
        float to = 0;
    };
    static ChestProgress ChestProgressFor(int streak);
    // ==== end of level end ====

    // ==== home counters, chests and the surprise gift (UiManager_surprise.cpp) ====
    engine::Handle<engine::GameObject> StarChest;       // chest buttons: child 1 waiting look, child 2 ready look
    engine::Handle<engine::GameObject> LvlChest;
    engine::Handle<engine::GameObject> StarChestOpen;   // the "not yet" notes
    engine::Handle<engine::GameObject> LevelChestOpen;
    engine::Handle<engine::GameObject> StarChestPanel;  // the prize panels and their claim buttons
    engine::Handle<engine::GameObject> LvlChestPanel;
    engine::Handle<engine::GameObject> StarChestClaim;
    engine::Handle<engine::GameObject> LvlChestClaim;
    engine::Handle<engine::Text> RechLevel;             // the next chest level
    engine::Handle<engine::Text> RechLevelText;
    engine::Handle<engine::GameObject> SettingScreen;
    engine::Handle<engine::GameObject> surpriseGiftPopup;
    int surpriseShowPercentage = 0;
    static constexpr int kSurpriseGiftCoins = 20;

    void OpenSurpriseGiftPopup();
    // The roll with its draw (1 to 100) made.
    void SurpriseGiftRoll(int draw);
    void WaitToOpenSurpriseGift();
    void SurpriseCloseButtonClick();
    void SurpriseWatchVideoButtonClick();
    void SurpriseRewardVideoAdd20Coin();
    void BonusUpdate();
    void UpdateScreenAfterSpinReward();
    void TestVfXCoinCollect(int coin);
    // ==== end of home counters ====

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void BackToLevel(bool withPack);
    // ---- level end ----
    void ContinueClosingSteps(bool resetStars);
    void WayHome();
    void ChapterStep(bool withSurpriseGift);
    engine::Routine DefaultDelayReward();
    engine::Routine WinningChestRoutine(int streak);
    static engine::Routine ContinueAfterStars(engine::Handle<UiManager> self);
    engine::RoutineHandle chestRoutine_;  // the chest popup's slider count-up
    std::string pendingPushRewardId_;  // the push whose reward waits for its claim
};
