// The countdown, the no-find clock, the tap tests, wrong taps and the duel
// board, on a small scene of their own with a fixture catalogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/AiModeManager.h"
#include "tests/play/BoardFixture.h"
#include "game/play/Brisolde.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/IsHiddenObject.h"
#include "game/play/PlayHooks.h"
#include "game/play/SelectModeManager.h"
#include "game/play/Wrongtouch.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

using engine::GameObject;
using engine::Vector2;

namespace {

ObjectPosition rect(float x, float y, float w, float h) {
    ObjectPosition p;
    p.Position = {x, y};
    p.Width = w;
    p.Height = h;
    return p;
}
// The triangle is far larger than the 10 by 10 size, so the outline has to come from the points
// and not from the width and height.
ObjectPosition poly(float x, float y) {
    ObjectPosition p;
    p.IsPolygonCollider = true;
    p.Position = {x, y};
    p.Width = 10;
    p.Height = 10;
    p.polygonColliderPoints = {{-40, -40}, {40, -40}, {0, 60}};
    return p;
}
AIModeData diffSet(std::vector<ObjectPosition> areas, int up = 0, int down = 0) {
    AIModeData s;
    s.ImgUpModeTyp = up;
    s.ImgDownModeTyp = down;
    s.MainImg = {"a", "b"};
    s.ObjectPosition = std::move(areas);
    return s;
}
LvlCreator diffLevel(std::vector<AIModeData> sets) {
    LvlCreator l;
    l.ModeID = 2;
    l.folderName = "Level/1";
    l.ModeAI.subAi = std::move(sets);
    return l;
}
LvlCreator hiddenLevel() {
    LvlCreator l;
    l.ModeID = 2;
    l.IsHidden = true;
    l.folderName = "Level/3";
    AIModeData s;
    s.MainImg = {"main"};
    s.ImgName = {"Cup", "Cup2", "Lamp", "Key", "Hat", "Shoe"};
    // The centres run from -400 to 400 in steps of 160. With a width of 100 this leaves gaps of
    // 60, so a tap on one centre cannot touch a neighbour. Six items also take the list past its
    // fifth find.
    for (int i = 0; i < 6; ++i) s.ObjectPosition.push_back(rect(-400.0f + 160 * i, 0, 100, 100));
    l.ModeAI.subAi = {s};
    return l;
}

// Level 0: two sets of two (a narrow rectangle and a polygon); level 1: one set of three;
// level 2: hidden objects; level 3: one set of three (past the guided levels).
std::vector<LvlCreator> fixtureLevels() {
    // The first rectangle is 50 wide on purpose: the board build widens its hit area to 120, which
    // BuildsHitAreasCheckBoxesAndNames checks.
    return {diffLevel({diffSet({rect(-200, 0, 50, 300), poly(200, 0)}), diffSet({rect(-200, 100, 150, 150), rect(250, -100, 130, 130)}, 0, 3)}),
            diffLevel({diffSet({rect(-300, 0, 130, 130), rect(0, 0, 130, 130), rect(300, 0, 130, 130)})}),
            hiddenLevel(),
            diffLevel({diffSet({rect(-300, 0, 130, 130), rect(0, 0, 130, 130), rect(300, 0, 130, 130)}, 2, 2)})};
}

GameObject* child(GameObject* parent, const std::string& name) { return parent->scene().CreateObject(name, parent); }

// A duel board wired by hand, with PlayHooks standing in for the rest of the game: the hooks write
// tasks, sounds, wins and opponentStopped, which the tests read back. The raw pointers belong to
// the scene of `e` and are set in buildScene. A typical test calls startRound, taps through tapAt,
// and lets e.advance run the game's time.
struct Board : ::testing::Test {
    engine::Engine e;
    GameManager* gm = nullptr;
    GamePlayManager* gpm = nullptr;
    AiModeManager* ai = nullptr;
    CountDown* cd = nullptr;
    Wrongtouch* wt = nullptr;
    UiManager* ui = nullptr;
    BoardingData boarding;
    std::vector<std::string> tasks, sounds;
    int wins = 0;
    bool opponentStopped = false;

