#pragma once
// The hosted chat service's client as the game uses it: connect to an app with
// a region, a version and custom authentication, subscribe to channels,
// publish, keep a friend list whose online status it hears, mark a channel to
// publish its subscribers, service the connection each frame. It keeps a
// record of what was asked (never the authentication token). With a transport installed
// (useTransport: the program's chat broker) the connection is the broker's;
// without one a test scripts the connection answer and delivers messages.
// Listener calls arrive from Service(), as the platform's do.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace chat {

enum class ConnectionProtocol { Udp, Tcp };
enum class ChatState { Disconnected, Connecting, ConnectedToFrontEnd, Disconnecting };

struct AuthenticationValues {
    std::string UserId;
    std::map<std::string, std::string> parameters;  // custom authentication: "username", "token"
    void AddAuthParameter(const std::string& key, const std::string& value) { parameters[key] = value; }
};

class ChatListener {
public:
    virtual ~ChatListener() = default;
    virtual void OnConnected() {}
    virtual void OnDisconnected() {}
    virtual void OnChatStateChange(ChatState) {}
    virtual void OnSubscribed(const std::vector<std::string>& /*channels*/, const std::vector<bool>& /*results*/) {}
    virtual void OnUnsubscribed(const std::vector<std::string>& /*channels*/) {}
    virtual void OnGetMessages(const std::string& /*channel*/, const std::vector<std::string>& /*senders*/,
                               const std::vector<std::string>& /*messages*/) {}
    virtual void OnStatusUpdate(const std::string& /*user*/, int /*status*/, bool /*gotMessage*/,
                                const std::string& /*message*/) {}
    // Arrivals and departures on a channel that publishes its subscribers.
    virtual void OnUserSubscribed(const std::string& /*channel*/, const std::string& /*user*/) {}
    virtual void OnUserUnsubscribed(const std::string& /*channel*/, const std::string& /*user*/) {}
};

// What the service does next; a test fills it.
struct Script {
    bool connectSucceeds = true;
};

// What the service hands a connection: a message on a channel, a friend's
// online status, or a user coming to or leaving a channel that publishes its
// subscribers.
struct Incoming {
    enum class Kind { Message, Status, UserSubscribed, UserUnsubscribed } kind = Kind::Message;
    std::string channel;
    std::string sender;  // Message: the sender; the others: the user concerned
    std::string text;
    int statusValue = 0;
};

// Where the connections go.
class Transport {
public:
    using Deliver = std::function<void(const Incoming&)>;
    virtual ~Transport() = default;
    // A connection id, or nullopt when the service refuses the token.
    virtual std::optional<std::uint64_t> connect(const std::string& appId, const std::string& token, Deliver deliver) = 0;
    virtual std::vector<bool> subscribe(std::uint64_t id, const std::vector<std::string>& channels) = 0;
    virtual void unsubscribe(std::uint64_t id, const std::vector<std::string>& channels) = 0;
    virtual bool publish(std::uint64_t id, const std::string& channel, const std::string& message) = 0;
    virtual void setStatus(std::uint64_t id, int status) = 0;
    virtual void addFriends(std::uint64_t id, const std::vector<std::string>& users) = 0;
    // The channel's present subscribers, or nullopt when the connection is not subscribed to it.
    virtual std::optional<std::vector<std::string>> publishSubscribers(std::uint64_t id, const std::string& channel) = 0;
    virtual void disconnect(std::uint64_t id) = 0;
};

class ChatClient {
public:
    // The transport of the clients made from now on; null: the scripted stand-in.
    static void useTransport(std::shared_ptr<Transport> transport);

    ChatClient(ChatListener& listener, ConnectionProtocol protocol);
    ~ChatClient();
    ChatClient(const ChatClient&) = delete;
    ChatClient& operator=(const ChatClient&) = delete;

    std::string ChatRegion = "EU";
    ConnectionProtocol protocol() const { return protocol_; }
    ChatState State() const { return state_; }
    bool CanChat() const { return state_ == ChatState::ConnectedToFrontEnd; }
    const std::string& UserId() const { return userId_; }

    bool Connect(const std::string& appId, const std::string& appVersion, const AuthenticationValues& auth);
    void Service();
    bool Subscribe(const std::vector<std::string>& channels);
    bool Unsubscribe(const std::vector<std::string>& channels);
    bool PublishMessage(const std::string& channel, const std::string& message);
    void SetOnlineStatus(int status);
    // Adds users to the friend list: their online status reaches OnStatusUpdate,
    // first as it stands now.
    bool AddFriends(const std::vector<std::string>& users);
    // Marks a subscribed channel to publish its subscribers: who is in it
    // (Subscribers) and who comes and goes (OnUserSubscribed, OnUserUnsubscribed).
    // False when the client is not subscribed to the channel.
    bool PublishSubscribers(const std::string& channel);
    void Disconnect();
    const std::vector<std::string>& subscribedChannels() const { return channels_; }
    // A publishing channel's subscribers as last told; empty for other channels.
    std::set<std::string> Subscribers(const std::string& channel) const;

    // ---- for tests and the console ----
    static Script& script();
    // Every call of every client, in order: "Connect <app> <version> region=EU user=<id> username=<name>",
    // "Subscribe <ch>", "Publish <ch> <msg>", "Unsubscribe <ch>", "Status <n>", "AddFriends <a>,<b>",
    // "PublishSubscribers <ch>", "Disconnect". Tokens are never recorded.
    static const std::vector<std::string>& calls();
    static void resetRecord();
    // A message from another member, delivered at the next Service().
    void deliver(const std::string& channel, const std::string& sender, const std::string& message);

private:
    void incoming(const Incoming& in);
    void dropConnection();

    ChatListener& listener_;
    std::shared_ptr<Transport> transport_;
    std::optional<std::uint64_t> connection_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    ConnectionProtocol protocol_;
    ChatState state_ = ChatState::Disconnected;
    std::string userId_;
    std::vector<std::string> channels_;
    std::map<std::string, std::set<std::string>> subscribers_;  // the channels that publish them
    std::deque<std::function<void()>> pending_;
};

}  // namespace chat
