// The chat broker of the back-end stand-in, through the chat client: who may
// connect, subscribe and publish, and what reaches whom.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/chat/Chat.h"
#include "platform/chat/InProcessTransport.h"
#include "server/ChatBroker.h"
#include "server/EconomyFunctions.h"
#include "server/SessionFunctions.h"
#include "server/TeamFunctions.h"
#include "tests/backend/BackendFixture.h"

using namespace backendtest;

namespace {

// What one client heard.
struct Ear : chat::ChatListener {
    // Each flag and list is filled by one kind of callback below. Apart from `subscribed`, which
    // is replaced, the lists grow until a test clears them.
    bool connected = false, disconnected = false;
    std::vector<bool> subscribed;
    std::vector<std::string> messages;  // "channel sender text"
    std::vector<std::string> statuses;  // "user status"
    std::vector<std::string> comings;   // "+user" or "-user"
    void OnConnected() override { connected = true; }
    void OnDisconnected() override { disconnected = true; }
    // The results overwrite the earlier ones, so `subscribed` holds the answer to the latest
    // subscription. online() asks for one channel, hence the one-element vectors the tests compare
    // with.
    void OnSubscribed(const std::vector<std::string>&, const std::vector<bool>& results) override { subscribed = results; }
    void OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                       const std::vector<std::string>& texts) override {
        // Senders and texts are parallel arrays, so `senders` must be at least as long as `texts`.
        // A callback with two texts adds two entries, which lets the tests count messages, not
        // callbacks.
        for (std::size_t i = 0; i < texts.size(); ++i) messages.push_back(channel + " " + senders[i] + " " + texts[i]);
    }
    void OnStatusUpdate(const std::string& user, int status, bool, const std::string&) override {
        statuses.push_back(user + " " + std::to_string(status));
    }
    void OnUserSubscribed(const std::string&, const std::string& user) override { comings.push_back("+" + user); }
    void OnUserUnsubscribed(const std::string&, const std::string& user) override { comings.push_back("-" + user); }
};

// One player with its login, its chat token and its client. The client is given `ear` as its
// listener, and it is declared after it so that it is destroyed first.
struct Member {
    backend::LoginResult login;
    std::string token;
    Ear ear;
    std::unique_ptr<chat::ChatClient> client;
};

