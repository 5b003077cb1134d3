#pragma once
// The controller of one play-mode object: runs a level from the start popup
// and the mode information popups to the countdown, carries the booster
// buttons, resets the board between picture sets and handles the retry and the
// close of the level-failed screen. One per object of GameManager::ModeList.
//
// Members are defined in files named by what they hold:
//   GamePlayManager_flow.cpp      start popup, mode popups, level grants,
//                                 countdown hand-off, failed-level retry/close, board reset
//   GamePlayManager_boosters.cpp  the hint, timer and dart boosters
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/levels/LvlCreator.h"
#include "game/play/LevelRecords.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {
class Text;
class Image;
class Button;
class Sprite;
}  // namespace engine

class GamePlayManager : public engine::Behaviour {
public:
    GamePlayManager();
    ~GamePlayManager() override;

    // The mode id of the level being started: 1 hidden objects, 5 + the first
    // picture set's ImgUpModeTyp otherwise (5 plain, 6 night, 7 turned, 8 grey).
    int id = 0;

    // ---- start popup ----
    engine::Handle<engine::GameObject> StarScreen;
    engine::Handle<engine::Text> CurrentLvl_Txt;
    std::vector<engine::Handle<engine::Image>> stars;  // three
    engine::Handle<engine::Text> PlayerCurrentLvl;
    engine::Handle<engine::Text> AiCurrentLvl;

    // ---- mode popups ----
    engine::Handle<engine::GameObject> ConfirmToplayScreen;  // plain differences
    engine::Handle<engine::GameObject> InfoMode;             // the other modes
    engine::Handle<engine::Image> CurrentLvlImg;
    engine::Handle<engine::Text> Information_Txt;
    engine::Handle<engine::Text> Title_Txt_Mode;
    engine::Handle<engine::GameObject> ModeObject;           // shown for the night mode only
    engine::Handle<engine::Image> modeInfoPopupImg;
    engine::Color whitePopupColor{1, 1, 1, 1};

    // ---- play screen ----
    engine::Handle<engine::GameObject> GameplayScreen;
    engine::Handle<engine::Text> LvlReachedTxt;
    int HIntCoinAmount = 0;
    int TimerCoinAmount = 0;
    int DartCoinAmount = 0;

    // ---- board ----
    engine::Handle<engine::GameObject> FindAllParent;
    engine::Handle<engine::GameObject> FindObjParent;
    engine::Handle<engine::GameObject> FindObjParent1;
    engine::Handle<engine::GameObject> FindObjParentAI;
    engine::Handle<engine::GameObject> FindObjParentAI1;
    engine::Handle<engine::GameObject> HiddenParentObj;
    engine::Handle<engine::GameObject> HiddenobjParent1;
    engine::Handle<engine::GameObject> HiddenobjParent2;
    std::vector<engine::Handle<engine::GameObject>> InGamManagerFindObject;
    std::vector<engine::Handle<engine::GameObject>> InGamManagerHiddenFindObject;
    std::vector<engine::Handle<engine::GameObject>> InGamManagerFindObjectAI;
    std::vector<HiddenObj> HiddenObjectList;  // 0 upper (or only) picture, 1 lower; filled by the board
    engine::Handle<engine::GameObject> HintObject1;
    engine::Handle<engine::GameObject> HintObject2;

    // ---- viewport band ends ----
    engine::Handle<engine::GameObject> topObjTransform1;
    engine::Handle<engine::GameObject> bottomObjTransform1;
    engine::Handle<engine::GameObject> topObjTransform2;
    engine::Handle<engine::GameObject> bottomObjTransform2;
    engine::Handle<engine::GameObject> hiddenTopObjTransform1;
    engine::Handle<engine::GameObject> hiddenBottomObjTransform1;
    engine::Handle<engine::GameObject> hiddenTopObjTransform2;
    engine::Handle<engine::GameObject> hiddenBottomObjTransform2;

    // ---- end screens ----
    engine::Handle<engine::Button> WinContinue;
    engine::Handle<engine::GameObject> WinScreen;
    std::vector<engine::Handle<engine::Image>> WinScreenStars;  // three
    engine::Handle<engine::Text> NextLvlTxt;
    engine::Handle<engine::Text> YourCoinTxt;
    engine::Handle<engine::Text> CurrentLvlTxt;
    engine::Handle<engine::GameObject> LvlFailScreen;

    // ---- booster state ----
    int DirtEventCount = 0;
    int DirtEventHint = 0;
    bool IsDartEvent = false;

    // ==== boosters and guided hints (GamePlayManager_boosters.cpp) ====
    // The number on a stock or price label is the text of the label's first child.
    engine::Handle<engine::Button> HintBtn;
    engine::Handle<engine::GameObject> FreeHintLable;
    engine::Handle<engine::GameObject> HintobjYouHave;   // the stock
    engine::Handle<engine::GameObject> HintobjPurchess;  // the price
    engine::Handle<engine::Button> DirtBtn;
    engine::Handle<engine::GameObject> DirtLock;
    engine::Handle<engine::GameObject> FreeDartLable;
    engine::Handle<engine::GameObject> DirtobjYouHave;
    engine::Handle<engine::GameObject> DirtobjPurchess;
    engine::Handle<engine::Button> TimerBtn;
    engine::Handle<engine::GameObject> FreeTimerLable;
    engine::Handle<engine::GameObject> TimerLock;
    engine::Handle<engine::GameObject> TimeObjYouHave;
    engine::Handle<engine::GameObject> TimeObjYouPurchess;

    static constexpr int kDartMarkers = 3;       // markers of one dart at most
    static constexpr float kDartMarkerGap = 1;   // seconds from a find to the next marker
    static constexpr int kTimerFreezeSeconds = 30;

