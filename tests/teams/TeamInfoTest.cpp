// The team information screen, joining, the leaders' application rows, the
// edit screen, the badge pickers and the team search, against a scripted
// back-end, on the screens the program installs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/common/SceneKit.h"
#include "game/teams/ChatScreenManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/EditInformationOfMyTeam.h"
#include "game/teams/Install.h"
#include "game/teams/Install_teaminfo.h"
#include "game/teams/RequestingToJoinItem.h"
#include "game/teams/SearchManager.h"
#include "game/teams/TeamInfoManager.h"
#include "game/teams/TeamItemManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "tests/economy/ScriptedBackend.h"

namespace {

// Fixture for the team screens. Each test gets a fresh engine, a scripted back-end and the scene
// the install functions build, with one signed-in member named Ann. Tests drive the widgets, step
// the engine with frames or seconds, then check both the widgets and the requests the back-end
// recorded.
class TeamInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = std::make_unique<ScriptedBackend>(e);
        // A pool of two rows is smaller than the three matches the search test produces, so that
        // test can tell the rows shown from the results found. The four names in allData feed the
        // plain search, and they differ in letter case on purpose.
        engine::Settings settings(engine::Json{{"SearchManager", {{"poolSize", 2}, {"allData", {"Bat", "abc", "Cab", "cab"}}}}},
                                  "test");
        // The order matters here. The screen objects are assigned to ui before the later
        // installers run, because InstallTeamList and InstallCreateTeamScreen are handed those
        // objects, and InstallTeamInfo comes last, when the list, the create screen and the chat
        // panel exist.
        e.build([&](engine::Scene& s) {
            pf = s.CreateObject("PlayFabManager")->AddComponent<PlayFabManager>();
            engine::GameObject* root = s.CreateObject("PlayPabUiController");
            ui = root->AddComponent<PlayPabUiController>();
            InstallTeams(s, settings);
            engine::GameObject* content = s.CreateObject("TeamContent", root);
            auto make = [&](const char* name, bool on) {
                engine::GameObject* g = s.CreateObject(name, content);
                g->SetActive(on);
                return g;
            };
            ui->teamAllScreen = make("teamAllScreen", true);
            ui->createGroupScreen = make("createGroupScreen", false);
            ui->searchScreen = make("searchScreen", false);
            ui->myTeamScreen = make("myTeamScreen", false);
            ui->chatSreen = make("chatSreen", false);
            ui->createAndTeamButtonObj = make("createAndTeamButtonObj", true);
            ui->chatAndMyTeamButtonObj = make("chatAndMyTeamButtonObj", false);
            ui->teamLoaderObj = make("teamLoaderObj", false);
            ui->teamCommanLoaderObj = make("teamCommanLoaderObj", false);
            ui->showAnyMsgObj = make("showAnyMsgObj", false);
            ui->showAnyMsgText = ui->showAnyMsgObj->AddComponent<engine::Text>();
            InstallTeamList(s, ui->teamAllScreen.get(), *ui);
            InstallCreateTeamScreen(s, ui->createGroupScreen.get(), *ui);
            auto* chat = s.CreateObject("ChatScreenManager", root)->AddComponent<ChatScreenManager>();
            // Application rows end up under this panel, inside the chat screen. That screen starts
            // inactive, so a test that needs the rows to run their own updates has to activate
            // chatSreen first.
            chat->chatPanelContentPanrent = s.CreateObject("chatPanelContentPanrent", ui->chatSreen.get());
            InstallTeamInfo(s, settings);
        });
        clan = ClanSystemController::Instance;
        // A fatal failure in SetUp keeps the test body from running, so the tests can use clan and
        // info without checking them again.
        ASSERT_NE(clan, nullptr);
        // E1 is the id the leave request later carries as userId. Tests change the level, the name
        // and the team of this one record instead of building another.
        pf->currentMember = Key("E1", "P1", 5, 0, 64, 0, kTitlePlayerAccount, kTitlePlayerAccount);
        pf->currentMember.setGroupUsername("Ann");
        // Hands out the address of the live record, so a later setLevel or setGroupUsername in a
        // test is seen by the team code at its next call.
        clan->neighbours.CurrentMember = [this] { return &pf->currentMember; };
        clan->neighbours.PlayFabUserId = [] { return std::string("P1"); };
        clan->neighbours.SendPlayerData = [] {};
        ui->teams.ShowNotification = [this](const std::string& t) { toasts.push_back(t); };
        // True when either text contains a listed word anywhere, compared with case. With the
        // single word "idiot", both "Myidiot" and "you idiot" are refused.
        ui->teams.GetBadWords = [this](const std::string& a, const std::string& b) {
            for (const auto& w : badWords)
                if (a.find(w) != std::string::npos || b.find(w) != std::string::npos) return true;
            return false;
        };
        // Answers whether the edit screen took the badge; false, also when there is no edit
        // screen, leaves the badge to the create screen.
        ui->teams.EditScreenTakesBadge = [](const std::string& id, const engine::SpritePtr& sp) {
            return EditInformationOfMyTeam::instance && EditInformationOfMyTeam::instance->TakeBadge(id, sp);
        };
        ui->teams.SetAfterLoadAllTeam = [] { SearchManager::instance->SetAfterLoadAllTeam(); };
        // These callbacks join the clan controller to the screens: what arrives in a reply is
        // passed on to ui, so a test can start at a button and see the result in the rows.
        clan->screens.CreateButtonsBaseOnList = [this](const GroupsData& g) { ui->CreateButtonsBaseOnList(g); };
        clan->screens.PopulateGroupApplications = [this](const GroupApplications& a) { ui->PopulateGroupApplications(a); };
        clan->screens.DeleteApplicationRequestForAdmineAccepted = [this] { ui->DeleteApplicationRequestForAdmineAccepted(); };
        clan->screens.HideCommonLoader = [this] { setActiveIf(ui->teamCommanLoaderObj, false); };
        info = ui->teamInfoManager.get();
        ASSERT_NE(info, nullptr);
    }
    // The device clock is shared static state that outlives the fixture, so a time set by the
    // expiry test would otherwise leak into later tests.
    void TearDown() override { engine::DeviceClock::reset(); }
    // Three frames take only 0.05 s of engine time, enough for the replies and row removals these
    // tests wait for, yet short beside the two-second notice.
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i) e.step(1.0f / 60);
    }
    // Steps by 0.05 s until the engine time reaches the end, so it may run past the requested time
    // by up to one step. Checks near a time limit need at least that much room.
    void seconds(double s) {
        const double end = e.time() + s;
        while (e.time() < end) e.step(0.05f);
    }
    std::vector<std::string> sentNames() const {
        std::vector<std::string> out;
        for (auto& [name, args] : backend->functions()) out.push_back(name);
        return out;
    }
    // Membership is held in two places, the player's group list and the member record, and both
    // are set so that they agree. The id given here is the one the leave, accept and edit requests
    // are expected to carry.
    void inTeam(const char* name, const char* id) {
        Groups g;
        g.GroupName = name;
        g.Group = Group{id, "group", "group", name};
        clan->playFabClanData.thisPlayerGroupData.Groups = {g};
        pf->currentMember.setMemberGroup(g.Group);
    }
    // The applicant's two ids are kept apart: "B" as entity id and "M-B" as master account id. A
    // test can thus tell which of them a request used.
    static PlayerApplication application(const std::string& id, const std::string& name, const std::string& expires) {
        PlayerApplication a;
        a.Group.Id = "G1";
        a.Entity.Key.Id = id;
        a.Entity.Key.setGroupUsername(name);
        a.Entity.Lineage.master_player_account.Id = "M-" + id;
        a.Expires = expires;
        return a;
    }
    static GroupApplications applications(std::vector<PlayerApplication> list) {
        GroupApplications g;
        g.Applications = std::move(list);
        return g;
    }
    // Names of the living rows in list order. Handles whose object is gone and rows already marked
    // for destruction are passed over, so a removal counts from the moment it is requested.
    std::vector<std::string> applicationRows() const {
        std::vector<std::string> out;
        for (auto& h : ui->allListOfApplicationOfCurrentGroupObj)
            if (auto* g = h.get(); g && !g->pendingDestroy()) out.push_back(g->GetComponent<RequestingToJoinItem>()->userNameStr);
        return out;
    }
    // Team rows of the list as the list reply would make them, with their names.
    void listTeams(std::initializer_list<const char*> names) {
        GroupsData d;
        for (const char* n : names) {
            Groups g;
            g.GroupName = n;
            g.Group = Group{std::string("G-") + n, "group", "group", n};
            d.Groups.push_back(g);
        }
        ui->CreateButtonsBaseOnList(d);
        frames();
    }
    // Pool rows are hidden rather than removed, so only the active children count as shown, in
    // child order.
    std::vector<std::string> poolShown() const {
        std::vector<std::string> out;
        for (auto* child : SearchManager::instance->container->children())
            if (child->activeSelf()) out.push_back(child->GetComponent<TeamItemManager>()->groupNameId);
        return out;
    }

    // Declared before backend, which is constructed with a reference to it, so the engine is
    // destroyed after the back-end. The raw pointers below refer to components of this engine's
    // scene and own nothing.
    engine::Engine e;
    std::unique_ptr<ScriptedBackend> backend;
    PlayFabManager* pf = nullptr;
    PlayPabUiController* ui = nullptr;
    ClanSystemController* clan = nullptr;
    TeamInfoManager* info = nullptr;
    std::vector<std::string> toasts;
    std::vector<std::string> badWords{"idiot"};
};

