// The toast banner's slide-in, stay and slide-out, and the loading overlay's fades.
#include <gtest/gtest.h>

#include <cmath>

#include "game/shell/LoadingIndicator.h"
#include "game/shell/LoadingScreen.h"
#include "game/shell/NotificationHandler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ToastTest : public ::testing::Test {
protected:
    engine::Engine e;
    NotificationHandler* toast = nullptr;
    engine::GameObject* banner = nullptr;
    engine::Text* label = nullptr;

    void SetUp() override {
        e.build([&](engine::Scene& s) {
            auto* root = s.CreateObject("NotificationHandler");
            banner = s.CreateObject("Banner", root);
            banner->transform.setAnchoredPosition({0, 151});
            label = banner->AddComponent<engine::Text>();
            banner->SetActive(false);
            toast = root->AddComponent<NotificationHandler>();
            toast->notificationContainer = banner;
            toast->text = label;
            toast->timeOfNotification = 2.0f;
        });
    }
    float y() const { return banner->transform.anchoredPosition().y; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.step(kFrame);
    }
};

TEST_F(ToastTest, SlidesInStaysAndSlidesOut) {
    toast->ShowNotification("Saved!");
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(label->text, "Saved!");
    EXPECT_TRUE(toast->isShowing);

    frames(1);  // one step of the interpolation toward 0 with factor frame time x 8
    EXPECT_NEAR(y(), 151 * (1 - kFrame * 8), 1e-3);
    frames(59);
    EXPECT_LE(y(), 1.0f);
    const float rest = y();
    frames(10);
    EXPECT_EQ(y(), rest);  // within 1 of the top it no longer moves

    frames(45);  // 115 frames: still inside its 2 s
    EXPECT_TRUE(toast->isShowing);
    frames(10);  // 125 frames: the stay is over
    EXPECT_FALSE(toast->isShowing);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_GT(y(), rest);  // sliding out toward 151

    // It is put away once above 150, which the interpolation toward 151 reaches in about 36 frames.
    EXPECT_TRUE(e.advanceUntil([&] { return !banner->activeSelf(); }, 1.0));
    EXPECT_GT(y(), 150.0f);
}

TEST_F(ToastTest, ASecondMessageDuringTheStayReplacesTheFirstAndStaysItsFullTime) {
    toast->ShowNotification("first");
    frames(30);  // 0.5 s
    toast->ShowNotification("second");
    EXPECT_EQ(label->text, "second");
    EXPECT_EQ(toast->dummyTime, 0);
    frames(115);  // 1.92 s after the second message, 2.42 s after the first
    EXPECT_TRUE(toast->isShowing);
    frames(10);
    EXPECT_FALSE(toast->isShowing);
}

TEST_F(ToastTest, AMessageDuringTheSlideOutComesBackDownFromWhereItIs) {
    toast->timeOfNotification = 0.5f;
    toast->ShowNotification("first");
    frames(35);
    ASSERT_FALSE(toast->isShowing);
    frames(8);  // part way up
    const float midway = y();
    ASSERT_GT(midway, 20.0f);
    ASSERT_LT(midway, 150.0f);
    ASSERT_TRUE(banner->activeSelf());

    toast->ShowNotification("again");
    EXPECT_EQ(y(), midway);  // no jump: it moves on from where it is
    frames(1);
    EXPECT_NEAR(y(), midway * (1 - kFrame * 8), 1e-3);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(label->text, "again");
}

// Frames of an exact binary length, so the stay ends on a frame boundary:
// the frame that reaches the stay ends it, not the one after.
TEST_F(ToastTest, TheStayEndsInTheFrameThatReachesIt) {
    toast->timeOfNotification = 0.5f;
    toast->ShowNotification("exact");
    for (int i = 0; i < 3; ++i) e.step(0.125f);
    EXPECT_TRUE(toast->isShowing);  // 0.375 s
    e.step(0.125f);
    EXPECT_FALSE(toast->isShowing);  // 0.5 s
}

TEST_F(ToastTest, AZeroStayShowsForOneFrameOfMovement) {
    toast->timeOfNotification = 0;
    toast->ShowNotification("blink");
    frames(1);
    EXPECT_FALSE(toast->isShowing);
    const float afterIn = y();
    EXPECT_LT(afterIn, 151.0f);
    frames(1);
    EXPECT_GT(y(), afterIn);  // sliding out from the second frame on
}

TEST_F(ToastTest, TheFirstCopyIsKeptAndALaterOneRemovesItself) {
    NotificationHandler* second = nullptr;
    e.build([&](engine::Scene& s) { second = s.CreateObject("Copy")->AddComponent<NotificationHandler>(); });
    e.step(kFrame);
    EXPECT_EQ(NotificationHandler::Instance, toast);
    EXPECT_EQ(e.scene().Find("Copy"), nullptr);
    (void)second;

    e.registerScene("Home", [](engine::Scene&) {});
    e.loadScene("Home");
    e.step(kFrame);
    EXPECT_EQ(NotificationHandler::Instance, toast);
    EXPECT_NE(e.scene().FindIncludingInactive("Banner"), nullptr);
}

