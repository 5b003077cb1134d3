// The team chat client as the game uses it, the chat screen and the lives
// between team mates, over a scripted back-end.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "game/common/SceneKit.h"
#include "game/economy/TradeSystemController.h"
#include "game/play/GameManager.h"
#include "game/shell/NotificationHandler.h"
#include "game/teams/ChatManager.h"
#include "game/teams/ChatScreenManager.h"
#include "game/teams/ClanSystemController.h"
#include "game/teams/Install.h"
#include "game/teams/Install_chat.h"
#include "game/teams/LifeRequests.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "tests/economy/ScriptedBackend.h"

namespace {

// Sets only the three fields that decide how a chat row is drawn. Everything else keeps its
// default, so a test that wants a ping sets islifeRequest itself.
MessageItem line(const std::string& sender, const std::string& id, const std::string& text) {
    MessageItem m;
    m.senderName = sender;
    m.senderPlayfabId = id;
    m.message = text;
    return m;
}

}  // namespace

// Builds the team chat in an engine scene over a scripted back-end, with Ada signed in as an
// ordinary member of group G1. Tests call the managers directly and then step frames so that
// queued replies can arrive. What went out is read from two places: sent and countSent list the
// server functions asked, while chatCalls reads the record kept by the chat client. Both records
// keep growing, so a test clears the one it is about to count.
class TeamChatScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The record is static and outlives a test, so calls made by an earlier test would be
        // counted here without this reset.
        chat::ChatClient::resetRecord();
        // A pinned device clock lets the tests compare whole time stamps for equality, because
        // stepping frames does not move it.
        engine::DeviceClock::set(engine::DateTime::fromCivil(2026, 3, 1, 12));
        backend = std::make_unique<ScriptedBackend>(e);
        e.build([&](engine::Scene& s) {
            gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
            pf = s.CreateObject("PlayFabManager")->AddComponent<PlayFabManager>();
            ui = s.CreateObject("PlayPabUiController")->AddComponent<PlayPabUiController>();
            trade = s.CreateObject("TradeSystemController")->AddComponent<TradeSystemController>();
            engine::GameObject* toast = s.CreateObject("NotificationHandler");
            notes = toast->AddComponent<NotificationHandler>();
            notes->text = scenekit::label(s, toast, "toastText", {540, 1800});
            engine::GameObject* team = scenekit::node(s, nullptr, "TeamContent");
            ui->chatAndMyTeamButtonObj = scenekit::node(s, team, "chatAndMyTeamButtonObj");
            ui->chatSreen = scenekit::node(s, team, "chatSreen", false);
            ui->myTeamScreen = scenekit::node(s, team, "myTeamScreen", false);
            ui->teamCommanLoaderObj = scenekit::node(s, team, "teamCommanLoaderObj", false);
            // The controllers, the toast label and the panels exist and are assigned before the
            // two installers run. Keep that order when adding another panel to the scene.
            InstallTeams(s, engine::Settings{});
            InstallTeamChatAndLives(s, engine::Settings{});
        });
        frames();
        // The shared instances are read only after two frames have run on the finished scene.
        clan = ClanSystemController::Instance;
        chatManager = ChatManager::Instance;
        screen = ChatScreenManager::instance;
        wait = AskLifeHouresCheck::instance;
        // A fatal failure here leaves SetUp, and the test body is then skipped, so none of these
        // pointers is used while null.
        ASSERT_TRUE(clan && chatManager && screen && wait);
        // Ada has two ids that the tests keep apart: E1 marks her own chat lines, P1 marks her own
        // life requests.
        me = Key("E1", "P1", 3, 0, 64, 0, kTitlePlayerAccount, kTitlePlayerAccount);
        me.setGroupUsername("Ada");
        Group g{"G1", "group", "group", "Owls"};
        me.setRoleAndGroup(Role("members", "Members"), g, "Owls");
        // This stores a copy. Tests that change the role or the chat setting do so on
        // pf->currentMember, and me stays as it was built.
        pf->currentMember = me;
        pf->PlayFabUserId = "P1";
        pf->username = "ada_login";
        pf->PhotonAppId = "chat-app";
        gm->TeamFeaturesEnableAfterCompleteLevel = 0;
        // The hook hands out the address of the live member, so a change made in the middle of a
        // test is seen by the next call.
        chatManager->neighbours.CurrentMember = [this]() -> const Key* { return &pf->currentMember; };
        chatManager->neighbours.PlayFabUserId = [] { return std::string("P1"); };
        chatManager->neighbours.PhotonAppId = [] { return std::string("chat-app"); };
        // Stands in for the real connection test: it counts the call and answers before returning,
        // with whatever online holds at that moment.
        screen->neighbours.TestConnection = [this](std::function<void(bool)> answer) {
            ++connectionTests;
            answer(online);
        };
        // Drops the requests made while the scene started, so that each test counts only its own.
        backend->transport->clearSentRequests();
    }
    // The pinned time is static as well and would otherwise carry over into the next test.
    void TearDown() override { engine::DeviceClock::reset(); }
    // Time passes only through these steps. The default is two frames of a sixtieth of a second,
    // and a test that waits for a timer passes a larger count, such as 70 for about 1.17 s.
    void frames(int n = 2, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) e.step(dt);
    }
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        // A call without arguments is listed by its bare name, others as the name, a blank and the
        // JSON text, so one string comparison checks both function and arguments.
        for (const auto& [name, args] : backend->functions()) out.push_back(args.empty() || args == "{}" ? name : name + " " + args);
        return out;
    }
    int countSent(const std::string& name) const {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of calls with exactly this name.
        for (const auto& [f, args] : backend->functions()) n += f == name;
        return n;
    }
    // Keeps the recorded calls that begin with the prefix, in the order they were made. The blank
    // that ends "Publish G1 " stops a channel such as G12 from matching.
    std::vector<std::string> chatCalls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : chat::ChatClient::calls())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    // Hands over a chat token, lets the client connect and clears the server requests. The chat
    // client's own record is not cleared, so tests that count chat calls reset it afterwards.
    void connect() {
        chatManager->AuthenticateWithPlayfab("tok");
        frames();
        backend->transport->clearSentRequests();
    }
    // The requests reply as the server sends it.
    void requests(const std::vector<LifeRequestItem>& items) {
        // Puts the reply where the trade controller keeps it and redraws the panel, which avoids a
        // round trip through the back-end.
        trade->lifeResponse.lifeRequests = items;
        ui->showAllRequestsOnPanelOpen();
    }

    // Declared before the back-end, which is constructed with it, so the back-end is destroyed
    // first while the engine still exists.
    engine::Engine e;
    std::unique_ptr<ScriptedBackend> backend;
    // These pointers are borrowed from the scene or from the shared instances. The fixture does
    // not delete them.
    GameManager* gm = nullptr;
    PlayFabManager* pf = nullptr;
    PlayPabUiController* ui = nullptr;
    TradeSystemController* trade = nullptr;
    NotificationHandler* notes = nullptr;
    ClanSystemController* clan = nullptr;
    ChatManager* chatManager = nullptr;
    ChatScreenManager* screen = nullptr;
    AskLifeHouresCheck* wait = nullptr;
    Key me;
    int connectionTests = 0;
    bool online = true;
};