// Fixture with a real broker over the test server and chat clients that reach it in process. SetUp
// only makes the accounts and the team; a player has no chat client until the test calls online().
// Tests then act through a client, run serviceAll(), and read what each Ear collected.
class ChatBrokerTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        server::registerSessionFunctions(srv());
        server::registerEconomyFunctions(srv());
        server::registerTeamFunctions(srv());
        // The list is stored as JSON text. Its one word is what the message test sends to see it
        // masked.
        srv().withStore([](server::Store& s) { s.setTitleData("BadWords", R"(["idiot"])"); });
        // The broker works on the same server that the function calls use, so a team change made
        // through callEntity() is one the broker can see.
        broker = std::make_unique<server::ChatBroker>(srv());
        // The transport is set for the ChatClient class, not for one client, and it refers to the
        // broker. It therefore has to be in place before online() and be removed before the broker
        // goes.
        chat::ChatClient::useTransport(std::make_shared<chat::InProcessTransport>(*broker));
        // The call record belongs to the class as well, so it is emptied here to keep one test's
        // calls out of the next test's checks.
        chat::ChatClient::resetRecord();
        // A leads a team that B joined; C is in no team.
        for (const char* who : {"A", "B", "C"}) {
            Member& m = people[who];
            // The login decides who the following calls act for. That is why the name, the token
            // and the team step all come after it within the same round.
            m.login = loginCustom(std::string("chat-") + who);
            // PlayerData is itself JSON text inside the arguments, hence the inner dump(). For A
            // it holds the GroupUsername "Aname", the name the tests later expect on A's messages
            // and requests.
            callEntity("UpdateUserReadOnlyData", {{"PlayerData", engine::Json{{"GroupUsername", std::string(who) + "name"}}.dump()}});
            m.token = chatToken();
            if (std::string(who) == "A") {
                // A has to come first in the loop, because B's round needs the team id that this
                // reply gives.
                auto created = callEntity("CreateGroup", {{"groupName", "Larks"}});
                ASSERT_TRUE(created.hasResult()) << created.errorMessage;
                team = (*created.functionResult)["Group"]["Id"].get<std::string>();
            } else if (std::string(who) == "B") {
                ASSERT_TRUE(callEntity("AddMemberToOpenGroup", {{"GroupId", team}}).hasResult());
            }
        }
    }
    void TearDown() override {
        // The order matters: the clients go while the transport and broker still exist, then the
        // transport, then the broker it refers to, and last the server side in the base class.
        people.clear();
        chat::ChatClient::useTransport(nullptr);
        broker.reset();
        BackendTest::TearDown();
    }
    std::string chatToken() {
        Reply<backend::GetChatTokenResult> r;
        backend::GetChatTokenRequest req;
        req.appId = "chat-app";
        client().getChatToken(req, r.ok(), r.fail());
        wait(r);
        // A failed request gives an empty string instead of ending the test here.
        return r.value ? r.value->token : "";
    }
    // Connects and subscribes a member to the team's channel.
    Member& online(const std::string& who, const std::string& token = "") {
        // The reference stays good while other players are added, because std::map does not move
        // its elements. Calling this again for the same player replaces the client but keeps the
        // Ear with all it has heard.
        Member& m = people[who];
        m.client = std::make_unique<chat::ChatClient>(m.ear, chat::ConnectionProtocol::Udp);
        chat::AuthenticationValues auth;
        auth.UserId = who + "name";
        // An empty argument means the member's own token from SetUp. Passing another text, such as
        // "not-a-token", tests a refused connection under the same user name.
        auth.AddAuthParameter("token", token.empty() ? m.token : token);
        m.client->Connect("chat-app", "1.0", auth);
        m.client->Service();
        // CanChat() is asked only after Service() has run. When the connection was refused, no
        // subscription is tried and `ear.subscribed` stays empty.
        if (m.client->CanChat()) {
            m.client->Subscribe({team});
            m.client->Service();
        }
        return m;
    }
    void serviceAll() {
        // Clients are served in name order, and a member whose client was never made or has been
        // reset is passed over.
        for (auto& [who, m] : people)
            if (m.client) m.client->Service();
    }
    std::string item(const std::string& name, const std::string& id, const std::string& text, bool ping = false) {
        // Builds the text of one chat record. The tests vary the name, the id and the ping flag to
        // see which claims about the sender the broker accepts; the time text is a fixed filler.
        return engine::Json{{"senderName", name}, {"senderPlayfabId", id}, {"message", text},
                            {"messageTimestampstr", "t"}, {"islifeRequest", ping}}
            .dump();
    }

    // A player-scoped call as `who`.
    backend::FunctionReply as(const std::string& who, const std::string& name,
                              std::optional<engine::Json> args = std::nullopt) {
        // The login outlasts this call, so a later callEntity() or callLegacy() without its own
        // login still acts as `who`.
        loginCustom(std::string("chat-") + who);
        return callLegacy(name, std::move(args));
    }
    // This is the player id, which the life functions take. The team functions and chat records in
    // these tests use login.titlePlayerId instead.
    std::string pid(const std::string& who) { return people[who].login.playerId; }
    backend::FunctionReply give(const std::string& from, const std::string& to, const std::string& nameClaimed = "") {
        // `nameClaimed` is what the giver says its name is. A test can pass a wrong one to show
        // that the stored message does not use it.
        return as(from, "awardLife", engine::Json{{"ToPlayerID", pid(to)}, {"OtherPlayerUsername", nameClaimed}, {"GroupID", team}});
    }

    std::unique_ptr<server::ChatBroker> broker;
    std::map<std::string, Member> people;
    std::string team;
};

TEST_F(ChatBrokerTest, OnlyTheTokensPlayerConnectsAndOnlyMembersSubscribe) {
    Member& a = online("A");
    EXPECT_TRUE(a.ear.connected);
    EXPECT_EQ(a.ear.subscribed, std::vector<bool>{true});
    // C has a valid token, so the connection succeeds; the team membership is checked separately,
    // when it subscribes.
    Member& c = online("C");
    EXPECT_TRUE(c.ear.connected);
    EXPECT_EQ(c.ear.subscribed, std::vector<bool>{false}) << "a player outside the team";
    EXPECT_FALSE(c.client->PublishMessage(team, item("Cname", "", "hi")));
    Member& b = online("B", "not-a-token");
    EXPECT_FALSE(b.ear.connected);
    EXPECT_TRUE(b.ear.disconnected);
    // Looks for the token as a substring of each recorded call, so it would be found inside a
    // longer text too.
    for (const auto& call : chat::ChatClient::calls()) EXPECT_EQ(call.find(a.token), std::string::npos);
}

