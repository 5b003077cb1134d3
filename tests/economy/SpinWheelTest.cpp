// The daily spin wheel on the device: the table chain, laying a table out,
// the spins-left states, the turn and its grant, and the faults it survives.
#include <cmath>

#include "game/play/GameManager.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "tests/economy/SpinFixture.h"

namespace {

using Node = CloudResponse::SpinWheel::Node;

// A sent "evaluateSpinWheel" for a table, naming its spin.
bool namedSpin(const std::string& sent, const std::string& table) {
    const std::string head = "evaluateSpinWheel ";
    if (sent.rfind(head, 0) != 0) return false;
    auto args = engine::parseJson(sent.substr(head.size()));
    return args && (*args)["spinWheelName"] == table && (*args)["spinId"].is_string() &&
           !(*args)["spinId"].get<std::string>().empty();
}

class SpinWheelTest : public SpinFixture {
protected:
    // The popup is open on the wheel.
    void SetUp() override {
        // The base sets spin, so it has to run first. The popup and its first child are then both
        // opened, because shown asks for active parents.
        SpinFixture::SetUp();
        spin->spinWheelPopup->SetActive(true);
        spin->spinWheelPopup->GetChild(0)->SetActive(true);
    }
    // Lays the first table out from its prize texts.
    bool layOut(const std::vector<std::string>& prizes) {
        spin->spinWheel1 = table("SpinWheel1", prizes);
        // Passes on whether the table was laid out. A refusal leaves the wheel with the sectors it
        // had.
        return spin->SetSpinData(1);
    }
    // A free spin whose back-end draw is `prize`, from the press to the wheel's stop.
    void spinTo(const std::string& prize) {
        // The prize is captured by value because the answer stays scripted after this call has
        // returned.
        backend->transport->answers["evaluateSpinWheel"] = [prize](const engine::Json&) {
            return std::optional<engine::Json>(prize);
        };
        // The press starts a spin at once when a free one is available, so callers first set five
        // spins and run CheckForSpin.
        spin->TurnButton->click();
        // Waiting for the start comes first: the wheel is also at rest before the reply is in, so
        // waiting just for the stop would end too early.
        ASSERT_TRUE(e.advanceUntil([&] { return wheel->spinning(); }, 1)) << "the wheel did not start";
        ASSERT_TRUE(e.advanceUntil([&] { return !wheel->spinning(); }, 10)) << "the wheel did not stop";
    }
};

TEST_F(SpinWheelTest, TheTablesLoadOneAtATimeAndAnEmptyReplyEndsTheChain) {
    backend->transport->answers["getSpinWheelInfo"] = [](const engine::Json& args) -> std::optional<engine::Json> {
        const std::string name = args.value("spinWheelName", "");
        if (name == "SpinWheel3") return std::nullopt;
        return engine::Json(table(name, eightPrizes()));
    };
    backend->transport->results["LoadTimerForSpinWheel"] = {{"needsToRecharge", false}, {"secondsToRecharge", 0}};
    // Building the scene may already have sent requests, which would spoil the exact comparisons
    // below.
    backend->transport->clearSentRequests();
    spin->LoadSpinWheelTable("SpinWheel1");
    EXPECT_EQ(sent(), (std::vector<std::string>{R"(getSpinWheelInfo {"spinWheelName":"SpinWheel1"})"}));
    backend->transport->clearSentRequests();
    // One step delivers the reply for table 1. That sends the timer request and the request for
    // table 2, so a table is asked for after the one before it has arrived.
    e.step(1.0f / 60);
    EXPECT_EQ(sent(), (std::vector<std::string>{"LoadTimerForSpinWheel",
                                                R"(getSpinWheelInfo {"spinWheelName":"SpinWheel2"})"}));
    backend->transport->clearSentRequests();
    e.step(1.0f / 60);
    EXPECT_EQ(sent(), (std::vector<std::string>{R"(getSpinWheelInfo {"spinWheelName":"SpinWheel3"})"}));
    EXPECT_TRUE(spin->isSpinLoadedSuccess);
    EXPECT_EQ(spin->spinWheel2.TableId, "SpinWheel2");
    backend->transport->clearSentRequests();
    // Table 3 was answered without a result. Half a second later there is still no new table
    // request, and spinWheel keeps the last table that did arrive.
    e.advance(0.5);
    for (const auto& s : sent()) EXPECT_EQ(s.find("getSpinWheelInfo"), std::string::npos) << s;
    EXPECT_FALSE(spin->spinWheel3.Nodes) << "no table 3";
    EXPECT_EQ(spin->spinWheel.TableId, "SpinWheel2");
}

TEST_F(SpinWheelTest, EachNodeTextSetsItsSectorsAmountPictureScaleAndKind) {
    struct Case {
        const char* prize;
        const char* amount;
        // A pointer to the sprite member, since the sprites belong to the manager that each test
        // builds anew. It is resolved with spin->* at the comparison.
        engine::SpritePtr SpinManagerU::*picture;
        float scale;
        SpinRewardType kind;
    } cases[] = {
        {"50_coins_SpinWheel", "50", &SpinManagerU::coin50, 1.4f, SpinRewardType::coin},
        {"25_coins_SpinWheel", "25", &SpinManagerU::coin20, 1.0f, SpinRewardType::coin},
        {"20_coins_SpinWheel", "20", &SpinManagerU::coin20, 1.0f, SpinRewardType::coin},
        {"15_coins_SpinWheel", "15", &SpinManagerU::coin5, 0.8f, SpinRewardType::coin},
        {"30_coins_SpinWheel", "30", &SpinManagerU::coin100, 1.4f, SpinRewardType::coin},
        {"1_hint_SpinWheel", "1", &SpinManagerU::hint1, 0.8f, SpinRewardType::hint},
        {"3_hint_SpinWheel", "3", &SpinManagerU::hint3, 1.0f, SpinRewardType::hint},
        {"7_hint_SpinWheel", "7", &SpinManagerU::hint5, 1.0f, SpinRewardType::hint},
        {"2_dart_SpinWheel", "2", &SpinManagerU::dart1, 0.8f, SpinRewardType::dart},
        {"4_timer_SpinWheel", "4", &SpinManagerU::timer1, 0.8f, SpinRewardType::timer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prize);
        auto prizes = eightPrizes();
        // Sector 6 is the one under test, and the other seven keep their usual texts so that the
        // table stays valid.
        prizes[6] = c.prize;
        ASSERT_TRUE(layOut(prizes));
        Ketharo::Sector* sector = wheel->sectors[6].get();
        EXPECT_EQ(sector->coins, c.amount);
        EXPECT_EQ(sector->textMesh->text, c.amount);
        EXPECT_EQ(sector->spriteRenderer->sprite, spin->*c.picture);
        EXPECT_FLOAT_EQ(sector->spriteRenderer->gameObject()->transform.localScale.x, c.scale);
        EXPECT_EQ(sector->rewardType, c.kind);
    }
    // No kind word: the sector keeps its picture and kind and shows the whole text.
    auto prizes = eightPrizes();
    // Sector 1 held one hint before, so hint1 and the hint kind are what it must still have. The
    // shown text is the node's text without the suffix and with a blank for the underscore.
    prizes[1] = "2_keys_SpinWheel";
    ASSERT_TRUE(layOut(prizes));
    EXPECT_EQ(sectorText(1), "2 keys");
    EXPECT_EQ(wheel->sectors[1]->spriteRenderer->sprite, spin->hint1);
    EXPECT_EQ(wheel->sectors[1]->rewardType, SpinRewardType::hint);
}

TEST_F(SpinWheelTest, TheTierOfTheLevelPicksTheTableTheBackgroundAndTheEvaluatedName) {
    // The tiers change at 120 and 220: level 119 still uses table 1, 120 and 219 use table 2, and
    // 220 uses table 3.
    struct Case {
        int level;
        int tier;
    } cases[] = {{0, 1}, {119, 1}, {120, 2}, {219, 2}, {220, 3}};
    spin->spinWheel1 = table("SpinWheel1", eightPrizes());
    auto two = eightPrizes();
    // The first node differs from table to table (5, 10 and 15 coins), so the text of sector 0
    // tells which one is laid out.
    two[0] = "10_coins_SpinWheel";
    spin->spinWheel2 = table("SpinWheel2", two);
    auto three = eightPrizes();
    three[0] = "15_coins_SpinWheel";
    spin->spinWheel3 = table("SpinWheel3", three);
    // Set by hand because the tables were put in place without a load. Without it the button would
    // take the path for a wheel that has no tables.
    spin->isSpinLoadedSuccess = true;
    setSpins(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        GameManager::Instance->LevelReached(c.level);
        spin->SpinButtonClick();
        EXPECT_EQ(spin->routleBg->sprite, c.tier == 1 ? spin->r1 : c.tier == 2 ? spin->r2 : spin->r3);
        EXPECT_EQ(sectorText(0), c.tier == 1 ? "5" : c.tier == 2 ? "10" : "15");
        EXPECT_TRUE(shown(spin->spinWheelPopup->GetChild(0)));
        EXPECT_FALSE(shown(spin->loadingScreen));
        backend->transport->clearSentRequests();
        // Without a free spin SpeenWheel would not send the request this checks.
        spin->isFreeSpinAvailable = true;
        spin->SpeenWheel();
        ASSERT_FALSE(sent().empty());
        EXPECT_TRUE(namedSpin(sent()[0], "SpinWheel" + std::to_string(c.tier))) << sent()[0];
        spin->isSpinnerRotating = false;  // the reply (none) would release it
        e.advance(0.1);
    }
}

TEST_F(SpinWheelTest, TheTargetIsThePositionShowingTheWonNodePlainOrPermuted) {
    // A position's entry is the number of the node it shows, so the target is where the won node's
    // number stands. In the reversed order 7, 6, 5 the number 5 stands at position 2.
    struct Case {
        std::vector<int> positions;
        int target;  // of node 5 ("2_dart_SpinWheel")
    } cases[] = {{{0, 1, 2, 3, 4, 5, 6, 7}, 5}, {{7, 6, 5, 4, 3, 2, 1, 0}, 2}, {{5, 0, 1, 2, 3, 4, 6, 7}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Set before the layout, which reads the order when it fills the sectors.
        spin->myIndexes = c.positions;
        ASSERT_TRUE(layOut(eightPrizes()));
        EXPECT_EQ(spin->TargetFor("2_dart_SpinWheel"), c.target);
        EXPECT_EQ(sectorText(c.target), "2");
    }
    // A prize that no node has gives -1, so a caller must test the target before it uses it as a
    // sector.
    EXPECT_EQ(spin->TargetFor("9_coins_SpinWheel"), -1);
}

TEST_F(SpinWheelTest, ATableArrivingAfterTheLayoutDoesNotMoveTheWonSector) {
    ASSERT_TRUE(layOut(eightPrizes()));
    auto later = eightPrizes();
    // Table 3 now has the 50 coins at node 0, while the wheel still shows table 1 with them at
    // node 4. Looking the prize up in the newest table would stop the wheel at the 5 coins.
    std::swap(later[0], later[4]);  // table 3 has 50 coins first
    backend->transport->results["getSpinWheelInfo"] = engine::Json(table("SpinWheel3", later));
    spin->LoadSpinWheelTable("SpinWheel3");
    e.step(1.0f / 60);
    ASSERT_EQ(spin->spinWheel.TableId, "SpinWheel3");
    EXPECT_EQ(spin->TargetFor("50_coins_SpinWheel"), 4) << "mapped on the table shown";
    setSpins(5);
    spin->CheckForSpin();
    spinTo("50_coins_SpinWheel");
    EXPECT_EQ(wheel->currSector, 4);
    EXPECT_EQ(sectorText(wheel->currSector), "50");
}

TEST_F(SpinWheelTest, AWrongNodeCountOrAPositionPastTheNodesIsNotLaidOut) {
    ASSERT_TRUE(layOut(eightPrizes()));
    auto seven = eightPrizes();
    seven.pop_back();
    // The first prize differs from the one on the wheel, so a refused table that was laid out all
    // the same would show as 10 in sector 0.
    seven[0] = "10_coins_SpinWheel";
    EXPECT_FALSE(layOut(seven));
    EXPECT_EQ(sectorText(0), "5") << "the wheel keeps its sectors";
    auto other = eightPrizes();
    other[0] = "10_coins_SpinWheel";
    // Eight positions, but the last names node 8 while the nodes end at 7. The next try has valid
    // numbers but just three positions.
    spin->myIndexes = {0, 1, 2, 3, 4, 5, 6, 8};
    EXPECT_FALSE(layOut(other));
    spin->myIndexes = {0, 1, 2};
    EXPECT_FALSE(layOut(other));
    EXPECT_EQ(sectorText(0), "5");
    // The shown table is also unchanged, so a won prize is still looked up among the sectors on
    // the wheel.
    EXPECT_EQ(spin->shownTable().Nodes->front().ResultItem, "5_coins_SpinWheel");
    spin->spinWheel2 = {};
    EXPECT_FALSE(spin->SetSpinData(2)) << "a table that has not arrived";
}

TEST_F(SpinWheelTest, SpinsLeftSetTheButtonsTextsAndCountdown) {
    spin->timeData.secondsToRecharge = 600;
    // Five spins is the untouched day and gives the free spin. With one to four left a turn needs
    // a video and the countdown runs. At zero the turn button goes and the video button takes its
    // second look; the remaining text is written but its object is hidden. Six spins give neither
    // a free spin nor a countdown.
    struct Case {
        int spins;
        bool remain, refill, video, turn, free, counting;
        const char* remainText;
        int look;  // video button colour and icon
    } cases[] = {
        {6, true, true, false, true, false, false, "", 0},
        {5, false, false, false, true, true, false, "", 0},
        {3, true, true, true, true, false, true, "Remaining today : 3/5", 0},  // the countdown's ticks show RefillText
        {0, false, true, true, false, false, true, "Remaining today : 0/5", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spins);
        // Ends the countdown left by the case before. The flags, texts and buttons are then put
        // back too, so each case starts from the same state.
        spin->StopInvoke();
        spin->isFreeSpinAvailable = false;
        spin->remainText->text.clear();
        for (auto* g : {spin->remainText->gameObject(), spin->RefillText->gameObject(), spin->TurnButton->gameObject()})
            g->SetActive(true);
        spin->videoButton->gameObject()->SetActive(true);
        setSpins(c.spins);
        spin->CheckForSpin();
        EXPECT_EQ(shown(spin->remainText), c.remain);
        EXPECT_EQ(shown(spin->RefillText), c.refill);
        EXPECT_EQ(shown(spin->videoButton), c.video);
        EXPECT_EQ(shown(spin->TurnButton), c.turn);
        EXPECT_EQ(spin->isFreeSpinAvailable, c.free);
        EXPECT_EQ(spin->isInvokeStarted, c.counting);
        EXPECT_EQ(spin->IsInvoking("DeductTimer"), c.counting);
        EXPECT_EQ(spin->remainText->text, c.remainText);
        if (c.video) {
            EXPECT_EQ(spin->videoIconImg->sprite, spin->videoIconSp[c.look]);
            EXPECT_EQ(spin->videoButton->gameObject()->GetComponent<engine::Image>()->color.r,
                      spin->videoButtonColor[c.look].r);
        }
    }
}

TEST_F(SpinWheelTest, TheCountdownShowsWholeHoursAndRefillsAtZero) {
    // Hours are not wrapped at a day: 86404 seconds are 24 hours and 4 seconds. A time below zero
    // reads as zero.
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"}, {4, "00:00:04"}, {104, "00:01:44"}, {3599, "00:59:59"},
                 {86404, "24:00:04"}, {-3, "00:00:00"}};
    for (const auto& c : cases) EXPECT_EQ(SpinManagerU::TimeText(c.seconds), c.text) << c.seconds;

    setSpins(3);
    backend->transport->results["LoadTimerForSpinWheel"] = {{"needsToRecharge", true}, {"secondsToRecharge", 100}};
    spin->LoadTimerForSpinWheel();
    e.step(1.0f / 60);
    // Five seconds are added to what the back-end says: 100 becomes 105. After the first tick 104
    // are left, shown as 00:01:44.
    EXPECT_EQ(spin->timeData.secondsToRecharge, 105);
    e.advance(1.0);
    EXPECT_EQ(spin->RefillText->text, "Spin refills in: 00:01:44");
    EXPECT_TRUE(shown(spin->RefillText));
    EXPECT_TRUE(shown(spin->videoButton));
    EXPECT_FALSE(shown(spin->TurnButton));
    // The remaining 104 seconds run out. The scripted balances still say 3 spins, so it is the
    // countdown at zero that gives the free spin and stops the ticks.
    e.advance(104.0);
    EXPECT_TRUE(spin->isFreeSpinAvailable) << "the refilled state";
    EXPECT_FALSE(shown(spin->RefillText));
    EXPECT_TRUE(shown(spin->TurnButton));
    EXPECT_FALSE(shown(spin->videoButton));
    EXPECT_FALSE(spin->IsInvoking("DeductTimer"));
}

TEST_F(SpinWheelTest, TurnAnglesBothWays) {
    // Eight sectors make 45 degrees each. Counter from 2 to 5 is 3 x 45 = 135, and from 2 to 1
    // goes round through seven sectors, 315. Staying on 2 gives a full turn, so the wheel still
    // moves. Clockwise from 2 to 1 gives 45 + 360 = 405.
    struct Case {
        Ketharo::SpinDir dir;
        int from, to;
        float angle;
    } cases[] = {
        {Ketharo::SpinDir::Counter, 2, 5, 135},   {Ketharo::SpinDir::Counter, 2, 1, 315},
        {Ketharo::SpinDir::Counter, 2, 2, 360},   {Ketharo::SpinDir::ClockWise, 2, 5, -135},
        {Ketharo::SpinDir::ClockWise, 2, 1, 405},
    };
    for (const auto& c : cases) {
        wheel->spinDir = c.dir;
        wheel->currSector = c.from;
        EXPECT_FLOAT_EQ(wheel->GetAngleToNextSector(c.to), c.angle) << c.from << " to " << c.to;
    }
    // The three steps turn the reel by the angle plus the extra full turns.
    ASSERT_TRUE(layOut(eightPrizes()));
    wheel->spinDir = Ketharo::SpinDir::Counter;
    wheel->currSector = 2;
    // One extra full turn: from sector 2 to 5 the reel moves 135 + 360 = 495 degrees.
    wheel->spinSpeedMultiplier = 1;
    setSpins(5);
    spin->CheckForSpin();
    const float before = wheel->Reel->transform.localRotation;
    spinTo("2_dart_SpinWheel");
    EXPECT_NEAR(wheel->Reel->transform.localRotation - before, 495.0f, 0.01f);
    EXPECT_EQ(wheel->currSector, 5);
}

TEST_F(SpinWheelTest, AWonCoinSectorGrantsShowsTheClaimAndLocksUntilThreeSecondsAfterTheStop) {
    ASSERT_TRUE(layOut(eightPrizes()));
    setSpins(5);
    spin->CheckForSpin();
    const int coins = GameManager::TotalCoin();
    backend->transport->results["LoadTimerForSpinWheel"] = {{"needsToRecharge", true}, {"secondsToRecharge", 100}};
    std::vector<double> pushes;
    spin->neighbours.SendNotificationForGivenTime = [&](double s, const std::string&, const std::string&,
                                                        const std::string&) { pushes.push_back(s); };
    // The field is changed without setSpins, so the device still holds five until the next
    // balances reply brings four.
    spinsLeft = 4;  // the back-end took one
    spinTo("50_coins_SpinWheel");
    EXPECT_EQ(GameManager::TotalCoin(), coins + 50);
    // The total must also be in the stored preferences by the time the wheel stops, so closing the
    // game before the claim popup loses nothing.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalCoin", 0), coins + 50);
    EXPECT_EQ(spin->claimText->text, "+50 Coins");
    EXPECT_EQ(spin->claimImage->sprite, spin->coin50);
    EXPECT_TRUE(shown(wheel->particleObj));
    EXPECT_FALSE(shown(spin->claimPopUp));
    e.advance(0.55);
    EXPECT_TRUE(shown(spin->claimPopUp)) << "0.5 s after the result";

    // Locked: neither another spin nor closing until 3 s after the stop.
    spin->isFreeSpinAvailable = true;
    backend->transport->clearSentRequests();
    spin->SpeenWheel();
    spin->CloseSpinWheelPopupButtonClick();
    for (const auto& s : sent()) EXPECT_EQ(s.find("evaluateSpinWheel"), std::string::npos);
    // Counted from the stop, 0.55 + 2.4 = 2.95 seconds is still locked and 3.05 is free. The claim
    // popup opened at 0.5, so it closes at 3.5, and the last wait reaches 3.65.
    e.advance(2.4);
    EXPECT_TRUE(spin->isSpinnerRotating);
    e.advance(0.1);
    EXPECT_FALSE(spin->isSpinnerRotating);
    e.advance(0.6);
    EXPECT_FALSE(shown(spin->claimPopUp)) << "3 s after it opened";
    // The push uses the stored time, so the back-end's 100 seconds become 105 here as well.
    EXPECT_EQ(pushes, std::vector<double>{105}) << "the ready push, once, after the day's first spin";
    spin->CloseSpinWheelPopupButtonClick();
    EXPECT_FALSE(shown(spin->spinWheelPopup));
}

TEST_F(SpinWheelTest, ClaimPopupClosesAtTheClaimButtonsTouch) {
    spin->claimPopUp->SetActive(true);
    // One frame with the popup active before its button's position is read.
    e.step(1.0f / 60);
    auto* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    engine::GameObject* claim = spin->claimPopUp->Find("ClaimBtn");
    ASSERT_NE(claim, nullptr);
    // The pointer works in screen coordinates, so the button's world position is converted with
    // the main camera.
    engine::Vector3 at = cam->WorldToScreenPoint(claim->position());
    engine::Input::pointerDown(at.xy());
    // Press and release each get a frame of their own, so that both are seen when the input is
    // read.
    e.step(1.0f / 60);
    engine::Input::pointerUp(at.xy());
    e.step(1.0f / 60);
    EXPECT_FALSE(shown(spin->claimPopUp));
}

TEST_F(SpinWheelTest, AFailedOrEmptySpinTurnsNothingGrantsNothingAndUnlocks) {
    ASSERT_TRUE(layOut(eightPrizes()));
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "failed" : "no result");
        setSpins(5);
        spin->CheckForSpin();
        const int coins = GameManager::TotalCoin();
        const float rotation = wheel->Reel->transform.localRotation;
        // A reply can be scripted in either map, so both are cleared to leave the call without a
        // result. The failing set then decides whether the request itself fails.
        backend->transport->answers.erase("evaluateSpinWheel");
        backend->transport->results.erase("evaluateSpinWheel");
        if (fails) backend->transport->failing.insert("evaluateSpinWheel");
        else backend->transport->failing.clear();
        backend->transport->clearSentRequests();
        spin->TurnButton->click();
        EXPECT_TRUE(shown(spin->loadingScreen));
        // The lock and the loading screen are set at the press, before a reply is in, so a second
        // press cannot send another spin.
        EXPECT_TRUE(spin->isSpinnerRotating);
        e.advance(6);
        EXPECT_FALSE(spin->isSpinnerRotating);
        EXPECT_FALSE(shown(spin->loadingScreen));
        EXPECT_FALSE(wheel->spinning());
        EXPECT_FLOAT_EQ(wheel->Reel->transform.localRotation, rotation);
        // An attempt without a prize does not use up the free spin. The balances are asked for
        // again, which brings the device back in line with the back-end.
        EXPECT_TRUE(spin->isFreeSpinAvailable);
        EXPECT_EQ(GameManager::TotalCoin(), coins);
        auto calls = sent();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "loadVirtualCurrency"), calls.end());
    }
}