    void SetUp() override {
        // The hooks, tapCount, IsMove, the screen size and ModeIndex are static and outlive a
        // test, so they are set here before the scene is built.
        PlayHooks::reset();
        Wrongtouch::tapCount = 0;
        Brisolde::IsMove = false;
        // screenOf adds half of this size, so the two must change together.
        engine::Screen::setSize(1080, 1920);
        // All four onboarding flags are set, as for a player who is past the introduction. The
        // hook hands out a pointer to this member, so a test can change the flags during a round.
        boarding.IfInfoComplete = boarding.isFindbyown = boarding.isfingertap = boarding.isObject = true;
        auto& h = PlayHooks::get();
        h.Boarding = [this] { return &boarding; };
        h.CheckWhichTaskToday = [this](const std::string& t) { tasks.push_back(t); };
        h.PlaySound = [this](const std::string& s) { sounds.push_back(s); };
        h.YouWin = [this] { ++wins; };
        h.StopOpponent = [this] { opponentStopped = true; };
        // Any texture name gets a small blank picture, so the fixture levels need no image files.
        h.GetTexture = [](const std::string&) { return std::make_shared<engine::Texture2D>(4, 4); };
        SelectModeManager::ModeIndex = 2;
        e.build([this](engine::Scene& s) { buildScene(s); });
        e.step(1.0f / 60);
    }
    // The hooks capture `this`, so they must be gone before the fixture is destroyed.
    void TearDown() override { PlayHooks::reset(); }

    void buildScene(engine::Scene& s) {
        board_fixture::AddCamera(s);

        GameObject* root = s.CreateObject("Game");
        gm = root->AddComponent<GameManager>();
        gm->levels = fixtureLevels();
        ui = child(root, "Ui")->AddComponent<UiManager>();
        ui->CountDownScreen = child(root, "CountDownScreen");
        ui->CountDownTimerTxt = ui->CountDownScreen->AddComponent<engine::Text>();
        ui->HintArrowForUserNotClick20Sec = child(root, "Arrow");
        ui->HintArrowForUserNotClick20Sec->SetActive(false);
        cd = child(root, "CountDown")->AddComponent<CountDown>();
        cd->AiStayForsec = child(root, "Lock");
        cd->AiStayForsec->SetActive(false);
        cd->AiStayTime = cd->AiStayForsec->AddComponent<engine::Text>();
        wt = child(root, "Wrongtouch")->AddComponent<Wrongtouch>();
        GameObject* cross = child(root, "Cross");
        child(cross, "Inner");
        cross->AddComponent<engine::Image>();
        cross->SetActive(false);
        gm->WrongTapPrefeb = cross;

        // The order matters: the modes are built from gm after its templates are in place, and the
        // board needs the gpm that AddModes returns.
        board_fixture::AddTemplates(root, *gm);
        gpm = board_fixture::AddModes(root, *gm);
        ui->currentSelectedGamePlayManager = gpm;

        ai = board_fixture::AddBoard(root, gpm, {.linkViews = true});
        GameObject* aiObj = ai->gameObject();
        ai->AIAhedText = child(aiObj, "banner");
        ai->crownObjForYour = child(aiObj, "crownYou");
        ai->crownObjForOpponent = child(aiObj, "crownOther");
    }

