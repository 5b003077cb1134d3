#pragma once
// The onboarding tutorial: the stored record of which steps were done, and the
// pointers and panels that walk a new player through the first level and
// introduce the star box, the chests and the timer and dart boosters.
//
// The record lives in `_boardingData` and is written after every change with
// EncodeData(), which reads it straight back: callers never keep the record,
// they always go through Instance.
#include <functional>
#include <string>

#include "game/common/BoardingData.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class BoardingSystem : public engine::Behaviour {
public:
    // The first instance stays.
    static BoardingSystem* Instance;

    BoardingData _boardingData;

    // Pointer groups over the first and the second picture: child 1 is the tap
    // finger, child 2 the pinch hand. A shown pointer stays on its item as the
    // picture zooms, and is seen only while its item is: on the screen and
    // inside the picture's clipping view (it is faded out, not hidden, so it
    // shows again when the item comes back into view).
    engine::Handle<engine::GameObject> Parent1;
    engine::Handle<engine::GameObject> Parent2;

    // Panels.
    engine::Handle<engine::GameObject> FindOwnWay;      // find-on-your-own
    engine::Handle<engine::GameObject> Satrbox;         // star-box introduction
    engine::Handle<engine::GameObject> InfoHint;        // booster introductions
    engine::Handle<engine::GameObject> InfoTimert;
    engine::Handle<engine::GameObject> InfoDirt;
    engine::Handle<engine::GameObject> InfoLevelChest;  // chest introductions
    engine::Handle<engine::GameObject> InfoStarChest;
    engine::Handle<engine::GameObject> Istap;           // the tap hint on the home screen

    // The stored text under "boardingDataString123" (empty when absent).
    static std::string boardingDataString();
    static void boardingDataString(const std::string& value);
    static constexpr const char* kKey = "boardingDataString123";

    // The record as JSON under "boardingDataString123".
    void EncodeData();
    void DecodeData();

    // Show or hide the tap finger / the pinch hand (next frame).
    void FingerShow(bool show);
    void zoominoutfingerAnim(bool show);
    // After `seconds`, shows or hides `panel` and sets GameManager.IsPanelShow alike.
    void InfoPanel(engine::GameObject* panel, bool show, float seconds);
    // The panel of a name ("FindOwnWay", "Satrbox", "InfoHint", "InfoTimert",
    // "InfoDirt", "InfoLevelChest", "InfoStarChest"), or null.
    engine::GameObject* PanelByName(const std::string& name) const;

    // The seven first-level flags := value, then saved.
    void ResetClassData(bool value);
    void OnFindByOwnClick();
    void OnCloseStarINfoClick();

    // ---- introductions the home screen and the level end run ----
    // While the star box was never introduced, shows it after 0.5 s.
    void StarBoxIntro();
    // The first time `totalStars` reaches 20: the star-chest introduction.
    void StarChestIntro(int totalStars);
    // A level chest is offered at `levelIndex`: remembered in levelStars and
    // stored. False when it was offered there before.
    bool LevelChestOffered(int levelIndex);
    // A level chest waits at `levelIndex`: at 11, 41 and 61 the level-chest
    // introduction shows (true) and is remembered.
    bool LevelChestIntro(int levelIndex);
    // The one-time unlock grants (flags only; the caller adds the stock).
    void GrantTimerUnlock();
    void GrantDartUnlock();

    static constexpr int kStarChestStars = 20;
    static constexpr int kTimerUnlockLevel = 41;
    static constexpr int kDartUnlockLevel = 61;

    // Calls into components of other subsystems that this folder does not hold.
    struct Neighbours {
        std::function<void()> OpenSurpriseGiftPopup;  // UiManager.OpenSurpriseGiftPopup
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    engine::Routine FingerShowDelay(bool show);
    engine::Routine PinchZoominout(bool show);
    engine::Routine DelatInfoPanel(engine::Handle<engine::GameObject> panel, bool show, float seconds);
    // Child `index` of both pointer groups placed over item HintIndex (or hidden).
    void pointAt(int childIndex, bool show);
    // The item each pointer stands on: [group][child index - 1].
    engine::Handle<engine::GameObject> pointed_[2][2];
};