TEST_F(ChatBrokerTest, MessagesReachTheChannelInTheSendersOwnName) {
    Member& a = online("A");
    Member& b = online("B");
    struct Case {
        const char* what;
        std::string message;
        // Expected twice over: as the return value of PublishMessage() and as one message, or
        // none, in B's ear.
        bool delivered;
    } cases[] = {
        {"an own line", item("Aname", people["A"].login.titlePlayerId, "hello"), true},
        {"a notice, which only the server writes", item("adminSend", "", "Bname Joined the Team"), false},
        {"a ping", item("", "", "", true), true},
        {"as another player's id", item("Aname", people["B"].login.titlePlayerId, "hello"), false},
        {"under another player's name", item("Bname", "", "hello"), false},
        {"not a chat record", "hello", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both ears are emptied for each case, so the counts below belong to this message alone.
        a.ear.messages.clear();
        b.ear.messages.clear();
        EXPECT_EQ(a.client->PublishMessage(team, c.message), c.delivered);
        serviceAll();
        ASSERT_EQ(b.ear.messages.size(), c.delivered ? 1u : 0u);
        EXPECT_EQ(a.ear.messages.size(), b.ear.messages.size()) << "the sender hears its own line as the channel does";
        if (c.delivered) {
            // rfind() with position 0 matches only at the start of the text. The ping case shows
            // where the name comes from: its record has an empty senderName, yet the line arrives
            // as "Aname".
            EXPECT_EQ(b.ear.messages[0].rfind(team + " Aname ", 0), 0u) << b.ear.messages[0];
        }
    }
    a.client->PublishMessage(team, item("Aname", "", "you idiot"));
    serviceAll();
    // The last case in the table was refused, so B's ear was empty before this message and the
    // count is exactly one.
    ASSERT_EQ(b.ear.messages.size(), 1u);
    // The five letters of the listed word become five asterisks, and the text before it is
    // unchanged.
    EXPECT_NE(b.ear.messages[0].find("you *****"), std::string::npos);
}

TEST_F(ChatBrokerTest, AKickEndsTheSubscriptionAndStatusReachesMates) {
    Member& a = online("A");
    Member& b = online("B");
    a.client->AddFriends({"Bname"});
    b.client->SetOnlineStatus(2);
    serviceAll();
    EXPECT_EQ(a.ear.statuses, std::vector<std::string>{"Bname 2"});
    // SetUp logged in C last and online() does not log anyone in, so the leader has to be made the
    // current player before the kick.
    loginCustom("chat-A");
    ASSERT_TRUE(callEntity("BlockMemberFromGroup", {{"GroupId", team}, {"MemberId", people["B"].login.titlePlayerId}}).hasResult());
    a.client->PublishMessage(team, item("Aname", "", "bye, B"));
    serviceAll();
    EXPECT_TRUE(b.ear.messages.empty()) << "a kicked member hears nothing more";
    EXPECT_FALSE(b.client->PublishMessage(team, item("Bname", "", "still here?")));
    a.ear.statuses.clear();
    b.client.reset();  // the client goes away
    // Two clients were connected. The kick took B out of the channel, and destroying its client is
    // what brings the count down to one.
    EXPECT_EQ(broker->connectionCount(), 1u);
}

// Status reaches a connection only for the friends it lists that are its
// team mates, itself among them when it lists its own name; a friend added
// while online is told at once.
TEST_F(ChatBrokerTest, StatusReachesTheFriendListOfTeamMates) {
    Member& a = online("A");
    Member& b = online("B");
    Member& c = online("C");  // in no team
    // B and C announce themselves before A lists anybody, so the later AddFriends() must report a
    // status that was set earlier.
    b.client->SetOnlineStatus(2);
    c.client->SetOnlineStatus(2);
    serviceAll();
    EXPECT_TRUE(a.ear.statuses.empty()) << "no friend listed yet";
    a.client->AddFriends({"Aname", "Bname", "Cname"});
    serviceAll();
    // Three names were added but one line comes back: C is not a team mate, and A has not set a
    // status of its own yet.
    EXPECT_EQ(a.ear.statuses, std::vector<std::string>{"Bname 2"}) << "the mate online now; not the stranger";
    a.client->SetOnlineStatus(2);
    b.client->SetOnlineStatus(0);
    c.client->SetOnlineStatus(0);
    serviceAll();
    // The lines stand in the order the statuses were set. C's change to 0 leaves no trace, even
    // though A lists it.
    EXPECT_EQ(a.ear.statuses, (std::vector<std::string>{"Bname 2", "Aname 2", "Bname 0"}));
    EXPECT_TRUE(b.ear.statuses.empty()) << "B lists no friend";
    b.client.reset();
    a.client->AddFriends({"Bname"});  // listed already: nothing more
    serviceAll();
    // Neither the end of B's client nor the repeated name adds a line to the three already heard.
    EXPECT_EQ(a.ear.statuses.size(), 3u);
}

// A channel marked to publish its subscribers tells who is in it and who comes
// and goes; only a subscriber may mark it.
TEST_F(ChatBrokerTest, AChannelPublishesItsSubscribersOnceMarked) {
    Member& a = online("A");
    // A marks the channel before B connects, since B's arrival is announced only in a channel
    // already marked.
    EXPECT_TRUE(a.client->PublishSubscribers(team));
    // The set is complete right after the marking, with no Service() call in between, and includes
    // the player who marked it.
    EXPECT_EQ(a.client->Subscribers(team), std::set<std::string>{"Aname"});
    Member& b = online("B");
    serviceAll();
    EXPECT_EQ(a.ear.comings, std::vector<std::string>{"+Bname"});
    EXPECT_EQ(a.client->Subscribers(team), (std::set<std::string>{"Aname", "Bname"}));
    b.client->Unsubscribe({team});
    serviceAll();
    EXPECT_EQ(a.ear.comings, (std::vector<std::string>{"+Bname", "-Bname"}));
    EXPECT_EQ(a.client->Subscribers(team), std::set<std::string>{"Aname"});
    Member& c = online("C");
    EXPECT_FALSE(c.client->PublishSubscribers(team)) << "not subscribed";
}

TEST_F(ChatBrokerTest, ReconnectingKeepsOneConnection) {
    Member& a = online("A");
    for (int i = 0; i < 100; ++i) {
        chat::AuthenticationValues auth;
        // No UserId is set here, unlike in online(), so the token alone has to tell the broker
        // that this is the same player.
        auth.AddAuthParameter("token", a.token);
        // Odd rounds connect again on the existing client and even rounds build a new one, so the
        // 100 rounds try each way 50 times.
        if (i % 2) {
            a.client->Connect("chat-app", "1.0", auth);  // again on the same client
        } else {
            // The new client is built before the assignment destroys the old one, but it connects
            // only on the next line, when the old one is gone.
            a.client = std::make_unique<chat::ChatClient>(a.ear, chat::ConnectionProtocol::Udp);  // a new client
            a.client->Connect("chat-app", "1.0", auth);
        }
        a.client->Service();
    }
    EXPECT_EQ(broker->connectionCount(), 1u);
    a.client->Disconnect();
    // The count falls from one to zero on Disconnect() itself; no Service() call is needed for it.
    EXPECT_EQ(broker->connectionCount(), 0u);
}

// A asks, B hears the ping live, sees the row and gives; A claims that life.
TEST_F(ChatBrokerTest, AMateAsksAnotherGivesAndTheLifeIsClaimedOnce) {
    Member& a = online("A");
    Member& b = online("B");
    // A sends "Bname" as its own name on purpose. The row read below must still say "Aname".
    ASSERT_TRUE(as("A", "createLifeRequest", engine::Json{{"groupID", team}, {"myGroupName", "Bname"}}).hasResult());
    EXPECT_TRUE(a.client->PublishMessage(team, item("", "", "", true)));
    serviceAll();
    ASSERT_EQ(b.ear.messages.size(), 1u);
    EXPECT_NE(b.ear.messages[0].find("\"islifeRequest\":true"), std::string::npos);

    auto rows = as("B", "getLifeRequests", engine::Json{{"groupID", team}});
    ASSERT_TRUE(rows.hasResult());
    // A reference into `rows`, which must stay alive while the list is read; `messages` below
    // depends on `box` in the same way.
    const auto& list = (*rows.functionResult)["lifeRequests"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["name"], "Aname") << "the asker's name is the server's";
    EXPECT_EQ(list[0]["playfabID"], pid("A"));
    // B claims to be "Cname" here, and the message in A's box must carry "Bname".
    ASSERT_TRUE(give("B", "A", "Cname").hasResult());

    auto box = as("A", "getUserLifeMessages");
    ASSERT_TRUE(box.hasResult());
    const auto& messages = (*box.functionResult)["messages"];
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["senderName"], "Bname") << "the giver's name comes from its own record";
    EXPECT_EQ(messages[0]["message"], "sent you a life!");
    ASSERT_TRUE(as("A", "consumeLife").hasResult());
    EXPECT_FALSE(as("A", "consumeLife").hasResult()) << "one message, one claim";
    // The number comes from the box read before the claim. Claiming the life and removing its
    // message are separate calls, and the second leaves the box empty.
    auto left = as("A", "removeUserLifeMessage", engine::Json{{"messageNumber", messages[0]["messageNumber"]}});
    ASSERT_TRUE(left.hasResult());
    EXPECT_TRUE((*left.functionResult)["messages"].empty());
    EXPECT_FALSE(as("A", "consumeLife").hasResult()) << "a claim without a message";
}

