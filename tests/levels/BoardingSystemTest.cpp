// The onboarding record: its stored form and fresh default, a damaged record,
// the first-level flags reset, the find-on-your-own and star-box buttons, the
// delayed panels, and the chest and booster introductions.
#include <gtest/gtest.h>

#include <string>

#include "game/levels/BoardingSystem.h"
#include "game/levels/Install_boarding.h"
#include "game/play/AiModeManager.h"
#include "game/play/GameManager.h"
#include "game/play/PlayHooks.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

namespace {

// The expected text is compared character by character, so field order, spelling and letter case
// are all part of the stored form. Adding, renaming or moving a field of the record means changing
// this text too.
constexpr const char* kFresh =
    R"({"isObject":false,"isfingertap":false,"isZoom":false,"isHint":false,"isFindbyown":false,)"
    R"("isStarbox":false,"IfInfoComplete":false,"isTimerInfoPanelShown":false,"IsLockTimer":false,)"
    R"("isDirtInfoPanelShown":false,"IsLockDart":false,"IsLevelChestOpen":false,"IsStarChestOpen":false,)"
    R"("levelStars":[]})";

// Build fills the pointers, so a test must call it before using b, gm or ui. The damaged-record
// test makes its own board instead and leaves them null.
class Boarding : public ::testing::Test {
protected:
    engine::Engine e;
    BoardingSystem* b = nullptr;
    GameManager* gm = nullptr;
    UiManager* ui = nullptr;
    int giftPopups = 0;

    // The hooks are shared by the whole process. They are reset before each test and again after
    // it, while the engine still exists, so that no hook is left pointing at a destroyed board.
    void SetUp() override { PlayHooks::reset(); }
    void TearDown() override { PlayHooks::reset(); }

    // The scene, with `stored` under "boardingDataString123" beforehand (nothing when null).
    void Build(const char* stored) {
        // The record must be stored before the scene is built, because the board reads it while
        // the scene comes up.
        if (stored) engine::PlayerPrefs::SetString(BoardingSystem::kKey, stored);
        e.build([this](engine::Scene& s) {
            gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
            ui = s.CreateObject("UiManager")->AddComponent<UiManager>();
            ui->TapPanelLevelText = s.CreateObject("TapPanelLevelText")->AddComponent<engine::Text>();
            InstallBoarding(s, engine::Settings{});
            b = s.FindObjectOfType<BoardingSystem>(true);
            // The popup is replaced by a counter, so tests can check how often the board asks for
            // it.
            b->neighbours.OpenSurpriseGiftPopup = [this] { ++giftPopups; };
        });
    }
    // Decodes the saved text, not the live record, so a change that was never saved does not show
    // here. Text that does not parse fails the test and gives a default record, which lets the
    // remaining checks run.
    BoardingData Stored() const {
        auto d = engine::fromJsonText<BoardingData>(BoardingSystem::boardingDataString());
        EXPECT_TRUE(d);
        return d.value_or(BoardingData{});
    }
};

// Nothing is saved by the test itself: building the board is enough to write the default record.
TEST_F(Boarding, AFreshInstallWritesTheEmptyRecordInFieldOrder) {
    Build(nullptr);
    EXPECT_EQ(BoardingSystem::boardingDataString(), kFresh);
    EXPECT_EQ(b->_boardingData, BoardingData{});
}

TEST_F(Boarding, AStoredRecordIsReadBack) {
    BoardingData d;
    d.isObject = d.isStarbox = d.IsLockDart = true;
    d.levelStars = {11, 21};
    // The stored text comes from the same encoder the board uses, so after loading, the saved text
    // must still match it exactly.
    const std::string text = engine::toJsonText(d);
    Build(text.c_str());
    EXPECT_EQ(b->_boardingData, d);
    EXPECT_EQ(BoardingSystem::boardingDataString(), text);
}

TEST_F(Boarding, ADamagedRecordGivesAFreshOneAndIsReplaced) {
    struct Case { const char* name; const char* stored; } cases[] = {
        {"not JSON", "{\"isObject\":tru"}, {"not an object", "[1,2]"}, {"text", "hello"}};
    // The cases share one engine, and each builds a scene with a new board. The log capture lives
    // for one pass, so a message from an earlier case cannot satisfy a later one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::SetString(BoardingSystem::kKey, c.stored);
        engine::LogCapture log;
        BoardingSystem* sys = nullptr;
        e.build([&](engine::Scene& s) { sys = s.CreateObject("B")->AddComponent<BoardingSystem>(); });
        EXPECT_EQ(sys->_boardingData, BoardingData{});
        EXPECT_EQ(BoardingSystem::boardingDataString(), kFresh);
        EXPECT_TRUE(log.contains("onboarding record does not parse"));
    }
}