// ---- joining ----

TEST_F(TeamInfoTest, ALevelBelowTheTeamsShowsTheNoticeForTwoSecondsUnlessInTheEditor) {
    // Both passes use level 4 against a required 5, so only IsEditorOrNot can make the difference.
    // The device pass runs first and ends with the notice gone and the button enabled, which is
    // the state the editor pass starts from.
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor" : "device");
        ui->IsEditorOrNot = editor;
        pf->currentMember.setLevel(4);
        clan->groupInfo.RequiredLevel = 5;
        ui->teamInfoScreen->SetActive(true);
        backend->transport->clearSentRequests();
        info->JoinButtonClick();
        frames();
        if (editor) {
            EXPECT_FALSE(info->notRequiredTextObj->activeSelf());
            EXPECT_EQ(sentNames(), std::vector<std::string>{"AddMemberToOpenGroup"}) << "the level test is skipped";
            continue;
        }
        EXPECT_TRUE(info->notRequiredTextObj->activeSelf());
        EXPECT_FALSE(info->joinButton->interactable);
        EXPECT_TRUE(sentNames().empty());
        // The three frames before this already took 0.05 s, so the two checks fall roughly 2.05 s
        // and 2.35 s after the click, and the notice has to end between them.
        seconds(2.0);
        EXPECT_TRUE(info->notRequiredTextObj->activeSelf()) << "still shown at 2.0 s";
        seconds(0.3);
        EXPECT_FALSE(info->notRequiredTextObj->activeSelf());
        EXPECT_TRUE(info->joinButton->interactable);
    }
}