    void OnHint();
    void HintEvent();
    // Marks a random unfound item as HintIndex; false (nothing chosen) when every item is found.
    bool FindHintIndx();
    void HintManager(int Element);
    void OnDirt();
    void DirtEvent();
    void ShowDart();
    engine::Routine Dirt(int time);
    void onTimer();
    void TimerEvent();
    void SetStorePurchessData();
    // The booster buttons from the stocks and the answered unlock panels (end of a board reset).
    void SetBoosterButtons();
    // The unlock panels at the start of a round, and the dart's alone.
    void BoosterUnlockPanels();
    void DartUnlockPanel();
    // Whether an item of the picture set is still to find.
    bool HasUnfoundItem() const;

    struct BoosterNeighbours {
        // The jump effect VFXU_TimerJump on AiModeManager.jumpHintObj, flying to `target`.
        std::function<void(engine::GameObject* target)> ShowHintJump;
    } boosterNeighbours;
    // ==== end of boosters ====

    // ---- flow (GamePlayManager_flow.cpp) ----
    void OpenStarScreen();
    void LvlStarUpdate();
    void StarScreenClose();
    void OnOpenTutorialPage();
    void OnPlay();
    void SubModeInfo();
    void OnStartToPlay();
    void SetAndPlayDefualtFirstLevel();
    void OnConfirmtoplayBack();
    void DelayCounterScreen();
    void LvlFailScreenRetry();
    void lvlFailRetryClose();
    void FailRetryResetOpponentData();
    void CloseAdAfterCallForRetryButtonClick();
    void CloseAdAfterCallForPauseRetryButtonClick();
    void ClearAllData(bool isCheckBoxAllReadyCreated);
    void ResetFindCheckMark();
    void IsHintUseFalse();

    // The mode id a level starts with (1, or 5 + its first set's ImgUpModeTyp).
    // A level without picture sets is a reported error (std::out_of_range).
    static int ModeIdOf(const LvlCreator& level);
    // The start popup name of a mode id; empty for an id without one.
    static std::string StartPopupName(int modeId);
    // The information popup title and text of a mode id (ids 1, 6, 7, 8).
    static std::string InfoTitle(int modeId);
    static std::string InfoText(int modeId);

    // Calls into managers of subsystems whose classes are not in this folder.
    // Their installers set them; an empty one is skipped.
    struct Neighbours {
        std::function<void()> BtnSound;                         // SoundManager.SoundManage(BtnSound)
        std::function<void(bool, bool)> CorrectAnswerPlay;      // SoundManager.CorrectAnswerPlay
        std::function<void(engine::GameObject*, bool, float, float)> PanelAnimation;  // UiManager.PanelAnimation
        std::function<void()> ClearGiftHintUse;                 // UiManager.isGiftHintUse := false
        std::function<void()> ClearHintUse;                     // UiManager.isHintUse := false
        std::function<void(bool)> SetMainScreenActive;          // UiManager.mainscreen
        std::function<void()> ClearCountDownTimerTxt;           // UiManager.CountDownTimerTxt := ""
        std::function<void()> LvlDataShow;                      // UiManager.LvlDataShow
        std::function<std::string()> PlayerName;                // PlayFabManager.username
        std::function<int()> CurrentLvl;                        // LvlCreatorManager.CurrentLvl
        std::function<void()> DefualtMatchingForFirstLevel;     // MatchingScreenManager
        std::function<void()> OnMatchingStart;
        std::function<void()> MatchingDisable;
        std::function<void(bool)> SetIsLevelInfo;              // MatchingScreenManager.isLevelInfo
        std::function<bool()> IsLevelInfo;
        std::function<void()> AfterCloseTheInfoPopup3SecondFalseMatchingScreen;
        std::function<void()> SetRandomOpponentImage;
        std::function<std::vector<std::string>()> PlaceholderNames;  // names of MatchingScreenManager.doData
        std::function<void(int)> SetPreviousLvlStar;            // WinGameManager.previousLvlStar
        std::function<std::shared_ptr<engine::Sprite>(const std::string&)> GetSprite;  // LevelDownloadManager
        std::function<void(bool)> ResetClassData;               // BoardingSystem.ResetClassData
        std::function<bool()> BoardingIsObject;                 // _boardingData.isObject
        std::function<bool()> IsLockTimer;                      // _boardingData.IsLockTimer
        std::function<bool()> IsLockDart;
        std::function<void()> GrantTimerUnlock;                 // IsLockTimer, isTimerInfoPanelShown := true; EncodeData
        std::function<void()> GrantDartUnlock;                  // IsLockDart, isDirtInfoPanelShown := true; EncodeData
        std::function<void()> RetryGame;                        // PausScreenManager.RetryGame
        std::function<void()> HidePauseScreens;                 // PauseLifeScreen, PauseScreenPanel off
        std::function<void()> CountFirstTimeWinRetry;           // daily challenge "NoOfFirstTimeWin" retry
        std::function<void()> SetBoosterButtons;                // booster buttons from the counts
        std::function<void()> ButterflyPause;                   // ButterFlyManager.CancelInvokeForButterfly
        std::function<void()> ButterflyRestart;                 // ButterFlyManager.RestartForButterfly
    } neighbours;

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool wantsUpdate() const override { return false; }

private:
    engine::RoutineHandle dartRoutine_;  // the one pending dart marker
    void startDart(int time);
    void endDart();
    void showTimerUnlockPanel();
    void showDartUnlockPanel();
    void showPanel(const engine::Handle<engine::GameObject>& panel, bool show, float x, float y);
    void writeOpponentLabels(int entry);
    void startCountdown(int from);
    engine::Routine DelayPanelHide(float seconds, engine::GameObject* panel, bool show);
};
