// The play round as the installers build it over the shipped level catalogue:
// the popups' buttons lead through the countdown into a running round, and a
// tap at a hit area's screen point reaches it through the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/levels/Install.h"
#include "game/play/AiModeManager.h"
#include "game/play/Brisolde.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/Install.h"
#include "game/play/IsHiddenObject.h"
#include "game/play/PausScreenManager.h"
#include "game/play/PlayHooks.h"
#include "game/play/SelectModeManager.h"
#include "game/play/WinGameManager.h"
#include "game/play/Wrongtouch.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UI.h"

using engine::GameObject;
using engine::Vector2;

namespace {

// The fixture installs the play scene and the level catalogue into one engine, then adds the links
// to the hub that a round needs. Tests move through it by pressing real buttons and tapping screen
// points, and advance the engine's clock by hand between steps, so countdowns and delays pass
// without waiting. The pointers filled in SetUp belong to the scene inside `e`. Several values it
// touches are static and outlive a test, which is why SetUp puts them back first.
class InstallRound : public ::testing::Test {
protected:
    void SetUp() override {
        PlayHooks::reset();
        // Statics keep their value between tests in one run; a miss counted earlier would spoil
        // the checks for exactly 0 and 1 misses.
        Wrongtouch::tapCount = 0;
        Brisolde::IsMove = false;
        // The size is fixed before the scene is built, and the expected positions below depend on
        // it: the centre is at 540, 960.
        engine::Screen::setSize(1080, 1920);
        SelectModeManager::ModeIndex = SelectModeManager::DuelModeIndex;
        const engine::Settings settings =
            engine::Settings::load(std::string(MIREVALE_SOURCE_DIR) + "/assets/settings.json");
        e.build([&](engine::Scene& s) {
            InstallPlay(s, settings);
            InstallLevels(s, settings);
            // What the app wires between the hub and the round: the countdown
            // overlay, the board build when the level is shown, the way home.
            ui = s.CreateObject("UiManager")->AddComponent<UiManager>();
            // These lookups have to include inactive objects, because a countdown overlay that is
            // switched off would otherwise not be found.
            ui->CountDownScreen = s.FindIncludingInactive("CountDownScreen");
            ui->CountDownTimerTxt = s.FindIncludingInactive("CountDownTimerTxt")->GetComponent<engine::Text>();
            s.CreateObject("PausScreenManager")->AddComponent<PausScreenManager>();
        });
        gm = GameManager::Instance;
        ai = AiModeManager::Instance;
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(ai, nullptr);
        duel = gm->activeGamePlayManager();
        ASSERT_NE(duel, nullptr);
        // The hub must know the current play manager before a round starts, as the countdown and
        // board build are reached through UiManager.
        ui->currentSelectedGamePlayManager = duel;
        duel->neighbours.LvlDataShow = [] { UiManager::Instance->LvlDataShow(); };
        gm->neighbours.GoHomeEvent = [this] { ++wentHome; };
        // The tests play levels 1 and 2, so the catalogue needs at least three entries.
        ASSERT_GT(gm->levels.size(), 2u);
    }
    // Hooks set during a test must not reach whichever test runs next.
    void TearDown() override { PlayHooks::reset(); }

    // The start popup of a level, as the hub opens it.
    void openStartPopup(int level) {
        gm->LevelReached(level);
        duel->gameObject()->SetActive(true);
        duel->OpenStarScreen();
        e.step(1.0f / 60);
    }
    // Looks the button up by name inside the panel and clicks it only if it is visible. A missing
    // button fails the test with its name; a hidden one just returns false, so callers that depend
    // on the click must check the result.
    bool press(const engine::Handle<GameObject>& panel, const std::string& name) {
        GameObject* g = panel ? panel->Find(name) : nullptr;
        auto* b = g ? g->GetComponent<engine::Button>() : nullptr;
        EXPECT_NE(b, nullptr) << name;
        return b && g->activeInHierarchy() && b->click();
    }
    // Start popup, confirm popup, then the countdown to the running round.
    void playLevel(int level) {
        openStartPopup(level);
        ASSERT_TRUE(press(duel->StarScreen, "StarPlayBtn"));
        ASSERT_TRUE(press(duel->ConfirmToplayScreen, "ConfirmPlayBtn"));
        // The countdown shows 3, 2, 1 and GO for about a second each, so 4.2 seconds ends just
        // after it.
        e.advance(4.2);
        ASSERT_TRUE(gm->IsGamplay);
    }
    // Taps come further apart than a double tap, which would zoom the picture.
    void tapAt(Vector2 screen) {
        engine::Input::tap(screen);
        e.advance(0.4);
    }
    static Vector2 screenOf(const GameObject* g) { return engine::Camera::main()->WorldToScreenPoint(g->position()).xy(); }
    // Picture 0 is the upper one and 1 the lower. Neither index is checked, so the board must be
    // built before this is called.
    GameObject* area(int picture, int i) { return duel->HiddenObjectList[picture].HiddenObject[i].get(); }
    // The first child of a hit area is its found mark, which is switched on when the item is
    // found.
    bool found(int picture, int i) { return area(picture, i)->GetChild(0)->activeSelf(); }
    // Asks for activeInHierarchy, so a panel that is on itself but sits under a switched-off
    // parent does not count as shown. An empty handle gives false.
    bool shows(const engine::Handle<GameObject>& g) const { return g && g->activeInHierarchy(); }