    // Starts level `lvl` as the countdown's end does: board built, round in play.
    void startRound(int lvl) {
        // The level is chosen first because the board build reads it. Setting imgNum back to 0 and
        // clearing both flags lets a test start a second round on the same scene, as
        // ScriptedPlayOfWholeLevels does. The round opens for taps only after the board is built.
        gm->LevelReached(lvl);
        ai->imgNum = 0;
        ai->IsFirstImgFound = false;
        ai->isCheckBoxAllReadyCreated = false;
        ai->LoadDataOnGamePlay();
        gm->IsGamplay = true;
        gm->IsPanelShow = false;
        e.step(1.0f / 60);
    }
    // The world origin is the middle of the screen: world (0, 500) becomes pixel (540, 1460).
    static Vector2 screenOf(engine::Vector3 world) { return {world.x + 540, world.y + 960}; }
    // Taps come further apart than a double tap, which would zoom the picture.
    void tapAt(Vector2 screen) {
        engine::Input::tap(screen);
        e.advance(0.4);
    }
    void pressRelease(Vector2 from, Vector2 to) {
        engine::Input::pointerDown(from);
        // A frame passes between press and release, so the game sees them as two separate moments.
        e.step(1.0f / 60);
        engine::Input::pointerUp(to);
        e.advance(0.4);
    }
    // Picture 0 is the upper one and picture 1 the lower; `i` is the item's index within the
    // current set.
    GameObject* area(int picture, int i) { return gpm->HiddenObjectList[picture].HiddenObject[i].get(); }
    // The first child of a hit area is its found mark.
    bool found(int i) { return area(0, i)->GetChild(0)->activeSelf(); }
};

// ---------------------------------------------------------------- countdown

TEST_F(Board, CountdownFromThreeShowsEachNumberThenStartsAtFourSeconds) {
    gm->LevelReached(1);
    cd->CountDowntInt = 3;
    gpm->StartCoroutine(cd->GameplayCountDown());
    // Each time is the middle of a one-second step, away from the moment the text changes. Three
    // numbers and GO make four seconds, and the last advance reaches 3.5 + 0.55 = 4.05 s.
    struct { double at; const char* text; } steps[] = {{0.5, "3"}, {1.5, "2"}, {2.5, "1"}, {3.5, "GO"}};
    double t = 0;
    for (auto& s : steps) {
        // The table holds times since the start, while advance takes a step, hence the difference
        // from the last time.
        e.advance(s.at - t);
        t = s.at;
        EXPECT_EQ(ui->CountDownTimerTxt->text, s.text) << "at " << s.at;
        EXPECT_TRUE(gm->IsPanelShow);
        EXPECT_FALSE(gm->IsGamplay);
    }
    e.advance(0.55);
    EXPECT_TRUE(gm->IsGamplay);
    EXPECT_FALSE(gm->IsPanelShow);
    EXPECT_FALSE(ui->CountDownScreen->activeSelf());
}

TEST_F(Board, CountdownFromZeroOnlySaysGoAndStartsAfterOneSecond) {
    // Switched off beforehand, so the check below shows that a countdown from zero does not open
    // the screen.
    ui->CountDownScreen->SetActive(false);
    cd->CountDowntInt = 0;
    gpm->StartCoroutine(cd->GameplayCountDown());
    EXPECT_EQ(ui->CountDownTimerTxt->text, "GO");
    EXPECT_FALSE(ui->CountDownScreen->activeSelf());
    e.advance(0.9);
    EXPECT_FALSE(gm->IsGamplay);
    e.advance(0.15);
    EXPECT_TRUE(gm->IsGamplay);
}

// ---------------------------------------------------------------- no-find clock

TEST_F(Board, NoFindClockGivesGuidedHintOnFirstLevelsAndArrowLater) {
    // Level index 2 at 25 s still has one hint and no arrow, so the guided hint neither repeats
    // nor gives way to the arrow at 20 s. Level index 3 gets no hint, just the arrow after 20 s.
    struct Case { int level; double at; int hints; bool arrow; } cases[] = {
        {0, 9.9, 0, false}, {0, 10.1, 1, false}, {2, 25, 1, false}, {3, 19.9, 0, false}, {3, 20.1, 0, true}};
    for (auto c : cases) {
        int hints = 0;
        PlayHooks::get().OnHint = [&hints] { ++hints; };
        ui->IsHintGuidBelow3Level = false;
        ui->HintArrowForUserNotClick20Sec->SetActive(false);
        gm->LevelReached(c.level);
        gm->IsGamplay = true;
        gm->IsPanelShow = false;
        cd->CheckTimerForUserNotFindDifference();
        e.advance(c.at);
        EXPECT_EQ(hints, c.hints) << "level " << c.level << " at " << c.at;
        EXPECT_EQ(ui->HintArrowForUserNotClick20Sec->activeSelf(), c.arrow) << "level " << c.level << " at " << c.at;
        // The OnHint hook holds a reference to `hints`, which ends with this pass, so the clock
        // must be stopped here. A clock left running would also reach into the next case.
        cd->CancelInvokeForNotFindDifference();
    }
}

TEST_F(Board, NoFindClockHoldsUnderAPanelAndRestartsOnAFind) {
    gm->LevelReached(3);
    gm->IsGamplay = true;
    cd->CheckTimerForUserNotFindDifference();
    // Play time before the find is 15 + 4 = 19 s, just under the limit; with the 30 s under the
    // panel it would be 49 s. After the find the clock starts from zero, so 19 s more is still too
    // early and 20.2 s is enough.
    e.advance(15);
    gm->IsPanelShow = true;
    e.advance(30);
    EXPECT_FALSE(ui->HintArrowForUserNotClick20Sec->activeSelf());
    gm->IsPanelShow = false;
    e.advance(4);
    cd->CheckTimerForUserNotFindDifference();  // a find
    e.advance(19);
    EXPECT_FALSE(ui->HintArrowForUserNotClick20Sec->activeSelf());
    e.advance(1.2);
    EXPECT_TRUE(ui->HintArrowForUserNotClick20Sec->activeSelf());
}

// ---------------------------------------------------------------- board build

TEST_F(Board, BuildsHitAreasCheckBoxesAndNames) {
    startRound(0);
    ASSERT_EQ(gpm->HiddenObjectList[0].HiddenObject.size(), 2u);
    ASSERT_EQ(gpm->HiddenObjectList[1].HiddenObject.size(), 2u);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(area(p, 0)->transform.sizeDelta, (Vector2{120, 300}));
        EXPECT_EQ(area(p, 0)->GetComponent<engine::BoxCollider2D>()->size, (Vector2{120, 300}));
        EXPECT_EQ(area(p, 1)->GetComponent<engine::BoxCollider2D>(), nullptr);
        ASSERT_NE(area(p, 1)->GetComponent<engine::PolygonCollider2D>(), nullptr);
        EXPECT_EQ(area(p, 1)->GetComponent<engine::PolygonCollider2D>()->GetPath(0).size(), 3u);
    }
    EXPECT_EQ(area(0, 0)->GetComponent<IsHiddenObject>()->parentCollider, "ViewportUpper");
    EXPECT_EQ(area(1, 0)->GetComponent<IsHiddenObject>()->parentCollider, "ViewportLower");
    // Boxes of both sets, one running index.
    EXPECT_EQ(gpm->InGamManagerFindObject.size(), 4u);
    EXPECT_EQ(gpm->InGamManagerFindObjectAI.size(), 4u);
    // The set of two takes boxes 0 and 1 and the second set goes on with 2 and 3, so a find in the
    // second set must add the first set's size to its index.
    EXPECT_EQ(ai->aiFindObjectList1, (std::vector<int>{0, 1}));
    EXPECT_EQ(ai->aiFindObjectList2, (std::vector<int>{2, 3}));
    EXPECT_EQ(ai->noOfFindObject, 4);
    EXPECT_EQ(gpm->FindObjParent1->childCount(), 2);
    EXPECT_EQ(ai->AiComponentData[4].PlayerName->text, "You");
    EXPECT_EQ(gpm->LvlReachedTxt->text, "Level 01");
    // Home places.
    EXPECT_EQ(ai->Ai[1].MainObje1->transform.localPosition, (engine::Vector3{1900, 310, 0}));
    EXPECT_EQ(ai->Ai[0].MainObje2->transform.localPosition, (engine::Vector3{0, -425, 0}));
}

