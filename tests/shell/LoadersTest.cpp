// The loaders beside the start-up path: the build order and the load over
// frames, the testing button's scene load, the alternative splash and the
// prototype challenge that only a test scene reaches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/SceneKit.h"
#include "game/economy/SpinManagerU.h"
#include "game/play/GameManager.h"
#include "game/rankings/FakePlayerHandler.h"
#include "game/shell/Install_loaders.h"
#include "game/shell/PrototypeChallenge.h"
#include "game/shell/SceneLoaders.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace {

// One frame at 60 a second, the smallest step these tests take.
constexpr float kFrame = 1.0f / 60;

// Registers two scenes but loads neither, so the scene name stays empty until a test loads one.
// The Game scene holds a single object, GameRoot, and finding it is the proof that a load has
// finished.
class Loaders : public ::testing::Test {
protected:
    engine::Engine e;
    void SetUp() override {
        e.registerScene("Loader", InstallLoaderScene);
        e.registerScene("Game", [](engine::Scene& s) { s.CreateObject("GameRoot"); });
        // The order gives the indexes: Loader is 0 and Game is 1, the one the loader scene goes on
        // to. An index past the end has an empty name.
        e.setBuildOrder({"Loader", "Game"});
    }
};

TEST_F(Loaders, TheLoaderBarFollowsTheLoadOfBuildIndexOneUntilTheSceneSwitches) {
    EXPECT_EQ(e.sceneNameAt(1), "Game");
    EXPECT_EQ(e.sceneNameAt(2), "");
    e.loadScene("Loader");
    auto* bar = e.scene().Find("LoaderCanvas")->Find("LoadingSlider")->GetComponent<engine::Image>();
    std::vector<float> fills;
    // The limit of 20 frames ends the loop even if the switch never comes. The bar belongs to the
    // Loader scene, so it is read only while that scene is still current.
    for (int i = 0; i < 20 && e.sceneName() == "Loader"; ++i) {
        e.step(kFrame);
        if (e.sceneName() == "Loader") fills.push_back(bar->fillAmount());
    }
    EXPECT_EQ(e.sceneName(), "Game");
    EXPECT_TRUE(e.scene().Find("GameRoot"));
    // Three samples are the least asked for to call it a rise. The last one stays below 1 because
    // the scene switches before a full bar is ever seen.
    ASSERT_GE(fills.size(), 3u);
    for (std::size_t i = 1; i < fills.size(); ++i) EXPECT_GT(fills[i], fills[i - 1]) << i;
    EXPECT_LT(fills.back(), 1.0f);
    EXPECT_EQ(e.loadSceneAsync("Nowhere"), nullptr);
}

TEST_F(Loaders, TheTestingButtonLoadsOnlyWithTestPlayerDataAndTakesOnlyItsOwnListener) {
    engine::Button* button = nullptr;
    ButtonSceneLoader* loader = nullptr;
    FakePlayerHandler* fake = nullptr;
    int others = 0;
    e.build([&](engine::Scene& s) {
        fake = s.CreateObject("FakePlayerHandler")->AddComponent<FakePlayerHandler>();
        // This listener stands for any other user of the button: it must be called on both clicks,
        // whatever the loader does.
        button = scenekit::button(s, nullptr, "TestSceneBtn", {540, 960}, [&] { ++others; });
        loader = button->gameObject()->AddComponent<ButtonSceneLoader>();
        loader->sceneName = "Game";
    });
    // After one frame the button has two listeners, the counter above and the one the loader added
    // for itself.
    e.step(kFrame);
    EXPECT_EQ(button->onClick.listenerCount(), 2u);

    button->click();  // no test player data: a warning, no load
    e.advance(0.5);
    EXPECT_EQ(e.sceneName(), "");
    EXPECT_EQ(others, 1);

    // Default data is enough, as the loader asks only whether there is any. With it set, the
    // second click would load the scene if the loader's listener were still there.
    fake->PlayerData = PlayerMatchmakerData{};
    e.scene().Destroy(loader);
    e.step(kFrame);
    EXPECT_EQ(button->onClick.listenerCount(), 1u);  // the other listener stays
    button->click();
    EXPECT_EQ(others, 2);
}

