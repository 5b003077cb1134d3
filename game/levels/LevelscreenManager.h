#pragma once
// The level map screen and the chapters' state: which chapters are open (from
// the level reached), the one-time announcement of a newly reached chapter
// with its popup, and the chain of follow-ups the popup's close runs. Levels
// are not started from the map; it only shows progress. The first instance wins.
#include <functional>
#include <string>

#include "game/levels/LevelDataUi.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class LevelscreenManager : public engine::Behaviour {
public:
    static LevelscreenManager* Instance;

    LevelscreenManager() = default;
    ~LevelscreenManager() override;

    engine::Handle<engine::GameObject> LevelScreen;  // the map screen, with a fading group
    engine::Handle<engine::Image> mainBg;            // its background: the highest open chapter's picture
    engine::Handle<engine::VerticalLayoutGroup> contentLayout;  // the list content's layout
    engine::Handle<engine::GameObject> episodeUnlockScreen;
    engine::Handle<engine::Text> episodeTitle;
    engine::Handle<engine::Image> episodeImage;
    int lastOpenedInt = 0;                           // index in Datas of the highest open chapter
    engine::Handle<engine::Image> imgU;              // the F3 developer key's picture
    int intU = 0;
    LevelDataUi allLevel;  // the earlier map's bundle data (DownloadAsset); the map does not read it

    // The announcement flag of a chapter: description + "PlayerPref", "close" or "open".
    static std::string AnnouncementKey(const std::string& range) { return range + "PlayerPref"; }

    void GenerateLevelUi();
    bool IsNewChapterUnlocked();
    void EnableUnlockEpisodeScreen();
    void EnableEpisode();
    void CloseUnlockAchivement();
    void OpenLevelMap();
    void CloseLevelMap();

    // The attribution event's index for a level reached: LevelReached / 10 - 1.
    static int AttributionIndex(int levelReached) { return levelReached / 10 - 1; }

    // Calls into screens of other subsystems; an unset one is skipped.
    struct Neighbours {
        std::function<void(int)> TrackSimpleEvent;             // AdjustSdkManagerScript.TrackSimpleEvent(index)
        std::function<void()> ShoWAndCheckForOtherScript;      // RatingManager: the rating prompt
        std::function<void()> ClearLevelLock;                  // UiManager.isLevelLockedAfterWinning := false
        std::function<void()> OpenSurpriseGiftPopup;           // UiManager.OpenSurpriseGiftPopup
        std::function<void()> ShowSpinAfter21Level;            // UiManager.ShowSpinAfter21Level
        std::function<void()> SpinButtonClick;                 // SpinManagerU.SpinButtonClick
        std::function<void()> ShowStarTournamentInfoPopup;     // PlayPabUiController.ShowStarTournamentInfoPopup
    } neighbours;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int levelReached() const;
};