TEST_F(Board, TurnedOnBothPicturesTurnsOnlyTheUpperOne) {
    // This level has mode type 2 on both pictures. A scale of -1 in x is a mirrored picture, and
    // two mirrored pictures would look alike again in their turning, so the lower one stays at 1.
    startRound(3);
    ai->SetModeVfx();
    e.advance(3);
    EXPECT_FLOAT_EQ(ai->Ai[0].Image1->gameObject()->transform.localScale.x, -1);
    EXPECT_FLOAT_EQ(ai->Ai[0].Image2->gameObject()->transform.localScale.x, 1);
}

TEST_F(Board, IndexPastAListIsAReportedError) {
    gm->LevelReached(1);
    // startRound would set imgNum back to 0, so the steps are done by hand here. The capture must
    // exist before the load that logs the error.
    ai->imgNum = 1;  // level 1 has one set
    engine::LogCapture log;
    ai->LoadDataOnGamePlay();
    EXPECT_TRUE(log.contains("picture set index 1 is past its list"));
}

// ---------------------------------------------------------------- taps

TEST_F(Board, ReleaseUnderTwentyPixelsIsATap) {
    startRound(1);
    const Vector2 p = screenOf(area(0, 0)->position());
    // The limit is strict: a release 20 pixels away is no tap at all, neither a find nor a miss,
    // while 19 pixels still counts.
    pressRelease(p, {p.x + 20, p.y});
    EXPECT_FALSE(found(0));
    EXPECT_EQ(Wrongtouch::tapCount, 0);
    pressRelease(p, {p.x + 19, p.y});
    EXPECT_TRUE(found(0));
    EXPECT_TRUE(area(1, 0)->GetChild(0)->activeSelf()) << "a find marks both pictures";
}