TEST_F(Loaders, ButtonLoadsTheNamedSceneOverFrames) {
    FakePlayerHandler* fake = nullptr;
    ButtonSceneLoader* loader = nullptr;
    e.build([&](engine::Scene& s) {
        fake = s.CreateObject("FakePlayerHandler")->AddComponent<FakePlayerHandler>();
        loader = s.CreateObject("Loader")->AddComponent<ButtonSceneLoader>();
        loader->sceneName = "Game";
    });
    fake->PlayerData = PlayerMatchmakerData{};
    // Called directly, without a button. The load is spread over frames: GameRoot is not there
    // after the first and is found 0.2 seconds later.
    loader->LoadScene();
    e.step(kFrame);
    EXPECT_EQ(e.scene().Find("GameRoot"), nullptr);
    e.advance(0.2);
    EXPECT_TRUE(e.scene().Find("GameRoot"));
}

TEST_F(Loaders, TheAlternativeSplashRevealsItsLogoThenFadesTheStatusIn) {
    SplashScreenController* splash = nullptr;
    e.build([&](engine::Scene& s) {
        engine::GameObject* g = scenekit::node(s, nullptr, "AltSplash", false);
        splash = g->AddComponent<SplashScreenController>();
        splash->splashScreenPanel = g->AddComponent<engine::CanvasGroup>();
        splash->logoImage = scenekit::node(s, g, "Logo")->AddComponent<engine::Image>();
        splash->statusText = scenekit::label(s, g, "Status", {540, 300});
    });
    e.build([&](engine::Scene& s) {
        // The coroutine runs on an object apart from the splash, and the splash must be active as
        // soon as it has started.
        auto* host = s.CreateObject("Host")->AddComponent<SplashAnimationMAnager>();
        host->StartCoroutine(splash->IESplashAnimationEnter());
    });
    EXPECT_TRUE(splash->gameObject()->activeSelf());
    EXPECT_EQ(splash->logoImage->fillAmount(), 0.0f);
    // The checks fall at 0.5, 1.1, 3.9 and 4.4 seconds: the logo is partly filled, then full, the
    // status is still transparent, then opaque. The splash counts as complete when the logo is
    // full, before the status appears.
    e.advance(0.5);
    EXPECT_GT(splash->logoImage->fillAmount(), 0.1f);
    EXPECT_FALSE(splash->isSplashComplete);
    e.advance(0.6);
    EXPECT_EQ(splash->logoImage->fillAmount(), 1.0f);
    EXPECT_TRUE(splash->isSplashComplete);
    e.advance(2.8);
    EXPECT_EQ(splash->statusText->color.a, 0.0f);  // the fade starts 3 s after the logo is full
    e.advance(0.5);
    EXPECT_EQ(splash->statusText->color.a, 1.0f);
}

