#pragma once
// The duel board: the picture sets of a level, the invisible hit areas over
// them, the two rows of check boxes, the score panels with names and counts,
// the picture mode effects (night, turned, grey) and the banner that slides in
// while the opponent leads. The same component runs the simulated opponent's
// clock; its members sit in the marked block below and are defined in
// AiModeManager_opponent.cpp. The board is defined in AiModeManager_board.cpp.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/play/LevelRecords.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {
class Text;
class Image;
class RawImage;
class ScrollRect;
class Material;
}  // namespace engine

class GamePlayManager;
class VFX_FreezeTimer;
class Brisolde;

// The differences board's scene slots of one picture set.
struct AiContnt {
    engine::Handle<engine::GameObject> HintParent1;   // hint marker layer over the upper picture
    engine::Handle<engine::GameObject> HintParent2;   // ... over the lower picture
    engine::Handle<engine::GameObject> HiddeParent1;  // hit-area layer of the upper picture
    engine::Handle<engine::GameObject> HiddeParent2;  // ... of the lower picture
    engine::Handle<engine::GameObject> MainObje1;     // the picture frames that slide
    engine::Handle<engine::GameObject> MainObje2;
    engine::Handle<engine::RawImage> Image1;          // picture surfaces
    engine::Handle<engine::RawImage> Image2;
    engine::Handle<engine::GameObject> Content1;      // zoomable contents; the zoom view sits two levels up
    engine::Handle<engine::GameObject> Content2;
};

// The hidden-object board's scene slots of one picture set (one picture).
struct HiddenContnt {
    engine::Handle<engine::GameObject> HintParent1;
    engine::Handle<engine::GameObject> HiddeParent1;
    engine::Handle<engine::GameObject> MainObje1;
    engine::Handle<engine::RawImage> Image1;
    engine::Handle<engine::GameObject> Content1;
};

// One panel's name slots; only the two names are written by code.
struct AiComponentData {
    engine::Handle<engine::Image> PlayerImg;
    engine::Handle<engine::Text> PlayerName;
    engine::Handle<engine::Image> ClientImg;
    engine::Handle<engine::Text> ClientName;
};

class AiModeManager : public engine::Behaviour {
public:
    // The first one stays.
    static AiModeManager* Instance;

    AiModeManager();
    ~AiModeManager() override;

    // ---- the board (scene values unless said otherwise) ----
    std::vector<engine::Handle<engine::GameObject>> ModePAnel;  // 0 differences board, 1 hidden-object board
    std::vector<AiContnt> Ai;                                   // differences slots, one per picture set
    std::vector<HiddenContnt> Hidden;                           // hidden-object slots, one per picture set
    engine::Handle<engine::ScrollRect> scroll;                  // the hidden-object find list
    engine::Handle<engine::Text> InfoLvlNumb;
    engine::Handle<engine::Text> FindByYou;                     // the player's count on the board
    engine::Handle<engine::Text> CheckWithText;
    engine::Handle<engine::Text> opponentNameText;
    std::vector<::AiComponentData> AiComponentData;             // 0 start, 1 win, 2 loss, 3 confirm, 4 board
    bool isConsicutiveWin = false;
    engine::Handle<engine::Text> FindByOther;                   // the opponent's count on the board
    engine::Handle<engine::Text> F_FindByOther;
    engine::Handle<engine::Text> F_FindByYou;
    engine::Handle<engine::Text> W_FindByOther;
    engine::Handle<engine::Text> W_FindByYou;
    engine::Handle<engine::GameObject> AIAhedAnimation;
    engine::Handle<engine::GameObject> AIAhedText;              // banner: (0, 684) shown, (0, 1467) away
    engine::Handle<engine::GameObject> jumpHintObj;
    engine::Handle<engine::GameObject> jumpTimerObj;
    std::shared_ptr<engine::Material> matTimer10;
    std::shared_ptr<engine::Material> matTimer20;
    std::shared_ptr<engine::Material> matTimer30;
    engine::Handle<VFX_FreezeTimer> freeTimer;
    engine::Handle<engine::GameObject> freezeTimerForAi;
    engine::Handle<engine::GameObject> yourMainObject;
    engine::Handle<engine::GameObject> opponentMainObject;
    engine::Handle<engine::GameObject> yourMainAnimObj;
    engine::Handle<engine::GameObject> opponentMainAnimObj;
    engine::Handle<engine::GameObject> crownObjForYour;
    engine::Handle<engine::GameObject> crownObjForOpponent;
    engine::Vector3 yourStartingPos;                            // recorded when created
    engine::Vector3 opponetStartingPos;
    std::vector<engine::Color> ColorListOfWinObj;               // 1 the player's panel, 0 the opponent's
    std::vector<engine::Color> colorListOfFillObj;              // 0 the player's boxes, 1 the opponent's
    bool isCheckBoxAllReadyCreated = false;
    bool isAiWithHidden = false;
    std::vector<int> aiFindObjectList1;                         // opponent boxes not found yet, set 0
    std::vector<int> aiFindObjectList2;                         // ... set 1
    std::shared_ptr<engine::Material> grayMat;
    bool IsFirstImgFound = false;
    std::vector<engine::Handle<engine::GameObject>> NightModeObject;  // entry k upper of set k, k + 2 lower
    std::vector<engine::Handle<engine::GameObject>> VfxModeObject;
    std::vector<engine::Handle<engine::GameObject>> FlipModeObject;
    std::vector<engine::Handle<engine::GameObject>> GrayModeObject;
    std::vector<engine::Handle<engine::GameObject>> NightModeObjectH;  // hidden-object board, entry k set k
    std::vector<engine::Handle<engine::GameObject>> VfxModeObjectH;
    std::vector<engine::Handle<engine::GameObject>> FlipModeObjectH;
    std::vector<engine::Handle<engine::GameObject>> GrayModeObjectH;
    engine::Handle<engine::GameObject> pauseBtn;
    int imgNum = 0;                                             // the picture set on the board
    int FindByAi = 0;                                           // the opponent's count over the level
    float width = 0;
    float height = 0;
    int calculatedtime = 0;
    engine::Handle<engine::Text> difficultyText;
    engine::Handle<engine::Text> probabilityText;
    std::vector<std::string> difficultyList;
    std::vector<std::string> probabilityList;
    engine::Handle<GamePlayManager> myGamePlay;
    engine::Handle<engine::Text> aiSpeedTimeText;
    engine::Handle<engine::Image> yourProfileImg;
    engine::Handle<engine::Image> opponentProfileImg;
    bool isYourProfileImageScaleChange = false;
    bool isOpponentProfileImageScaleChange = false;
    int difficultyId = 0;

