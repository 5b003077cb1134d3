// A chest's opening on its prize panel: the reward slots, the one opening
// per arming, the reveal's timing, and the chest button's idle look.
#include <gtest/gtest.h>

#include <string>

#include "game/shell/effects/VFX_ChestOpeningEvent.h"
#include "game/shell/effects/VFX_CollectionFound.h"
#include "game/shell/effects/VFX_OpenRewardButton.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace {

// Plays a chest's opening on a small panel built by hand and checks slot positions, animator flags
// and the timing of the reveals. SetUp nests the chest in a panel, gives it two reward slots with
// a picture and a caption each, and leaves the panel inactive. A test arms the chest with the
// number of rewards, then shows the panel, then advances time; the opening follows half a second
// after the panel appears. The order matters, because showing a chest that has not been armed
// again opens nothing. The chest button's test builds its own engine.
class ChestOpening : public ::testing::Test {
protected:
    void SetUp() override {
        e.build([&](engine::Scene& s) {
            panel = s.CreateObject("panel");
            engine::GameObject* chest = s.CreateObject("chest", panel);
            animator = chest->AddComponent<engine::Animator>();
            opening = chest->AddComponent<VFX_ChestOpeningEvent>();
            engine::GameObject* holder = s.CreateObject("rewards", chest);
            for (int i = 0; i < 2; ++i) {
                engine::GameObject* slot = s.CreateObject("reward" + std::to_string(i), holder);
                auto* r = slot->AddComponent<VFX_CollectionFound>();
                r->CollectibleImage = s.CreateObject("picture", slot);
                r->CollectibleName = s.CreateObject("caption", slot);
                r->CollectibleName->SetActive(false);
                // The position in this list is the reveal's index, and the fixture keeps the same
                // order in its own array.
                opening->chestRewards.push_back(r);
                rewards[i] = r;
            }
            // Stays hidden until a test has armed the chest, so the first showing is the one that
            // opens it.
            panel->SetActive(false);
        });
    }
    engine::GameObject* picture(int i) const { return rewards[i]->CollectibleImage.get(); }

    engine::Engine e;
    engine::GameObject* panel = nullptr;
    engine::Animator* animator = nullptr;
    VFX_ChestOpeningEvent* opening = nullptr;
    VFX_CollectionFound* rewards[2] = {};
};

// One row per reward count: the x position expected for each slot, the animator flag that opens
// the chest, and whether the second slot is visible.
struct OpenCase {
    int rewards;
    float slot0, slot1;
    const char* state;
    bool secondShown;
};

class ChestOpens : public ChestOpening, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(ChestOpens, HalfASecondLaterTheSlotsArePlacedAndTheChestOpensOnce) {
    const OpenCase c = GetParam();
    opening->NeedToShowInt(c.rewards);
    panel->SetActive(true);
    // The checks at 0.45 s and 0.55 s stand on either side of the half-second delay.
    e.advance(0.45);
    EXPECT_FALSE(animator->GetBool(c.state));
    e.advance(0.1);
    EXPECT_TRUE(animator->GetBool(c.state));
    // One reward uses "OpenSingle" and two use "Open"; the flag of the other opening must stay
    // off.
    EXPECT_FALSE(animator->GetBool(c.rewards == 1 ? "Open" : "OpenSingle"));
    EXPECT_FLOAT_EQ(rewards[0]->FinalPosition.x, c.slot0);
    EXPECT_FLOAT_EQ(rewards[1]->FinalPosition.x, c.slot1);
    EXPECT_FLOAT_EQ(rewards[0]->FinalPosition.y, 0);
    EXPECT_TRUE(rewards[0]->gameObject()->activeSelf());
    EXPECT_EQ(rewards[1]->gameObject()->activeSelf(), c.secondShown);

    // Showing the chest again without a new arming opens nothing.
    panel->SetActive(false);
    // Turned off by hand, so that a second opening would be seen as the flag coming back on.
    animator->SetBool(c.state, false);
    panel->SetActive(true);
    e.advance(1);
    EXPECT_FALSE(animator->GetBool(c.state));
    EXPECT_EQ(opening->count, 1);
}

