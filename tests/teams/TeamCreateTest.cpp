// The create screen and the creation chain against a scripted back-end: the
// checks of the create button in order, the price taken once and given back
// on a refusal, the pickers, the letter notice, and the chain's data objects.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/play/GameManager.h"
#include "game/teams/BadWordFinderManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/Install.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "tests/economy/ScriptedBackend.h"

namespace {

// Runs the create-team screen and the creation chain in an engine scene over a scripted back-end.
// Ann starts with 100 coins, exactly the price of a team. Tests fill the fields, press a button
// through the controller and then read toasts, popups, coins and the requests sent. The charge
// shows at once, while refunds and later links of the chain need frames to pass. A test that wants
// the chain to run to its end calls scriptCreation first.
class TeamCreateTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = std::make_unique<ScriptedBackend>(e);
        // Gives the word finder two listed words, idiot and dummy. The word tests below rely on
        // exactly these being there from the start.
        engine::Settings settings(engine::Json{{"BadWordFinderManager", {{"badWords", {"idiot", "dummy"}}}}}, "test");
        e.build([&](engine::Scene& s) {
            gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
            pf = s.CreateObject("PlayFabManager")->AddComponent<PlayFabManager>();
            engine::GameObject* root = s.CreateObject("PlayPabUiController");
            ui = root->AddComponent<PlayPabUiController>();
            InstallTeams(s, settings);
            ui->teamCommanLoaderObj = s.CreateObject("teamCommanLoaderObj", root);
            ui->teamCommanLoaderObj->SetActive(false);
            ui->createGroupScreen = s.CreateObject("createGroupScreen", root);
            // The create screen is installed last, because it is given its parent object and the
            // controller whose fields the tests then use.
            InstallCreateTeamScreen(s, ui->createGroupScreen.get(), *ui);
        });
        clan = ClanSystemController::Instance;
        ASSERT_NE(clan, nullptr);
        pf->currentMember = Key("E1", "E1", 5, 0, 64, 7, kTitlePlayerAccount, kTitlePlayerAccount);
        pf->currentMember.setGroupUsername("Ann");
        // The hooks read the fixture's own objects each time they are called, so a user name
        // changed between two cases takes effect on the next press.
        clan->neighbours.CurrentMember = [this] { return &pf->currentMember; };
        clan->neighbours.PlayFabUserId = [] { return std::string("P1"); };
        clan->neighbours.Username = [this] { return pf->username; };
        // Empty hooks cut off work that these tests do not check but the team code may ask for.
        clan->neighbours.SendPlayerData = [] {};
        clan->neighbours.GetLifeRequests = [] {};
        // Toasts are collected as text instead of being shown, which lets a test also assert that
        // none appeared.
        ui->teams.ShowNotification = [this](const std::string& t) { toasts.push_back(t); };
        ui->teams.OnManiScreenDataUpdate = [this] { ++counterUpdates; };
        // The name and description go through the real word finder, so the create button is tested
        // together with the configured words.
        ui->teams.GetBadWords = [](const std::string& a, const std::string& b) {
            return BadWordFinderManager::instance->GetBadWords(a, b);
        };
        GameManager::TotalCoin(100);
    }
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i) e.step(1.0f / 60);
    }
    // Steps in twentieths of a second until engine time has reached the end, so it may run
    // slightly longer than asked. Checks close to a time limit need a margin for that.
    void seconds(double s) {
        const double end = e.time() + s;
        while (e.time() < end) e.step(0.05f);
    }
    int sent(const std::string& function) const {
        int n = 0;
        for (auto& [name, args] : backend->functions()) n += name == function;
        return n;
    }
    // Scripts the replies that let a creation run through to its data objects. Without it
    // CreateGroup has no result and the price is given back.
    void scriptCreation() {
        auto& t = *backend->transport;
        NewGroupData made;
        made.GroupName = "Bats";
        made.Group = Group{"G9", "group", "group", "Bats"};
        // The reply is a JSON string that itself holds JSON text, not an object, and so are the
        // two replies after it.
        t.results["CreateGroup"] = engine::Json(engine::toJsonText(made));
        t.results["CreateRequiredRolesOnGroupCreation"] = engine::Json(R"({"admins":"admins","members":"members"})");
        t.results["addTeamAdminOnGroupCreation"] = engine::Json(R"({"GroupId":"G9"})");
        // This reply is computed for each request, so the data and the engine time are noted when
        // the server is asked. A missing PlayerStars would be recorded as -1 and fail the check
        // for 7.
        t.answers["AddSpecifiedObjectInGroupObjects"] = [this](const engine::Json& a) -> std::optional<engine::Json> {
            writes.push_back({a.value("Key", ""), a.value("Data", ""), a.value("PlayerStars", -1), e.time()});
            return engine::Json("ok");
        };
    }

    // One data object as the server received it. The time is engine time in seconds, which is what
    // makes the gaps between writes measurable.
    struct Write {
        std::string key, data;
        int stars;
        double at;
    };
    // Stands before the back-end so that it is destroyed after it, since the back-end was built
    // with a reference to this engine.
    engine::Engine e;
    std::unique_ptr<ScriptedBackend> backend;
    GameManager* gm = nullptr;
    PlayFabManager* pf = nullptr;
    PlayPabUiController* ui = nullptr;
    ClanSystemController* clan = nullptr;
    std::vector<std::string> toasts;
    std::vector<Write> writes;
    int counterUpdates = 0;
};

