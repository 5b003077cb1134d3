/*
 * The tests call the team, chat, profile and social-login controllers directly and check what
 * leaves them: requests recorded by a scripted back-end, calls recorded by the chat client and the
 * social SDK, and calls made to the neighbour hooks. A request is recorded as it is sent, so a
 * check on one can follow the call at once, while a check on a reply first needs frames. TeamsTest
 * installs the controllers and a player in team G1, TeamScreensTest adds the online screens on
 * top, and the KeyRecordTest cases need no engine. The chat record, the device clock and the
 * social SDK are shared by the whole process, so the tests that change them reset them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/teams/BadWordFinderManager.h"
#include "game/teams/ChatManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/EditProfileScript.h"
#include "game/teams/Install.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Texture.h"
#include "tests/economy/ScriptedBackend.h"

class TeamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The chat client's record is static, so calls from an earlier test would otherwise still
        // be in it.
        chat::ChatClient::resetRecord();
        backend = std::make_unique<ScriptedBackend>(e);
        // One bad word is configured here, and the bad word test below relies on it.
        engine::Settings settings(engine::Json{{"BadWordFinderManager", {{"badWords", {"idiot"}}}}}, "test");
        e.build([&](engine::Scene& s) { InstallTeams(s, settings); });
        clan = ClanSystemController::Instance;
        chatManager = ChatManager::Instance;
        ASSERT_NE(clan, nullptr);
        ASSERT_NE(chatManager, nullptr);
        me = Key("E1", "P1", 3, 0, 64, 0, kTitlePlayerAccount, kTitlePlayerAccount);
        me.setGroupUsername("Ada");
        Group g{"G1", "group", "group", "Owls"};
        // The default player is an ordinary member of G1. The chat tests take the channel name
        // from this group, and a test that needs a player without a team has to remove it.
        me.setRoleAndGroup(Role("members", "Members"), g, "Owls");
        chatManager->neighbours.CurrentMember = [this] { return &me; };
        chatManager->neighbours.PhotonAppId = [] { return std::string("chat-app"); };
        chatManager->neighbours.PlayFabUserId = [] { return std::string("P1"); };
    }
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i) e.step(1.0f / 60);
    }

    // The engine comes before the back-end built on it, so it is destroyed after it.
    engine::Engine e;
    std::unique_ptr<ScriptedBackend> backend;
    ClanSystemController* clan = nullptr;
    ChatManager* chatManager = nullptr;
    Key me;
};

// Arguments are compared as text, so the order of the fields counts as well as their values. The
// two GetCurrentPlayerDataForGroup cases show the choice of function: "E1" asks for the signed-in
// player's teams with no arguments, while an empty id goes to the request for any player.
TEST_F(TeamsTest, TeamRequestsSendTheirRecords) {
    Group g{"G1", "group", "group", "Owls"};
    struct Case {
        std::function<void()> call;
        std::string function;
        std::string args;
        // Whether the request asks for a play-stream event; in this table SetPlayerLevel is the
        // one that does not.
        bool streamEvent;
    } cases[] = {
        {[&] { clan->GetCurrentPlayerDataForGroup("E1"); }, "ListMembershipRequestForLoggedinMember", "{}", true},
        {[&] { clan->GetCurrentPlayerDataForGroup(""); }, "ListMembershipForAnyPlayer", R"({"MemberId":""})", true},
        {[&] { clan->CreateGroup("Owls"); }, "CreateGroup", R"({"groupName":"Owls"})", true},
        {[&] { clan->ListGroupMembers(g); }, "GetGroupsMembersAPICall",
         R"({"groupId":"G1","groupType":"group","groupString":"group"})", true},
        {[&] { clan->ListApplicationsForThisGroup("G1"); }, "ListApplicationsForThisGroup", R"({"GroupId":"G1"})", true},
        {[&] { clan->leaveGroup("G1", "E1"); }, "leaveGroup", R"({"groupId":"G1","userId":"E1"})", true},
        {[&] { clan->BanMemberFromGroup("G1", "E9"); }, "BlockMemberFromGroup", R"({"GroupId":"G1","MemberId":"E9"})",
         true},
        {[&] { clan->AcceptGroupApplication("G1", "E9"); }, "AcceptGroupApplication",
         R"({"GroupId":"G1","PlayerId":"E9"})", true},
        {[&] { clan->RejectGroupApplication("G1", "E9"); }, "RejectGroupApplication",
         R"({"GroupId":"G1","PlayerId":"E9"})", true},
        {[&] { clan->AddMemberToSharedGroupObject("G1", "P9"); }, "AddMemberToSharedGroupObject",
         R"({"Key":"G1","Id":"P9"})", true},
        {[&] { clan->HasPlayerAppliedAlready("G1", nullptr); }, "HasPlayerAppliedAlready", R"({"GroupId":"G1"})", true},
        {[&] { clan->SetPlayerLevel(12); }, "SetPlayerLevel", R"({"level":12})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        // Each case starts with an empty record, so the count of 1 below also catches a call that
        // sends a second request.
        backend->transport->clearSentRequests();
        c.call();
        auto sent = backend->transport->sentFunctions();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].api, "ExecuteEntityFunction");
        EXPECT_EQ(sent[0].functionName, c.function);
        EXPECT_EQ(sent[0].argsText, c.args);
        // The flag is searched for in the body text with no space after the colon, so the check
        // depends on the compact JSON form.
        std::string flag = std::string("\"generatePlayStreamEvent\":") + (c.streamEvent ? "true" : "false");
        EXPECT_NE(sent[0].bodyText.find(flag), std::string::npos);
    }
    // These two values were left by the calls in the loop: besides sending, the controller
    // remembers the team it worked on and the applicant it accepted.
    EXPECT_EQ(clan->playFabClanData.currentGroupData.Id, "G1");
    EXPECT_EQ(clan->playFabClanData.acceptedApplicationMember.Id, "E9");
}

TEST_F(TeamsTest, ApplyingUploadsTheMemberRecordFirstAndPicksTheFunctionByOpenness) {
    int uploads = 0;
    clan->neighbours.SendPlayerData = [&] { ++uploads; };
    // ApplyToGroup has no parameter and takes the team from here, hence "G2" in both requests.
    clan->playFabClanData.currentGroupData.Id = "G2";
    // An open team is joined directly with AddMemberToOpenGroup, and a closed one gets an
    // application. The arguments are the same, so the function name is the whole difference.
    for (bool open : {true, false}) {
        backend->transport->clearSentRequests();
        clan->playFabClanData.groupInformation.isOpen = open;
        clan->ApplyToGroup();
        auto sent = backend->functions();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, open ? "AddMemberToOpenGroup" : "ApplyToGroup");
        EXPECT_EQ(sent[0].second, R"({"GroupId":"G2"})");
    }
    // One upload for each application; the hook stands in for the request, which is why the record
    // holds a single function each time.
    EXPECT_EQ(uploads, 2);
}

// "True" is the one reply that hides the button. "False" and a word that is neither leave it
// visible, so an unclear answer does not take the player's way to apply.
TEST_F(TeamsTest, HasAppliedAnswerShowsOrHidesTheButton) {
    struct Case {
        std::string reply;
        bool shownAfter;
    } cases[] = {{"True", false}, {"False", true}, {"maybe", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        engine::GameObject* button = e.scene().CreateObject("apply");
        button->SetActive(true);
        backend->transport->results["HasPlayerAppliedAlready"] = c.reply;
        // The button is used when the reply arrives, not during this call, so the object has to
        // live through the frames that follow.
        clan->HasPlayerAppliedAlready("G1", button);
        frames();
        EXPECT_EQ(button->activeSelf(), c.shownAfter);
    }
}

// The call is given a bare id, and the record gets the title player type with it. Nothing is sent
// at this point.
TEST_F(TeamsTest, PromotionMemberIsOnlyRemembered) {
    clan->PopulatePromotionPlayer("E5", Role("subLeader", "Sub"), Group{"G1", "group", "group", "Owls"});
    EXPECT_EQ(clan->playFabClanData.promotionMember.Id, "E5");
    EXPECT_EQ(clan->playFabClanData.promotionMember.Type, "title_player_account");
    EXPECT_TRUE(backend->transport->sentFunctions().empty());
}

// A member connects, hands the team's names to the service's friend list,
// goes online, subscribes to the team's channel and, once in, marks it to
// publish its subscribers; a player in no team connects and subscribes to
// nothing.
TEST_F(TeamsTest, ChatConnectsToTheTeamChannel) {
    // The names of these two members become the friend list, which is where "AddFriends Ada,Bo"
    // comes from.
    clan->playFabClanData.groupMembers.groupMembers = {MemberData("E1", "Ada", 3, 0), MemberData("E2", "Bo", 3, 0)};
    // The chat service gets the member's name as the user and the PlayFab id as the username.
    const std::string connect = "Connect chat-app 1.0 region=EU user=Ada username=P1";
    struct Case {
        const char* what;
        bool inTeam;
        std::vector<std::string> calls;
    } cases[] = {
        {"a member", true,
         {connect, "AddFriends Ada,Bo", "Status 2", "Subscribe G1", "Status 2", "PublishSubscribers G1", "Status 2"}},
        {"a player in no team", false, {connect}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chatManager->chatClient.reset();  // each case connects afresh
        chat::ChatClient::resetRecord();
        backend->transport->clearSentRequests();
        // The team is removed from a copy, so the second case leaves the fixture's player as it
        // was.
        Key player = me;
        if (!c.inTeam) player.MemberGroup.reset();
        chatManager->neighbours.CurrentMember = [&player] { return &player; };
        chatManager->AuthenticateWithPlayfab("secret-token");
        // The connection is made during the call, but the steps after it need frames, so the list
        // of calls is compared after frames.
        ASSERT_TRUE(chatManager->chatClient);
        EXPECT_EQ(chatManager->chatClient->ChatRegion, "EU");
        EXPECT_EQ(chatManager->GroupName, c.inTeam ? "G1" : "");
        frames();
        EXPECT_EQ(chat::ChatClient::calls(), c.calls);
        // The token is handed to the client, but it must not turn up in the record of calls.
        for (const auto& call : chat::ChatClient::calls()) EXPECT_EQ(call.find("secret-token"), std::string::npos);
        auto sent = backend->functions();
        // A member also asks once for the team's message history; a player without a team has no
        // group id to ask with.
        ASSERT_EQ(sent.size(), c.inTeam ? 1u : 0u);
        if (c.inTeam) {
            EXPECT_EQ(sent[0].first, "DownloadMessagesFromSharedGroupObject");
            EXPECT_EQ(sent[0].second, R"({"SharedGroupId":"G1"})");
            EXPECT_EQ(chatManager->friends().size(), 2u);
        }
    }
    // The hook refers to a variable that ended with the loop, so it is pointed back at the
    // fixture's player.
    chatManager->neighbours.CurrentMember = [this] { return &me; };
}

// A chat record carries the device's UTC time of its making, whatever stamp
// its maker hands in.
TEST_F(TeamsTest, AChatRecordIsStampedWithTheUtcTimeOfItsMaking) {
    const auto utc = engine::DateTime::fromCivil(2026, 3, 1, 12);
    // The device is set 5 hours ahead of UTC, so 12:00 UTC is 17:00 local time. With no offset,
    // the two checks below could not tell one clock from the other.
    engine::DeviceClock::set(utc, 5 * 3600);
    // The stamp passed as the last argument is in the year 2000 and has to be ignored.
    MessageItem item(false, "Ada", "hi", "E1", "01/01/2000 00:00:00");
    EXPECT_EQ(item.messageTimestampstr, utc.text());
    EXPECT_NE(item.messageTimestampstr, engine::DeviceClock::nowLocal().text());
    // The clock belongs to the process, so leaving it set would carry this date into later tests.
    engine::DeviceClock::reset();
}

// The server writes the team's notices where the change happens: the chat
// sends none of its own, and leaving leaves the channel.
TEST_F(TeamsTest, TeamNoticesAreTheServersToWrite) {
    // The client has to be in the channel first, or there would be nothing to unsubscribe from
    // when the member leaves.
    chatManager->AuthenticateWithPlayfab("t");
    frames();
    // The record is cleared in every round, so the check after the loop sees the calls of the last
    // type alone. Left must therefore stay at the end of the list.
    for (auto type : {GroupUpdateType::UpdateType::Joined, GroupUpdateType::UpdateType::Kicked, GroupUpdateType::UpdateType::Left}) {
        backend->transport->clearSentRequests();
        chat::ChatClient::resetRecord();
        chatManager->GroupUpdate("Bo", type);
        EXPECT_TRUE(backend->functions().empty());
        // rfind with position 0 looks at the start of the text, so this rules out every call that
        // begins with "Publish", including PublishSubscribers.
        for (const auto& call : chat::ChatClient::calls()) EXPECT_EQ(call.rfind("Publish", 0), std::string::npos) << call;
    }
    EXPECT_EQ(chat::ChatClient::calls(), std::vector<std::string>{"Unsubscribe G1"});  // Left leaves the channel
}

// Switching the chat off has to empty both places where messages live: the downloaded list and,
// through the hook, the display.
TEST_F(TeamsTest, ChatOffDropsTheHistory) {
    chatManager->DownloadedMessages.Messages.push_back(MessageItem(false, "Ada", "hi", "E1"));
    int cleared = 0;
    chatManager->neighbours.ClearAllChatMsg = [&] { ++cleared; };
    chatManager->OnChatDisabled();
    EXPECT_TRUE(chatManager->DownloadedMessages.Messages.empty());
    EXPECT_EQ(cleared, 1);
}

// "Idiot" is found although the configured word is in lower case, and "spam.com" is found although
// it is not in the list. The warning quotes the words as they were typed and takes just "spam.com"
// out of "visit spam.com".
TEST_F(TeamsTest, BadWordsRaiseTheWarning) {
    auto* finder = BadWordFinderManager::instance;
    ASSERT_NE(finder, nullptr);
    EXPECT_FALSE(finder->GetBadWords("Nice", "Owls"));
    // The popup is checked before the bad input as well, so its later state is known to come from
    // that input.
    EXPECT_FALSE(finder->warningPopup->activeSelf());
    EXPECT_TRUE(finder->GetBadWords("Idiot", "visit spam.com"));
    EXPECT_EQ(finder->warningText->text, "This words are not valid (Idiot,spam.com)");
    EXPECT_TRUE(finder->warningPopup->activeSelf());
}

TEST_F(TeamsTest, SocialPictureJoinsTheAvatarListOnce) {
    auto* profile = EditProfileScript::Instance;
    ASSERT_NE(profile, nullptr);
    // Two empty entries are enough, since the test looks at the length of the list and the
    // position of the new picture.
    profile->profileSpList = {nullptr, nullptr};
    profile->AddFbPicOnSpriteList();  // no social picture: nothing
    EXPECT_EQ(profile->profileSpList.size(), 2u);
    profile->fbPicSp = std::make_shared<engine::Sprite>();
    profile->isFbLogfinWithSetting = true;
    profile->AddFbPicOnSpriteList();
    // The second call must find the picture already in the list: 2 entries become 3, not 4. The
    // selected index is then 2, the place where the picture was appended.
    profile->AddFbPicOnSpriteList();
    EXPECT_EQ(profile->profileSpList.size(), 3u);
    EXPECT_EQ(EditProfileScript::ProfileIndex(), 2);
    EXPECT_EQ(profile->selectedProfileSp, profile->fbPicSp);
}

// A key made in this form brings its own member record, with the level and required experience
// taken from the arguments and the chat switched on.
TEST(KeyRecordTest, NewAccountFormAndMemberOperations) {
    Key k("E1", "E1", 1, 0, 64, 0, kTitlePlayerAccount, kTitlePlayerAccount);
    ASSERT_TRUE(k.MemberPersonalData);
    const MemberData& m = *k.MemberPersonalData;
    EXPECT_EQ(m.ID, "E1");
    EXPECT_EQ(m.Level, 1);
    EXPECT_EQ(m.RequiredExperience, 64);
    EXPECT_EQ(m.GroupUsername, "");
    EXPECT_TRUE(m.ChatEnabled);
    k.setLevel(12);
    // The level is stored as a number but handed out as text.
    EXPECT_EQ(k.GetLevel(), "12");
    Group g{"G1", "group", "group", "Old"};
    k.setRoleAndGroup(Role("leader", "Leader"), g, "New");
    // setRoleAndGroup writes the new name into the caller's group too, so a caller that still
    // needs the old name has to copy it beforehand.
    EXPECT_EQ(g.GroupName, "New");
    EXPECT_EQ(k.MemberGroup->GroupName, "New");
    // A key without a member record (after sign-out) answers defaults instead of failing.
    Key empty;
    EXPECT_EQ(empty.GetLevel(), "0");
    EXPECT_TRUE(empty.getChatEnabled());
}

TEST(KeyRecordTest, JsonKeepsTheFieldOrder) {
    MemberData m("E1", "Ada", 3, 2);
    // The whole text is compared, so moving, renaming or adding a field fails here even when every
    // value is right.
    EXPECT_EQ(engine::toJsonText(m),
              R"({"ID":"E1","Level":3,"Experience":0,"RequiredExperience":64,"Stars":0,"GroupUsername":"Ada","TotalHelps":2,"ChatEnabled":true})");
    Key k("E1", kTitlePlayerAccount, kTitlePlayerAccount);
    // Absent parts are written as null instead of being left out.
    EXPECT_EQ(engine::toJsonText(k),
              R"({"Id":"E1","Type":"title_player_account","TypeString":"title_player_account","MemberPersonalData":null,"MemberRole":null,"MemberGroup":null})");
    // The reading side is more tolerant than the writing side: keys may be missing, and the role's
    // fields may come in another order.
    auto back = engine::fromJsonText<Key>(R"({"Id":"E2","MemberRole":{"RoleName":"Leader","RoleId":"leader"}})");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Id, "E2");
    EXPECT_FALSE(back->MemberPersonalData);
    ASSERT_TRUE(back->MemberRole);
    EXPECT_EQ(back->MemberRole->RoleId, "leader");
}

// Read from text, a member record takes no constructor defaults: a key the
// text lacks stays 0, false or empty, alone or inside a Key.
TEST(KeyRecordTest, AMemberRecordReadFromTextLeavesMissingKeysAtZero) {
    const std::string partial = R"({"ID":"x"})";
    auto alone = engine::fromJsonText<MemberData>(partial);
    // The same fragment is placed inside a key, so both ways of reading are held to one result.
    auto key = engine::fromJsonText<Key>(R"({"Id":"E9","MemberPersonalData":)" + partial + "}");
    ASSERT_TRUE(alone && key && key->MemberPersonalData);
    for (const MemberData* m : {&*alone, &*key->MemberPersonalData}) {
        EXPECT_EQ(m->ID, "x");
        EXPECT_EQ(m->Level, 0);
        // The constructors shown above give 64 here and true for the chat, so 0 and false prove
        // that their defaults were not applied.
        EXPECT_EQ(m->RequiredExperience, 0);
        EXPECT_FALSE(m->ChatEnabled);
        EXPECT_EQ(m->GroupUsername, "");
    }
    // The counterpart: keys that are present do reach the record, so the zeros above are not the
    // result of a reader that ignores them.
    auto full = engine::fromJsonText<MemberData>(
        R"({"ID":"y","Level":4,"RequiredExperience":80,"GroupUsername":"Bo","ChatEnabled":true})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->RequiredExperience, 80);
    EXPECT_TRUE(full->ChatEnabled);
}

// ---- the online screens' controller: team tabs and name checks ----

#include "game/backend/PlayPabUiController.h"

// Reuses the installed controllers and adds the online screens' controller, with plain objects in
// place of its tabs and screens.
class TeamScreensTest : public TeamsTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since it starts the back-end and builds the scene that the
        // next build adds to.
        TeamsTest::SetUp();
        e.build([this](engine::Scene& s) {
            engine::GameObject* root = s.CreateObject("PlayPabUiController");
            ui = root->AddComponent<PlayPabUiController>();
            // The starting states are those of a player in no team: the tabs and screen for
            // creating a team are on, and the rest is off. A switch to the member's view therefore
            // changes each object it touches.
            auto make = [&](const char* name, bool on) {
                engine::GameObject* g = s.CreateObject(name, root);
                g->SetActive(on);
                return g;
            };
            ui->createAndTeamButtonObj = make("createAndTeamButtonObj", true);
            ui->chatAndMyTeamButtonObj = make("chatAndMyTeamButtonObj", false);
            ui->createGroupScreen = make("createGroupScreen", true);
            ui->teamAllScreen = make("teamAllScreen", false);
            ui->searchScreen = make("searchScreen", false);
            ui->teamLoaderObj = make("teamLoaderObj", false);
            ui->myTeamScreen = make("myTeamScreen", false);
            ui->chatSreen = make("chatSreen", false);
            ui->teamCommanLoaderObj = make("teamCommanLoaderObj", false);
        });
        // The hook keeps the last selection as "name:index", so one comparison covers both the tab
        // row and the position in it.
        ui->teams.SetSelectionOnMyTeb = [this](engine::GameObject* row, int index) {
            selected = row ? row->name + ":" + std::to_string(index) : "";
        };
    }
    PlayPabUiController* ui = nullptr;
    std::string selected;
};

// A refused character comes back as 0. The accented letter is refused as well, so letters here
// means a to z in either case.
TEST_F(TeamScreensTest, NamesTakeLettersOnly) {
    for (char32_t c : {U'a', U'Z', U'm'}) EXPECT_EQ(ui->nameValidation(c, 0), c);
    for (char32_t c : {U'1', U' ', U'_', U'\u00e9'}) EXPECT_EQ(ui->nameValidation(c, 0), char32_t(0));
    // The symbols to look for come from this list, and a single match anywhere in the name is
    // enough.
    ui->specialAndSymbolCharacterList = {"@", "#"};
    EXPECT_TRUE(ui->CheckSpecialCharAndSymbolsInString("ab#c"));
    EXPECT_FALSE(ui->CheckSpecialCharAndSymbolsInString("abc"));
}

// The two calls are opposites and run on the same screens: the first shows the member's tabs, and
// the second starts from that state and goes back to the view for creating a team.
TEST_F(TeamScreensTest, TabsFollowTheMembership) {
    ui->TeamInfoChangeTabAndScreen();
    EXPECT_FALSE(ui->createAndTeamButtonObj->activeSelf());
    EXPECT_TRUE(ui->chatAndMyTeamButtonObj->activeSelf());
    EXPECT_TRUE(ui->myTeamScreen->activeSelf());
    EXPECT_FALSE(ui->createGroupScreen->activeSelf());
    EXPECT_EQ(selected, "chatAndMyTeamButtonObj:1");
    // Marks a change of team as pending. Leaving uses it up and shows the common loader, so the
    // flag must be false afterwards.
    ui->IsChangeGroupScreen = true;
    ui->TeamInfoChangeTabAndScreenAfterLeave();
    EXPECT_TRUE(ui->createAndTeamButtonObj->activeSelf());
    EXPECT_TRUE(ui->createGroupScreen->activeSelf());
    EXPECT_FALSE(ui->myTeamScreen->activeSelf());
    EXPECT_EQ(selected, "createAndTeamButtonObj:1");
    EXPECT_FALSE(ui->IsChangeGroupScreen) << "the pending change of team goes on once";
    EXPECT_TRUE(ui->teamCommanLoaderObj->activeSelf());
}

// No frame runs between the click and the checks, so the loader is seen before any reply could
// hide it. The team tab has its own loader, and the common one must stay off.
TEST_F(TeamScreensTest, TeamButtonAsksForTheTeamList) {
    ui->TeamButtonClick();
    EXPECT_TRUE(ui->teamLoaderObj->activeSelf()) << "the team tab's own loader";
    EXPECT_FALSE(ui->teamCommanLoaderObj->activeSelf());
    auto sent = backend->functions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "makeEntityListMembershipAPICallTest");
    EXPECT_EQ(sent[0].second, "{}");
}

// ---- social-network login ----

#include "game/teams/FacebookManager.h"
#include "platform/device/SecureStorage.h"
#include "platform/engine/Preferences.h"
#include "platform/social/Social.h"

TEST_F(TeamsTest, SocialLoginKeepsTheTokenInProtectedStorage) {
    auto& sdk = social::Sdk::instance();
    // The SDK object is shared by the process, so each social test resets it before writing its
    // script and again at the end.
    sdk.reset();
    sdk.script().token = "tok-123";
    sdk.script().userId = "42";
    // The scripted answer is found by the exact query text, so changing the fields in the request
    // means changing this key too.
    sdk.script().graph["me?fields=first_name,last_name"] = R"({"first_name":"Ada","last_name":"Lo"})";
    FacebookManager* fm = FacebookManager::Instance;
    ASSERT_NE(fm, nullptr);
    int links = 0;
    std::string named;
    fm->neighbours.LinkWithFacebookOrLogin = [&] { ++links; };
    // An empty name marks a player who has not been named, and that is what lets the login pass
    // "Ada Lo" on.
    fm->neighbours.Username = [] { return std::string(); };
    fm->neighbours.setUsername = [&](const std::string& n) { named = n; };
    fm->FBLogin();
    // The login flow has a wait of about 3 s, so 3.3 s takes it to its end.
    e.advance(3.3);
    EXPECT_EQ(links, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetString("Login_Type"), "Facebook");
    // Both credentials in protected storage, where the back-end session reads them; none in preferences.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("FacebookId"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("FacebookToken"));
    EXPECT_EQ(device::SecureStorage::forCurrentEngine().get("FacebookToken"), std::optional<std::string>("tok-123"));
    EXPECT_EQ(device::SecureStorage::forCurrentEngine().get("FacebookId"), std::optional<std::string>("42"));
    EXPECT_EQ(named, "Ada Lo");
    sdk.reset();
}

TEST_F(TeamsTest, CancelledSocialLoginShowsTheFailedPopup) {
    auto& sdk = social::Sdk::instance();
    sdk.reset();
    // A cancelled login must leave no trace of success: the popup is raised once, no link is made
    // and no login type is stored.
    sdk.script().nextLogin = social::Script::Login::Cancel;
    FacebookManager* fm = FacebookManager::Instance;
    int failed = 0, links = 0;
    fm->neighbours.ShowLoginFailedPopup = [&] { ++failed; };
    fm->neighbours.LinkWithFacebookOrLogin = [&] { ++links; };
    fm->FBLogin();
    e.advance(3.3);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(links, 0);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Login_Type"));
    sdk.reset();
}

// The same login runs twice and differs in the current name alone: an empty name is replaced by
// "Ada Lo", while "Rosa" is kept and setUsername is not called.
TEST_F(TeamsTest, SocialLoginNamesOnlyAPlayerWithoutAName) {
    struct Case {
        const char* current;
        const char* named;  // what setUsername received; "" for no call
    };
    for (const Case& c : {Case{"", "Ada Lo"}, Case{"Rosa", ""}}) {
        SCOPED_TRACE(c.current);
        auto& sdk = social::Sdk::instance();
        // The reset wipes the script as well, so the profile answer has to be written again for
        // each case.
        sdk.reset();
        sdk.script().graph["me?fields=first_name,last_name"] = R"({"first_name":"Ada","last_name":"Lo"})";
        FacebookManager* fm = FacebookManager::Instance;
        std::string named;
        const std::string current = c.current;
        fm->neighbours.Username = [current] { return current; };
        fm->neighbours.setUsername = [&](const std::string& n) { named = n; };
        fm->FBLogin();
        e.advance(3.3);
        EXPECT_EQ(named, c.named);
        sdk.reset();
    }
}

// With a session already open, FBLogin starts no second login and makes no link. It waits about 3
// s and then switches the loading screen off.
TEST_F(TeamsTest, SocialLoginWhileSignedInOnlyHidesTheLoaderAfterTheWait) {
    auto& sdk = social::Sdk::instance();
    sdk.reset();
    sdk.setLoggedIn({"tok", "42", {}});
    FacebookManager* fm = FacebookManager::Instance;
    // The manager keeps its own flag besides the SDK's session, so both are set to describe a
    // signed-in player.
    fm->IsloggedIn = true;
    // Each call to the loader is kept, so the comparison below also shows that the screen was
    // switched off once and not switched on before.
    std::vector<bool> loader;
    int links = 0;
    fm->neighbours.ShowLoadingScreen = [&](bool on) { loader.push_back(on); };
    fm->neighbours.LinkWithFacebookOrLogin = [&] { ++links; };
    fm->FBLogin();
    // The two advances enclose the wait: nothing has happened at 2.9 s, and the call has come by
    // 3.1 s.
    e.advance(2.9);
    EXPECT_TRUE(loader.empty());
    e.advance(0.2);
    EXPECT_EQ(loader, std::vector<bool>{false});
    EXPECT_EQ(links, 0);
    for (const std::string& call : sdk.calls()) EXPECT_EQ(call.rfind("LogIn", 0), std::string::npos) << call;
    sdk.reset();
}

// Signing out normally finishes within a few frames. When the SDK keeps its session, the manager
// stops waiting after logOutMaxWait and finishes anyway, so AfterLogout is reached in both cases.
TEST_F(TeamsTest, SignOutFinishesAlsoWhenTheSdkKeepsItsSession) {
    for (bool hangs : {false, true}) {
        SCOPED_TRACE(hangs ? "the SDK keeps its session" : "the SDK ends its session");
        auto& sdk = social::Sdk::instance();
        sdk.reset();
        sdk.setLoggedIn({"tok", "42", {}});
        sdk.script().logOutHangs = hangs;
        FacebookManager* fm = FacebookManager::Instance;
        fm->IsloggedIn = true;
        int after = 0;
        fm->neighbours.AfterLogout = [&] { ++after; };
        fm->neighbours.ShowLoadingScreen = [](bool) {};
        fm->LogoutFromFacebook();
        frames(3);
        EXPECT_EQ(after, hangs ? 0 : 1);
        e.advance(fm->logOutMaxWait + 0.5);
        // This also guards the normal case: AfterLogout has already run there, and the end of the
        // waiting time must not call it again.
        EXPECT_EQ(after, 1);
        EXPECT_FALSE(fm->IsloggedIn);
        sdk.reset();
    }
}