TEST_F(SpinWheelTest, ASectorAmountNotWholeGrantsNothingAndShowsNoPopupButTheSpinEnds) {
    auto prizes = eightPrizes();
    prizes[3] = "2_keys_SpinWheel";
    ASSERT_TRUE(layOut(prizes));
    setSpins(5);
    spin->CheckForSpin();
    // Sector 3 held a timer before and keeps that kind, so the timers are checked too: a grant by
    // kind alone would show there.
    const int coins = GameManager::TotalCoin(), hints = GameManager::TotalHint(), timers = GameManager::TotalTimer();
    // A marker text: finding it unchanged shows that the claim was not even prepared behind the
    // closed popup.
    spin->claimText->text = "before";
    backend->transport->clearSentRequests();
    spinTo("2_keys_SpinWheel");
    EXPECT_EQ(wheel->currSector, 3);
    e.advance(1);
    EXPECT_FALSE(shown(spin->claimPopUp));
    EXPECT_FALSE(shown(wheel->particleObj));
    EXPECT_EQ(spin->claimText->text, "before");
    EXPECT_EQ(GameManager::TotalCoin(), coins);
    EXPECT_EQ(GameManager::TotalHint(), hints);
    EXPECT_EQ(GameManager::TotalTimer(), timers);
    auto calls = sent();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "LoadTimerForSpinWheel"), calls.end()) << "step 3 runs";
    // The amount "2 keys" is no whole number, so nothing is granted, yet the lock must still be
    // released. Four seconds after the stop it has to be gone, or the wheel would stay locked.
    e.advance(3);
    EXPECT_FALSE(spin->isSpinnerRotating);
}