TEST_F(TeamCreateTest, TheCreateButtonChecksInOrderAndChargesOnlyWhatItSends) {
    Groups listed;
    listed.GroupName = "Owls";
    // Each row breaks one rule, or two where the order matters, and the coins afterwards show
    // whether the price was taken. The only row that sends goes from 100 to 0; with 99 coins the
    // press is refused and all 99 stay.
    struct Case {
        const char* name;
        const char* description;
        int coins;
        const char* groupUsername;
        const char* toast;     // null: no toast
        bool takenPopup, badWordPopup, userNamePopup, sent;
        int coinsAfter;
    } cases[] = {
        {"Owls", "idiot", 100, "Ann", nullptr, true, false, false, false, 100},  // taken before the bad word
        {"Bats", "dummy idiot", 100, "Ann", nullptr, false, true, false, false, 100},
        {"", "", 100, "Ann", "enter group name", false, false, false, false, 100},
        {"   ", "", 100, "Ann", "enter group name", false, false, false, false, 100},
        {"owls", "", 100, "Ann", "Team name 'owls' is not Alphabet", false, false, false, false, 100},
        {"B#ts", "", 100, "Ann", "Team name 'B#ts' is not Alphabet", false, false, false, false, 100},
        {"Bats", "", 99, "Ann", "Not Enough coin", false, false, false, false, 99},
        {"Bats", "", 100, "", nullptr, false, false, true, false, 100},  // asked for a user name first
        {"  Bats", "", 100, "Ann", nullptr, false, false, false, true, 0},
    };
    // The character in "B#ts" is refused because it is in this list.
    ui->specialAndSymbolCharacterList = {"#", "@"};
    // Only "Owls" is taken. The row "owls" does not count as the same name and fails on its
    // lower-case first letter instead.
    clan->playFabClanData.groupsData.Groups = {listed};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.name + "' " + c.description);
        // The cases share one fixture, so coins, user name, toasts, requests and popups are all
        // set back before the press. Otherwise a popup left open by one row would pass or fail the
        // next.
        GameManager::TotalCoin(c.coins);
        pf->currentMember.setGroupUsername(c.groupUsername);
        toasts.clear();
        backend->transport->clearSentRequests();
        ui->teamNameAlreadyExistPopup->SetActive(false);
        ui->askUserNamePopup->SetActive(false);
        BadWordFinderManager::instance->warningPopup->SetActive(false);
        ui->groupName->text(c.name);
        ui->groupDescription->text(c.description);
        ui->CreateGroupOnButtonPress();
        EXPECT_EQ(toasts, c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        EXPECT_EQ(ui->teamNameAlreadyExistPopup->activeSelf(), c.takenPopup);
        EXPECT_EQ(ui->isAlreadyNameExist, c.takenPopup);
        EXPECT_EQ(BadWordFinderManager::instance->warningPopup->activeSelf(), c.badWordPopup);
        EXPECT_EQ(ui->askUserNamePopup->activeSelf(), c.userNamePopup);
        EXPECT_EQ(sent("CreateGroup"), c.sent ? 1 : 0);
        EXPECT_EQ(GameManager::TotalCoin(), c.coinsAfter);
        if (c.sent) {
            // The blanks before "  Bats" are trimmed before sending, so the server gets the bare
            // name.
            EXPECT_EQ(backend->functions().front().second, R"({"groupName":"Bats"})");
            EXPECT_EQ(pf->username, "Ann") << "the creation reply takes the team user name from the session";
            EXPECT_TRUE(ui->teamCommanLoaderObj->activeSelf());
        }
    }
}

