/*
 * Builds the duel objects in memory and lets tests drive the opponent by engine time. SetUp resets
 * the shared state and builds the scene; a test then calls Tables, Board and StartOpponent in that
 * order, because Board ends with the clock set-up that reads the tables, and the opponent works on
 * the lists Board fills. NextFind steps the engine and watches the opponent's count. The two find
 * lists hold positions in the play manager's box list, so the three have to be filled together.
 */
#pragma once
// A small duel scene for the opponent and the win/loss tests: the game state,
// the duel play manager with its end screens, the board's labels and boxes,
// the win manager, the countdown and the timing tables, with the level
// records supplied by each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/AiModeManager.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/LevelRecords.h"
#include "game/play/PlayHooks.h"
#include "game/play/SelectModeManager.h"
#include "game/play/WinGameManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Random.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

namespace opponent_test {

// The values are percentages of a set's time. With 20, 50, 30 and 120 seconds, the three stretches
// last 24, 60 and 36 seconds, which is why the worked example in the clock tests finds its second,
// seventh and eighth items at 24, 84 and 120.
inline NoOfImage Row(int t1, int t2, int t3) {
    NoOfImage r;
    r.time1Max = t1;
    r.time2Max = t2;
    r.time3Mex = t3;
    return r;
}

// A level whose sets hold the given item counts.
inline LvlCreator Level(std::vector<int> counts, int variantId = 0, std::string yourName = "Nadia") {
    LvlCreator l;
    l.ModeID = 2;
    l.folderName = "Level1";
    l.ModeAI.YourName = std::move(yourName);
    l.ModeAI.variantId = variantId;
    for (int c : counts) {
        AIModeData set;
        set.MainImg = {"a", "b"};
        for (int i = 0; i < c; ++i) {
            ObjectPosition p;
            // Boxes 120 wide start at -400 and stand 150 apart, so neighbours do not overlap: the
            // second is at -250.
            p.Position = {static_cast<float>(i * 150 - 400), 0};
            p.Width = 120;
            p.Height = 120;
            set.ObjectPosition.push_back(p);
        }
        l.ModeAI.subAi.push_back(set);
    }
    return l;
}

// GoogleTest creates a new fixture for each test, so the engine and its scene start fresh. The
// pointers are null until SetUp has run Build.
class OpponentScene : public ::testing::Test {
protected:
    engine::Engine eng;
    GameManager* gm = nullptr;
    AiModeManager* ai = nullptr;
    WinGameManager* win = nullptr;
    CountDown* countDown = nullptr;
    GamePlayManager* play = nullptr;
    VariantsOfAiTime* tables = nullptr;
    std::vector<engine::GameObject*> stars;  // the three animated stars

    void SetUp() override {
        analytics::GameAnalytics::Reset();
        // This has to come before the Boarding hook is installed, or it would wipe that hook
        // again.
        PlayHooks::reset();
        // A fixed seed makes the draws repeatable; a test that needs other draws seeds again
        // before calling Board.
        engine::Random::seed(12345);
        SelectModeManager::ModeIndex = SelectModeManager::DuelModeIndex;
        // The opponent waits for the first-level tutorial; these scenes start after it.
        PlayHooks::get().Boarding = [this] { return &boarding; };
        boarding.IfInfoComplete = true;
        eng.build([this](engine::Scene& s) { Build(s); });
    }
    // The Boarding hook captures this fixture, so it must not outlive the test.
    void TearDown() override { PlayHooks::reset(); }

    // The hook returns the address of this member, so a test can change the tutorial state after
    // the scene is built.
    BoardingData boarding;

    engine::Text* Label(engine::Scene& s, const std::string& name, engine::GameObject* parent) {
        return s.CreateObject(name, parent)->AddComponent<engine::Text>();
    }