// ---- the chat client ----

TEST_F(TeamChatScreenTest, APingTravelsOnTheChannelOnlyAndTheLeaveNoticeGoesOutBeforeLeaving) {
    connect();
    // Connecting leaves calls of its own in the record, so it is emptied before the ping.
    chat::ChatClient::resetRecord();
    chatManager->sendEnergyRequest();
    auto pings = chatCalls("Publish G1 ");
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_NE(pings[0].find("\"islifeRequest\":true"), std::string::npos);
    EXPECT_TRUE(sent().empty()) << "a ping is never stored, so the history never draws one";

    chat::ChatClient::resetRecord();
    chatManager->GroupUpdate("Ada", GroupUpdateType::UpdateType::Left);
    // Comparing the whole record, and not just one prefix, also shows that leaving publishes
    // nothing: a Publish would be a second entry.
    EXPECT_EQ(chat::ChatClient::calls(), std::vector<std::string>{"Unsubscribe G1"}) << "the server writes the notice";
    EXPECT_EQ(countSent("UploadMessageToSharedGroupObject"), 0);
}

TEST_F(TeamChatScreenTest, ABatchWithOnePingReloadsTheRequestsOnce) {
    int reloads = 0;
    chatManager->neighbours.GetLifeRequests = [&] { ++reloads; };
    MessageItem ping;
    ping.islifeRequest = true;
    // Senders and messages are parallel lists, the first sender belonging to the first text. Only
    // the middle one of the three is a ping, so the reload count must be 1 and not 3.
    chatManager->OnGetMessages("G1", {"Bo", "", "adminSend"},
                               {line("Bo", "E2", "hi").MakeJson(), ping.MakeJson(), line("adminSend", "", "Cy Joined the Team").MakeJson()});
    EXPECT_EQ(reloads, 1);
    // Text that does not parse as a message must be passed over: the count stays at 1 and the
    // batch does not throw.
    chatManager->OnGetMessages("G1", {"Bo"}, {"not a record"});
    EXPECT_EQ(reloads, 1);
}