TEST_F(TeamCreateTest, TheUserNamePopupCreatesTheTeamWithoutASecondCharge) {
    pf->currentMember.setGroupUsername("");
    ui->groupName->text("Bats");
    // The first press passes the other checks but finds no user name, so it opens the popup and
    // takes nothing. The price falls due only when the creation is really sent.
    ui->CreateGroupOnButtonPress();
    ASSERT_TRUE(ui->askUserNamePopup->activeSelf());
    EXPECT_EQ(GameManager::TotalCoin(), 100);

    struct Case {
        const char* userName;
        const char* toast;
    } refused[] = {{"", "enter group name"}, {"ann", "Username name 'ann' is not Alphabet"}};
    // A refused user name keeps the popup open and sends nothing, so the player can correct it.
    // The empty one gets the same toast text as an empty team name.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.userName);
        toasts.clear();
        ui->askUserNameText->text(c.userName);
        ui->ContinueCreateTeamButton();
        EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
        EXPECT_TRUE(ui->askUserNamePopup->activeSelf());
        EXPECT_EQ(sent("CreateGroup"), 0);
    }
    // The leading blank is trimmed, as it is for a team name, and the capital letter then passes
    // the check that refused "ann".
    ui->askUserNameText->text(" Cleo");
    ui->ContinueCreateTeamButton();
    EXPECT_FALSE(ui->askUserNamePopup->activeSelf());
    EXPECT_EQ(pf->username, "Cleo");
    EXPECT_EQ(sent("CreateGroup"), 1);
    // One price for the two presses together: 100 to 0. The coin counter is also refreshed just
    // once.
    EXPECT_EQ(GameManager::TotalCoin(), 0);
    EXPECT_EQ(counterUpdates, 1);
}