TEST_F(TeamInfoTest, TheJoinUserNamePopupTrimsBlanksAndRefusesBadNames) {
    // SetUp named the player Ann; with the name emptied, the join click opens the name popup
    // instead of sending the join.
    pf->currentMember.setGroupUsername("");
    clan->groupInfo.RequiredLevel = 0;
    // Makes "@" a forbidden character, which is what "B@b" is meant to run into.
    ui->specialAndSymbolCharacterList = {"@"};
    ui->teamInfoScreen->SetActive(true);
    info->JoinButtonClick();
    ASSERT_TRUE(ui->joinGroupGetUserNamePopup->activeSelf()) << "a player without a team user name names itself first";
    // The accepted name has to stay last: it stores the user name and closes the popup, while the
    // refused ones leave the popup open for the next try. "  Bob" also shows the trimming, since
    // "Bob" is what gets stored.
    struct Case {
        const char* typed;
        const char* toast;  // null: taken
    } cases[] = {
        {"   ", "enter group name"},
        {"bob", "Username name 'bob' is not Alphabet"},
        {"B@b", "Username name 'B@b' is not Alphabet"},
        {"Myidiot", nullptr},  // refused by the bad-word check, which shows its own warning
        {"  Bob", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        toasts.clear();
        backend->transport->clearSentRequests();
        ui->joinUsernameInputBox->text(c.typed);
        ui->ApplyJoinUserNamePopupBtnClick();
        frames();
        if (c.toast) {
            EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
            EXPECT_TRUE(sentNames().empty());
            EXPECT_TRUE(ui->joinGroupGetUserNamePopup->activeSelf());
        } else if (std::string(c.typed) == "Myidiot") {
            EXPECT_TRUE(toasts.empty());
            EXPECT_TRUE(sentNames().empty()) << "a bad word sends nothing";
            EXPECT_EQ(pf->currentMember.GetGroupUsername(), "");
        } else {
            EXPECT_EQ(pf->currentMember.GetGroupUsername(), "Bob");
            EXPECT_FALSE(ui->joinGroupGetUserNamePopup->activeSelf());
            EXPECT_FALSE(ui->teamInfoScreen->activeSelf());
            EXPECT_TRUE(ui->teamCommanLoaderObj->activeSelf());
            // The join may be sent along with other requests, so it is looked for anywhere among
            // them instead of at a fixed place.
            const auto sent = sentNames();
            EXPECT_NE(std::find(sent.begin(), sent.end(), "AddMemberToOpenGroup"), sent.end());
        }
    }
}

TEST_F(TeamInfoTest, AChangeOfTeamLeavesThenJoinsAnOpenOrAppliesToAClosedTeam) {
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open" : "closed");
        inTeam("Owls", "G-Owls");
        // A leave counts as done only when a result comes back. Without this entry the reply has
        // no result and the change of team ends there, as the next test shows.
        backend->transport->results["leaveGroup"] = engine::Json("left");
        clan->playFabClanData.groupInformation.isOpen = open;
        clan->playFabClanData.currentGroupData = Group{"G-Bats", "group", "group", "Bats"};
        clan->groupInfo.RequiredLevel = 0;
        // The opened team is described in several places: the id and the name on the information
        // screen, and the current group in the clan data. They all say Bats, while the player's
        // own group says Owls, so the popup can show both names.
        info->isSearchObj = true;
        info->groupId = "G-Bats";
        info->GroupName->text = "Bats";
        ui->teamInfoScreen->SetActive(true);
        info->JoinButtonClick();
        ASSERT_TRUE(ui->changeGroupePopup->activeSelf());
        EXPECT_EQ(ui->changeGroupScreenManager->currentTeamText->text, "Owls");
        EXPECT_EQ(ui->changeGroupScreenManager->newTeamText->text, "Bats");
        backend->transport->clearSentRequests();
        // The leave reply resets the team and shows the no-team screens (the member actions do that).
        clan->screens.LeaveGroupThenAfterChangeScreen = [this] {
            // The team is cleared before the screens return to the no-team state, so the join that
            // follows from TeamInfoChangeTabAndScreenAfterLeave starts from a player without a
            // team.
            clan->playFabClanData.thisPlayerGroupData.Groups.clear();
            ui->TeamInfoChangeTabAndScreenAfterLeave();
        };
        ui->changeGroupScreenManager->YesButtonClick();
        // The flag is set by the click itself, before any reply. It tells the return to the
        // no-team screens that a join is still to follow, and it must be down again once that join
        // is sent.
        EXPECT_TRUE(ui->IsChangeGroupScreen);
        frames();
        const auto sent = sentNames();
        // Only the first two requests are fixed in order; more may follow. The size check is fatal
        // because the lines below index into the list.
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[0], "leaveGroup");
        EXPECT_EQ(backend->functions()[0].second, R"({"groupId":"G-Owls","userId":"E1"})");
        EXPECT_EQ(sent[1], open ? "AddMemberToOpenGroup" : "ApplyToGroup") << "the leave's notice is the server's";
        EXPECT_FALSE(ui->IsChangeGroupScreen);
        EXPECT_EQ(ui->searchScreen->activeSelf(), !open) << "a closed team lands on the search screen";
    }
}