// A bad field does not condemn the whole record. The number 1 is not taken as true, the string
// "11" is not taken as a list and the unknown key is ignored, while isHint is still read.
TEST_F(Boarding, FieldsOfTheWrongTypeKeepTheirDefault) {
    Build(R"({"isObject":1,"isHint":true,"levelStars":"11","Extra":3})");
    EXPECT_FALSE(b->_boardingData.isObject);
    EXPECT_TRUE(b->_boardingData.isHint);
    EXPECT_TRUE(b->_boardingData.levelStars.empty());
}

TEST_F(Boarding, EncodeWritesAndReadsBackSoAKeptCopyChangesNothing) {
    Build(nullptr);
    b->_boardingData.isZoom = true;
    b->EncodeData();
    EXPECT_TRUE(Stored().isZoom);
    // This copies the record by value, so setting a flag on it does not reach the board's record,
    // and the next save writes the flag as false.
    BoardingData old = b->_boardingData;
    old.isStarbox = true;  // a copy someone kept
    b->EncodeData();
    EXPECT_FALSE(Stored().isStarbox);
}

TEST_F(Boarding, ResetClassDataSetsOnlyTheSevenFirstLevelFlags) {
    Build(nullptr);
    // These values lie outside the seven flags and are set without saving. Finding them in the
    // stored record shows that the reset saves the whole live record and leaves them as they were.
    b->_boardingData.IsLockTimer = b->_boardingData.IsStarChestOpen = true;
    b->_boardingData.levelStars = {11};
    for (bool value : {true, false}) {
        b->ResetClassData(value);
        const BoardingData d = Stored();
        for (bool flag : {d.isObject, d.isfingertap, d.isZoom, d.isHint, d.isFindbyown, d.isStarbox, d.IfInfoComplete})
            EXPECT_EQ(flag, value);
        EXPECT_TRUE(d.IsLockTimer);
        EXPECT_TRUE(d.IsStarChestOpen);
        EXPECT_FALSE(d.isTimerInfoPanelShown);
        EXPECT_EQ(d.levelStars, std::vector<int>{11});
    }
}

TEST_F(Boarding, InfoPanelWaitsThenShowsAndHoldsTheRound) {
    Build(nullptr);
    struct Case { float seconds; bool show; } cases[] = {{0.3f, true}, {0.5f, true}, {1.0f, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The panel and the round's flag start opposite to the wanted state, so the check cannot
        // pass without a change.
        b->InfoHint->SetActive(!c.show);
        gm->IsPanelShow = !c.show;
        b->InfoPanel(b->InfoHint.get(), c.show, c.seconds);
        if (c.seconds > 0) {
            // The state is checked 0.05 seconds before the delay ends and 0.05 after it. For 0.3
            // that means at 0.25 and 0.35. A delay of zero has no time before it to check.
            e.advance(c.seconds - 0.05);
            EXPECT_NE(b->InfoHint->activeSelf(), c.show);
        }
        e.advance(0.1);
        EXPECT_EQ(b->InfoHint->activeSelf(), c.show);
        EXPECT_EQ(gm->IsPanelShow, c.show);
    }
}

TEST_F(Boarding, FindByOwnCompletesTheTutorial) {
    Build(nullptr);
    b->FindOwnWay->SetActive(true);
    gm->IsPanelShow = true;
    engine::LogCapture log;
    // One click closes the panel, releases the round and saves two flags: the step itself and the
    // completed tutorial.
    b->OnFindByOwnClick();
    EXPECT_FALSE(b->FindOwnWay->activeSelf());
    EXPECT_FALSE(gm->IsPanelShow);
    EXPECT_TRUE(Stored().isFindbyown);
    EXPECT_TRUE(Stored().IfInfoComplete);
    EXPECT_TRUE(log.contains("AiFind started from level 1 toutorial"));
}

TEST_F(Boarding, StarBoxShowsOnceAndItsCloseShowsTheTapHintOnTheFirstLevels) {
    Build(nullptr);
    struct Case { int level; bool tapHint; } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // The previous pass saved isStarbox as true, and with that set StarBoxIntro does nothing,
        // so the flag is cleared for each level.
        b->ResetClassData(false);
        b->Istap->SetActive(false);
        giftPopups = 0;
        gm->LevelReached(c.level);
        b->StarBoxIntro();
        // The box opens about half a second after the call: still closed at 0.45 and open at 0.55.
        e.advance(0.45);
        EXPECT_FALSE(b->Satrbox->activeSelf());
        e.advance(0.1);
        EXPECT_TRUE(b->Satrbox->activeSelf());
        // Closing the box is what saves the flag and asks for the gift popup. The tap hint follows
        // on levels 0 and 1 but not on level 2.
        b->OnCloseStarINfoClick();
        EXPECT_FALSE(b->Satrbox->activeSelf());
        EXPECT_TRUE(Stored().isStarbox);
        EXPECT_EQ(giftPopups, 1);
        EXPECT_EQ(b->Istap->activeSelf(), c.tapHint);
        b->StarBoxIntro();  // introduced already: nothing
        e.advance(1);
        EXPECT_FALSE(b->Satrbox->activeSelf());
    }
}