TEST_F(TeamCreateTest, ARefusedCreationGivesThePriceBack) {
    struct Case {
        const char* how;
        bool fails;  // else the server answers without a result
    } cases[] = {{"error", true}, {"no result", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        GameManager::TotalCoin(150);
        auto& t = *backend->transport;
        // With no scripted result the server answers, but with nothing in it. The failing list
        // produces a real error instead, and both must end in a refund.
        t.results.erase("CreateGroup");
        if (c.fails) t.failing.insert("CreateGroup");
        ui->groupName->text("Bats");
        ui->CreateGroupOnButtonPress();
        // Checked before any frame runs: the price is gone as soon as the button is pressed, 150
        // to 50. It comes back only with the reply, after the frames below.
        EXPECT_EQ(GameManager::TotalCoin(), 50);
        frames();
        EXPECT_EQ(GameManager::TotalCoin(), 150);
        EXPECT_FALSE(ui->teamCommanLoaderObj->activeSelf());
        // The chain must stop at the refusal, or roles would be requested for a team that does not
        // exist.
        EXPECT_EQ(sent("CreateRequiredRolesOnGroupCreation"), 0);
        // Lifts the error so that the next case gets an answer without a result.
        t.failing.clear();
    }
}

TEST_F(TeamCreateTest, PickersStepWithinTheirBoundsAndTheRequiredLevelDefaultsToOne) {
    // The level the player has reached is the picker's upper bound.
    gm->LevelReached(25);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        ui->SetRequiredLevelNextPrevButtonClick(1);
        shown.push_back(ui->requiredLevelText->text);
    }
    for (int i = 0; i < 4; ++i) {
        ui->SetRequiredLevelNextPrevButtonClick(0);
        shown.push_back(ui->requiredLevelText->text);
    }
    // Steps are ten levels, cut off at the bounds: 20 goes to 25 rather than 30, and 5 goes to 0
    // rather than -5. Going down from 25 gives 15 and 5, so the picker does not return to round
    // tens.
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "20", "25", "25", "15", "5", "0", "0"}));
    ui->SetGroupTypeNextPrevButtonClick(1);
    EXPECT_EQ(ui->OpenCloseTeamTypeText->text, "Closed");
    ui->SetGroupTypeNextPrevButtonClick(0);
    EXPECT_EQ(ui->OpenCloseTeamTypeText->text, "Open");

    // Only an empty level text falls back to 1. A "0" that was really picked stays 0, so the two
    // must not be treated alike.
    struct Case {
        const char* levelText;
        const char* type;
        int required;
        bool open;
    } cases[] = {{"", "Open", 1, true}, {"0", "Closed", 0, false}, {"20", "Open", 20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelText);
        // Every press in this loop takes the full price, so the coins are filled up again for each
        // case.
        GameManager::TotalCoin(100);
        ui->groupName->text("Bats");
        ui->groupDescription->text("We find things");
        ui->requiredLevelText->text = c.levelText;
        ui->OpenCloseTeamTypeText->text = c.type;
        ui->CreateGroupOnButtonPress();
        const GroupInformation& info = clan->playFabClanData.groupInformation;
        EXPECT_EQ(info.RequiredLevel, c.required);
        EXPECT_EQ(info.isOpen, c.open);
        EXPECT_EQ(info.Description, "We find things");
    }
}

TEST_F(TeamCreateTest, TheLetterNoticeStaysUntilAFullWhileAfterTheLastDroppedCharacter) {
    engine::GameObject* notice = ui->NotificationObj.get();
    // The result is the number of characters the field accepted: both letters here, none for the
    // digits below, which are dropped while the text stays "Ab".
    EXPECT_EQ(ui->groupName->type("Ab"), 2);
    EXPECT_FALSE(notice->activeSelf());
    for (char digit : std::string("123")) {
        EXPECT_EQ(ui->groupName->type(std::string(1, digit)), 0);
        // The pauses are shorter than the notice's time, so each digit meets a notice that is
        // still showing and has to start its time again.
        seconds(0.3);
    }
    EXPECT_EQ(ui->groupName->text(), "Ab");
    EXPECT_TRUE(notice->GetChild(0)->GetComponent<engine::Animator>()->GetBool("IsGo"));
    // By now about 1.5 s have passed since the first digit. The notice is still up only because
    // its time counts from the last one. Another 0.15 s brings that to about 1.07 s, and it is
    // gone.
    seconds(0.62);  // 0.92 s after the third digit
    EXPECT_TRUE(notice->activeSelf());
    seconds(0.15);
    EXPECT_FALSE(notice->activeSelf());
}

