// The pause screen: the gate, pause and continue, leaving with and without
// lives, the life-lost screen's ways on, isDirection through each path, the
// shared retry and the daily challenge's retry count.
#include "tests/play/BoosterScene.h"

using namespace booster_test;

namespace {

// Each test starts in a running round at level index 3 with music playing and the opponent at
// work. The pause screen's calls to its neighbours land in the counters below, so a test can tell
// a path that reports something from one that merely swaps screens.
class Pause : public BoosterScene {
protected:
    // SetUp runs once per test, so a test that loops over cases has to zero these itself.
    int crowns = 0, homes = 0, retries = 0;
    // The DailyTaskId hook reads this field when it is called, so a test may change the task after
    // SetUp.
    std::string dailyTask = "NoOfFirstTimeWin";

    void SetUp() override {
        BoosterScene::SetUp();
        auto& n = pauseScreen->neighbours;
        n.CrownUpdate = [this](bool withSound) {
            // Placed in the hook, this expectation covers every test here that leaves a round, not
            // just the one counting crowns.
            EXPECT_FALSE(withSound);
            ++crowns;
        };
        n.GoHomeEvent = [this] { ++homes; };
        n.IsDailyTaskAvailable = [] { return true; };
        n.DailyTaskId = [this] { return dailyTask; };
        n.IncrementTempFirstTimeWin = [this] { ++retries; };
        StartRound(3);
        // The source must have a clip and be playing before a test can show that pausing stops it.
        sound->bGAndModeBgSoundAS->clip = engine::makeClip("DuelMusic", 60);
        sound->bGAndModeBgSoundAS->Play();
        ai->AiControllerManage();
    }
    static bool Clicked() { return engine::AudioLog::count("BtnSound") > 0; }
    // The opponent counts as running if its counter is scheduled or the delayPanelHide handle is
    // set. A false result therefore means that both have been stopped.
    bool OpponentRuns() const {
        return ai->IsInvoking(AiModeManager::kAiCounter) || static_cast<bool>(ai->delayPanelHide);
    }
    bool Shows(const engine::Handle<GameObject>& screen) const { return screen->activeSelf(); }
    // Pause, leave and confirm: the life-lost screen.
    void Leave() {
        // The order is fixed by the screens: pause shows PauseScreen, ExitGame swaps it for
        // PauseConfirmScreen, and ConfirmScreenContinue ends the streak and shows PauseLifeScreen.
        pauseScreen->pause();
        pauseScreen->ExitGame();
        pauseScreen->ConfirmScreenContinue();
    }
};

TEST_F(Pause, OpensOnlyAfterTheTutorialAndDuringARound) {
    // All four combinations of the two flags; the screen opens only when both are true.
    struct Case { bool findByOwn, inPlay, opens; } cases[] = {
        {true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("findByOwn ") + (c.findByOwn ? "1" : "0") + " inPlay " + (c.inPlay ? "1" : "0"));
        // The first case opens the screen, so its click, panel, direction and flag must be wiped
        // or the refused cases would see them.
        engine::AudioLog::clear();
        pauseScreen->PauseScreenPanel->SetActive(false);
        gm->isDirection.clear();
        gm->IsPanelShow = false;
        boarding->_boardingData.isFindbyown = c.findByOwn;
        gm->IsGamplay = c.inPlay;
        pauseScreen->pause();
        EXPECT_EQ(Shows(pauseScreen->PauseScreenPanel), c.opens);
        EXPECT_EQ(Clicked(), c.opens);
        EXPECT_EQ(gm->isDirection, c.opens ? "Pause" : "");
        EXPECT_EQ(gm->IsPanelShow, c.opens);
    }
}

TEST_F(Pause, LevelCaptionHasAtLeastTwoDigits) {
    // The index counts from 0 and the caption from 1, padded to two digits: 0 gives 01, while 99
    // gives 100 uncut.
    struct Case { int index; const char* text; } cases[] = {
        {0, "Level 01"}, {9, "Level 10"}, {99, "Level 100"}, {122, "Level 123"}};
    for (const auto& c : cases) EXPECT_EQ(PausScreenManager::LevelCaption(c.index), c.text);
    pauseScreen->pause();
    // SetUp started index 3, hence 04.
    EXPECT_EQ(pauseScreen->CurrentLvl->text, "Level 04");
}

TEST_F(Pause, PauseHaltsOpponentAndMusicAndContinueResumesThem) {
    // With the music setting at 0, Continue must bring the opponent back but leave the source
    // silent.
    for (int music : {1, 0}) {
        SCOPED_TRACE("music " + std::to_string(music));
        SoundManager::MUSIC(music);
        ai->AiControllerManage();
        ASSERT_TRUE(OpponentRuns());
        pauseScreen->pause();
        EXPECT_TRUE(Shows(pauseScreen->PauseScreen));
        EXPECT_FALSE(sound->bGAndModeBgSoundAS->isPlaying());
        EXPECT_FALSE(OpponentRuns());
        // Time passes while paused, so Continue has to restart things from a settled halt and not
        // within the same frame.
        e.advance(2);
        pauseScreen->Continue();
        EXPECT_FALSE(gm->IsPanelShow);
        EXPECT_EQ(gm->isDirection, "");
        EXPECT_EQ(sound->bGAndModeBgSoundAS->isPlaying(), music == 1);
        EXPECT_TRUE(OpponentRuns());
        EXPECT_FALSE(Shows(pauseScreen->PauseScreen));
        EXPECT_TRUE(Shows(pauseScreen->PauseScreenPanel));  // the backdrop goes on the next frame
        e.step(1.0f / 60);
        EXPECT_FALSE(Shows(pauseScreen->PauseScreenPanel));
    }
}

TEST_F(Pause, OutsideTheDuelTheOpponentIsLeftAlone) {
    SelectModeManager::ModeIndex = 1;
    ASSERT_TRUE(OpponentRuns());
    pauseScreen->pause();
    EXPECT_TRUE(OpponentRuns());
    // The opponent is stopped by hand so that Continue meets a halted one; outside the duel it
    // must not start it.
    ai->CancleInvokAi();
    pauseScreen->Continue();
    EXPECT_FALSE(OpponentRuns());
    // ModeIndex is static and would carry over into later tests.
    SelectModeManager::ModeIndex = SelectModeManager::DuelModeIndex;
}

TEST_F(Pause, PausingDuringThePictureEffectLeavesItWhole) {
    // Types 1, 2 and 3 are the night, flip and gray effects, as the switch below checks them.
    struct Case { int type; } cases[] = {{1}, {2}, {3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("effect " + std::to_string(c.type));
        gm->levels[5] = DiffLevel(3, c.type);
        StartRound(5);
        ai->SetModeVfx();
        // The pause comes 0.6 s into the effect and lasts 4 s; half a second after Continue the
        // picture must have its final look.
        e.advance(0.6);
        pauseScreen->pause();
        e.advance(4);
        pauseScreen->Continue();
        e.advance(0.5);
        GameObject* picture = ai->Ai[0].Image1->gameObject();
        // Night keeps its object on as the lasting result. Flip and gray switch their objects off
        // and leave the result on the picture itself: a mirrored x scale of -1, or grey.
        switch (c.type) {
            case 1:
                EXPECT_TRUE(ai->NightModeObject[0]->activeSelf());
                EXPECT_FALSE(ai->VfxModeObject[0]->activeSelf());
                break;
            case 2:
                EXPECT_FALSE(ai->FlipModeObject[0]->activeSelf());
                EXPECT_FLOAT_EQ(picture->transform.localScale.x, -1);
                break;
            case 3:
                EXPECT_FALSE(ai->GrayModeObject[0]->activeSelf());
                EXPECT_TRUE(ai->Ai[0].Image1->isGrey());
                break;
        }
    }
}

TEST_F(Pause, ExitAndRefuseSwapTheScreens) {
    pauseScreen->pause();
    pauseScreen->ExitGame();
    EXPECT_FALSE(Shows(pauseScreen->PauseScreen));
    EXPECT_TRUE(Shows(pauseScreen->PauseConfirmScreen));
    pauseScreen->ConfirmScreenClose();
    EXPECT_TRUE(Shows(pauseScreen->PauseScreen));
    EXPECT_FALSE(Shows(pauseScreen->PauseConfirmScreen));
}

TEST_F(Pause, LeavingCostsTheStreakAndShowsTheLifeLostScreen) {
    for (int lives : {0, 3}) {
        SCOPED_TRACE("lives " + std::to_string(lives));
        // The pass with no lives opens this panel, so it is closed first; otherwise the pass with
        // three lives would find it still open.
        life->MS_RefilLifePanel->SetActive(false);
        GameManager::TotalLife(lives);
        gm->consicutiveWinInt(4);
        crowns = 0;
        Leave();
        EXPECT_EQ(gm->consicutiveWinInt(), 0);
        EXPECT_EQ(crowns, 1);
        EXPECT_TRUE(Shows(pauseScreen->PauseLifeScreen));
        EXPECT_FALSE(Shows(pauseScreen->PauseConfirmScreen));
        EXPECT_EQ(GameManager::TotalLife(), lives);  // level 4 without the lives clock here: none taken
        EXPECT_EQ(Shows(life->MS_RefilLifePanel), lives == 0);
        EXPECT_TRUE(gm->IsPanelShow);
        EXPECT_FALSE(OpponentRuns());
        pauseScreen->PauseLifeScreenClose();
        e.step(1.0f / 60);
    }
}

TEST_F(Pause, PlayAgainWithNoLifeOnlyOpensTheLivesPanel) {
    GameManager::TotalLife(0);
    Leave();
    // Leaving without a life has already opened the panel. Hiding it shows that the play-again
    // button opens it by itself.
    life->MS_RefilLifePanel->SetActive(false);
    // The score serves as a marker: a restart would set it to 0.
    gm->Score = 7;
    pauseScreen->OnLifePurches();
    EXPECT_TRUE(Shows(life->MS_RefilLifePanel));
    EXPECT_TRUE(Shows(pauseScreen->PauseLifeScreen));
    EXPECT_EQ(gm->Score, 7);
    EXPECT_EQ(retries, 0);
}

TEST_F(Pause, PlayAgainRestartsTheLevelAtOnce) {
    for (int music : {1, 0}) {
        SCOPED_TRACE("music " + std::to_string(music));
        SoundManager::MUSIC(music);
        GameManager::TotalLife(3);
        StartRound(3);
        // A found item, a score and two opponent finds dirty the round, so each reset checked
        // below is a visible change.
        Find(0);
        gm->Score = 40;
        ai->FindByAi = 2;
        Leave();
        pauseScreen->OnLifePurches();
        EXPECT_FALSE(Shows(pauseScreen->PauseLifeScreen));
        EXPECT_FALSE(Shows(pauseScreen->PauseScreenPanel));  // at once, not on the next frame
        EXPECT_EQ(gm->Score, 0);
        EXPECT_TRUE(gm->IsGamplay);
        EXPECT_FALSE(gm->IsPanelShow);
        EXPECT_EQ(ai->FindByAi, 0);
        EXPECT_EQ(ai->imgNum, 0);
        EXPECT_FALSE(Found(0));  // the board was loaded again
        EXPECT_TRUE(OpponentRuns());
        EXPECT_EQ(sound->bGAndModeBgSoundAS->isPlaying(), music == 1);
    }
}

TEST_F(Pause, DirectionThroughEachPath) {
    enum class Way { Paused, Resumed, Home, Close, PlayAgain };
    // Home and Close both go home once, but Home keeps the direction at "Pause" while Close clears
    // it.
    struct Case { Way way; const char* direction; int homes; } cases[] = {
        {Way::Paused, "Pause", 0}, {Way::Resumed, "", 0}, {Way::Home, "Pause", 1},
        {Way::Close, "", 1},       {Way::PlayAgain, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.way));
        GameManager::TotalLife(3);
        StartRound(3);
        // The Home case leaves "Pause" behind, which would otherwise reach the next case.
        gm->isDirection.clear();
        homes = 0;
        switch (c.way) {
            case Way::Paused: pauseScreen->pause(); break;
            case Way::Resumed: pauseScreen->pause(); pauseScreen->Continue(); break;
            case Way::Home: Leave(); pauseScreen->PauseLifeScreenHome(); break;
            case Way::Close: Leave(); pauseScreen->PauseLifeScreenClose(); break;
            case Way::PlayAgain: Leave(); pauseScreen->OnLifePurches(); break;
        }
        // The backdrop may take a frame to go, so it is checked after one; it stays up only in the
        // Paused case.
        e.step(1.0f / 60);
        EXPECT_EQ(gm->isDirection, c.direction);
        EXPECT_EQ(homes, c.homes);
        EXPECT_EQ(pauseScreen->PauseScreenPanel->activeSelf(), c.way == Way::Paused);
        EXPECT_FALSE(pauseScreen->PauseLifeScreen->activeSelf());
    }
}

// Play again must leave nothing behind that keeps the ordinary fail screen from retrying.
TEST_F(Pause, AFailAfterPlayAgainRetriesAndClosesTheFailScreen) {
    GameManager::TotalLife(3);
    Leave();
    pauseScreen->OnLifePurches();
    gpm->LvlFailScreen->SetActive(true);  // the restarted attempt is lost
    gpm->LvlFailScreenRetry();
    EXPECT_FALSE(gpm->LvlFailScreen->activeSelf());
    EXPECT_TRUE(gm->isDirection.empty());
}

TEST_F(Pause, DailyRetryCountForFirstTimeWinOnly) {
    for (const char* task : {"NoOfFirstTimeWin", "NoOf3Star"}) {
        SCOPED_TRACE(task);
        dailyTask = task;
        retries = 0;
        // Each of the three ways off the life-lost screen counts one retry, so the matching task
        // ends at 3 and the other at 0.
        for (int way = 0; way < 3; ++way) {
            GameManager::TotalLife(3);
            StartRound(3);
            Leave();
            if (way == 0) pauseScreen->PauseLifeScreenHome();
            if (way == 1) pauseScreen->PauseLifeScreenClose();
            if (way == 2) pauseScreen->OnLifePurches();
            e.step(1.0f / 60);
        }
        EXPECT_EQ(retries, dailyTask == "NoOfFirstTimeWin" ? 3 : 0);
    }
}

TEST_F(Pause, HomeHidesTheLivesPanelAndCloseLeavesIt) {
    GameManager::TotalLife(0);
    Leave();
    pauseScreen->PauseLifeScreenHome();
    EXPECT_FALSE(Shows(life->MS_RefilLifePanel));
    // Leaving again, still without a life, reopens the panel that Home has hidden, and Close then
    // leaves it up.
    Leave();
    pauseScreen->PauseLifeScreenClose();
    EXPECT_TRUE(Shows(life->MS_RefilLifePanel));
}

}  // namespace
