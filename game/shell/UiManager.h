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

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BackToLevel(bool withPack);
    std::vector<std::string> paidPushRewards_;  // push ids already paid this run
};