// Both letter notices stand on the screen's middle line at the field's height
// in the world, wherever the field sits in the tree: the dropped character's
// at that height as its depth too, the typing hint's at the field's own depth.
TEST_F(TeamCreateTest, TheLetterNoticesStandAtTheFieldsHeightInTheWorld) {
    engine::GameObject* field = ui->groupName->gameObject();
    engine::GameObject* holder = e.scene().CreateObject("FieldHolder", ui->createGroupScreen.get());
    holder->transform.localPosition = {30, 250, 0};
    field->SetParent(holder);  // keeps its local place, so it stands 250 higher in the world
    // A depth of 7 differs from the field's height, so the two kinds of notice can be told apart
    // by their z value.
    field->transform.localPosition.z = 7;
    const engine::Vector3 at = field->position();
    // Guards the test itself: if local and world height were equal, a notice placed by the local
    // height would pass unnoticed.
    ASSERT_NE(at.y, field->transform.localPosition.y);
    engine::GameObject* notice = ui->NotificationObj.get();
    auto* animator = notice->GetChild(0)->GetComponent<engine::Animator>();
    // The two cases enter text differently: type sends a character through the field's filter,
    // which drops the digit, while text sets the content and triggers the typing hint.
    struct Case {
        const char* what;
        std::function<void()> type;
        float depth;
    } cases[] = {
        {"a dropped digit", [&] { ui->groupName->type("1"); }, at.y},
        {"a lower-case first letter", [&] { ui->groupName->text("a"); }, at.z},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Field, notice, position and animator flag are all reset, so whatever is found afterwards
        // was set by this case alone.
        ui->groupName->text("");
        notice->SetActive(false);
        notice->setPosition({0, 0, 0});
        animator->SetBool("IsGo", false);
        c.type();
        EXPECT_TRUE(notice->activeSelf());
        EXPECT_FLOAT_EQ(notice->position().x, engine::Screen::width() / 2.0f);
        EXPECT_FLOAT_EQ(notice->position().y, at.y);
        EXPECT_FLOAT_EQ(notice->position().z, c.depth);
        EXPECT_TRUE(animator->GetBool("IsGo"));
    }
}

TEST_F(TeamCreateTest, TheChainWritesTheThreeObjectsInOrderASecondApart) {
    scriptCreation();
    ui->groupName->text("Bats");
    ui->CreateGroupOnButtonPress();
    ASSERT_EQ(sent("CreateGroup"), 1);
    // A few frames let the creation get under way, but the group information is not written until
    // about two seconds later. The change made next must therefore still reach the server.
    frames(8);
    // Changed after "CreateGroup" was asked: the written object carries the change.
    clan->playFabClanData.groupInformation.Description = "changed later";
    // Three writes with a second between them need a little over two seconds, so 3.5 s leaves room
    // for the replies.
    seconds(3.5);
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].key, "Members");
    EXPECT_EQ(writes[1].key, "Applications");
    EXPECT_EQ(writes[2].key, "GroupInformation");
    // The first member is the creator, with the level 5 and the user name Ann taken from the
    // current member.
    EXPECT_EQ(writes[0].data, R"([{"ID":"E1","Level":"Level:5","GroupUsername":"Ann"}])");
    EXPECT_EQ(writes[1].data, "[]");
    // Nothing was picked on the screen, so badge 0, required level 1 and an open team are the
    // defaults being written.
    EXPECT_EQ(writes[2].data, R"({"ImageId":"0","Description":"changed later","RequiredLevel":1,"isOpen":true})");
    for (const auto& w : writes) EXPECT_EQ(w.stars, 7) << w.key;
    // The gap is measured between the times the server was asked. A minimum is checked and not an
    // exact value, because replies take frames of their own.
    EXPECT_GE(writes[1].at - writes[0].at, 1.0);
    EXPECT_GE(writes[2].at - writes[1].at, 1.0);
    EXPECT_EQ(sent("CreateSharedGroupObject"), 1);
    EXPECT_EQ(sent("ListMembershipRequestForLoggedinMember"), 3) << "each write restarts the membership load";
    EXPECT_EQ(GameManager::TotalCoin(), 0);
}

TEST_F(TeamCreateTest, AChosenBadgeGoesToTheNewTeam) {
    frames();  // the controller starts and lays out the badges
    engine::GameObject* container = ui->badgeItemContainer.get();
    // There must be one button per icon, since the position of the button is what identifies the
    // badge.
    ASSERT_EQ(container->children().size(), ui->AllIcon.size());
    // The fourth button has index 3, and that index is stored as the text "3" and also selects the
    // sprite shown.
    container->GetChild(3)->GetComponent<engine::Button>()->click();
    EXPECT_EQ(clan->playFabClanData.groupInformation.ImageId, "3");
    EXPECT_EQ(ui->iconImage->sprite, ui->AllIcon[3]);
}