TEST_F(TeamInfoTest, ALeaveThatFailsEndsTheChangeOfTeam) {
    for (bool error : {false, true}) {
        SCOPED_TRACE(error ? "error" : "no result");
        inTeam("Owls", "G-Owls");
        // The results entry is erased for both passes, which gives a reply without a result. The
        // second pass adds a transport failure, so both ways a leave can go wrong are covered.
        backend->transport->results.erase("leaveGroup");
        if (error) backend->transport->failing.insert("leaveGroup");
        ui->changeGroupScreenManager->YesButtonClick();
        frames();
        EXPECT_FALSE(ui->IsChangeGroupScreen);
        backend->transport->clearSentRequests();
        // If the flag had stayed up after the failed leave, this call would send a join for a
        // change of team the player never completed. No request at all shows that it was cleared.
        ui->TeamInfoChangeTabAndScreenAfterLeave();  // a later return to the no-team screens
        frames();
        EXPECT_TRUE(sentNames().empty()) << "no team is joined then";
    }
}

TEST_F(TeamInfoTest, AnApplicationTurnsTheTappedRowPending) {
    listTeams({"Bats"});
    TeamItemManager* row = ui->TeamRows().front();
    // ShowJoinPending takes no argument and works on the row remembered here, so a tap has to
    // record its row before the request is sent.
    ui->currentSelectenTeamItemController = row;
    ui->teamCommanLoaderObj->SetActive(true);
    ui->ShowJoinPending();
    EXPECT_FALSE(row->joinButton->interactable);
    EXPECT_EQ(row->joinButton->gameObject()->GetChild(0)->GetComponent<engine::Text>()->text, "Pending");
    EXPECT_FALSE(ui->teamCommanLoaderObj->activeSelf());
}

// ---- application rows ----