class LoadingScreenTest : public ::testing::Test {
protected:
    engine::Engine e;
    engine::GameObject* overlay = nullptr;
    engine::GameObject* icon = nullptr;
    engine::CanvasGroup* group = nullptr;
    LoadingScreen* screen = nullptr;

    void SetUp() override {
        e.build([&](engine::Scene& s) {
            overlay = s.CreateObject("LoadingScreen");
            group = overlay->AddComponent<engine::CanvasGroup>();
            icon = s.CreateObject("Icon", overlay);
            screen = overlay->AddComponent<LoadingScreen>();
            screen->loadingIcon = icon;
            overlay->SetActive(false);
        });
        e.step(kFrame);
    }
};

TEST_F(LoadingScreenTest, FadesInThenPopsTheIcon) {
    group->alpha = 0.5f;
    icon->transform.localScale = {0.7f, 0.7f, 1};
    overlay->SetActive(true);
    // Restarted from 0, the first step of frame time x 10 is taken at once.
    EXPECT_NEAR(group->alpha, kFrame * 10, 1e-5);
    EXPECT_EQ(icon->transform.localScale.x, 0);

    for (int frame = 2; frame <= 5; ++frame) {
        e.step(kFrame);
        EXPECT_NEAR(group->alpha, frame * kFrame * 10, 1e-5) << "frame " << frame;
        EXPECT_EQ(icon->transform.localScale.x, 0) << "the icon waits for the fade";
    }
    e.step(kFrame);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(icon->transform.localScale.x, 0);
    e.step(kFrame);  // the fade's loop ends on the frame after it arrived
    // The icon moves toward (1, 1, 1) by frame time x 15 per frame, along the diagonal.
    const float first = icon->transform.localScale.x;
    EXPECT_NEAR(first, kFrame * 15 / std::sqrt(3.0f), 1e-5);
    e.step(kFrame);
    EXPECT_NEAR(icon->transform.localScale.x, 2 * first, 1e-5);

    EXPECT_TRUE(e.advanceUntil([&] { return icon->transform.localScale.x == 1.0f; }, 1.0));
    EXPECT_EQ(icon->transform.localScale, (engine::Vector3{1, 1, 1}));
    EXPECT_EQ(group->alpha, 1.0f);
}

TEST_F(LoadingScreenTest, FadesOutAndDeactivates) {
    overlay->SetActive(true);
    e.advance(1.0);
    ASSERT_EQ(group->alpha, 1.0f);
    screen->DisableLoadingScreen();  // first step of frame time x 15 at once
    EXPECT_NEAR(group->alpha, 0.75f, 1e-5);
    e.step(kFrame);
    e.step(kFrame);
    EXPECT_NEAR(group->alpha, 0.25f, 1e-5);
    EXPECT_TRUE(overlay->activeSelf());
    e.step(kFrame);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_LE(group->alpha, 0.01f);
}

TEST_F(LoadingScreenTest, TheFadeOutWinsWhileStillFadingIn) {
    overlay->SetActive(true);
    e.step(kFrame);
    e.step(kFrame);
    ASSERT_LT(group->alpha, 0.99f);
    screen->DisableLoadingScreen();
    EXPECT_TRUE(e.advanceUntil([&] { return !overlay->activeSelf(); }, 2.0));
    overlay->SetActive(true);  // shown again later: a fresh fade-in
    EXPECT_LT(group->alpha, 0.2f);
    EXPECT_TRUE(e.advanceUntil([&] { return group->alpha == 1.0f; }, 2.0));
}

TEST(LoadingIndicatorTest, TurnsPerFrameWhileShown) {
    engine::Engine e;
    engine::GameObject* obj = nullptr;
    engine::GameObject* icon = nullptr;
    engine::Image* bg = nullptr;
    e.build([&](engine::Scene& s) {
        obj = s.CreateObject("Indicator");
        bg = obj->AddComponent<engine::Image>();
        icon = s.CreateObject("Icon", obj);
        auto* ind = obj->AddComponent<LoadingIndicator>();
        ind->bgImage = bg;
        ind->iconTransform = icon;
        ind->speed = 5;
    });
    EXPECT_TRUE(bg->enabled());
    for (int i = 0; i < 4; ++i) e.step(i % 2 ? kFrame : kFrame * 3);  // per frame, whatever its length
    EXPECT_FLOAT_EQ(icon->transform.localRotation, 20);
    obj->SetActive(false);
    EXPECT_FALSE(bg->enabled());
    obj->SetActive(true);
    EXPECT_TRUE(bg->enabled());
}

}  // namespace
