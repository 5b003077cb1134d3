#pragma once
// The pause screen of a running round: the pause menu (resume, leave), the
// question whether to leave, and the life-lost screen after leaving (home,
// close, play again). Pausing holds the play clocks through IsPanelShow and
// halts the opponent's clock; the engine's time scale is left alone. Also the
// shared reset of the round for a new attempt (RetryGame). The first instance
// stays.
#include <functional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {
class Text;
}

class PausScreenManager : public engine::Behaviour {
public:
    static PausScreenManager* Instace;

    ~PausScreenManager() override;

    engine::Handle<engine::GameObject> PauseScreenPanel;    // the backdrop of the three screens
    engine::Handle<engine::GameObject> PauseScreen;         // resume, leave
    engine::Handle<engine::GameObject> PauseConfirmScreen;  // leave the level?
    engine::Handle<engine::GameObject> PauseLifeScreen;     // home, close, play again
    engine::Handle<engine::Text> PlayOnAmount;
    engine::Handle<engine::Text> CurrentLvl;

    // Buttons.
    void pause();
    void Continue();
    void ExitGame();
    void ConfirmScreenClose();
    void ConfirmScreenContinue();
    void PauseLifeScreenHome();
    void PauseLifeScreenClose();
    void OnLifePurches();

    void RetryGame();
    void ResetPanel();
    engine::Routine DelayPanelHide(float waittime, engine::Handle<engine::GameObject> Panel, bool IsTrue);

    // "Level " + the one-based level number with at least two digits.
    static std::string LevelCaption(int levelIndex);
    // The daily challenge's retry count ("NoOfFirstTimeWin" today: TempFirstTimeWin += 1).
    void CountFirstTimeWinRetry();

    // Calls into components of other subsystems that this folder does not hold.
    struct Neighbours {
        std::function<void(bool)> CrownUpdate;            // UiManager.CrownUpdate(withSound)
        std::function<void()> GoHomeEvent;                // UiManager.GoHomeEvent (else GameManager's)
        std::function<bool()> IsDailyTaskAvailable;       // DailyChallengeMechanicManager.isDailyTaskAvailable
        std::function<std::string()> DailyTaskId;        // ... dailyTaskId
        std::function<void()> IncrementTempFirstTimeWin;  // ... TempFirstTimeWin += 1
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void click();
    void goHome();
};