    engine::Engine e;
    GameManager* gm = nullptr;
    AiModeManager* ai = nullptr;
    GamePlayManager* duel = nullptr;
    UiManager* ui = nullptr;
    int wentHome = 0;
};

TEST_F(InstallRound, StartPopupLeadsThroughTheCountdownAndTapsCountFinds) {
    const int level = 1;  // a plain differences level: start popup, then the confirm popup
    openStartPopup(level);
    // The id changes with the level: 5 here, and 6 for level 2 in the button table further down.
    EXPECT_EQ(duel->id, 5);
    ASSERT_TRUE(shows(duel->StarScreen));
    ASSERT_TRUE(press(duel->StarScreen, "StarPlayBtn"));
    ASSERT_TRUE(shows(duel->ConfirmToplayScreen));
    ASSERT_TRUE(press(duel->ConfirmToplayScreen, "ConfirmPlayBtn"));
    EXPECT_TRUE(shows(duel->GameplayScreen));
    EXPECT_FALSE(shows(duel->ConfirmToplayScreen));

    // Each time falls in the middle of a caption's second, so small timing shifts at the changes
    // do not matter. The loop advances only the difference: 0.5 first, then 1.0 three times.
    struct { double at; const char* text; } steps[] = {{0.5, "3"}, {1.5, "2"}, {2.5, "1"}, {3.5, "GO"}};
    double t = 0;
    for (auto s : steps) {
        e.advance(s.at - t);
        t = s.at;
        EXPECT_EQ(ui->CountDownTimerTxt->text, s.text) << "at " << s.at;
        EXPECT_TRUE(shows(ui->CountDownScreen));
        EXPECT_FALSE(gm->IsGamplay);
    }
    // This brings the clock to 3.5 + 0.6 = 4.1 seconds, just past the end of GO.
    e.advance(0.6);
    ASSERT_TRUE(gm->IsGamplay);
    EXPECT_FALSE(gm->IsPanelShow);
    EXPECT_FALSE(shows(ui->CountDownScreen));

    // The board of the level's first set.
    const auto& set = gm->levels[level].ModeAI.subAi[0];
    // Both pictures must carry one hit area per listed position, since a find is marked in the two
    // of them by the same index.
    ASSERT_EQ(duel->HiddenObjectList[0].HiddenObject.size(), set.ObjectPosition.size());
    ASSERT_EQ(duel->HiddenObjectList[1].HiddenObject.size(), set.ObjectPosition.size());
    EXPECT_TRUE(shows(ai->ModePAnel[0]));
    EXPECT_EQ(duel->InGamManagerFindObject.size(), set.ObjectPosition.size());
    // This caption has no colon, unlike the "Level : 03" of the hidden-object builder; both show
    // the index plus one.
    EXPECT_EQ(duel->LvlReachedTxt->text, "Level 02");

    // The canvas is in screen pixels: a hit area's screen point is its world point.
    const Vector2 p0 = screenOf(area(0, 0));
    EXPECT_FLOAT_EQ(p0.x, 540 + set.ObjectPosition[0].Position.x);
    // Item positions are offsets from the picture's centre, and the upper picture sits 310 above
    // the middle of the screen. An item at (10, -20) would be expected at 550, 1250.
    EXPECT_FLOAT_EQ(p0.y, 960 + 310 + set.ObjectPosition[0].Position.y);
    tapAt(p0);
    EXPECT_TRUE(found(0, 0));
    EXPECT_TRUE(found(1, 0)) << "a find marks both pictures";
    EXPECT_EQ(gm->Find_Object, 1);
    EXPECT_EQ(ai->FindByYou->text, "1");

    // The same item's twin in the lower picture counts the next item there too.
    tapAt(screenOf(area(1, 1)));
    // The tap was on the lower picture, yet the mark is checked on the upper one, which shows that
    // finds carry over in both directions.
    EXPECT_TRUE(found(0, 1));
    EXPECT_EQ(gm->Find_Object, 2);
    EXPECT_EQ(Wrongtouch::tapCount, 0);

    // A tap on the upper picture away from every item is a miss with its cross.
    const Vector2 miss{70, 1600};
    // Guards the chosen point: if a catalogue change put an item there, the tap would be a find
    // and the miss count below would mislead.
    ASSERT_FALSE(IsHiddenObject::AnyHitAreaAt(miss));
    tapAt(miss);
    EXPECT_EQ(Wrongtouch::tapCount, 1);
    EXPECT_EQ(gm->Find_Object, 2);
}

// The band markers limit where taps are accepted, so they must lie exactly on the top and bottom
// edges of the view they belong to.
TEST_F(InstallRound, PicturesAndTheirTapBandsCoincide) {
    struct Case {
        const char* view;
        const engine::Handle<GameObject>* top;
        const engine::Handle<GameObject>* bottom;
    } cases[] = {{"ViewportUpper", &duel->topObjTransform1, &duel->bottomObjTransform1},
                 {"ViewportLower", &duel->topObjTransform2, &duel->bottomObjTransform2},
                 {"ViewportUpperHidden", &duel->hiddenTopObjTransform1, &duel->hiddenBottomObjTransform1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        GameObject* view = e.scene().FindIncludingInactive(c.view);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetComponent<Brisolde>(), nullptr);
        // Positions are taken as centres, so the edges lie half the height away: a view 600 high
        // at y 1270 needs markers at 1570 and 970.
        const float half = view->transform.sizeDelta.y / 2;
        EXPECT_FLOAT_EQ((*c.top)->position().y, view->position().y + half);
        EXPECT_FLOAT_EQ((*c.bottom)->position().y, view->position().y - half);
        // The view sits on the screen, two levels above its zoomable content.
        const engine::Vector3 at = view->position();
        EXPECT_GE(at.y - half, 0);
        EXPECT_LE(at.y + half, 1920);
        // Other code climbs from a content to its view with two parent() calls, as the loop below
        // does, so an extra level in between would break it.
        EXPECT_EQ(view->GetComponent<Brisolde>()->content->parent()->parent(), view);
    }
    // The two differences pictures follow each other's zoom.
    for (const auto& slot : ai->Ai) {
        auto* up = slot.Content1->parent()->parent()->GetComponent<Brisolde>();
        // A zoom needs both links: the other picture's content to move along with it, and the view
        // that holds that content.
        EXPECT_EQ(up->otherrecfttransform.get(), slot.Content2.get());
        EXPECT_EQ(up->otherseventtrigger.get(), slot.Content2->parent()->parent());
    }
}

// The mouse wheel over a picture: the point under the pointer stays put, the
// picture always covers its frame (which clips it), the other picture shows
// the same part.
TEST_F(InstallRound, AZoomKeepsThePointUnderThePointerAndEachPictureOverItsFrame) {
    playLevel(1);
    GameObject* upperView = ai->Ai[0].Content1->parent()->parent();
    auto* zoom = upperView->GetComponent<Brisolde>();
    GameObject* content = ai->Ai[0].Content1.get();
    GameObject* other = ai->Ai[0].Content2.get();
    GameObject* clip = content->parent();
    ASSERT_NE(clip->GetComponent<engine::RectMask2D>(), nullptr) << "the frame's scroll clips the picture";
    // Gives an object's rectangle on screen from its centre, size and full scale, with x and y at
    // the lower left corner. A width of 100 at scale 2 centred on x 540 runs from 440 to 640.
    auto rectOf = [](const GameObject* g) {
        const engine::Vector3 at = g->position(), scale = g->lossyScale();
        const float w = g->transform.sizeDelta.x * scale.x, h = g->transform.sizeDelta.y * scale.y;
        return engine::Rect{at.x - w / 2, at.y - h / 2, w, h};
    };
    // Measured once, because zooming scales the content inside the frame and not the frame itself.
    const engine::Rect frame = rectOf(clip);
    struct Step {
        const char* what;
        Vector2 at;
        float factor;
        bool keepsThePoint;  // false where the frame's edge holds the picture
    } steps[] = {
        {"in at the middle", {frame.x + frame.width / 2, frame.y + frame.height / 2}, 2, true},
        {"in again, right of the middle", {frame.x + frame.width * 0.8f, frame.y + frame.height * 0.6f}, 1.5f, true},
        {"out, near the top left corner", {frame.x + 20, frame.y + frame.height - 20}, 0.5f, false},
        {"in at the bottom right corner", {frame.x + frame.width - 5, frame.y + 5}, 2, true},
        {"all the way out at the top", {frame.x + frame.width / 2, frame.y + frame.height - 5}, 0.1f, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const float before = content->transform.localScale.x;
        // The point of the picture under the pointer, in the picture's own units.
        const engine::Vector3 c0 = content->position();
        // With the picture's centre at 540, the pointer at 640 and a scale of 2, the point is 50
        // units right of centre. At scale 3 it stays under the pointer only if the centre moves to
        // 490, since 490 + 50 * 3 = 640.
        const Vector2 picturePoint{(step.at.x - c0.x) / before, (step.at.y - c0.y) / before};
        engine::Input::pointerMove(step.at);
        // Lets the new pointer position take effect before the wheel turns, so the zoom is centred
        // on this step's point and not the last one's.
        e.advance(2.0 / 60);
        // Turns the wanted factor into a wheel amount, the scale being multiplied by 1 + amount *
        // wheelStep. A factor of 2 needs 1 / wheelStep, and 0.5 needs -0.5 / wheelStep.
        engine::Input::scroll((step.factor - 1) / zoom->wheelStep);
        e.step(1.0f / 60);
        const float scale = content->transform.localScale.x;
        EXPECT_NEAR(scale, std::clamp(before * step.factor, zoom->minZoom, zoom->maxZoom), 1e-3f);
        if (step.keepsThePoint) {
            const engine::Vector3 c1 = content->position();
            EXPECT_NEAR(c1.x + picturePoint.x * scale, step.at.x, 0.5f);
            EXPECT_NEAR(c1.y + picturePoint.y * scale, step.at.y, 0.5f);
        }
        const engine::Rect shown = rectOf(content);
        // The picture must reach past the frame on all four sides, or a gap would open at an edge;
        // 0.01 allows for float rounding.
        EXPECT_LE(shown.x, frame.x + 0.01f);
        EXPECT_LE(shown.y, frame.y + 0.01f);
        EXPECT_GE(shown.x + shown.width, frame.x + frame.width - 0.01f);
        EXPECT_GE(shown.y + shown.height, frame.y + frame.height - 0.01f);
        // Compared exactly and after every step, so the other picture may not lag by a frame or
        // drift.
        EXPECT_EQ(other->transform.localScale, content->transform.localScale);
        EXPECT_EQ(other->transform.anchoredPosition(), content->transform.anchoredPosition());
    }
    EXPECT_EQ(content->transform.anchoredPosition(), (Vector2{0, 0})) << "back at full view, the picture is centred again";
}

TEST_F(InstallRound, PopupAndEndScreenButtonsRunTheirOperations) {
    // Each row holds how to reach the panel, the panel itself and what the press must have done.
    // The panel is a pointer to the manager's handle, so it is read when the row runs and not when
    // the table is built.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const engine::Handle<GameObject>* panel;
        std::function<void()> check;
    } cases[] = {
        {"StarCloseBtn", [this] { openStartPopup(1); }, &duel->StarScreen,
         [this] {
             e.advance(0.2);
             EXPECT_FALSE(duel->StarScreen->activeSelf());
             // Closing the start popup also switches off the whole mode object, not just the
             // popup.
             EXPECT_FALSE(duel->gameObject()->activeSelf());
         }},
        {"StarInfoBtn", [this] { openStartPopup(1); }, &duel->StarScreen,
         [this] {
             EXPECT_FALSE(duel->StarScreen->activeSelf());
             EXPECT_TRUE(duel->ConfirmToplayScreen->activeSelf());
         }},
        {"ConfirmBackBtn", [this] { openStartPopup(1); press(duel->StarScreen, "StarPlayBtn"); }, &duel->ConfirmToplayScreen,
         [this] {
             EXPECT_TRUE(duel->StarScreen->activeSelf());
             EXPECT_FALSE(duel->ConfirmToplayScreen->activeSelf());
         }},
        {"InfoPlayBtn", [this] { openStartPopup(2); press(duel->StarScreen, "StarPlayBtn"); }, &duel->InfoMode,
         [this] {
             EXPECT_EQ(duel->id, 6);
             EXPECT_FALSE(duel->InfoMode->activeSelf());
             EXPECT_TRUE(duel->GameplayScreen->activeSelf());
             // The press has to store this itself, because the loop clears all preferences before
             // each case.
             EXPECT_EQ(engine::PlayerPrefs::GetInt("Info6"), 1);
             EXPECT_TRUE(shows(ui->CountDownScreen));
         }},
        {"InfoBackBtn", [this] { openStartPopup(2); press(duel->StarScreen, "StarPlayBtn"); }, &duel->InfoMode,
         [this] {
             EXPECT_FALSE(duel->InfoMode->activeSelf());
             EXPECT_TRUE(duel->StarScreen->activeSelf());
         }},
        {"FailRetryBtn", [this] { duel->gameObject()->SetActive(true); duel->LvlFailScreen->SetActive(true); },
         &duel->LvlFailScreen,
         [this] {
             EXPECT_FALSE(duel->LvlFailScreen->activeSelf());
             // The first caption must already be there right after the click, as no time is
             // advanced in between.
             EXPECT_EQ(ui->CountDownTimerTxt->text, "3") << "the retry counts down again";
             EXPECT_EQ(wentHome, 0);
         }},
        {"FailPlayOnBtn", [this] { duel->gameObject()->SetActive(true); duel->LvlFailScreen->SetActive(true); },
         &duel->LvlFailScreen,
         [this] {
             EXPECT_FALSE(duel->LvlFailScreen->activeSelf());
             EXPECT_EQ(ui->CountDownTimerTxt->text, "3");
         }},
        {"FailCloseBtn", [this] { duel->gameObject()->SetActive(true); duel->LvlFailScreen->SetActive(true); },
         &duel->LvlFailScreen,
         [this] {
             EXPECT_FALSE(duel->LvlFailScreen->activeSelf());
             EXPECT_EQ(wentHome, 1);
         }},
        {"PauseBtn", [this] { playLevel(1); }, &duel->GameplayScreen,
         [this] {
             EXPECT_EQ(gm->isDirection, "Pause");
             EXPECT_TRUE(gm->IsPanelShow);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The InfoPlayBtn case leaves Info6 at 1, and the case after it needs the info panel to
        // open again, so stored values must go before setUp runs.
        engine::PlayerPrefs::DeleteAll();
        wentHome = 0;
        c.setUp();
        ASSERT_TRUE(press(*c.panel, c.name));
        c.check();
        // Back to a closed mode object for the next case.
        gm->IsGamplay = false;
        gm->IsPanelShow = false;
        gm->isDirection.clear();
        e.advance(1.5);
        for (auto* p : {&duel->StarScreen, &duel->ConfirmToplayScreen, &duel->InfoMode, &duel->GameplayScreen,
                        &duel->LvlFailScreen})
            (*p)->SetActive(false);
        // The next setUp switches the mode object on again itself, so every case starts from the
        // same closed state.
        duel->gameObject()->SetActive(false);
    }
}

TEST_F(InstallRound, TheWinEndsTheDuelThroughTheWinManager) {
    playLevel(1);
    ASSERT_NE(WinGameManager::Instance, nullptr);
    const std::size_t n = duel->HiddenObjectList[0].HiddenObject.size();
    for (std::size_t i = 0; i < n; ++i) tapAt(screenOf(area(0, static_cast<int>(i))));
    // Checked straight after the last tap: the opponent has to stop as soon as the final item is
    // found, while the win screen is given two more seconds.
    EXPECT_TRUE(WinGameManager::Instance->isAiStop);
    e.advance(2.0);
    EXPECT_TRUE(duel->WinScreen->activeSelf());
    EXPECT_EQ(CountDown::Instance->StarCount, 3) << "the opponent found nothing yet";
}

}  // namespace
