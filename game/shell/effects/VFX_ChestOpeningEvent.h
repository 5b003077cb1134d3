#pragma once
// A chest's opening on its prize panel. NeedToShowInt arms it with one or
// two rewards; the next time the chest shows it places the reward slots
// after half a second, opens once ("OpenSingle" for one reward, "Open" for
// two) and reveals the rewards. Later showings only place the slots again.
#include <vector>

#include "game/shell/effects/VFX_CollectionFound.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

class VFX_ChestOpeningEvent : public engine::Behaviour {
public:
    std::vector<engine::Handle<VFX_CollectionFound>> chestRewards;  // 0 and 1
    engine::Handle<engine::Animator> chestanimator;
    int myRewardInt = 1;  // 1: one reward, otherwise two
    int count = 0;        // openings since the last NeedToShowInt

    void NeedToShowInt(int myInt);
    void ShowReward(int rewardCount);
    // The rewards leave the panel: their pictures shrink to nothing.
    void HideRewards();

protected:
    void OnEnable() override;
    bool wantsUpdate() const override { return false; }

private:
    engine::Routine Opening();
    VFX_CollectionFound* reward(int i) const;
};