TEST_F(Board, BandEdgesAreOutsideThePicture) {
    startRound(1);
    // Move an area onto the upper band's top edge: a tap there is no tap of the picture.
    area(0, 1)->setPosition({0, 660, 0});
    tapAt(screenOf({0, 660, 0}));
    EXPECT_FALSE(found(1));
    EXPECT_EQ(Wrongtouch::tapCount, 0);
}

TEST_F(Board, MissesLockOnlyWhenThreeComeInARow) {
    startRound(1);
    const Vector2 miss = screenOf({0, 500, 0});
    auto findAt = [&](int i) { tapAt(screenOf(area(0, i)->position())); };
    tapAt(miss);
    tapAt(miss);
    // The find between the misses clears the count. Without that, the next miss would be the third
    // and would lock the board; instead the count is 2 after four misses.
    findAt(0);
    tapAt(miss);
    tapAt(miss);
    EXPECT_TRUE(gm->Isplay);
    EXPECT_EQ(Wrongtouch::tapCount, 2);
    tapAt(miss);  // third in a row
    EXPECT_FALSE(gm->Isplay);
    EXPECT_EQ(cd->AiStayTime->text, "00:03");
    EXPECT_TRUE(cd->AiStayForsec->activeSelf());
    // The number of sounds is kept so that the two taps during the lock can be shown to play
    // nothing.
    const std::size_t soundsAtLock = sounds.size();
    tapAt(miss);  // during the lock: nothing
    findAt(1);
    EXPECT_EQ(sounds.size(), soundsAtLock);
    EXPECT_FALSE(found(1));
    struct { double at; const char* text; } times[] = {{1.0, "00:02"}, {2.0, "00:01"}, {3.0, "00:00"}};
    // The lock started at the third miss's release, about one frame after its tap.
    double t = 0.8;  // two taps of 0.4 s since the lock
    for (auto s : times) {
        // The first step is 1.05 - 0.8 = 0.25 s and the later ones are 1 s. At 3.05 s the text is
        // already 00:00 but play is still locked; the lock ends in the following second, so it
        // lasts about four seconds in all.
        e.advance(s.at + 0.05 - t);
        t = s.at + 0.05;
        EXPECT_EQ(cd->AiStayTime->text, s.text);
        EXPECT_FALSE(gm->Isplay);
    }
    e.advance(1.0);
    EXPECT_TRUE(gm->Isplay);
    EXPECT_FALSE(cd->AiStayForsec->activeSelf());
}

TEST_F(Board, AMissShowsItsCrossForThreeTenthsOfASecond) {
    startRound(1);
    GameObject* cross = gm->WrongTapPrefeb.get();
    cross->GetChild(0)->SetActive(true);  // left showing by an earlier use
    // tapAt is not used because its 0.4 s would outlast the cross. The loop below stops at 30
    // frames, so a miss that is not counted fails the assertion and does not hang the test.
    engine::Input::tap(screenOf({0, 500, 0}));
    // The miss counts a short check delay after the release; the cross's time runs from there.
    for (int frame = 0; frame < 30 && Wrongtouch::tapCount == 0; ++frame) e.step(1.0f / 60);
    ASSERT_EQ(Wrongtouch::tapCount, 1);
    EXPECT_TRUE(cross->activeSelf());
    EXPECT_FALSE(cross->GetChild(0)->activeSelf());
    EXPECT_EQ(cross->position(), (engine::Vector3{0, 500, 0}));
    e.advance(0.25);
    EXPECT_TRUE(cross->activeSelf()) << "0.25 s after the miss";
    e.advance(0.1);
    EXPECT_FALSE(cross->activeSelf()) << "0.35 s after the miss";
}

