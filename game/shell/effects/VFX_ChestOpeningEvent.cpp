/*
 * Plays a chest's opening and reveals its rewards. NeedToShowInt must come before the chest is
 * enabled, because it sets the number of rewards and clears count; Opening, started by each
 * enable, reads both after its wait and raises count so that the next enable does not open again.
 */
#include "game/shell/effects/VFX_ChestOpeningEvent.h"

#include <string>

#include "platform/engine/Log.h"

using engine::Log;

VFX_CollectionFound* VFX_ChestOpeningEvent::reward(int i) const {
    // An index out of range gives null, just like an empty slot, so callers need only one test.
    return i >= 0 && i < static_cast<int>(chestRewards.size()) ? chestRewards[static_cast<std::size_t>(i)].get() : nullptr;
}

void VFX_ChestOpeningEvent::NeedToShowInt(int myInt) {
    myRewardInt = myInt;
    Log::info("LevelChest  " + std::to_string(myInt));
    // Only the first slot can be a star chest, and only when it is the single reward.
    if (auto* r = reward(0)) r->isStarChest = (myInt == 1);
    if (auto* r = reward(1)) r->isStarChest = false;
    count = 0;
}

void VFX_ChestOpeningEvent::OnEnable() { StartCoroutine(Opening()); }

engine::Routine VFX_ChestOpeningEvent::Opening() {
    co_await engine::wait_seconds(0.5);
    if (!chestanimator) chestanimator = gameObject()->GetComponent<engine::Animator>();
    for (int i = 0; i < 2; ++i)
        if (auto* r = reward(i)) r->SetMyPos();
    if (count != 0) co_return;
    const engine::GameObject* owner = gameObject();
    // Climbs at most three parents, stopping early at the root, just to name the chest in the log.
    for (int up = 0; up < 3 && owner->parent(); ++up) owner = owner->parent();
    Log::info("LevelChest  " + owner->name);
    if (auto* a = chestanimator.get()) a->SetBool(myRewardInt == 1 ? "OpenSingle" : "Open", true);
    ++count;
    // The opening brings the rewards out.
    const int shown = myRewardInt == 1 ? 1 : 2;
    for (int i = 0; i < shown; ++i) ShowReward(i);
}

void VFX_ChestOpeningEvent::ShowReward(int rewardCount) {
    auto* r = reward(rewardCount);
    if (!r) {
        Log::warning("LevelChest  no reward reveal " + std::to_string(rewardCount) + "; nothing shows");
        return;
    }
    Log::info("Now Playing " + r->gameObject()->name);
    engine::GameObject* g = r->gameObject();
    g->SetActive(true);
    if (!g->activeSelf()) g->SetActive(true);  // its first activation switched it off again
    r->OnShow();
}

void VFX_ChestOpeningEvent::HideRewards() {
    for (int i = 0; i < static_cast<int>(chestRewards.size()); ++i)
        if (auto* r = reward(i)) {
            // Scaling to zero comes on top of the deactivation, so switching the reward's object
            // on again does not by itself bring the picture back.
            if (auto* picture = r->CollectibleImage.get()) picture->transform.localScale = {0, 0, 0};
            r->gameObject()->SetActive(false);
        }
}