    void Build(engine::Scene& s) {
        auto* gmObj = s.CreateObject("GameManager");
        gm = gmObj->AddComponent<GameManager>();
        gm->isDebugEnabled = true;
        gmObj->AddComponent<SelectModeManager>();
        tables = gmObj->AddComponent<VariantsOfAiTime>();

        for (int i = 0; i < 3; ++i) {
            auto* mode = s.CreateObject("Mode" + std::to_string(i));
            gm->ModeList.push_back(mode);
            // The other modes only fill their places in the list. DuelModeIndex has to lie between
            // 0 and 2, or play stays null and Board would dereference it.
            if (i != SelectModeManager::DuelModeIndex) continue;
            play = mode->AddComponent<GamePlayManager>();
            auto* winScreen = s.CreateObject("WinScreen", mode);
            winScreen->SetActive(false);
            play->WinScreen = winScreen;
            auto* fail = s.CreateObject("LvlFailScreen", mode);
            fail->SetActive(false);
            play->LvlFailScreen = fail;
            play->WinContinue = s.CreateObject("WinContinue", winScreen)->AddComponent<engine::Button>();
            play->YourCoinTxt = Label(s, "YourCoinTxt", winScreen);
            play->NextLvlTxt = Label(s, "NextLvlTxt", winScreen);
            play->CurrentLvlTxt = Label(s, "CurrentLvlTxt", fail);
            for (int k = 0; k < 3; ++k) {
                auto* frame = s.CreateObject("StarFrame" + std::to_string(k), winScreen);
                frame->AddComponent<engine::Image>();
                auto* star = s.CreateObject("Star" + std::to_string(k), frame);
                play->WinScreenStars.push_back(star->AddComponent<engine::Image>());
                star->SetActive(false);
                stars.push_back(star);
            }
            auto* rowAi = s.CreateObject("FindObjParentAI", mode);
            play->FindObjParentAI = rowAi;
        }

        auto* board = s.CreateObject("AiModeManager");
        ai = board->AddComponent<AiModeManager>();
        // This needs the mode loop above to have run, since play is assigned there.
        ai->myGamePlay = play;
        ai->FindByYou = Label(s, "FindByYou", board);
        ai->FindByOther = Label(s, "FindByOther", board);
        ai->F_FindByYou = Label(s, "F_FindByYou", board);
        ai->F_FindByOther = Label(s, "F_FindByOther", board);
        ai->W_FindByYou = Label(s, "W_FindByYou", board);
        ai->W_FindByOther = Label(s, "W_FindByOther", board);
        ai->aiSpeedTimeText = Label(s, "aiSpeedTimeText", board);
        ai->AIAhedAnimation = s.CreateObject("AIAhedAnimation", board);
        ai->AIAhedText = s.CreateObject("AIAhedText", board);
        ai->jumpTimerObj = s.CreateObject("jumpTimerObj", board);
        ai->jumpTimerObj->SetActive(false);
        ai->freezeTimerForAi = s.CreateObject("freezeTimerForAi", board);
        ai->freezeTimerForAi->SetActive(false);
        ai->opponentMainObject = s.CreateObject("opponentMainObject", board);
        ai->yourMainObject = s.CreateObject("yourMainObject", board);
        for (int k = 0; k < 5; ++k) {
            ::AiComponentData slots;
            slots.PlayerName = Label(s, "PlayerName" + std::to_string(k), board);
            slots.ClientName = Label(s, "ClientName" + std::to_string(k), board);
            ai->AiComponentData.push_back(slots);
        }

        auto* winObj = s.CreateObject("WinGameManager");
        win = winObj->AddComponent<WinGameManager>();
        // Two separate sprites, so a filled star can be told from a normal one by pointer.
        win->starNormal = std::make_shared<engine::Sprite>();
        win->starFilled = std::make_shared<engine::Sprite>();

        auto* cdObj = s.CreateObject("CountDown");
        countDown = cdObj->AddComponent<CountDown>();

        gm->WinConfict = s.CreateObject("WinConfict");
        gm->WinConfict->SetActive(false);
    }

    // One speed row and one profile whose two rows are given.
    void Tables(int levelBound, int speed, NoOfImage row0, NoOfImage row1) {
        // Only levels up to levelBound have a speed: with a bound of 1, level 2 gets a total time
        // of 0.
        tables->aiSpeeds = {{levelBound, speed}};
        NoOfVariants profile;
        // A level with two sets uses row 0 for its first set and row 1 for its second, while a
        // level with one set uses row 1.
        profile.noOfImage = {row0, row1};
        DifficultyId variants;
        variants.noOfVariants = {profile};
        tables->variantId = {variants};
    }

    // The part of the board build the opponent reads: the level's boxes, its
    // lists and item count, and the clock set-up.
    void Board(const LvlCreator& level) {
        // The level becomes the only record, so the reached index has to be 0.
        gm->levels = {level};
        gm->LevelReached(0);
        // The counts and lists start over because a test may call Board many times, as the
        // total-time test does for each seed.
        ai->noOfFindObject = 0;
        ai->aiFindObjectList1.clear();
        ai->aiFindObjectList2.clear();
        play->InGamManagerFindObjectAI.clear();
        ai->FindByAi = 0;
        int r = 0;
        for (std::size_t set = 0; set < level.ModeAI.subAi.size(); ++set) {
            const int n = static_cast<int>(level.ModeAI.subAi[set].ObjectPosition.size());
            ai->noOfFindObject += n;
            // The number r runs on across the sets while j restarts. Level({4, 4}) puts 0 to 3 in
            // the first list and 4 to 7 in the second.
            for (int j = 0; j < n; ++j, ++r) {
                auto* box = eng.scene().CreateObject("AiBox" + std::to_string(r), play->FindObjParentAI.get());
                // The fifth child is the tick mark that TickedBoxes reads, so a box needs all
                // five, with the last one hidden at first.
                for (int c = 0; c < 5; ++c) eng.scene().CreateObject("child" + std::to_string(c), box);
                box->GetChild(4)->SetActive(false);
                play->InGamManagerFindObjectAI.push_back(box);
                (set == 0 ? ai->aiFindObjectList1 : ai->aiFindObjectList2).push_back(r);
            }
        }
        ai->FindByYou->text = "0";
        ai->FindByOther->text = "0";
        ai->imgNum = 0;
        // This draws the total time, so a test that wants a fixed one sets AiSpeedTotalTime after
        // Board returns.
        ai->SetUpAiClock();
    }

    // Starts the opponent as the countdown's end does.
    void StartOpponent() {
        // Tests that start the opponent's wait directly, without this helper, have to set this
        // flag themselves.
        gm->IsGamplay = true;
        ai->AiControllerManage();
    }

    // Counts the tick marks on the boxes and not FindByAi, so a test can compare the board with
    // the opponent's own count.
    int TickedBoxes() const {
        int n = 0;
        for (auto& b : play->InGamManagerFindObjectAI)
            if (b && b->GetChild(4)->activeSelf()) ++n;
        return n;
    }

    // Advances until the opponent's count changes or `limit` seconds pass;
    // returns the engine time of the change (or -1).
    double NextFind(double limit) {
        // The count is taken at the call, so finds made earlier are not reported.
        const int before = ai->FindByAi;
        if (!eng.advanceUntil([&] { return ai->FindByAi != before; }, limit)) return -1;
        // This is absolute engine time, so a caller measuring a wait subtracts its own start time.
        // After a -1 the clock has moved on as well, which the pause test relies on.
        return eng.time();
    }
};

}  // namespace opponent_test