// Each block sets one obstacle and takes it away again. The last miss does count, which shows that
// the zeros before it came from the obstacles and not from a badly placed tap.
TEST_F(Board, MissesThatCountNothing) {
    startRound(1);
    const Vector2 miss = screenOf({0, 500, 0});
    gm->IsHightlight = true;  // a marker shows
    tapAt(miss);
    gm->IsHightlight = false;
    EXPECT_EQ(Wrongtouch::tapCount, 0);
    gm->IsGamplay = false;  // outside a round
    tapAt(miss);
    gm->IsGamplay = true;
    EXPECT_EQ(Wrongtouch::tapCount, 0);
    // Over a hit area whose handler is off (a hint points elsewhere).
    area(0, 2)->GetComponent<IsHiddenObject>()->setEnabled(false);
    tapAt(screenOf(area(0, 2)->position()));
    EXPECT_EQ(Wrongtouch::tapCount, 0);
    // Another collider in the band does not swallow a miss.
    GameObject* other = e.scene().CreateObject("Panel");
    other->AddComponent<engine::BoxCollider2D>()->size = {2000, 2000};
    tapAt(miss);
    EXPECT_EQ(Wrongtouch::tapCount, 1);
}

TEST_F(Board, AFoundAreaTappedAgainCountsNothing) {
    startRound(1);
    const Vector2 p = screenOf(area(0, 0)->position());
    tapAt(p);
    ASSERT_TRUE(found(0));
    // The first find plays sounds of its own, so the list is emptied before the second tap.
    sounds.clear();
    tapAt(p);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(gm->Find_Object, 1);
    EXPECT_EQ(Wrongtouch::tapCount, 0);
}

TEST_F(Board, TheHiddenObjectListScrollsOnlyFromTheFifthFind) {
    startRound(2);  // six items
    GameObject* list = gpm->HiddenParentObj.get();
    list->transform.sizeDelta = {660, 110};  // wider than its view, as the layout makes it
    // The position is checked before each of the five finds, so it must still be 0 after the
    // fourth. The fifth find then moves the list left by more than 100.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_FLOAT_EQ(list->transform.anchoredPosition().x, 0) << "before the find";
        tapAt(screenOf(area(0, i)->position()));
        ASSERT_TRUE(found(i));
    }
    EXPECT_LT(list->transform.anchoredPosition().x, -100) << "0.4 s after the fifth find";
}

TEST_F(Board, ZoomKeepsAPanelHoldWhateverTheOnboardingFlags) {
    startRound(1);
    boarding = BoardingData{};  // isfingertap clear
    gm->IsPanelShow = true;     // e.g. the pause screen
    // Zooming may record itself in the onboarding data, but it must not release a hold that
    // another panel has set.
    ai->Ai[0].Content1->parent()->parent()->GetComponent<Brisolde>()->SetZoom(2, 0);
    EXPECT_TRUE(gm->IsPanelShow);
    EXPECT_TRUE(boarding.isZoom);
}

// ---------------------------------------------------------------- whole levels

struct Played {
    int level;
    int finds;
    int wins;
};