TEST_F(TeamInfoTest, ApplicationRowsFollowTheReloads) {
    const std::string later = engine::DeviceClock::nowLocal().addDays(2).text();
    ui->PopulateGroupApplications(applications({application("A", "Ada", later)}));
    // The second reload repeats Ada and adds Bob. Two rows, not three, show that an applicant who
    // already has a row doesn't get another.
    ui->PopulateGroupApplications(applications({application("A", "Ada", later), application("B", "Bob", later)}));
    frames();
    EXPECT_EQ(applicationRows(), (std::vector<std::string>{"Ada", "Bob"}));
    EXPECT_EQ(ui->AllListOfApplicationOfCurrentGroup.size(), 2u);
    auto* bob = ui->allListOfApplicationOfCurrentGroupObj[1]->GetComponent<RequestingToJoinItem>();
    EXPECT_EQ(bob->index, 1);
    EXPECT_EQ(bob->masterPlayerAccountId, "M-B");
    EXPECT_EQ(bob->userNameText->text, "Bob");
    // An empty reload removes every row and also empties the stored list. The frames after it let
    // the destroyed rows leave the panel before its children are counted.
    ui->PopulateGroupApplications(applications({}));
    frames();
    EXPECT_TRUE(applicationRows().empty());
    EXPECT_TRUE(ui->AllListOfApplicationOfCurrentGroup.empty());
    EXPECT_EQ(ChatScreenManager::instance->chatPanelContentPanrent->childCount(), 0);
}

TEST_F(TeamInfoTest, AcceptingRemovesOnlyThatRowAndSendsThreeRequestsInOrder) {
    inTeam("Owls", "G1");
    const std::string later = engine::DeviceClock::nowLocal().addDays(2).text();
    ui->PopulateGroupApplications(
        applications({application("A", "Ada", later), application("B", "Bob", later), application("C", "Cy", later)}));
    frames();
    backend->transport->results["AcceptGroupApplication"] = engine::Json("ok");
    backend->transport->results["MoveFromApplicationsToMembers"] = engine::Json("ok");
    // Bob goes from the middle, so Cy moves from place 2 to place 1 in the shrunken list. The
    // second pass checks that Cy's row is still the one removed and that Ada stays.
    for (const char* who : {"Bob", "Cy"}) {
        SCOPED_TRACE(who);
        backend->transport->clearSentRequests();
        for (auto& h : ui->allListOfApplicationOfCurrentGroupObj)
            if (auto* r = h->GetComponent<RequestingToJoinItem>(); r->userNameStr == who) {
                r->AcceptButtonClick();
                // The loop ends right after the click, since handling an acceptance may change the
                // very list being walked.
                break;
            }
        EXPECT_TRUE(ui->isPromoteCheck);
        frames();
        const auto sent = backend->functions();
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[0].first, "AcceptGroupApplication");
        EXPECT_EQ(sent[1].first, "AddMemberToSharedGroupObject");
        // The shared group needs the master account id, not the entity id: "M-B" for Bob and "M-C"
        // for Cy. The quotes in the pattern make it match the whole JSON string.
        EXPECT_NE(sent[1].second.find(std::string("\"M-") + (who[0] == 'B' ? "B" : "C") + "\""), std::string::npos)
            << sent[1].second;
        EXPECT_NE(sent[1].second.find("\"G1\""), std::string::npos);
        for (const auto& [function, args] : sent)
            EXPECT_NE(function, "UploadMessageToSharedGroupObject") << "the acceptance's notice is the server's";
    }
    EXPECT_EQ(applicationRows(), std::vector<std::string>{"Ada"});
    EXPECT_EQ(ui->AllListOfApplicationOfCurrentGroup.size(), 1u);
    EXPECT_EQ(ui->AllListOfApplicationOfCurrentGroup[0].Entity.Key.Id, "A");
}

TEST_F(TeamInfoTest, AnExpiredRowGoesAndANewApplicationGetsANewRow) {
    // With a fixed clock, only advance moves the time. Ada's expiry lies 30 s ahead, so moving 31
    // s puts it one second in the past whatever the speed of the test run.
    engine::DeviceClock::set(engine::DateTime::fromCivil(2026, 5, 1, 12, 0, 0));
    ui->chatSreen->SetActive(true);  // rows check their expiry while the feed shows
    const std::string soon = engine::DeviceClock::nowLocal().addSeconds(30).text();
    ui->PopulateGroupApplications(applications({application("A", "Ada", soon), application("B", "Bob", "not a time")}));
    frames();
    EXPECT_EQ(applicationRows(), (std::vector<std::string>{"Ada", "Bob"}));
    // This moves the device clock, not the engine's time. The rows notice it only when frames run
    // and they check their expiry again.
    engine::DeviceClock::advance(31);
    frames();
    EXPECT_EQ(applicationRows(), std::vector<std::string>{"Bob"}) << "an unreadable expiry keeps its row";
    const std::string later = engine::DeviceClock::nowLocal().addDays(1).text();
    ui->PopulateGroupApplications(applications({application("A", "Ada", later), application("B", "Bob", "not a time")}));
    frames();
    // Bob's row was kept and holds its place, while Ada's row is newly made and goes to the end,
    // although the reply lists her first.
    EXPECT_EQ(applicationRows(), (std::vector<std::string>{"Bob", "Ada"}));
}