TEST_F(ChatBrokerTest, LifeGiftsTheServerRefuses) {
    // Three more members, so that a request could reach six gifts.
    for (const char* who : {"D", "E", "F", "G"}) {
        // The login is kept because pid() reads the player id from it. With B, these four make
        // five possible givers besides the asker.
        people[who].login = loginCustom(std::string("chat-") + who);
        callEntity("UpdateUserReadOnlyData", {{"PlayerData", engine::Json{{"GroupUsername", std::string(who) + "name"}}.dump()}});
        ASSERT_TRUE(callEntity("AddMemberToOpenGroup", {{"GroupId", team}}).hasResult());
    }
    ASSERT_TRUE(as("A", "createLifeRequest", engine::Json{{"groupID", team}, {"myGroupName", ""}}).hasResult());
    EXPECT_FALSE(as("C", "getLifeRequests", engine::Json{{"groupID", team}}).hasResult()) << "not a member";
    // These three refusals come before the first gift, so they cannot be put down to a giver
    // having given already or to a full request.
    EXPECT_FALSE(give("C", "A").hasResult()) << "a giver outside the team";
    EXPECT_FALSE(give("A", "A").hasResult()) << "one's own request";
    EXPECT_FALSE(give("A", "B").hasResult()) << "no open request";
    ASSERT_TRUE(give("B", "A").hasResult());
    EXPECT_FALSE(give("B", "A").hasResult()) << "a second gift by one giver";
    // B's gift was the first, and these four bring the request to five. The refused repeat by B
    // did not count, as lifeReceived shows below.
    for (const char* who : {"D", "E", "F", "G"}) ASSERT_TRUE(give(who, "A").hasResult()) << who;
    auto rows = as("B", "getLifeRequests", engine::Json{{"groupID", team}});
    ASSERT_TRUE(rows.hasResult());
    const auto& request = (*rows.functionResult)["lifeRequests"][0];
    EXPECT_EQ(request["lifeReceived"], 5);
    const auto& barred = request["unallowedMembers"];
    // The list of barred members holds those who have given as well as the asker, by player id.
    EXPECT_NE(std::find(barred.begin(), barred.end(), pid("B")), barred.end());
    EXPECT_NE(std::find(barred.begin(), barred.end(), pid("A")), barred.end());
    // A sixth life: the only member left who has not given is the asker.
    people["H"].login = loginCustom("chat-H");
    // H is a full member and has never given, so the only thing left to refuse its gift is that
    // the request already has five.
    ASSERT_TRUE(callEntity("AddMemberToOpenGroup", {{"GroupId", team}}).hasResult());
    EXPECT_FALSE(give("H", "A").hasResult()) << "a sixth life";
    EXPECT_FALSE(as("B", "removeUserLifeMessage", engine::Json{{"messageNumber", 1}}).hasResult())
        << "another player's message";

    // The wait between asks is the server's: the device clock does not count.
    struct Case {
        // The two offsets are 3 h 59 min and 4 h 1 min, one minute on either side of a four-hour
        // wait.
        double hoursLater;
        bool accepted;
    } cases[] = {{3.0 + 59.0 / 60, false}, {4.0 + 1.0 / 60, true}};
    const auto asked = srv().clock().now();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hoursLater);
        // Both times are counted from the same `asked`, not from the case before, and they rise so
        // that the clock is not turned back.
        srv().clock().set(asked.addHours(c.hoursLater));
        EXPECT_EQ(as("A", "createLifeRequest", engine::Json{{"groupID", team}, {"myGroupName", ""}}).hasResult(),
                  c.accepted);
    }
}

}  // namespace