// Plays three levels to the end on one scene. Each set is tapped in order, a finished set slides
// out for the next, and the last find stops the opponent at once while the win comes a little
// later. The expected finds are the sums over the sets: 3, then 2 + 2 = 4, then 6.
TEST_F(Board, ScriptedPlayOfWholeLevels) {
    for (Played p : {Played{1, 3, 1}, Played{0, 4, 1}, Played{2, 6, 1}}) {
        // The passes share one fixture, so what the hooks recorded for the previous level is
        // cleared first.
        wins = 0;
        tasks.clear();
        startRound(p.level);
        const LvlCreator& level = gm->levels[p.level];
        int slot = 0;  // the find list runs on from one set into the next
        // The fifth child of a find box is shown once its item is found.
        auto filled = [&](int k) {
            return gpm->InGamManagerFindObject.at(static_cast<std::size_t>(k))->GetChild(4)->activeSelf();
        };
        for (std::size_t s = 0; s < level.ModeAI.subAi.size(); ++s) {
            // Read again for each set, because moving on replaces the hit areas with those of the
            // next set.
            const int n = static_cast<int>(gpm->HiddenObjectList[0].HiddenObject.size());
            const bool lastSet = s + 1 == level.ModeAI.subAi.size();
            for (int i = 0; i < n; ++i) {
                // The last find of a level is tapped below without tapAt, whose 0.4 s would run
                // past the win delay of 0.3 s.
                if (lastSet && i == n - 1) break;
                tapAt(screenOf(area(0, i)->position()));
                EXPECT_TRUE(filled(slot++)) << "level " << p.level << " set " << s << " item " << i;
            }
            if (lastSet) {
                engine::Input::tap(screenOf(area(0, n - 1)->position()));
                // 0.1 s is enough for the find to count and too short for the win; the 0.3 s
                // further down brings the total to 0.4 s.
                e.advance(0.1);
                EXPECT_TRUE(filled(slot++)) << "level " << p.level << " set " << s << " last item";
            }
            if (s + 1 < level.ModeAI.subAi.size()) {
                // The change of set takes place in two steps: the index has moved on after this
                // second, and 0.35 s later the old pictures are 1900 to the left and the new ones
                // in their place.
                e.advance(1.0);
                EXPECT_EQ(ai->imgNum, 1);
                e.advance(0.35);
                EXPECT_EQ(ai->Ai[0].MainObje1->transform.localPosition, (engine::Vector3{-1900, 310, 0}));
                EXPECT_EQ(ai->Ai[1].MainObje1->transform.localPosition, (engine::Vector3{0, 310, 0}));
                EXPECT_EQ(ai->Ai[1].MainObje2->transform.localPosition, (engine::Vector3{0, -425, 0}));
                EXPECT_EQ(gpm->HiddenObjectList[0].HiddenObject.size(), level.ModeAI.subAi[1].ObjectPosition.size());
            }
        }
        EXPECT_TRUE(opponentStopped);
        EXPECT_FALSE(gm->IsGamplay);
        EXPECT_EQ(wins, 0) << "the win follows 0.3 s later";
        e.advance(0.3);
        EXPECT_EQ(wins, p.wins) << "level " << p.level;
        EXPECT_EQ(gm->findObjectCheckMarkCount, p.finds);
        EXPECT_EQ(ai->FindByYou->text, std::to_string(p.finds));
        EXPECT_TRUE(gpm->FindAllParent->activeSelf());
        EXPECT_EQ(Wrongtouch::tapCount, 0);
        // Three stars (the opponent found nothing) and a quick win: both daily tasks.
        EXPECT_EQ(tasks, (std::vector<std::string>{"NoOf3Star", "NoOfWinWithin1Minute"})) << "level " << p.level;
        // Put back by hand, so that the checks of the next level cannot pass on what this one left
        // behind.
        gpm->FindAllParent->SetActive(false);
        opponentStopped = false;
    }
}

}  // namespace

namespace {

TEST_F(Board, AFoundHiddenObjectIsReportedByNameAndADifferenceIsNot) {
    std::vector<std::string> reported;
    PlayHooks::get().ObjectFound = [&](const std::string& name) { reported.push_back(name); };
    startRound(2);
    // Area 1 carries the second name of the level, Cup2. It differs from Cup by one character, so
    // a report with the wrong index or a shortened name would show.
    tapAt(screenOf(area(0, 1)->position()));
    tapAt(screenOf(area(0, 1)->position()));  // found already: nothing more
    EXPECT_EQ(reported, std::vector<std::string>{"Cup2"});
    reported.clear();
    startRound(1);
    tapAt(screenOf(area(0, 0)->position()));
    // Makes sure the difference really was found; without it the empty list could come from a tap
    // that missed.
    EXPECT_TRUE(found(0));
    EXPECT_TRUE(reported.empty());
}

}  // namespace