TEST(AlternativeSplash, TheExitOpensTheSpinOnlyWhenAllThreeConditionsHold) {
    // Each row that must not open the wheel breaks exactly one condition. Level 25 fails where 26
    // passes, so the level has to be above 25; the other two use 30 and fail on the free spin or
    // the welcome value alone.
    struct Case {
        bool freeSpin;
        int welcome;
        int level;
        bool opens;
    } cases[] = {{true, 1, 26, true}, {true, 1, 25, false}, {false, 1, 30, false}, {true, 0, 30, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level));
        // Every row gets a new engine and scene, so a wheel opened in one row cannot be mistaken
        // for the next one's.
        engine::Engine local;
        SplashScreenController* splash = nullptr;
        SpinManagerU* spin = nullptr;
        local.build([&](engine::Scene& s) {
            s.CreateObject("GameManager")->AddComponent<GameManager>();
            spin = s.CreateObject("SpinManagerU")->AddComponent<SpinManagerU>();
            spin->spinWheelPopup = s.CreateObject("spinPopup");
            spin->spinWheelPopup->SetActive(false);
            engine::GameObject* g = scenekit::node(s, nullptr, "AltSplash");
            splash = g->AddComponent<SplashScreenController>();
            splash->splashScreenPanel = g->AddComponent<engine::CanvasGroup>();
            splash->statusText = scenekit::label(s, g, "Status", {540, 300});
        });
        spin->isFreeSpinAvailable = c.freeSpin;
        UiManager::IsWelcomeScreen(c.welcome);
        engine::PlayerPrefs::SetInt("LEVELREACHED", c.level);
        splash->StartCoroutine(splash->IESplashAnimationExit());
        // The wheel is still closed at 5.9 seconds and open at 6.1, while the splash is still up.
        // By 6.7 the splash is gone, in the rows without a wheel too.
        local.advance(5.9);
        EXPECT_FALSE(spin->spinWheelPopup->activeSelf());
        local.advance(0.2);
        EXPECT_EQ(spin->spinWheelPopup->activeSelf(), c.opens);
        EXPECT_TRUE(splash->gameObject()->activeSelf());
        local.advance(0.6);
        EXPECT_FALSE(splash->gameObject()->activeSelf());
    }
}

TEST_F(Loaders, ThePrototypeCountsCollectedSquaresAndTruncatesItsClock) {
    UIManager* proto = nullptr;
    ParticleManager* ps = nullptr;
    e.build([&](engine::Scene& s) {
        engine::GameObject* g = s.CreateObject("Prototype");
        proto = g->AddComponent<UIManager>();
        ps = g->AddComponent<ParticleManager>();
        proto->psManager = ps;
        proto->tmp_collectText = scenekit::label(s, nullptr, "Collected", {540, 1800});
        proto->tmp_time = scenekit::label(s, nullptr, "Time", {540, 1700});
        proto->moveScreen = s.CreateObject("MoveScreen");
        engine::GameObject* square = s.CreateObject("Square");
        // The square is found by this tag and by its collider, a box of 50 centred on the point
        // pressed below.
        square->tag = "Collect";
        square->setPosition({100, 100, 0});
        square->AddComponent<engine::BoxCollider2D>()->size = {50, 50};
        ps->allPs = {s.CreateObject("P0"), s.CreateObject("P1")};
        // The bursts start inactive, so an active one shows that a collected square set it off.
        for (auto& p : ps->allPs) p->SetActive(false);
        ps->particleTarget = s.CreateObject("Target");
        ps->particleTarget->setPosition({300, 100, 0});
    });
    e.step(kFrame);
    EXPECT_EQ(proto->tmp_collectText->text, "0/12");
    EXPECT_EQ(proto->tmp_time->text, "50");
    EXPECT_EQ(UIManager::Instance, proto);

    // The press is held for one frame so that the update sees it. It counts one square, starts the
    // first burst and moves currentInt to 1, the index of the second.
    engine::Input::pointerDown({100, 100});
    e.step(kFrame);
    engine::Input::pointerUp({100, 100});
    EXPECT_EQ(proto->collectedSquareCount, 1);
    EXPECT_TRUE(ps->allPs[0]->activeSelf());
    EXPECT_EQ(ps->currentInt, 1);

    // After the 0.1 second step the clock is at about 49.85. Rounding would print 50, so only
    // cutting off the fraction gives 49.
    proto->totalSecond = 49.95f;
    proto->StartChallange();
    e.step(0.1f);
    e.step(kFrame);
    EXPECT_EQ(proto->tmp_time->text, "49");  // 49.85: whole seconds, truncated
    // The screen moves towards negative x once the challenge has started.
    EXPECT_LT(proto->moveScreen->position().x, 0);
    proto->CheckForGameComplete();
    EXPECT_FALSE(proto->isMoving);

    // The burst reaches its target at 10 units a second (200 units: 20 s) and goes.
    e.advance(19.5);
    EXPECT_TRUE(ps->allPs[0]->activeSelf());
    e.advance(1);
    EXPECT_FALSE(ps->allPs[0]->activeSelf());
}

}  // namespace