TEST_F(SpinWheelTest, FurtherSpinsNeedAVideoWhileSpinsAreLeft) {
    ASSERT_TRUE(layOut(eightPrizes()));
    std::vector<std::string> videos, toasts;
    spin->neighbours.ShowRewardVideo = [&](const std::string& key) { videos.push_back(key); };
    spin->neighbours.ShowNotification = [&](const std::string& text) { toasts.push_back(text); };
    setSpins(4);
    // Four spins are left but none is free, so the press asks for a video and sends nothing to the
    // back-end. The spin is sent from GiveReward, once the video has been watched.
    spin->isFreeSpinAvailable = false;
    backend->transport->clearSentRequests();
    spin->TurnButton->click();
    EXPECT_EQ(videos, std::vector<std::string>{"ExtraSpin"});
    EXPECT_TRUE(sent().empty());
    spin->GiveReward();  // the video was watched
    EXPECT_EQ(spin->remainText->text, "Remaining today : 4/5");
    ASSERT_FALSE(sent().empty());
    EXPECT_TRUE(namedSpin(sent()[0], "SpinWheel1")) << sent()[0];
    // No draw is scripted, so this spin ends without a turn. The wait lets its lock go before the
    // next part.
    e.advance(6);

    setSpins(0);
    spin->isFreeSpinAvailable = false;
    // With no spins left no video is asked for: the player gets a message, the count of videos
    // stays at one and the button takes its second look.
    spin->ShowVideoAdForSpin();
    EXPECT_EQ(toasts, std::vector<std::string>{"you reached at max watch ad for today!"});
    EXPECT_EQ(videos.size(), 1u);
    EXPECT_EQ(spin->videoIconImg->sprite, spin->videoIconSp[1]);

    setSpins(5);
    // A marker text that shows whether GiveReward writes the remaining spins. With four left it
    // did, with five it must not.
    spin->remainText->text = "kept";
    spin->isFreeSpinAvailable = false;
    spin->GiveReward();
    EXPECT_EQ(spin->remainText->text, "kept") << "five left leaves the text";
}

TEST_F(SpinWheelTest, BeforeAnyTableThePopupCoversTheWheelAndTestsTheConnection) {
    std::vector<std::string> toasts;
    spin->neighbours.ShowNotification = [&](const std::string& text) { toasts.push_back(text); };
    // Answers at once that there is no connection, so the message is already there when the click
    // returns.
    spin->neighbours.TestInternet = [](std::function<void(bool)> cb) { cb(false); };
    spin->SpinButtonClick();
    EXPECT_TRUE(shown(spin->spinWheelPopup));
    // The first child is the wheel and the second the cover over it. The loading screen must not
    // stay up, since no table is on its way to take it down.
    EXPECT_FALSE(shown(spin->spinWheelPopup->GetChild(0)));
    EXPECT_TRUE(shown(spin->spinWheelPopup->GetChild(1)));
    EXPECT_FALSE(shown(spin->loadingScreen));
    EXPECT_EQ(toasts, std::vector<std::string>{"No internet connection!"});
}

}  // namespace
