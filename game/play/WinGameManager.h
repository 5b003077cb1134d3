#pragma once
// The end of a won level: rates the win with one to three stars by how close
// the opponent came, reports the level's figures to the analytics service,
// shows the win screen with the stars counted in one by one, keeps the level's
// best stars, hands the stars to the star tournament and advances the level.
// The first instance stays. The loss is the opponent's routine
// (AiModeManager::WinByAi).
#include <functional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

class WinGameManager : public engine::Behaviour {
public:
    static WinGameManager* Instance;

    WinGameManager() = default;
    ~WinGameManager() override;

    bool IsGameComplete = false;                     // not used
    engine::Handle<engine::GameObject> rewardWin;    // not used
    engine::Handle<engine::GameObject> rewardName;   // not used
    engine::Handle<engine::GameObject> rewardImage;  // not used
    engine::Handle<engine::GameObject> LvlObject;    // not used
    bool isAiStop = false;      // the player has found everything: the opponent's pending find is dropped
    int currentStarsNum = 0;    // the stars of the last win
    int previousLvlStar = 0;    // the level's best stars before this play (set by the start popup)
    int YouEarnCoin = 0;        // not used
    float timer = 0.5f;         // the pause between two stars
    engine::SpritePtr starNormal;
    engine::SpritePtr starFilled;

    void YouWin();
    engine::Routine DelayWin();
    engine::Routine StarDisplay();
    void ShowQuickStars();
    void ResetStars();

    // Stars of a win: in the duel by the opponent's count against the level's
    // item count; outside the duel no opponent raced this round, so its count is 0.
    int StarsForThisWin() const;
    // The preference that keeps a level's best stars.
    static std::string BestStarsKey(int levelIndex) { return "Lv" + std::to_string(levelIndex); }

    // Calls into components of other subsystems that PlayHooks does not carry;
    // their installers set them and an empty one is skipped.
    struct Neighbours {
        std::function<bool()> IsDailyTaskAvailable;                  // DailyChallengeMechanicManager
        std::function<int()> GetTempFirstTimeWin;
        std::function<void(int)> SetTempFirstTimeWin;
        std::function<int()> GetTempWithoutMiss;
        std::function<void(int)> SetTempWithoutMiss;
        std::function<void(int)> AddStarOnPersonalTournament;        // PlayPabUiController
        std::function<void()> OnNextLvlImg;                          // UiManager (advances the level)
        std::function<engine::Routine()> OnContinueAfterStarDisplay; // UiManager, run on this component
        std::function<void()> StopMusic;                             // bGAndModeBgSoundAS.Stop()
        std::function<void()> PlayWinJingle;                         // BGSoundManage(opening_debreifing, ...)
        std::function<void()> PlayEndSfx;                            // raises the pitch
        std::function<void()> PitchReset;
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void ShowStar(int entry);
};
