#pragma once
// The team chat service stand-in: connections, channels and delivery beside
// the back-end. A connection proves itself once with a chat token the
// back-end issued (Server::verifyChatToken) and is that player from then on.
// Channels are team group ids: only the team's members subscribe, and a
// member that left or was kicked loses its subscription. A message goes to
// the channel's subscribers with the sender the connection proved, under the
// message store's rules (checkedChatRecord: a record naming another player, a
// team notice "adminSend" or a line longer than the store's is refused, and
// words the title does not allow are masked). Online status (2 online, 0
// offline) reaches the connections whose friend list names the user and that
// are its team mates (one that names its own user hears its own too); adding
// a friend tells its status as it stands. A channel marked to publish its
// subscribers tells its subscribers who comes and goes. Tokens last an hour
// (kChatTokenSeconds): the game asks a new one when a connect is refused.
//
//   server::ChatBroker broker(srv);
//   auto id = broker.connect(appId, token, [](const server::ChatEvent& e) { ... });
//   broker.subscribe(*id, {groupId});
//   broker.publish(*id, groupId, messageJson);
//
// Thread-safe; events are handed to a connection's sink while the broker's
// lock is held, so a sink only queues them.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace server {

class Server;

struct ChatEvent {
    enum class Kind { Message, Status, Subscribed, Unsubscribed } kind = Kind::Message;
    std::string channel;  // Message, Subscribed, Unsubscribed: the channel
    std::string sender;   // Message: the sender's team user name; the others: whose status, who came or went
    std::string text;     // Message: the message as delivered
    int status = 0;       // Status: 2 online, 0 offline
};

using ChatSink = std::function<void(const ChatEvent&)>;
using ChatConnectionId = std::uint64_t;

class ChatBroker {
public:
    explicit ChatBroker(Server& server);
    ChatBroker(const ChatBroker&) = delete;
    ChatBroker& operator=(const ChatBroker&) = delete;

    // A new connection for the token's player; nullopt when the token is not
    // one the back-end issued for that app id.
    std::optional<ChatConnectionId> connect(const std::string& appId, const std::string& token, ChatSink sink);
    // One result per channel: true when the connection's player is a member.
    std::vector<bool> subscribe(ChatConnectionId id, const std::vector<std::string>& channels);
    void unsubscribe(ChatConnectionId id, const std::vector<std::string>& channels);
    // False when refused: not subscribed, no longer a member, not a chat
    // record, or a record naming another sender.
    bool publish(ChatConnectionId id, const std::string& channel, const std::string& message);
    void setStatus(ChatConnectionId id, int status);
    // Adds team user names to the connection's friend list.
    void addFriends(ChatConnectionId id, const std::vector<std::string>& users);
    // Marks a channel the connection is subscribed to as publishing its
    // subscribers and answers their user names; nullopt when not subscribed.
    std::optional<std::vector<std::string>> publishSubscribers(ChatConnectionId id, const std::string& channel);
    // Frees the connection and its subscriptions; its team mates see it offline.
    void disconnect(ChatConnectionId id);

    std::size_t connectionCount() const;
    // The team user name a connection speaks as.
    std::optional<std::string> userOf(ChatConnectionId id) const;

private:
    struct Connection {
        std::string playerId;
        std::string titlePlayerId;
        std::string user;  // the team user name from the member record
        std::set<std::string> channels;
        std::set<std::string> friends;  // team user names
        int status = 0;
        ChatSink sink;
    };
    bool isMember(const Connection& c, const std::string& channel);
    std::string groupUsername(const std::string& playerId);
    std::optional<std::string> checkedMessage(const Connection& c, const std::string& message);
    void broadcastStatus(ChatConnectionId from, int status);
    // Whether the two connections' players share a team.
    bool mates(const Connection& a, const Connection& b);
    // Takes the connection out of a channel and tells a publishing channel.
    void leave(ChatConnectionId id, const std::string& channel);
    void tellChannel(const std::string& channel, ChatEvent::Kind kind, const std::string& user, ChatConnectionId except);

    Server& server_;
    mutable std::recursive_mutex mutex_;
    ChatConnectionId next_ = 1;
    std::map<ChatConnectionId, Connection> connections_;
    std::set<std::string> publishing_;  // channels that publish their subscribers
};

}  // namespace server