TEST_F(TeamChatScreenTest, EachLoadReplacesTheClientAndTheFriendListHasOneEntryPerMember) {
    clan->playFabClanData.groupMembers.groupMembers = {MemberData("E1", "Ada", 3, 0), MemberData("E2", "Bo", 3, 0),
                                                       MemberData("E3", "Cy", 3, 0)};
    // Three loads create three clients. The first has no predecessor to close, which leaves two
    // disconnects, and the friend list must still hold three names, not nine.
    for (int i = 0; i < 3; ++i) {
        chatManager->AuthenticateWithPlayfab("tok");
        frames();
    }
    EXPECT_EQ(chatCalls("Disconnect").size(), 2u) << "the earlier clients are closed";
    EXPECT_EQ(chatManager->friends().size(), 3u);
    // Status 2 counts a friend as online and status 0 takes him out again. Zed is not in the
    // friend list and changes nothing, and Cy stays counted when he moves from 2 to 1. The total
    // therefore runs 1, 2, 2, 2, 1.
    struct Step {
        std::string user;
        int status;
        int online;
    } steps[] = {{"Bo", 2, 1}, {"Cy", 2, 2}, {"Zed", 2, 2}, {"Cy", 1, 2}, {"Bo", 0, 1}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.user + " " + std::to_string(s.status));
        chatManager->OnStatusUpdate(s.user, s.status, false, "");
        EXPECT_EQ(chatManager->TotalOnlineFriends, s.online);
    }
    ui->chatAndMyTeamButtonObj->SetActive(true);
    screen->SetOnlinePlayerCount();
    // The last step left one friend online, and the label shows that count over 30.
    EXPECT_EQ(screen->onlineMamberText->text, "1/30");
}

// ---- the chat screen ----

