// The back-end test panel: counters, level display, the spin test, team-lives
// rows, member rows and operations given bad input.
#include <gtest/gtest.h>

#include "game/backend/UiController.h"
#include "game/economy/SpinWheelController.h"
#include "game/economy/TradeSystemController.h"
#include "game/teams/ClanSystemController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "tests/session/SessionFixture.h"

namespace {

// Installs the panel next to the controllers it reads from. The tests set the session's and
// controllers' fields directly, call the panel's methods and read the resulting texts, buttons and
// rows; the transport's list of sent functions shows what went out to the server.
class TestPanelTest : public sessiontest::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Signed in, so that the panel's server functions go out.
        bool in = false;
        backend::LoginWithCustomIdRequest req;
        req.customId = "tester";
        req.createAccount = true;
        d.client->loginWithCustomId(req, [&](const backend::LoginResult&) { in = true; },
                                    [](const backend::Error& e) { ADD_FAILURE() << e.report(); });
        // The login callback sets the flag while settle steps frames, and settle gives up after
        // 120 of them, so a lost answer fails here instead of hanging.
        ASSERT_TRUE(d.settle([&] { return in; }));
        d.engine.build([](engine::Scene& s) {
            InstallBackend(s, {});
            s.CreateObject("SpinWheelController")->AddComponent<SpinWheelController>();
            s.CreateObject("TradeSystemController")->AddComponent<TradeSystemController>();
            s.CreateObject("ClanSystemController")->AddComponent<ClanSystemController>();
        });
        ui = UiController::Instance;
        session = PlayFabManager::Instance;
        ASSERT_TRUE(ui && session);
    }
    std::string shown(const engine::Handle<engine::Text>& t) { return t ? t->text : "<none>"; }
    // Counts over everything the device has sent, so the expected numbers are running totals
    // within a test.
    int evaluations() {
        int n = 0;
        for (auto& f : d.transport->sentFunctions()) n += f.functionName == "evaluateSpinWheel";
        return n;
    }
    // Must stay declared before d: members are initialized in order of declaration, and d is built
    // from this pointer.
    std::shared_ptr<server::Server> server = sessiontest::makeServer();
    sessiontest::Device d{server};
    UiController* ui = nullptr;
    PlayFabManager* session = nullptr;
};

TEST_F(TestPanelTest, CountersShowTheSessionsBalancesAndSignOutKeepsTheBonusTexts) {
    session->Coins = 200;
    session->Lives = 5;
    session->BonusLife3 = 0;
    ui->UpdateCurrency();
    EXPECT_EQ(shown(ui->coinsText), "Coins 200");
    EXPECT_EQ(shown(ui->livesText), "Lives5");
    EXPECT_EQ(shown(ui->b3), "Bonus Life 24hr 0");
    // Signing out blanks the coin and hint texts but leaves the bonus-life texts showing their
    // last values.
    ui->OnSignOut();
    EXPECT_EQ(shown(ui->coinsText), "");
    EXPECT_EQ(shown(ui->hintsText), "");
    EXPECT_EQ(shown(ui->b1), "Bonus Life 2hr 0");
    EXPECT_EQ(shown(ui->b3), "Bonus Life 24hr 0");

    // No panel method is called after this assignment; one engine step alone has to bring the text
    // over.
    session->timeToDisplay = "01:02";
    d.engine.step(0.02f);
    EXPECT_EQ(shown(ui->timerText), "01:02") << "the countdown text every frame";

    ui->UpdateLevelSystemUI("3", 20, 64);
    EXPECT_EQ(shown(ui->LevelText), "Level: 3");
    EXPECT_EQ(shown(ui->ExpText), "Exp: 20");
    EXPECT_EQ(shown(ui->requiredExpText), "20/64");
    // The bar's fill is experience over the required amount: 20 / 64 = 0.3125.
    EXPECT_FLOAT_EQ(ui->ExpBar->fillAmount(), 0.3125f);
}