// ---- editing ----

TEST_F(TeamInfoTest, DescriptionsBreakEveryFortyCharacters) {
    const std::string forty(40, 'a');
    const std::string e4 = "\xc3\xa9";  // one character, two bytes
    // A break goes in only when another character follows a full line: 40 characters get none, 80
    // get one and 81 get two. The last two cases count characters, not bytes. After 39 letters the
    // two-byte one is the 40th, so the break comes behind it; counting bytes would cut it in half.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {forty, forty},
        {forty + "b", forty + "\nb"},
        {forty + forty, forty + "\n" + forty},
        {forty + forty + "c", forty + "\n" + forty + "\nc"},
        {std::string(39, 'a') + e4 + "b", std::string(39, 'a') + e4 + "\nb"},
        {std::string(40, 'x').replace(0, 1, "") + e4 + e4, std::string(39, 'x') + e4 + "\n" + e4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(PlayPabUiController::DescriptionText(c.in), c.out);
    }
}

TEST_F(TeamInfoTest, TheEditPickersStepByOneAndTheSaveSendsTheChoices) {
    auto* edit = EditInformationOfMyTeam::instance;
    ASSERT_NE(edit, nullptr);
    inTeam("Owls", "G1");
    edit->SetOldData("Owls", "We find", nullptr, "Closed", "0", "2");
    EXPECT_EQ(edit->currentRequiredLevelCount, 0);
    // The argument is the direction: 0 steps down, 1 steps up. Level 0 is the floor, so stepping
    // down from it changes nothing.
    edit->SetRequiredLevelNextPrevButtonClick(0);
    EXPECT_EQ(edit->currentRequiredLevelCount, 0);
    for (int want : {1, 2, 3}) {
        edit->SetRequiredLevelNextPrevButtonClick(1);
        EXPECT_EQ(edit->requiredLevelText->text, std::to_string(want));
    }
    edit->SetOldData("Owls", "", nullptr, "Open", "Level?", "2");
    EXPECT_EQ(edit->currentRequiredLevelCount, 0) << "a level text that is no number starts at 0";
    // The save reads the type from the label on the screen, and only the exact text "Closed" gives
    // isOpen false, so "closed" is sent as open. The level 0 and the badge "2" in the expected
    // requests come from the SetOldData call just above.
    struct Case {
        const char* type;
        const char* description;
        const char* sent;  // null: nothing
    } cases[] = {
        {"Open", "Hi", R"({"GroupId":"G1","ImageId":"2","Description":"Hi","RequiredLevel":0,"isOpen":true})"},
        {"closed", "Hi", R"({"GroupId":"G1","ImageId":"2","Description":"Hi","RequiredLevel":0,"isOpen":true})"},
        {"Closed", "Hi", R"({"GroupId":"G1","ImageId":"2","Description":"Hi","RequiredLevel":0,"isOpen":false})"},
        {"Open", "you idiot", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.description);
        backend->transport->clearSentRequests();
        edit->OpenCloseTeamTypeText->text = c.type;
        edit->groupDescription->text(c.description);
        edit->UpdateOnButtonPress();
        frames();
        const auto sent = backend->functions();
        if (!c.sent) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, "EditGroupInformation");
        // The arguments are compared as one string, so the names, the order of the fields and the
        // value types all count: ImageId is text, RequiredLevel a number.
        EXPECT_EQ(sent[0].second, c.sent);
    }
}

TEST_F(TeamInfoTest, ABadgePickedOnTheEditScreenLeavesTheCreateRecordAlone) {
    auto* edit = EditInformationOfMyTeam::instance;
    auto* picker = TeamClass::Instance;
    ASSERT_TRUE(edit && picker);
    // The create record starts at "0", so finding "0" again after badge 3 is picked shows that the
    // pick didn't reach it.
    clan->playFabClanData.groupInformation.ImageId = "0";
    picker->SetUpIconScreen();
    ASSERT_EQ(picker->AllIconItems.size(), ui->AllIcon.size());
    // Sprite 1 is the background of the selected cell and sprite 0 that of the others, so a new
    // pick has to put cell 0 back to sprite 0.
    EXPECT_EQ(picker->AllIconItems[0]->Bgimg->sprite, picker->itemSelectionSprites[1]) << "cell 0 starts selected";

    // Whether the edit screen is active decides who gets the badge. While it is open the pick goes
    // to the edit screen's own id and icon; once it is closed, the same picker writes to the
    // create record.
    edit->editInformationOfMyTeamScreen->SetActive(true);
    picker->AllIconItems[3]->OnIconSelected();
    EXPECT_EQ(edit->groupImageId, "3");
    EXPECT_EQ(edit->iconImage->sprite, ui->AllIcon[3]);
    EXPECT_EQ(clan->playFabClanData.groupInformation.ImageId, "0");
    EXPECT_EQ(picker->selectedIconIndex, 3);
    EXPECT_EQ(picker->AllIconItems[0]->Bgimg->sprite, picker->itemSelectionSprites[0]);
    EXPECT_EQ(picker->AddTaskIconImg->sprite, ui->AllIcon[3]);

    edit->editInformationOfMyTeamScreen->SetActive(false);
    picker->AllIconItems[4]->OnIconSelected();
    EXPECT_EQ(clan->playFabClanData.groupInformation.ImageId, "4");
    EXPECT_EQ(ui->iconImage->sprite, ui->AllIcon[4]);
    EXPECT_EQ(edit->groupImageId, "3");
}