TEST_F(TeamCreateTest, AChatLineIsMaskedAndSentNeverRefused) {
    BadWordFinderManager* finder = BadWordFinderManager::instance;
    std::vector<std::string> sentLines;
    // The hook catches the line where it would be sent to the chat, so the test sees exactly what
    // team mates would read.
    finder->neighbours.SendMessagesByPassingValue = [&](const std::string& line) { sentLines.push_back(line); };
    finder->Replace("you idiot, see www.spam.com");
    // Each found piece is replaced by as many stars as it has characters: five for the word and
    // twelve for the whole address, with the text around it left alone.
    EXPECT_EQ(sentLines, std::vector<std::string>{"you *****, see ************"});
    EXPECT_EQ(finder->replaceString, sentLines[0]);
    EXPECT_FALSE(finder->warningPopup->activeSelf());
    finder->Replace("all clean");
    EXPECT_EQ(sentLines.back(), "all clean");
}

// Every check asks for all four kinds: listed words, domain names, shouting
// in capitals and runs of punctuation; ordinary names and lines pass.
TEST_F(TeamCreateTest, NamesAndLinesAreCheckedForWordsDomainsShoutingAndPunctuation) {
    BadWordFinderManager* finder = BadWordFinderManager::instance;
    // The expected list holds the whole piece that was found, so "what!!!" is reported with its
    // word and not just the marks. The result is true exactly when that list is not empty, and
    // each call starts a fresh list.
    struct Case {
        const char* text;
        std::vector<std::string> found;
    } cases[] = {
        {"Bob", {}},
        {"Team Lanterns", {}},
        {"ABC go", {}},                // three capitals are a name, not shouting
        {"ok?! fine.", {}},            // two marks in a row
        {"you idiot", {"idiot"}},
        {"see spam.com", {"spam.com"}},
        {"HELLO team", {"HELLO"}},
        {"what!!!", {"what!!!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(finder->GetBadWords(c.text, ""), !c.found.empty());
        EXPECT_EQ(finder->foundWords, c.found);
    }
    // Masking follows the same rules and keeps the blank: five stars for HELLO, then six for
    // "all!!!".
    EXPECT_EQ(finder->filter.replaceAll("HELLO all!!!"), "***** ******");
}

TEST_F(TeamCreateTest, NamedWordListsCountOnlyWhenTheSourcesNameThem) {
    BadWordFinderManager* finder = BadWordFinderManager::instance;
    // Files darn under a named list. The words from the settings have no list name, which is the
    // difference the cases below depend on.
    finder->filter.addWords("rude", {"darn"});
    struct Case {
        // No sources means every list counts. Once sources are given, a named list counts only if
        // it is among them, so "other" switches darn off.
        std::vector<std::string> sources;
        bool darnFound;
    } cases[] = {{{}, true}, {{"rude"}, true}, {{"other"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sources.empty() ? "all lists" : c.sources[0]);
        finder->Sources = c.sources;
        EXPECT_EQ(finder->GetBadWords("darn", ""), c.darnFound);
        EXPECT_TRUE(finder->GetBadWords("idiot", "")) << "unnamed words always count";
    }
}

TEST_F(TeamCreateTest, TheTypingHintShowsForALowerCaseBlankOrListedFirstCharacterOnly) {
    ui->specialAndSymbolCharacterList = {"#"};
    engine::GameObject* notice = ui->NotificationObj.get();
    struct Case {
        // The hint looks only at a text of a single character: "a" shows it, "ab" does not. A
        // digit shows no hint here, as it is neither lower case, blank nor listed.
        const char* text;
        bool hint;
    } cases[] = {{"a", true}, {" ", true}, {"#", true}, {"A", false}, {"1", false}, {"ab", false}, {"Ab", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The field is emptied first and the notice hidden afterwards, so that clearing the text
        // cannot leave a hint behind for the check.
        ui->groupName->text("");
        notice->SetActive(false);
        ui->groupName->text(c.text);
        EXPECT_EQ(notice->activeSelf(), c.hint);
        EXPECT_EQ(ui->groupName->text(), c.text) << "the text is never changed";
    }
}

}  // namespace