TEST_F(TestPanelTest, TheSpinHighlightCyclesAndTheEvaluationGoesFiveSecondsAfterTheStart) {
    // The order of the nodes gives the item indexes used below, and the second field becomes the
    // item's label: index 1 is Hint.
    SpinWheelController::Instance->spinWheel.Nodes = std::vector<CloudResponse::SpinWheel::Node>{CloudResponse::SpinWheel::Node{"", "Coins", 1}, CloudResponse::SpinWheel::Node{"", "Hint", 1}, CloudResponse::SpinWheel::Node{"", "Life", 1}};
    ui->PopulateSpinWheelItems();
    ASSERT_EQ(ui->spinWheelItemsParent->childCount(), 3);
    EXPECT_EQ(ui->spinWheelItemsParent->GetChild(1)->FindDeep("Text")->GetComponent<engine::Text>()->text, "Hint");

    // The balance is checked before anything opens, so with 0 spins the panel stays hidden as
    // well.
    session->SpinWheels = 0;
    ui->startTheSpin();
    EXPECT_FALSE(ui->spinRunning()) << "no spin without a spin balance";
    EXPECT_FALSE(ui->spinWheelPanel->activeSelf());

    session->SpinWheels = 1;
    engine::Random::seed(7);
    ui->startTheSpin();
    EXPECT_TRUE(ui->spinWheelPanel->activeSelf());
    // Starts with the item lit at the outset; the loop adds an entry only when the highlight
    // moves.
    std::vector<int> seen{ui->highlightedItem()};
    ui->startTheSpin();  // a second press while it turns starts nothing
    for (int i = 0; i < 100; ++i) {  // 1 s in frames of 10 ms
        d.engine.step(0.01f);
        if (ui->highlightedItem() != seen.back()) seen.push_back(ui->highlightedItem());
    }
    // The first entry plus 9 or 10 moves in one second, so about one move every 0.1 s; the range
    // leaves room for rounding in the summed frame times.
    ASSERT_GE(seen.size(), 10u);
    ASSERT_LE(seen.size(), 11u);
    // Each move goes to the next index and wraps at the end: 0, 1, 2, then (2 + 1) % 3 = 0.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], (seen[i - 1] + 1) % 3);
    // Counts the items whose image is enabled, which is how the highlight is drawn; exactly one
    // may be lit at a time.
    auto lit = [&] {
        int n = 0;
        for (auto* c : ui->spinWheelItemsParent->children()) n += c->GetComponent<engine::Image>()->enabled();
        return n;
    };
    EXPECT_EQ(lit(), 1);

    ui->StopTheWheel(1);
    d.engine.advance(0.5);
    EXPECT_EQ(ui->highlightedItem(), 1) << "the stop ends the highlight";
    d.engine.advance(3.4);  // 4.9 s after the start
    // Waits for requests under way before counting, here and below, so that the count does not
    // depend on thread timing.
    d.transport->waitIdle();
    EXPECT_EQ(evaluations(), 0);
    // 1 + 0.5 + 3.4 + 0.2 = 5.1 s after the start, just past the five-second mark.
    d.engine.advance(0.2);
    d.transport->waitIdle();
    EXPECT_EQ(evaluations(), 1) << "stopped or not, one evaluation";
    EXPECT_FALSE(ui->spinRunning());
    // Long enough for another five-second delay to run out, so a late second evaluation would be
    // counted.
    d.engine.advance(6);
    d.transport->waitIdle();
    EXPECT_EQ(evaluations(), 1) << "the second press sent nothing";
}

TEST_F(TestPanelTest, AnUnstoppedSpinIsEvaluatedOnceAndTheStopButtonEndsIt) {
    SpinWheelController::Instance->spinWheel.Nodes = std::vector<CloudResponse::SpinWheel::Node>{CloudResponse::SpinWheel::Node{"", "A", 1}, CloudResponse::SpinWheel::Node{"", "B", 1}};
    ui->PopulateSpinWheelItems();
    session->SpinWheels = 3;
    ui->startTheSpin();
    d.engine.advance(5.1);
    d.transport->waitIdle();
    EXPECT_EQ(evaluations(), 1);
    // The evaluation does not stop the highlight; the stop button does that separately.
    ui->stopSpin();
    int at = ui->highlightedItem();
    // Half a second is about five moves. With two items an odd number of moves ends on the other
    // one, so a wheel still turning would be likely to show.
    d.engine.advance(0.5);
    EXPECT_EQ(ui->highlightedItem(), at);
}