TEST_F(TeamInfoTest, TheInformationReplyFillsTheOpenedTeamAndTheSavedEdit) {
    listTeams({"Bats"});
    TeamItemManager* row = ui->TeamRows().front();
    row->isLoadGroupeInfo = true;
    ui->currentSelectenTeamItemController = row;
    NewGroupInformation g;
    g.Description = std::string(41, 'd');
    g.RequiredLevel = 7;
    g.TotalStars = 120;
    g.WeeklyEnergies.TotalEnergies = 9;
    g.GroupType = "Closed";
    g.ImageId = "1";
    clan->groupInfo = g;
    // The callback below captures these locals by reference, so it must not run after the test
    // body ends. shownOpen starts true so that only a call for the closed team can turn it false.
    engine::SpritePtr shown;
    bool shownOpen = true;
    ui->teamInfo.UpdateMyTeamBadgeAndType = [&](const engine::SpritePtr& s, bool open) {
        shown = s;
        shownOpen = open;
    };
    // Stands for a save still waiting for its answer. The information reply has to clear this flag
    // and hide the edit loader, besides filling the screen.
    EditInformationOfMyTeam::instance->isUpdateData = true;
    ui->editTeamLoaderObj->SetActive(true);
    ui->ShowTeamInformation(g, 1, true);
    EXPECT_EQ(info->descriptionText->text, std::string(40, 'd') + "\nd");
    EXPECT_EQ(info->requiredLevel->text, "7");
    EXPECT_EQ(info->teamScore->text, "120");
    EXPECT_EQ(info->weeklyScore->text, "9");
    EXPECT_EQ(info->teamType->text, "Closed");
    EXPECT_EQ(info->groupIcon->sprite, ui->AllIcon[1]);
    EXPECT_FALSE(EditInformationOfMyTeam::instance->isUpdateData);
    EXPECT_FALSE(ui->editTeamLoaderObj->activeSelf());
    EXPECT_EQ(shown, ui->AllIcon[1]);
    EXPECT_FALSE(shownOpen);
}

TEST_F(TeamInfoTest, TheMemberListOfTheInformationScreenLeavesOutTheTitleAccount) {
    // The title's own account sits among the members under this id. It is left out of both the
    // rows and the count, so five listed members give four rows and "4/30".
    pf->PlayFabTitleId = "TITLE";
    AllMembers all;
    Member leaders{"Leader", "leader", {}};
    Member plain{"Members", "members", {}};
    MemberClass title;
    title.Key.Id = "TITLE";
    leaders.Members.push_back(title);
    // Member 0 joins the leaders and has no name, which is why the first row reads "Default User".
    // Members 1 to 3 are plain and named P1 to P3.
    for (int i = 0; i < 4; ++i) {
        MemberClass m;
        m.Key.Id = "M" + std::to_string(i);
        if (i) m.Key.setGroupUsername("P" + std::to_string(i));
        m.Key.setLevel(i + 2);
        (i == 0 ? leaders : plain).Members.push_back(m);
    }
    // The lists are copied here, so this has to come after the loop that fills them.
    all.Members = {leaders, plain};
    clan->playFabClanData.allMembersInSelectedGroup = all;
    ui->CrateTeamInfoMemberRows();
    frames();
    std::vector<std::string> names;
    for (auto* child : info->contentObj->children()) names.push_back(child->GetComponent<TeamItemManager>()->GroupName->text);
    EXPECT_EQ(names, (std::vector<std::string>{"Default User", "P1", "P2", "P3"}));
    EXPECT_EQ(info->mamberText->text, "4/30");
    auto* fourth = info->contentObj->GetChild(3)->GetComponent<TeamItemManager>();
    EXPECT_FALSE(fourth->rankImg->gameObject()->activeSelf()) << "no medal from the fourth row on";
    EXPECT_EQ(fourth->rankText->text, "4");
    EXPECT_TRUE(info->contentObj->GetChild(0)->FindDeep("leaderTextObj")->activeSelf());
    EXPECT_FALSE(info->contentObj->GetChild(1)->FindDeep("leaderTextObj")->activeSelf());
}