TEST_F(TeamChatScreenTest, OnlyNewEntriesAreDrawnAndEachAsItsKind) {
    auto& list = chatManager->DownloadedMessages.Messages;
    for (int i = 1; i <= 10; ++i) list.push_back(line("Bo", "E2", "old " + std::to_string(i)));
    // Marks the ten old entries as already drawn without creating rows for them. The row list
    // therefore starts empty and must end with exactly the four new ones.
    screen->lastListCount = 10;
    // A line counts as the player's own by the member id E1 or, when the id is empty, by the login
    // name ada_login. The sender adminSend makes a notice, and the remaining line is a mate's.
    struct Case {
        MessageItem item;
        const char* kind;  // the template the row was made from
    } cases[] = {
        {line("adminSend", "", "Ada Joined the Team"), "NoticeRow"},
        {line("Ada", "E1", "mine by id"), "OwnBubble"},
        {line("ada_login", "", "mine from another device"), "OwnBubble"},
        {line("Bo", "E2", "a mate's"), "MateBubble"},
    };
    for (const auto& c : cases) list.push_back(c.item);
    screen->ShowAllPreviousMsgs();
    ASSERT_EQ(screen->AllChatMsgObjList.size(), std::size(cases)) << "entries 1 to 10 were drawn before";
    EXPECT_EQ(screen->lastListCount, 14);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].item.message);
        engine::GameObject* row = screen->AllChatMsgObjList[i].get();
        ASSERT_NE(row, nullptr);
        // Only the start of the name is compared, so a row may carry a suffix after its template's
        // name.
        EXPECT_EQ(row->name.rfind(cases[i].kind, 0), 0u) << row->name;
        const char* textName = std::string(cases[i].kind) == "NoticeRow" ? "NoticeText" : "msgText";
        EXPECT_EQ(row->FindDeep(textName)->GetComponent<engine::Text>()->text, cases[i].item.message);
    }
    // Nothing was added since lastListCount became 14, so a second call must not create rows.
    screen->ShowAllPreviousMsgs();
    EXPECT_EQ(screen->AllChatMsgObjList.size(), std::size(cases));
}

TEST_F(TeamChatScreenTest, PollsAskApplicationsEverySixthAndRequestsEveryEighth) {
    // Leader, closed team, connection and open chat stay the same for all 24 polls, so the poll
    // number alone decides what is asked besides the history.
    pf->currentMember.setMemberRole(Role("leader", "Leader"));
    clan->playFabClanData.groupInformation.isOpen = false;
    screen->isInternetAbilable = true;
    ui->chatSreen->SetActive(true);
    std::map<int, std::vector<std::string>> extra;  // poll -> what it asked besides the history
    for (int poll = 1; poll <= 24; ++poll) {
        backend->transport->clearSentRequests();
        screen->RefreshMsgFromDownload();
        EXPECT_EQ(countSent("DownloadMessagesFromSharedGroupObject"), 1) << poll;
        // An entry in extra appears only when something besides the history was asked. Comparing
        // the whole map therefore also proves that polls such as 1 to 5 and 7 asked nothing more.
        for (const auto& [name, args] : backend->functions())
            if (name != "DownloadMessagesFromSharedGroupObject") extra[poll].push_back(name);
    }
    const std::vector<std::string> apps{"ListApplicationsForThisGroup"};
    const std::vector<std::string> lives{"getLifeRequests", "getUserLifeMessages"};
    const std::vector<std::string> both{"ListApplicationsForThisGroup", "getLifeRequests", "getUserLifeMessages"};
    // Multiples of 6 ask for applications and multiples of 8 for the life requests and messages.
    // 24 is a multiple of both and asks all three, applications first.
    std::map<int, std::vector<std::string>> expected{{6, apps}, {8, lives}, {12, apps}, {16, lives}, {18, apps}, {24, both}};
    EXPECT_EQ(extra, expected);

    // Offline, or with no team screen shown, nothing is asked.
    for (bool connected : {false, true}) {
        screen->isInternetAbilable = connected;
        // The chat is closed in both passes. In the second the connection is back, so the closed
        // screen alone is enough to stop the poll.
        ui->chatSreen->SetActive(false);
        backend->transport->clearSentRequests();
        screen->RefreshMsgFromDownload();
        EXPECT_TRUE(sent().empty());
    }
}

TEST_F(TeamChatScreenTest, OfflineTheConnectionTestKeepsItsPeriod) {
    online = false;
    connectionTests = 0;
    // The answer comes inside the call itself, so testing again on each bad answer would push the
    // count far above 2. Fifty steps of half a second end at 25 s, before a third test is due at
    // 30 s.
    for (int i = 0; i < 50; ++i) e.step(0.5f);  // 25 s
    EXPECT_EQ(connectionTests, 2) << "at 10 and 20 s, never again at each answer";
    EXPECT_FALSE(screen->isInternetAbilable);
}