TEST_F(TestPanelTest, AGiveButtonIsDisabledForAFullRequestOrWhenThePlayerMayNotGive) {
    session->PlayFabUserId = "me";
    // Ann's request is full at 5 of 5. Bob's has room at 2, but the player's id is already in its
    // list. Cy's, at 4 and without that id, is the only one the player may give to.
    TradeSystemController::Instance->lifeResponse.lifeRequests = {
        LifeRequestItem{"Ann", "a", 5, {}}, LifeRequestItem{"Bob", "b", 2, {"x", "me"}}, LifeRequestItem{"Cy", "c", 4, {"x"}}};
    ui->showAllRequestsOnPanelOpen();
    auto* list = ui->verticalScrollSnapLifeMessages.get();
    ASSERT_EQ(list->rowCount(), 3);
    const bool expected[] = {false, false, true};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->row(i)->FindDeep("GiveLife")->GetComponent<engine::Button>()->interactable, expected[i]);
    }
    EXPECT_EQ(list->row(0)->FindDeep("LivesRemaining")->GetComponent<engine::Text>()->text, "5/5");
    EXPECT_EQ(list->row(1)->FindDeep("Info")->GetComponent<engine::Text>()->text, "Bob Asked for Lives");
    ui->showAllRequestsOnPanelOpen();
    d.engine.step(0.01f);
    // A second fill added to the first would leave 6 rows.
    EXPECT_EQ(list->rowCount(), 3) << "the list is cleared first";
}

TEST_F(TestPanelTest, TheTitlesOwnAccountGetsNoMemberRow) {
    // Matches the id of the first member below, which is how the panel recognizes the account to
    // leave out; of the role's two members only p2 gets a row.
    session->PlayFabTitleId = "TITLE";
    Member role;
    role.RoleName = "Members";
    role.RoleId = "members";
    role.Members = {MemberClass{Key("TITLE", "title_player_account", ""), {}, {}},
                    MemberClass{Key("p2", "title_player_account", ""), {}, {}}};
    ClanSystemController::Instance->playFabClanData.allMembersInSelectedGroup.Members = {role};
    ui->PopulateGroupMembers();
    ASSERT_EQ(ui->groupInfoPanelParent->childCount(), 1);
    EXPECT_EQ(ui->groupInfoPanelParent->GetChild(0)->FindDeep("Role")->GetComponent<engine::Text>()->text, "Members");
}

TEST_F(TestPanelTest, OperationsGivenBadInputLogAndStop) {
    // One capture covers the whole test, so each step looks for a message of its own.
    engine::LogCapture log;
    auto* clan = ClanSystemController::Instance;
    ui->RequiredLevel->text("ten");
    ui->CreateGroupOnButtonPress();
    // Text that is no number leaves the required level at 1 instead of ending the operation with
    // an exception.
    EXPECT_EQ(clan->playFabClanData.groupInformation.RequiredLevel, 1);
    EXPECT_TRUE(log.contains("not a number"));
    ui->setGoupIcon("x1");
    EXPECT_EQ(clan->playFabClanData.groupInformation.ImageId, "0");  // the default badge stays
    // An image id outside the row's icons.
    clan->playFabClanData.thisPlayerGroupData.Groups = {Groups{"Team", Group{"g1", "group", "", "Team"}, 0, {}}};
    clan->playFabClanData.groupInformation.ImageId = "9";
    ui->PopulateGroupOfCurrentPlayer();
    EXPECT_TRUE(log.contains("no icon 9"));
    // An unknown icon costs only the picture: the team still gets its row.
    EXPECT_EQ(ui->groupInfoPanelParent->childCount(), 1);
    // A missing template or manager.
    ui->lifeRequestPanel = engine::Handle<engine::GameObject>();
    ui->updateUiOnSingleLifeRequest(LifeRequestItem{"Ann", "a", 1, {}});
    EXPECT_TRUE(log.contains("no row template"));
    // This test never fills the wheel, so index 4 has no item behind it.
    ui->StopTheWheel(4);
    EXPECT_TRUE(log.contains("no item 4"));
    d.engine.scene().Destroy(clan->gameObject());
    // The frame lets the destruction take effect before the panel looks for the controller; clan
    // must not be used from here on.
    d.engine.step(0.01f);
    ui->ApplyToGroup();
    EXPECT_TRUE(log.contains("no team controller"));
}

}  // namespace
