// The program wires the chests' effects to the home screen's chests.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "game/shell/MainScreenManager.h"
#include "game/shell/UiManager.h"
#include "game/shell/effects/VFX_ChestOpeningEvent.h"
#include "platform/engine/UI.h"
#include "tests/app/GameFixture.h"

namespace {

using ChestEffects = apptest::GameTest;

// Runs the prize panel of the star chest and then of the level chest through one cycle: reward
// slots are requested, the panel is shown, frames pass, and the chest's animator flag is read
// before the slots are hidden again. A last step checks that resetting the level chest ends its
// idling.
TEST_F(ChestEffects, ThePrizePanelsChestOpensWithItsRewardsAndTheButtonStopsIdling) {
    auto* m = MainScreenManager::Instance;
    auto* ui = UiManager::Instance;
    ASSERT_TRUE(m && ui && ui->StarChestPanel && ui->LvlChest);
    for (const bool levelChest : {false, true}) {
        engine::GameObject* panel = (levelChest ? ui->LvlChestPanel : ui->StarChestPanel).get();
        auto* opening = panel->GetComponentInChildren<VFX_ChestOpeningEvent>(true);
        ASSERT_TRUE(opening);
        // One slot must raise "OpenSingle" and two must raise "Open", so the two passes cover both
        // flags.
        const int slots = levelChest ? 2 : 1;
        m->neighbours.NeedToShowInt(levelChest, slots);
        panel->SetActive(true);
        apptest::fastFrames(*game, 1.0);
        auto* animator = opening->gameObject()->GetComponent<engine::Animator>();
        EXPECT_TRUE(animator->GetBool(slots == 1 ? "OpenSingle" : "Open")) << levelChest;
        m->neighbours.HideRewardSlots(levelChest);
        EXPECT_FALSE(opening->chestRewards[0]->gameObject()->activeSelf());
        panel->SetActive(false);
    }
    // Set by hand first, so that the false read below can only come from SetToDefault.
    ui->LvlChest->GetComponent<engine::Animator>()->SetBool("Idle", true);
    m->neighbours.SetToDefault(true);
    EXPECT_FALSE(ui->LvlChest->GetComponent<engine::Animator>()->GetBool("Idle"));
}

}  // namespace