TEST_F(TeamChatScreenTest, TheBadgeCountsRowsAddedWhileTheChatIsClosed) {
    // Draws the empty list and refreshes once with the chat open, which sets the starting point:
    // no rows, all of them seen.
    screen->ShowAllPreviousMsgs();
    ui->chatSreen->SetActive(true);
    screen->RefreshForNewMsgRqstMember();
    auto* badge = screen->newMsgRqstMemberCountText->gameObject()->parent();
    EXPECT_FALSE(badge->activeSelf());
    ui->chatSreen->SetActive(false);
    // The order matters here: the messages are stored, then drawn as rows, and only then is the
    // badge refreshed, because it counts rows. Two new rows since the chat was last open give "2".
    chatManager->DownloadedMessages.Messages = {line("Bo", "E2", "one"), line("Bo", "E2", "two")};
    screen->ShowAllPreviousMsgs();
    screen->RefreshForNewMsgRqstMember();
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(screen->newMsgRqstMemberCountText->text, "2");
    // Reopening the chat marks the rows as seen at the next refresh, which hides the badge and
    // sets its text back to 0.
    ui->chatSreen->SetActive(true);
    screen->RefreshForNewMsgRqstMember();
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_EQ(screen->newMsgRqstMemberCountText->text, "0");
}