// A single reward sits in the middle at 0, while two stand at -200 and 200. With one reward the
// second slot still gets its position of 200 but stays hidden.
INSTANTIATE_TEST_SUITE_P(Rewards, ChestOpens,
                         ::testing::Values(OpenCase{1, 0, 200, "OpenSingle", false}, OpenCase{2, -200, 200, "Open", true}));

TEST_F(ChestOpening, TheRevealGrowsJumpsToItsSlotAndThenShowsItsCaption) {
    opening->NeedToShowInt(2);
    panel->SetActive(true);
    e.advance(0.55);  // opened: the reveals start now
    engine::GameObject* pic = picture(1);
    EXPECT_TRUE(pic->activeSelf());
    // About 1.95 s after the opening, just before the picture starts to grow.
    e.advance(1.9);
    EXPECT_NEAR(pic->transform.localScale.x, 0, 1e-4) << "waits its intro";
    // About 2.4 s after the opening, while the picture is held large and its caption is still
    // hidden.
    e.advance(0.45);
    EXPECT_NEAR(pic->transform.localScale.x, 4, 0.01) << "presented at four times";
    EXPECT_FALSE(rewards[1]->CollectibleName->activeSelf());
    // Ends about 4.9 s after the opening, past the 4.6 s that the whole reveal takes.
    e.advance(2.5);  // landed (4.3 s) and settled (4.6 s) after the opening
    EXPECT_FLOAT_EQ(pic->transform.localScale.x, 1);
    EXPECT_FLOAT_EQ(pic->transform.localPosition.x, 200);
    EXPECT_FLOAT_EQ(pic->transform.localPosition.y, 0);
    EXPECT_TRUE(rewards[1]->CollectibleName->activeSelf());
    EXPECT_FLOAT_EQ(rewards[1]->TweenLifetime(), 4.6f);

    // Closing the panel hides the reveals; clearing them shrinks the pictures.
    panel->SetActive(false);
    // This reads the picture's own flag, so being under a hidden panel is not enough; the reveal
    // has to switch its picture off itself.
    EXPECT_FALSE(pic->activeSelf());
    EXPECT_FALSE(rewards[1]->CollectibleName->activeSelf());
    opening->HideRewards();
    // The first slot is checked here, as the steps above followed only the second.
    EXPECT_FLOAT_EQ(picture(0)->transform.localScale.x, 0);
    EXPECT_FALSE(rewards[0]->gameObject()->activeSelf());
}

TEST_F(ChestOpening, AMissingRevealOrPictureIsLoggedAndSkipped) {
    engine::LogCapture log;
    // Only the second slot loses its picture, so the first one shows whether the rest of the
    // opening carries on.
    rewards[1]->CollectibleImage = nullptr;
    opening->NeedToShowInt(2);
    panel->SetActive(true);
    e.advance(1);
    EXPECT_TRUE(log.contains("nothing shows"));
    // With two slots the valid indexes are 0 and 1; any other is logged and must not be looked up.
    opening->ShowReward(5);
    EXPECT_TRUE(log.contains("no reward reveal 5"));
    // Brings the total to 6 s, past the 0.5 s delay and the 4.6 s reveal, so the intact slot must
    // show its caption by now.
    e.advance(5);
    EXPECT_TRUE(rewards[0]->CollectibleName->activeSelf());
}

TEST(ChestButton, IdlesWhileTheChestIsReadyUntilOpened) {
    // A new engine for each value, so the idle flag of the ready chest cannot carry over to the
    // other.
    for (bool ready : {true, false}) {
        engine::Engine e;
        engine::Animator* animator = nullptr;
        VFX_OpenRewardButton* fx = nullptr;
        e.build([&](engine::Scene& s) {
            engine::GameObject* b = s.CreateObject("chestButton");
            animator = b->AddComponent<engine::Animator>();
            engine::GameObject* details = s.CreateObject("ready", b);
            // Set before the first frame, since the button takes its idle look from whether this
            // object is active.
            details->SetActive(ready);
            fx = b->AddComponent<VFX_OpenRewardButton>();
            fx->_openPackDetails = details;
        });
        e.step(1.0f / 60);
        EXPECT_EQ(animator->GetBool("Idle"), ready);
        fx->SetToDefault();
        EXPECT_FALSE(animator->GetBool("Idle"));
    }
}

}  // namespace
