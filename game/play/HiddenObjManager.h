#pragma once
// The older builder of hidden-object levels: it reads a level's ModeHidden
// entries and, per picture, copies the entry's prepared object (`Prefeb`),
// whose second child holds the hit areas as children, into the zoomable
// content. It fills the same play-manager lists as the duel board, so the tap
// tests work on its levels unchanged. Sits on the object of a GamePlayManager;
// the first instance stays.
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

class HiddenObjManager : public engine::Behaviour {
public:
    static HiddenObjManager* Instance;

    int imgNum = 0;                                             // the picture being built
    std::vector<engine::Handle<engine::GameObject>> parent;     // the sliding frames
    std::vector<engine::Handle<engine::GameObject>> Content;    // the zoomable contents
    std::vector<engine::Handle<engine::GameObject>> MainImg;    // the copies, filled by the build
    engine::Handle<engine::ScrollRect> scroll;                  // the find list
    bool IsFirstImgFound = false;

    static constexpr float kSixNameSpacing = 65;
    static constexpr float kListSpacing = 100;

    void LoadDataOnGamePlay();
    engine::Routine GenerateLevelFirstTime(int currentLvl, float waittime);
    void HiddenMainImg();
    void resetPos();
    engine::Routine StartAutoScroll();

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