TEST_F(Boarding, ChestAndBoosterIntroductions) {
    Build(nullptr);
    // Offering a chest only remembers its level; the boosters unlock when a
    // chest shows them, not here.
    struct Case { int level; bool panel; } cases[] = {{11, true}, {21, false}, {41, true}, {61, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Closed again on each pass, so that the panel shown for level 11 is not mistaken for one
        // at level 21, which is offered but has no panel.
        b->InfoLevelChest->SetActive(false);
        EXPECT_TRUE(b->LevelChestOffered(c.level));
        EXPECT_EQ(b->LevelChestIntro(c.level), c.panel);
        EXPECT_EQ(b->InfoLevelChest->activeSelf(), c.panel);
        EXPECT_FALSE(Stored().IsLockTimer || Stored().IsLockDart);
    }
    EXPECT_FALSE(b->LevelChestOffered(41));  // offered once: remembered once
    EXPECT_EQ(Stored().levelStars, (std::vector<int>{11, 21, 41, 61}));
    EXPECT_TRUE(Stored().IsLevelChestOpen);

    // The star chest panel stays closed at 19 and opens at 20. Once it has been introduced, a call
    // with 40 does not open it again.
    b->StarChestIntro(19);
    EXPECT_FALSE(b->InfoStarChest->activeSelf());
    b->StarChestIntro(20);
    EXPECT_TRUE(b->InfoStarChest->activeSelf());
    EXPECT_TRUE(Stored().IsStarChestOpen);
    b->InfoStarChest->SetActive(false);
    b->StarChestIntro(40);
    EXPECT_FALSE(b->InfoStarChest->activeSelf());
}

TEST_F(Boarding, UnlockGrantsAnswerTheirPanel) {
    Build(nullptr);
    // Each grant saves a pair of flags, the unlock and its panel having been shown. The timer's
    // grant must leave the dart locked.
    b->GrantTimerUnlock();
    EXPECT_TRUE(Stored().IsLockTimer && Stored().isTimerInfoPanelShown);
    EXPECT_FALSE(Stored().IsLockDart);
    b->GrantDartUnlock();
    EXPECT_TRUE(Stored().IsLockDart && Stored().isDirtInfoPanelShown);
}

TEST_F(Boarding, TheGameStateStoreReadsAndReplacesTheLiveRecord) {
    Build(nullptr);
    b->_boardingData.isHint = true;
    EXPECT_TRUE(gm->neighbours.GetBoardingData().isHint);
    BoardingData fromServer;
    fromServer.isStarbox = true;
    // This replaces the live record in memory without saving it. The stored text changes when
    // EncodeBoardingData runs.
    gm->neighbours.SetBoardingData(fromServer);
    EXPECT_TRUE(b->_boardingData.isStarbox);
    EXPECT_FALSE(Stored().isStarbox);  // written at the next save
    gm->neighbours.EncodeBoardingData();
    EXPECT_TRUE(Stored().isStarbox);
    ASSERT_TRUE(PlayHooks::get().Boarding);
    // The hook gives the address of the board's own record, not a copy. It is still the same
    // address after the replacement above, so a holder of that pointer sees the new values.
    EXPECT_EQ(PlayHooks::get().Boarding(), &b->_boardingData);
}

}  // namespace
