#pragma once
// The home screen's three level buttons (play, previous, next). Each makes
// sure the level's pictures are on the device, reports the start to the game
// analytics service and then opens the lives panel, the user-name screen or
// the level's start popup.
#include <functional>
#include <string>

#include "platform/engine/Object.h"

class LvlCreatorManager : public engine::Behaviour {
public:
    // The first instance stays.
    static LvlCreatorManager* Instance;

    int CurrentLvl = 0;  // index of the level being started

    void OnPlayLevelClick();
    void OnpevLevelClick();
    void OnNextLevelClick();

    // The home hub, the level packs and the lives panel, wired by the installer
    // (tests watch them). An empty hook is skipped; an empty folder check
    // counts the folder as present.
    struct Neighbours {
        std::function<bool(const std::string&)> CheckForFolderAvailable;  // LevelDownloadManager
        std::function<bool()> isLevelLockedAfterWinning;                  // UiManager
        std::function<void()> UserNameGetScreen;                          // UiManager
        std::function<void()> OnSHowStarScreen;                           // UiManager
        std::function<void()> UpdateLevelButtonText;                      // UiManager
        std::function<void()> ResetLevelSpendAndTime;  // UiManager: coins spent and time to clear := 0
        std::function<void()> OpenLifePanel;           // LifeManager.OpenPanel
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    // True (after the all-levels-complete toast) when the index has no level to play.
    bool PastTheLastLevel(int index) const;
    bool FolderAvailable(int index) const;
    bool Locked() const;
    void ReportStart(int index) const;
    void ButtonSound() const;
    // Steps 5 to 7 of the previous and next buttons, after the index moved.
    void StartMovedLevel();
};
