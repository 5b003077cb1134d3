// The chat broker of the back-end stand-in, through the chat client: who may
// connect, subscribe and publish, and what reaches whom.
#include <gtest/gtest.h>

#include <memory>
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
    bool connected = false, disconnected = false;
    std::vector<bool> subscribed;
    std::vector<std::string> messages;  // "channel sender text"
    std::vector<std::string> statuses;  // "user status"
    void OnConnected() override { connected = true; }
    void OnDisconnected() override { disconnected = true; }
    void OnSubscribed(const std::vector<std::string>&, const std::vector<bool>& results) override { subscribed = results; }
    void OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                       const std::vector<std::string>& texts) override {
        for (std::size_t i = 0; i < texts.size(); ++i) messages.push_back(channel + " " + senders[i] + " " + texts[i]);
    }
    void OnStatusUpdate(const std::string& user, int status, bool, const std::string&) override {
        statuses.push_back(user + " " + std::to_string(status));
    }
};

struct Member {
    backend::LoginResult login;
    std::string token;
    Ear ear;
    std::unique_ptr<chat::ChatClient> client;
};

class ChatBrokerTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        server::registerSessionFunctions(srv());
        server::registerEconomyFunctions(srv());
        server::registerTeamFunctions(srv());
        srv().withStore([](server::Store& s) { s.setTitleData("BadWords", R"(["idiot"])"); });
        broker = std::make_unique<server::ChatBroker>(srv());
        chat::ChatClient::useTransport(std::make_shared<chat::InProcessTransport>(*broker));
        chat::ChatClient::resetRecord();
        // A leads a team that B joined; C is in no team.
        for (const char* who : {"A", "B", "C"}) {
            Member& m = people[who];
            m.login = loginCustom(std::string("chat-") + who);
            callEntity("UpdateUserReadOnlyData", {{"PlayerData", engine::Json{{"GroupUsername", std::string(who) + "name"}}.dump()}});
            m.token = chatToken();
            if (std::string(who) == "A") {
                auto created = callEntity("CreateGroup", {{"groupName", "Larks"}});
                ASSERT_TRUE(created.hasResult()) << created.errorMessage;
                team = (*created.functionResult)["Group"]["Id"].get<std::string>();
            } else if (std::string(who) == "B") {
                ASSERT_TRUE(callEntity("AddMemberToOpenGroup", {{"GroupId", team}}).hasResult());
            }
        }
    }
    void TearDown() override {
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
        return r.value ? r.value->token : "";
    }
    // Connects and subscribes a member to the team's channel.
    Member& online(const std::string& who, const std::string& token = "") {
        Member& m = people[who];
        m.client = std::make_unique<chat::ChatClient>(m.ear, chat::ConnectionProtocol::Udp);
        chat::AuthenticationValues auth;
        auth.UserId = who + "name";
        auth.AddAuthParameter("token", token.empty() ? m.token : token);
        m.client->Connect("chat-app", "1.0", auth);
        m.client->Service();
        if (m.client->CanChat()) {
            m.client->Subscribe({team});
            m.client->Service();
        }
        return m;
    }
    void serviceAll() {
        for (auto& [who, m] : people)
            if (m.client) m.client->Service();
    }
    std::string item(const std::string& name, const std::string& id, const std::string& text, bool ping = false) {
        return engine::Json{{"senderName", name}, {"senderPlayfabId", id}, {"message", text},
                            {"messageTimestampstr", "t"}, {"islifeRequest", ping}}
            .dump();
    }

    std::unique_ptr<server::ChatBroker> broker;
    std::map<std::string, Member> people;
    std::string team;
};

TEST_F(ChatBrokerTest, OnlyTheTokensPlayerConnectsAndOnlyMembersSubscribe) {
    Member& a = online("A");
    EXPECT_TRUE(a.ear.connected);
    EXPECT_EQ(a.ear.subscribed, std::vector<bool>{true});
    Member& c = online("C");
    EXPECT_TRUE(c.ear.connected);
    EXPECT_EQ(c.ear.subscribed, std::vector<bool>{false}) << "a player outside the team";
    EXPECT_FALSE(c.client->PublishMessage(team, item("Cname", "", "hi")));
    Member& b = online("B", "not-a-token");
    EXPECT_FALSE(b.ear.connected);
    EXPECT_TRUE(b.ear.disconnected);
    for (const auto& call : chat::ChatClient::calls()) EXPECT_EQ(call.find(a.token), std::string::npos);
}

TEST_F(ChatBrokerTest, MessagesReachTheChannelInTheSendersOwnName) {
    Member& a = online("A");
    Member& b = online("B");
    struct Case {
        const char* what;
        std::string message;
        bool delivered;
    } cases[] = {
        {"an own line", item("Aname", people["A"].login.titlePlayerId, "hello"), true},
        {"a notice", item("adminSend", "", "Bname Joined the Team"), true},
        {"a ping", item("", "", "", true), true},
        {"as another player's id", item("Aname", people["B"].login.titlePlayerId, "hello"), false},
        {"under another player's name", item("Bname", "", "hello"), false},
        {"not a chat record", "hello", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        a.ear.messages.clear();
        b.ear.messages.clear();
        EXPECT_EQ(a.client->PublishMessage(team, c.message), c.delivered);
        serviceAll();
        ASSERT_EQ(b.ear.messages.size(), c.delivered ? 1u : 0u);
        EXPECT_EQ(a.ear.messages.size(), b.ear.messages.size()) << "the sender hears its own line as the channel does";
        if (c.delivered) {
            EXPECT_EQ(b.ear.messages[0].rfind(team + " Aname ", 0), 0u) << b.ear.messages[0];
        }
    }
    a.client->PublishMessage(team, item("Aname", "", "you idiot"));
    serviceAll();
    ASSERT_EQ(b.ear.messages.size(), 1u);
    EXPECT_NE(b.ear.messages[0].find("you *****"), std::string::npos);
}

TEST_F(ChatBrokerTest, AKickEndsTheSubscriptionAndStatusReachesMates) {
    Member& a = online("A");
    Member& b = online("B");
    b.client->SetOnlineStatus(2);
    serviceAll();
    EXPECT_EQ(a.ear.statuses, std::vector<std::string>{"Bname 2"});
    loginCustom("chat-A");
    ASSERT_TRUE(callEntity("BlockMemberFromGroup", {{"GroupId", team}, {"MemberId", people["B"].login.titlePlayerId}}).hasResult());
    a.client->PublishMessage(team, item("adminSend", "", "Bname was kicked from the team"));
    serviceAll();
    EXPECT_TRUE(b.ear.messages.empty()) << "a kicked member hears nothing more";
    EXPECT_FALSE(b.client->PublishMessage(team, item("Bname", "", "still here?")));
    a.ear.statuses.clear();
    b.client.reset();  // the client goes away
    EXPECT_EQ(broker->connectionCount(), 1u);
}

TEST_F(ChatBrokerTest, ReconnectingKeepsOneConnection) {
    Member& a = online("A");
    for (int i = 0; i < 100; ++i) {
        chat::AuthenticationValues auth;
        auth.AddAuthParameter("token", a.token);
        if (i % 2) {
            a.client->Connect("chat-app", "1.0", auth);  // again on the same client
        } else {
            a.client = std::make_unique<chat::ChatClient>(a.ear, chat::ConnectionProtocol::Udp);  // a new client
            a.client->Connect("chat-app", "1.0", auth);
        }
        a.client->Service();
    }
    EXPECT_EQ(broker->connectionCount(), 1u);
    a.client->Disconnect();
    EXPECT_EQ(broker->connectionCount(), 0u);
}

}  // namespace