    // ---- the opponent's clock (defined in AiModeManager_opponent.cpp) ----
    int AiSpeedTotalTime = 0;
    std::vector<NoOfImage> noOfImageAiTimeList;
    int variantIntoRnd = 0;
    int noOfFindObject = 0;                  // items of the level over all its sets (summed by the board)
    float checkBoxRowWidth = 0;              // the widest a set's row of check boxes may be (0: no bound)
    float timeToFindAi = 0;
    int differenceFindCount = 0;
    engine::RoutineHandle delayPanelHide;
    bool isUseTimerBoosterFreezAi = false;
    int timeToAfterUnFreezAi = 0;

    // Steps 1 to 7 of setting up the clock; run by the board build of a level's first set.
    void SetUpAiClock();
    void AiControllerManage();
    void CancleInvokAi();
    void StartDelayPanelHideCorutine();
    engine::Routine DelayPanelHide();
    void CalculateTimeBetweenAiFindDifference();
    void TimerBoosterToFreezAi(int timeToFreez);
    void FinishTimerBoosterToFreezAi();
    engine::Routine WinByAi();
    void AiFindDifference(int index);

    // The opponent has found its last item this round: the round is over for
    // the player at that moment, so a later tap cannot turn the loss into a
    // win. Cleared when a level's clock is set up.
    bool isAiWinGame = false;
    // The repeating one-second counter's name.
    static constexpr const char* kAiCounter = "CalculateTimeBetweenAiFindDifference";
    // Seconds of the win-streak freeze for a streak (0: none).
    static int StreakFreezeSeconds(int streak);
    // The items of set 0 and set 1 and the number of sets of the level being played.
    int AiFirstCount() const;
    int AiSecondCount() const;
    int AiSetCount() const;
    // Steps 6 and 7 of a find: tick box `box`, count it, and go on or win.
    void AiFindStep(int box);

    // Calls into components of other subsystems that PlayHooks does not carry;
    // their installers set them and an empty one is skipped.
    struct OpponentNeighbours {
        std::function<void(int)> SoundManageAi;          // SoundManager.SoundManageAi(FindByAi)
        std::function<void()> PlayTimerFreezeClip;       // SoundManager.SoundManage(timerFreezeClip)
        std::function<void()> StopMusic;                 // bGAndModeBgSoundAS.Stop()
        std::function<void()> PlayTimeUpJingle;          // BGSoundManage(TimeUp, bGAndModeBgSoundAS)
        std::function<void(int)> StartFreezeCountdown;   // freeTimer.effectDuration := s; TimerActive()
        // jumpTimerObj is shown with matTimer10/20/30; its effect flies to the
        // opponent's panel and then starts the countdown for the streak's seconds.
        std::function<void(int)> ShowStreakFreezeJump;
        std::function<bool()> IsDailyTaskAvailable;      // DailyChallengeMechanicManager.isDailyTaskAvailable
        std::function<std::string()> DailyTaskId;        // ... dailyTaskId
        std::function<void()> IncrementTempFirstTimeWin; // ... TempFirstTimeWin += 1
    } opponentNeighbours;
    // ---- end of the opponent's clock ----

    // ---- board operations ----
    void LoadDataOnGamePlay();
    void GenerateLevelFirstTime(int currentLvl);
    void AiMainImg();
    void resetPos();
    void SetModeVfx();
    void ResetModeVFX(int index);
    engine::Routine StartAutoScroll();
    void AiSoreCheck();
    void SetDataOfCheckMark0();
    void ResetDataCheckMark0();
    void SetDataOfCheckmark();
    void ResetDataInvoke();

    engine::Routine NightModeUp(int index, bool IsOpen, float time);
    engine::Routine NightModeDown(int index, bool IsOpen, float time);
    engine::Routine FlipUiUP();
    engine::Routine FlipUiDown();
    engine::Routine SetGrayUp();
    engine::Routine SetGrayDown();

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