TEST_F(TeamChatScreenTest, TheKeyboardSendsTheLineInThePlayersName) {
    connect();
    // An empty line is finished on the keyboard but goes nowhere. With chat switched off the press
    // shows the notice, and no keyboard entry is finished.
    struct Case {
        std::string typed;
        bool chatOn;
        bool sent;
    } cases[] = {{"Hello", true, true}, {"", true, false}, {"Hi", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        chat::ChatClient::resetRecord();
        backend->transport->clearSentRequests();
        pf->currentMember.setChatEnabled(c.chatOn);
        screen->ChatButtonClick();
        EXPECT_EQ(screen->disableTextObj->activeSelf(), !c.chatOn);
        if (!c.chatOn) {
            auto* notice = screen->disableTextObj->GetChild(0)->GetComponent<engine::Animator>();
            ASSERT_NE(notice, nullptr);
            EXPECT_TRUE(notice->GetBool("IsGo"));
        }
        if (c.chatOn) {
            ASSERT_NE(engine::TouchKeyboard::current(), nullptr);
            engine::TouchKeyboard::current()->finish(c.typed);
        }
        frames();
        auto published = chatCalls("Publish G1 ");
        // This must stop the test on a mismatch, since published[0] is read below when a line was
        // due.
        ASSERT_EQ(published.size(), c.sent ? 1u : 0u);
        // Unlike a ping, a typed line goes out twice: published on the channel and stored for the
        // history.
        EXPECT_EQ(countSent("UploadMessageToSharedGroupObject"), c.sent ? 1 : 0);
        if (c.sent) {
            auto item = engine::fromJsonText<MessageItem>(published[0].substr(std::string("Publish G1 ").size()));
            ASSERT_TRUE(item);
            EXPECT_EQ(item->message, c.typed);
            // The name is the team user name Ada, not the login ada_login, and the id is E1 rather
            // than the player id P1.
            EXPECT_EQ(item->senderName, "Ada");
            EXPECT_EQ(item->senderPlayfabId, "E1");
        }
        // Seventy frames are about 1.17 s, enough to pass the 1.02 s even without the two frames
        // already run.
        frames(70);  // the chat-off notice hides 1.02 s after the press
        EXPECT_FALSE(screen->disableTextObj->activeSelf());
    }
}

// ---- lives between team mates ----

TEST_F(TeamChatScreenTest, TheAskWaitsFourHoursFromAnAcceptedRequest) {
    const auto now = engine::DeviceClock::nowLocal();
    // The cases sit one minute either side of the limit: 3 h 59 min ago still blocks, 4 h 1 min
    // ago does not. An empty or unreadable stamp counts as no wait at all.
    struct Case {
        std::string stamp;
        bool sends;
    } cases[] = {{now.addMinutes(-(3 * 60 + 59)).text(), false}, {now.addMinutes(-(4 * 60 + 1)).text(), true},
                 {"", true}, {"garbled", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        AskLifeHouresCheck::LastPurchaseFor4Hours(c.stamp);
        backend->transport->clearSentRequests();
        ui->RequestLife();
        frames();
        EXPECT_EQ(countSent("createLifeRequest"), c.sends ? 1 : 0);
        // No result is scripted for createLifeRequest yet, so a request that was sent must still
        // leave the old stamp alone. A failed ask does not cost the player four hours.
        EXPECT_EQ(AskLifeHouresCheck::LastPurchaseFor4Hours(), c.stamp) << "no reply, no stamp";
    }
    backend->transport->results["createLifeRequest"] = engine::Json{{"name", "Ada"}};
    AskLifeHouresCheck::LastPurchaseFor4Hours("");
    ui->RequestLife();
    frames();
    // With a result scripted, the reply writes the stamp. The pinned clock has not moved, so it
    // equals now exactly and the full four hours are left to show.
    EXPECT_EQ(AskLifeHouresCheck::LastPurchaseFor4Hours(), now.text());
    EXPECT_TRUE(wait->is4HoursTimerStart);
    EXPECT_EQ(wait->askLifeTimerText->text, "4h 0mins");
    EXPECT_TRUE(wait->askLifeGrayButton->activeSelf());
}

TEST_F(TeamChatScreenTest, TheWaitReadsHoursAndMinutes) {
    // Seconds are cut off, not rounded: 3 h 59 min 30 s reads 59 minutes, and 59 seconds read 0. A
    // wait that has already run out is shown as zero instead of a negative time.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{3 * 3600 + 59 * 60 + 30, "3h 59mins"}, {3600 + 5 * 60, "1h 5mins"}, {59, "0h 0mins"}, {-5, "0h 0mins"}};
    for (const auto& c : cases) EXPECT_EQ(AskLifeHouresCheck::WaitText(c.seconds), c.text) << c.seconds;
}

TEST_F(TeamChatScreenTest, AnOpenOwnRequestShowsTheNoticeAndSendsNothing) {
    // Five lives complete a request. With 4 received the player's own request is still open and
    // blocks a new one; with 5 it no longer does.
    struct Case {
        int received;
        bool sends;
    } cases[] = {{4, false}, {5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received);
        // The stamp is five hours old, so the four-hour wait cannot be what refuses the ask.
        AskLifeHouresCheck::LastPurchaseFor4Hours(engine::DeviceClock::nowLocal().addHours(-5).text());
        requests({{"Ada", "P1", c.received, {"P1"}}});
        backend->transport->clearSentRequests();
        ui->RequestLife();
        frames();
        EXPECT_EQ(countSent("createLifeRequest"), c.sends ? 1 : 0);
        EXPECT_EQ(screen->notCompletedObj->activeSelf(), !c.sends);
        EXPECT_EQ(screen->askLifeGreenButton->interactable, c.sends);
        // The notice and the locked button are both temporary: after 140 frames the notice is gone
        // and the button can be pressed again, whichever way the ask went.
        frames(140);  // 2.3 s
        EXPECT_FALSE(screen->notCompletedObj->activeSelf());
        EXPECT_TRUE(screen->askLifeGreenButton->interactable);
    }
}

TEST_F(TeamChatScreenTest, RequestRowsOfferHelpOnlyWhereTheServerAllowsIt) {
    // The list of ids at the end of an item decides who can still help: P1 in Di's list blocks the
    // button. Cy's request is full, so his button shows but is locked, and Ada's own row has no
    // button at all.
    struct Case {
        LifeRequestItem item;
        std::string score;
        bool helpShown;
        bool helpClickable;
    } cases[] = {
        {{"Bo", "P2", 2, {"P2"}}, "2/5", true, true},
        {{"Cy", "P3", 5, {"P3"}}, "5/5", true, false},
        {{"Di", "P4", 1, {"P4", "P1"}}, "1/5", true, false},
        {{"Ada", "P1", 0, {"P1"}}, "0/5", false, false},
    };
    std::vector<LifeRequestItem> items;
    for (const auto& c : cases) items.push_back(c.item);
    requests(items);
    requests(items);  // a second reply updates the same rows
    // Two replies of four requests must leave four rows, in the order of the reply, because the
    // loop below matches them by index.
    ASSERT_EQ(ui->allEnergyRequestObjList.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].item.name);
        auto* row = ui->allEnergyRequestObjList[i]->GetComponent<RequestingToLifeItem>();
        EXPECT_EQ(row->scoreText->text, cases[i].score);
        EXPECT_EQ(row->lifeSlider->value(), cases[i].item.lifeReceived);
        EXPECT_EQ(row->helpButton->gameObject()->activeSelf(), cases[i].helpShown);
        EXPECT_EQ(row->helpButton->interactable, cases[i].helpClickable);
    }
    // The player's own request, the fourth, is also kept in a field of its own.
    EXPECT_EQ(ui->thisPlayerRequestingToLifeMnager.get(), ui->allEnergyRequestObjList[3]->GetComponent<RequestingToLifeItem>());

    // Help gives in the giver's own name and reloads the requests at once.
    ui->chatSreen->SetActive(true);
    backend->transport->clearSentRequests();
    ui->allEnergyRequestObjList[0]->FindDeep("helpButton")->GetComponent<engine::Button>()->click();
    frames();
    // The exact list fixes both content and order: the award for P2 under the name Ada first, then
    // the reload of group G1, without waiting for the eighth poll.
    EXPECT_EQ(sent(), (std::vector<std::string>{R"(awardLife {"ToPlayerID":"P2","OtherPlayerUsername":"Ada","GroupID":"G1"})",
                                                R"(getLifeRequests {"groupID":"G1"})"}));
}