// ---- search ----

TEST_F(TeamInfoTest, TheSearchFindsNamesIgnoringCaseWithPrefixesFirst) {
    // "Royal" is listed first but has "al" only at its end, so it must come after Alpha and Alps,
    // which begin with it. With two pool rows it is then found but not shown.
    listTeams({"Royal", "Alpha", "Bats", "Alps", "Owls"});
    auto* search = SearchManager::instance;
    ASSERT_NE(search, nullptr);
    search->SearchButtonClick();
    struct Case {
        const char* query;
        std::vector<std::string> shown;  // the pool holds 2 rows
    } cases[] = {
        {"al", {"Alpha", "Alps"}},
        {"AL", {"Alpha", "Alps"}},
        {"oya", {"Royal"}},
        {"zz", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        search->searchInputBox->text(c.query);
        EXPECT_EQ(poolShown(), c.shown);
    }
    // Searched again because the last case left the query empty. searchHistoryGroups holds all
    // three matches in order, while the pool can show just the first two.
    search->searchInputBox->text("al");
    std::vector<std::string> all;
    for (auto& h : search->searchHistoryGroups) all.push_back(h->groupNameId);
    EXPECT_EQ(all, (std::vector<std::string>{"Alpha", "Alps", "Royal"})) << "more results than pool rows";
}

TEST_F(TeamInfoTest, AMemberNeverFindsTheOwnTeamAndAPendingPoolRowIsJoinableAgain) {
    listTeams({"Alpha", "Alps"});
    auto* search = SearchManager::instance;
    TeamItemManager* alpha = ui->TeamRows()[0];
    // The search row takes its pending state from the team's row in the list, so disabling this
    // button is enough to mark the team as applied to.
    alpha->joinButton->interactable = false;  // applied already
    search->SearchButtonClick();
    search->searchInputBox->text("Alp");
    TeamItemManager* first = search->container->GetChild(0)->GetComponent<TeamItemManager>();
    EXPECT_FALSE(first->joinButton->interactable);
    EXPECT_EQ(first->joinButton->gameObject()->GetChild(0)->GetComponent<engine::Text>()->text, "Pending");
    EXPECT_TRUE(first->isSearchObj);

    // Alpha is now the player's own team and drops out, so Alps moves up into the pool row that
    // showed Alpha. The row must reset its button and label on reuse, or Alps would look applied
    // to.
    inTeam("Alpha", "G-Alpha");
    search->SearchButtonClick();
    search->searchInputBox->text("Alp");
    EXPECT_EQ(poolShown(), std::vector<std::string>{"Alps"});
    EXPECT_TRUE(first->joinButton->interactable) << "the same pool row now shows a team without an application";
    EXPECT_EQ(first->joinButton->gameObject()->GetChild(0)->GetComponent<engine::Text>()->text, "Join");
}

TEST_F(TeamInfoTest, OpeningTheSearchCancelsThePendingMemberRefresh) {
    // No frame is stepped in this test, so the 15 seconds can't run out and only the search button
    // can have ended the call.
    ui->Invoke("GroupMemberListAreRefreshEvery15Second", 15, [] {});
    SearchManager::instance->SearchButtonClick();
    EXPECT_FALSE(ui->IsInvoking("GroupMemberListAreRefreshEvery15Second"));
}

TEST_F(TeamInfoTest, ThePlainSearchKeepsLetterCase) {
    auto* search = SearchManager::instance;
    search->_input->text("ab");
    // "Bat" has no "ab" and is left out; the other three keep the order of allData. All three are
    // shown, so the pool size of 2 doesn't limit this list.
    EXPECT_EQ(search->searchHistory, (std::vector<std::string>{"abc", "Cab", "cab"}));
    std::vector<std::string> shown;
    for (auto* child : search->listContainer->children())
        if (child->activeSelf()) shown.push_back(child->GetComponentInChildren<engine::Text>(true)->text);
    EXPECT_EQ(shown, search->searchHistory);
    // Only "Bat" contains a capital B; a search without regard to case would return all four
    // names.
    search->_input->text("B");
    EXPECT_EQ(search->searchHistory, std::vector<std::string>{"Bat"});
    search->_input->text("");
    // An empty query hides the rows instead of showing the full list; the row objects stay in the
    // container.
    for (auto* child : search->listContainer->children()) EXPECT_FALSE(child->activeSelf());
}

}  // namespace
