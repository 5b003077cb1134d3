// The matching screen: the holdings event, the difficulty badge, the first
// level's fixed opponent, the placeholder draw, the reel with its slow-down and
// the hand-over to play, the mode information pause and the plain-text names.
#include "game/backend/PlayFabManager.h"
#include "game/teams/EditProfileScript.h"
#include "tests/play/BoosterScene.h"

using namespace booster_test;

namespace {

// Plays the matching screen through in a built scene and checks what each stage leaves on the
// labels, pictures and flags. The usual path is OnMatchingStart to open the screen, Matched to
// deliver the search's answer, then engine steps until the reel settles and play takes over. The
// start of play is read from the countdown label alone, so that label has to be empty before each
// attempt. Level index 4 is the working level unless a test moves it, and the tests share the
// current placeholder index through MatchmakingSystem.
class Matching : public BoosterScene {
protected:
    PlayFabManager* session = nullptr;
    EditProfileScript* profile = nullptr;

    // The three stock pictures are separate objects, so a test can tell by pointer which one was
    // chosen, such as entry 0 on the first level.
    void Extra(engine::Scene& s) override {
        session = s.CreateObject("PlayFabManager")->AddComponent<PlayFabManager>();
        profile = s.CreateObject("EditProfileScript")->AddComponent<EditProfileScript>();
        for (int i = 0; i < 3; ++i) profile->profileSpList.push_back(std::make_shared<engine::Sprite>());
    }
    void SetUp() override {
        // The base set-up has to run first, since the lines after it use the managers it provides.
        BoosterScene::SetUp();
        // The level index counts from zero, so index 4 goes with id 5 and with the key Info5.
        gm->LevelReached(4);
        gpm->id = 5;
        engine::PlayerPrefs::SetInt("Info5", 1);  // straight to the countdown once play starts
        // Leftover text here would make PlayStarted report true before anything has happened.
        ui->CountDownTimerTxt->text.clear();
    }
    bool PlayStarted() const { return !ui->CountDownTimerTxt->text.empty(); }
    engine::Vector2 At(const engine::Handle<GameObject>& g) const { return g->transform.anchoredPosition(); }
    engine::Vector2 MainAt() const { return mainImg()->transform.anchoredPosition(); }
    GameObject* mainImg() const { return matching->mainOpponentImage->gameObject(); }
    // Advances frame by frame until the opponent's name shows; the time it took, or -1.
    double UntilSettled(double limit) {
        // Callers require a result above 0, which rejects both the -1 of a timeout and a name that
        // appears without any time passing.
        const double start = e.time();
        if (!e.advanceUntil([&] { return matching->opponentText->text != "Matching..."; }, limit)) return -1;
        return e.time() - start;
    }
};

TEST_F(Matching, PossessedCoinValueWeighsEachBooster) {
    // The first row combines the weights: 3 * 100 + 2 * 100 + 1 * 300 + 250 = 1050. The rows with
    // a single holding pin each weight separately, so two wrong weights cannot cancel out.
    struct Case { int hints, timers, darts, coins, value; } cases[] = {
        {3, 2, 1, 250, 1050}, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 100}, {0, 1, 0, 0, 100}, {0, 0, 1, 0, 300}, {0, 0, 0, 7, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(MatchingScreenManager::PossessedCoinValue(c.hints, c.timers, c.darts, c.coins), c.value);
}

TEST_F(Matching, TheAnswerSendsTheHoldingsEvent) {
    // These are the holdings of the first row in the previous test, so the event has to carry
    // 1050.
    GameManager::TotalHint(3);
    GameManager::TotalTimer(2);
    GameManager::TotalDirt(1);
    GameManager::TotalCoin(250);
    matching->OnMatchingStart();
    matching->Matched(nullptr, "");
    const auto events = analytics::GameAnalytics::DesignEvents();
    // The count covers the opening and the answer together; a second event from either would fail
    // here.
    ASSERT_EQ(events.size(), 1u);
    // The comparison is exact: the level number is padded to five digits and the name ends in a
    // space.
    EXPECT_EQ(events[0].name, "Level00005 Possessed coin value ");
    EXPECT_FLOAT_EQ(events[0].value, 1050);
}

TEST_F(Matching, BadgeByVariant) {
    // Variants 3 and 7 sit just outside the badged range of 4 to 6, so they catch a bound that is
    // off by one.
    struct Case { int variant; bool shown; const char* caption; bool superHard; } cases[] = {
        {0, false, "", false}, {3, false, "", false}, {4, true, "Hard Level", false},
        {5, true, "Hard Level", false}, {6, true, "Super Hard Level", true}, {7, false, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.variant));
        gm->levels[4].ModeAI.variantId = c.variant;
        // Variants 4 and 5 share a caption, so without this the text left by 4 could satisfy the
        // check for 5.
        matching->hardSuperLevelText->text.clear();
        // Matched is not called here, so the badge has to be complete as soon as the screen opens.
        matching->OnMatchingStart();
        EXPECT_EQ(matching->hardSuperLevelObj->activeSelf(), c.shown);
        EXPECT_EQ(matching->popupOutline->enabled(), c.shown);
        // A hidden badge is not checked for text or colour, so the captions of those rows are
        // never compared.
        if (!c.shown) continue;
        EXPECT_EQ(matching->hardSuperLevelText->text, c.caption);
        const engine::Color want = c.superHard ? matching->superHardLevelColor : matching->hardLevelColor;
        EXPECT_EQ(matching->hardSuperLevelObj->GetComponent<engine::Image>()->color, want);
        EXPECT_EQ(matching->popupOutline->effectColor, want);
    }
}

TEST_F(Matching, FirstLevelMeetsPlaceholderSixteenWithoutReel) {
    // The value 3 is a marker: finding it unchanged afterwards shows that the first level made no
    // draw.
    MatchmakingSystem::Instance->currentRandomInt = 3;
    gm->LevelReached(0);
    // No engine time passes between this call and the checks, so everything up to the "GO" label
    // has to happen inside it.
    gpm->OpenStarScreen();
    EXPECT_EQ(gm->opponentName, "Bot16");
    EXPECT_EQ(gm->levels[0].ModeAI.YourName, "Bot16");
    EXPECT_EQ(MatchmakingSystem::Instance->currentRandomInt, 3);
    EXPECT_EQ(matching->OtherPlayerMainImg[0]->sprite, matching->doData[16].img);
    EXPECT_EQ(matching->mainOpponentImage->sprite, matching->doData[16].img);
    EXPECT_TRUE(ai->isOpponentProfileImageScaleChange);
    EXPECT_FALSE(matching->isMatching);
    EXPECT_FALSE(matching->MatchinScreen->activeSelf());
    EXPECT_EQ(ui->CountDownTimerTxt->text, "GO");  // the first level counts from 0
    // The player's stock avatar, mirrored.
    EXPECT_EQ(matching->PlayerMainImg[0]->sprite, profile->profileSpList[0]);
    // The test selects no picture itself, so the first stock picture has to become the stored
    // selection as well as the one shown.
    EXPECT_EQ(profile->selectedProfileSp, profile->profileSpList[0]);
    EXPECT_FLOAT_EQ(matching->PlayerMainImg[0]->gameObject()->transform.localScale.x, -1);
}

TEST_F(Matching, PlayerPictureFacesTheOpponentUnlessItIsTheSocialOne) {
    auto social = std::make_shared<engine::Sprite>();
    for (bool fromSocial : {false, true}) {
        profile->selectedProfileSp = fromSocial ? social : profile->profileSpList[2];
        // The social picture is present on both passes and only the selection changes. Mirroring
        // must therefore depend on which picture is selected, not on whether a social one exists.
        profile->fbPicSp = social;
        matching->OnMatchingStart();
        EXPECT_EQ(matching->PlayerMainImg[0]->sprite, profile->selectedProfileSp);
        EXPECT_FLOAT_EQ(matching->PlayerMainImg[0]->gameObject()->transform.localScale.x, fromSocial ? 1 : -1);
    }
}

TEST_F(Matching, PlaceholderDrawAvoidsThePlayersNameAndAlwaysEnds) {
    session->username = "Ada";
    matching->doData.clear();
    // All 17 entries start with the player's name and only index 9 is renamed, which leaves one
    // acceptable result. Twenty rounds make it very unlikely that a draw ignoring names would pass
    // by luck.
    for (int i = 0; i < 17; ++i) matching->doData.push_back({"Ada", std::make_shared<engine::Sprite>()});
    matching->doData[9].name = "Rita";
    for (int round = 0; round < 20; ++round) {
        matching->OnMatchingStart();
        matching->Matched(nullptr, "");
        ASSERT_EQ(MatchmakingSystem::Instance->currentRandomInt, 9);
        EXPECT_EQ(gm->opponentName, "Rita");
        EXPECT_EQ(gm->levels[4].ModeAI.YourName, "Rita");
        EXPECT_EQ(matching->currentOpponentSprite, matching->doData[9].img);
        EXPECT_TRUE(ai->isOpponentProfileImageScaleChange);  // shown mirrored on the board
    }
    matching->doData[9].name = "Ada";  // nobody differs: any placeholder will do
    // A draw that simply repeated until the name differed would never return from this round, so
    // reaching the next check is part of the test.
    matching->OnMatchingStart();
    matching->Matched(nullptr, "");
    EXPECT_EQ(gm->opponentName, "Ada");
}

TEST_F(Matching, AFoundPlayerWithAPictureIsShownAsFound) {
    auto picture = std::make_shared<engine::Sprite>();
    matching->OnMatchingStart();
    matching->Matched(picture, "Zed");
    EXPECT_EQ(gm->opponentName, "Zed");
    EXPECT_EQ(gm->opponentSprite, picture);
    EXPECT_EQ(matching->currentOpponentSprite, picture);
    EXPECT_EQ(matching->OtherPlayerMainImg[0]->sprite, picture);
    // The opposite of the placeholder case: a found player's picture is not mirrored on the board.
    EXPECT_FALSE(ai->isOpponentProfileImageScaleChange);
    // A found player without a picture meets a placeholder instead.
    matching->OnMatchingStart();
    matching->Matched(nullptr, "Zed");
    // Which placeholder is drawn is left open, so the check only rules out the found player's
    // name.
    EXPECT_NE(gm->opponentName, "Zed");
}

// The start popup is open while the search runs: the name it shows, and every
// other screen's of the round, become the opponent the search met.
TEST_F(Matching, EveryScreenOfTheRoundNamesTheOpponentMet) {
    // With no slots the inner loops would check nothing and the test would pass without proving
    // anything.
    ASSERT_FALSE(ai->AiComponentData.empty());
    struct Case { const char* name; bool picture; } cases[] = {{"Zed", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& slot : ai->AiComponentData) slot.ClientName->text = "Earlier";
        gm->opponentName = "Earlier";
        matching->OnMatchingStart();
        matching->Matched(c.picture ? std::make_shared<engine::Sprite>() : nullptr, c.name);
        // Without this check, a name and labels that all stayed at "Earlier" would still agree
        // with each other below.
        EXPECT_NE(gm->opponentName, "Earlier");
        for (const auto& slot : ai->AiComponentData) EXPECT_EQ(slot.ClientName->text, gm->opponentName);
    }
}

TEST_F(Matching, ReelSpinsUntilTheAnswerThenSlowsAndHandsOverOneSecondLater) {
    matching->OnMatchingStart();
    EXPECT_TRUE(matching->MatchinScreen->activeSelf());
    EXPECT_EQ(matching->opponentText->text, "Matching...");
    EXPECT_TRUE(matching->cancelButton->gameObject()->activeSelf());
    EXPECT_EQ(At(matching->imagesforMatching[0]), (engine::Vector2{0, -1365}));
    EXPECT_EQ(At(matching->imagesforMatching[1]), (engine::Vector2{0, -2848}));
    EXPECT_EQ(MainAt(), (engine::Vector2{0, -400}));

    // No answer: the reel keeps its speed and the strips cycle below 250.
    for (int i = 0; i < 600; ++i) {
        e.step(1.0f / 60);
        for (auto& strip : matching->imagesforMatching) ASSERT_LE(At(strip).y, 250.0f);
    }
    EXPECT_FLOAT_EQ(matching->matchingSpeed, 3000);
    EXPECT_EQ(matching->opponentText->text, "Matching...");
    EXPECT_FALSE(PlayStarted());

    matching->Matched(nullptr, "");
    EXPECT_FALSE(matching->cancelButton->gameObject()->activeSelf());
    // No frame is stepped after Matched, so the jump from -400 to -1500 belongs to the answer
    // itself.
    EXPECT_EQ(MainAt(), (engine::Vector2{0, -1500}));  // a strip was below 0
    e.step(1.0f / 60);
    // Each frame multiplies the speed by 1 minus the frame time: 3000 becomes 2950, and the next
    // frame gives about 2900.83.
    EXPECT_NEAR(matching->matchingSpeed, 3000 * (1 - 1.0f / 60), 0.01);
    e.step(1.0f / 60);
    EXPECT_NEAR(matching->matchingSpeed, 3000 * (1 - 1.0f / 60) * (1 - 1.0f / 60), 0.01);

    const double settled = UntilSettled(10);
    ASSERT_GT(settled, 0);
    EXPECT_EQ(matching->opponentText->text, gm->opponentName);
    EXPECT_EQ(MainAt(), (engine::Vector2{0, 0}));
    EXPECT_FALSE(matching->isMatching);
    // The two advances bracket the one-second wait: 0.95 s falls short of it and 1.05 s lies past
    // it, which leaves room for frame rounding.
    e.advance(0.95);
    EXPECT_FALSE(PlayStarted());
    EXPECT_TRUE(matching->MatchinScreen->activeSelf());
    e.advance(0.1);
    EXPECT_TRUE(PlayStarted());
    EXPECT_EQ(ui->CountDownTimerTxt->text, "3");
    EXPECT_FALSE(matching->MatchinScreen->activeSelf());
    for (auto& strip : matching->imagesforMatching) EXPECT_FALSE(strip->activeSelf());
    // The flag is cleared a little after the screen closes, hence the extra time before this
    // check.
    e.advance(0.1);
    EXPECT_FALSE(matching->ismatched);  // reset by Disable
}

TEST_F(Matching, ALongFrameNeverCancelsTheHandOver) {
    // With frames this long the slow-down factor of 1 minus the frame time would be 0, -0.5 and
    // -3, so the speed would vanish or change sign. The screen has to settle within that single
    // step all the same.
    for (float frame : {1.0f, 1.5f, 4.0f}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // The previous attempt left its countdown text behind, which PlayStarted would take for a
        // new start.
        ui->CountDownTimerTxt->text.clear();
        matching->OnMatchingStart();
        matching->Matched(nullptr, "");
        e.step(frame);
        EXPECT_FALSE(matching->isMatching);
        EXPECT_EQ(matching->opponentText->text, gm->opponentName);
        EXPECT_EQ(MainAt(), (engine::Vector2{0, 0}));
        e.advance(1.05);
        EXPECT_TRUE(PlayStarted());
        e.advance(5);  // the countdown of this attempt runs out before the next
    }
}

TEST_F(Matching, ModeInformationDuringMatchingDelaysPlayUntilItsPlayButton) {
    matching->OnMatchingStart();
    matching->Matched(nullptr, "");
    // The flag goes up while the reel is still slowing, before the hand-over is due.
    matching->isLevelInfo = true;  // the player opened the mode information
    ASSERT_GT(UntilSettled(10), 0);
    // Twice the usual one-second wait, so an ordinary hand-over would have shown by now.
    e.advance(2);
    EXPECT_FALSE(PlayStarted());
    matching->AfterCloseTheInfoPopup3SecondFalseMatchingScreen();
    EXPECT_TRUE(matching->MatchinScreen->activeSelf());
    EXPECT_FALSE(matching->isLevelInfo);
    // The wait after this call is two seconds, whatever number the method's name holds: nothing at
    // 1.95 s, play by 2.05 s.
    e.advance(1.95);
    EXPECT_FALSE(PlayStarted());
    e.advance(0.1);
    EXPECT_TRUE(PlayStarted());
}

TEST_F(Matching, PlayInfoSoonAfterTheScreenEndedStillHandsOver) {
    matching->OnMatchingStart();
    matching->Matched(nullptr, "");
    matching->isLevelInfo = true;
    ASSERT_GT(UntilSettled(10), 0);
    e.advance(1.02);  // the screen ended without play; its reset is 0.1 s away
    matching->AfterCloseTheInfoPopup3SecondFalseMatchingScreen();
    // The pending reset falls inside this new two-second wait and must not cancel it.
    e.advance(2.05);
    EXPECT_TRUE(PlayStarted());
}

TEST_F(Matching, ClosingThePopupStopsTheScreen) {
    matching->OnMatchingStart();
    matching->Matched(nullptr, "");
    gpm->StarScreenClose();
    EXPECT_FALSE(matching->isMatching);
    // This is the same flag that holds play back while the mode information is open.
    EXPECT_TRUE(matching->isLevelInfo);
    e.advance(5);
    EXPECT_FALSE(PlayStarted());
}

TEST_F(Matching, NamesShowAsPlainText) {
    // The name holds both markup tags and a character entity; the visible text has to equal the
    // raw string, so neither may be interpreted.
    const std::string name = "<color=#FF0000>Zed</color> &amp;";
    matching->OnMatchingStart();
    matching->Matched(std::make_shared<engine::Sprite>(), name);
    ASSERT_GT(UntilSettled(10), 0);
    EXPECT_EQ(matching->opponentText->visibleText(), name);
    for (auto& slot : ai->AiComponentData) {
        // The label is written directly, so this tests how the labels are set up and not what
        // Matched passes to them.
        slot.ClientName->text = name;
        EXPECT_EQ(slot.ClientName->visibleText(), name);
        EXPECT_FALSE(slot.PlayerName->richText);
    }
}

TEST_F(Matching, RetryShowsTheCurrentPlaceholdersPicture) {
    // The index is set by hand, and the call has to use it as it stands without drawing a new one.
    MatchmakingSystem::Instance->currentRandomInt = 4;
    matching->SetRandomOpponentImage();
    EXPECT_EQ(matching->mainOpponentImage->sprite, matching->doData[4].img);
    EXPECT_EQ(matching->OtherPlayerMainImg[0]->sprite, matching->doData[4].img);
    EXPECT_EQ(matching->currentOpponentSprite, matching->doData[4].img);
    MatchmakingSystem::Instance->currentRandomInt = 99;  // outside the list: nothing changes
    matching->SetRandomOpponentImage();
    EXPECT_EQ(matching->currentOpponentSprite, matching->doData[4].img);
}

}  // namespace