TEST_F(TeamChatScreenTest, ReceivedLivesAreClaimedOneByOne) {
    // The last value is the message number, the one sent back when the message is removed. The
    // daily reward shares this inbox but gets no row.
    trade->inventoryMessages.messages = {{"DailyReward", "a daily life", 1}, {"Bo", "sent you a life!", 2}};
    ui->LifeScreen->SetActive(true);
    ui->UpdateEnergyMessages();
    auto* list = ui->lifeReceivedPanelParent.get();
    ASSERT_EQ(list->childCount(), 1) << "no row for the daily reward";
    auto* row = list->GetChild(0);
    EXPECT_EQ(row->FindDeep("senderText")->GetComponent<engine::Text>()->text, "Bo sent you a life!");
    auto* claim = row->FindDeep("claimButton")->GetComponent<engine::Button>();

    // Five lives are the maximum, so the claim must stop before any request and leave the message
    // for later.
    GameManager::TotalLife(5);
    claim->click();
    frames();
    EXPECT_EQ(notes->text->text, "Your life is full");
    EXPECT_TRUE(sent().empty());

    GameManager::TotalLife(4);
    // A claim runs through three calls: consume the life, remove the message, load the list again.
    // The empty last reply is what clears the row.
    backend->transport->results["consumeLife"] = engine::Json{{"response", engine::Json::object()}};
    backend->transport->results["removeUserLifeMessage"] = engine::Json{{"messages", engine::Json::array()}};
    backend->transport->results["getUserLifeMessages"] = engine::Json{{"messages", engine::Json::array()}};
    claim->click();
    // Twice the usual number of frames, because the later requests of the chain depend on earlier
    // replies.
    frames(4);
    EXPECT_EQ(GameManager::TotalLife(), 5);
    EXPECT_EQ(countSent("consumeLife"), 1);
    EXPECT_EQ(sent()[1], R"(removeUserLifeMessage {"messageNumber":2})");
    EXPECT_EQ(list->childCount(), 0) << "the claimed message is gone";
    EXPECT_TRUE(ui->EnergyParticleObj->activeSelf());
}
