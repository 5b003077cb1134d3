/*
 * Holds the live chat connections in one map and delivers events by walking it and calling the
 * sinks. A connection is entered by connect, gains channels through subscribe, and is then looked
 * up by id in each later call. Team membership is asked of the store at subscribe and again at
 * each publish, so the channel sets may lag behind the store in between. The public methods take
 * mutex_; the private helpers that touch the map expect it to be held already.
 */
#include "server/ChatBroker.h"

#include "server/Server.h"
#include "server/TeamFunctions.h"

namespace server {

ChatBroker::ChatBroker(Server& server) : server_(server) {}

std::string ChatBroker::groupUsername(const std::string& playerId) {
    return server_.withStore([&](Store& s) {
        auto data = s.getData(playerId, DataSpace::ReadOnly, {"PlayerData"});
        auto it = data.find("PlayerData");
        if (it == data.end()) return std::string();
        // With exceptions switched off, text that does not parse gives a discarded value;
        // is_object() is false for it and the name comes out empty.
        auto member = Json::parse(it->second.value, nullptr, false);
        return member.is_object() && member.contains("GroupUsername") && member["GroupUsername"].is_string()
                   ? member["GroupUsername"].get<std::string>()
                   : std::string();
    });
}

bool ChatBroker::isMember(const Connection& c, const std::string& channel) {
    // The empty name is ruled out before the store is asked. Roles are looked up by titlePlayerId,
    // not playerId.
    return !channel.empty() &&
           server_.withStore([&](Store& s) { return s.memberRole(channel, c.titlePlayerId).has_value(); });
}

std::optional<ChatConnectionId> ChatBroker::connect(const std::string& appId, const std::string& token, ChatSink sink) {
    auto playerId = server_.verifyChatToken(token, appId);
    if (!playerId) return std::nullopt;
    auto player = server_.withStore([&](Store& s) { return s.findPlayer(*playerId); });
    if (!player) return std::nullopt;
    Connection c;
    c.playerId = player->playerId;
    c.titlePlayerId = player->titlePlayerId;
    // The name is read once and kept, so a change in the member record shows only on a new
    // connection.
    c.user = groupUsername(player->playerId);
    c.sink = std::move(sink);
    // The token and store lookups are finished before the lock is taken, so other chat calls need
    // not wait for them.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const ChatConnectionId id = next_++;
    connections_.emplace(id, std::move(c));
    return id;
}

std::vector<bool> ChatBroker::subscribe(ChatConnectionId id, const std::vector<std::string>& channels) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<bool> results;
    auto it = connections_.find(id);
    for (const auto& channel : channels) {
        // An unknown id gives false for each channel, so the results still line up with the
        // request by position.
        const bool ok = it != connections_.end() && isMember(it->second, channel);
        // Subscribing again answers true, but insert reports nothing new and the channel is not
        // told twice.
        if (ok && it->second.channels.insert(channel).second)
            tellChannel(channel, ChatEvent::Kind::Subscribed, it->second.user, id);
        results.push_back(ok);
    }
    return results;
}

void ChatBroker::unsubscribe(ChatConnectionId id, const std::vector<std::string>& channels) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const auto& channel : channels) leave(id, channel);
}

void ChatBroker::leave(ChatConnectionId id, const std::string& channel) {
    auto it = connections_.find(id);
    // erase answers 0 when the connection was not in the channel, so a needless leave announces
    // nothing.
    if (it == connections_.end() || !it->second.channels.erase(channel)) return;
    tellChannel(channel, ChatEvent::Kind::Unsubscribed, it->second.user, id);
}

void ChatBroker::tellChannel(const std::string& channel, ChatEvent::Kind kind, const std::string& user,
                             ChatConnectionId except) {
    // Channels enter publishing_ in publishSubscribers and are not taken out again, so
    // announcements go on after the connection that asked has left.
    if (!publishing_.count(channel)) return;
    const ChatEvent event{kind, channel, user, "", 0};
    for (auto& [otherId, other] : connections_)
        if (otherId != except && other.channels.count(channel) && other.sink) other.sink(event);
}

std::optional<std::vector<std::string>> ChatBroker::publishSubscribers(ChatConnectionId id, const std::string& channel) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = connections_.find(id);
    if (it == connections_.end() || !it->second.channels.count(channel)) return std::nullopt;
    publishing_.insert(channel);
    // The set folds several connections of one user into a single name and sorts the names; the
    // asker's own name is among them.
    std::set<std::string> users;
    for (const auto& [otherId, other] : connections_)
        if (other.channels.count(channel)) users.insert(other.user);
    return std::vector<std::string>(users.begin(), users.end());
}

std::optional<std::string> ChatBroker::checkedMessage(const Connection& c, const std::string& message) {
    auto record = server_.withStore(
        [&](Store& s) { return checkedChatRecord(s, c.titlePlayerId, c.user, message, kMaxChatLine); });
    if (!record) return std::nullopt;
    // What gets delivered is the dump of the checked record, not the text the client sent.
    return record->dump();
}

bool ChatBroker::publish(ChatConnectionId id, const std::string& channel, const std::string& message) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = connections_.find(id);
    if (it == connections_.end() || !it->second.channels.count(channel)) return false;
    // Membership may have ended since the subscribe, so the sender is checked again and loses the
    // subscription if it has.
    if (!isMember(it->second, channel)) {
        leave(id, channel);
        return false;
    }
    auto checked = checkedMessage(it->second, message);
    if (!checked) return false;
    const ChatEvent event{ChatEvent::Kind::Message, channel, it->second.user, *checked, 0};
    // Lapsed members are collected and removed after the loop, so receivers get the message before
    // the Unsubscribed events. The sender's own connection is also among the receivers.
    std::vector<ChatConnectionId> gone;
    for (auto& [otherId, other] : connections_) {
        if (!other.channels.count(channel)) continue;
        // A member that left or was kicked hears nothing more.
        if (!isMember(other, channel)) {
            gone.push_back(otherId);
            continue;
        }
        if (other.sink) other.sink(event);
    }
    for (ChatConnectionId g : gone) leave(g, channel);
    return true;
}

bool ChatBroker::mates(const Connection& a, const Connection& b) {
    return server_.withStore([&](Store& s) {
        // One shared group is enough.
        for (const GroupInfo& g : s.groupsOf(a.titlePlayerId))
            if (s.memberRole(g.groupId, b.titlePlayerId)) return true;
        return false;
    });
}

void ChatBroker::broadcastStatus(ChatConnectionId from, int status) {
    auto it = connections_.find(from);
    if (it == connections_.end()) return;
    // The status comes from the argument, not the connection, because disconnect announces 0 while
    // the stored value is still the old one.
    const ChatEvent event{ChatEvent::Kind::Status, "", it->second.user, "", status};
    for (auto& [otherId, other] : connections_)
        if (other.friends.count(it->second.user) && (otherId == from || mates(other, it->second)) && other.sink)
            other.sink(event);
}

void ChatBroker::addFriends(ChatConnectionId id, const std::vector<std::string>& users) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    Connection& c = it->second;
    for (const auto& user : users) {
        // A name already on the list is skipped, so its status is not sent again. A new friend
        // online with two connections brings two events; an offline one brings none.
        if (!c.friends.insert(user).second) continue;
        // The friend's status as it stands, from each of its connections that is online.
        for (const auto& [otherId, other] : connections_)
            if (other.user == user && other.status != 0 && (otherId == id || mates(c, other)) && c.sink)
                c.sink(ChatEvent{ChatEvent::Kind::Status, "", user, "", other.status});
    }
}

void ChatBroker::setStatus(ChatConnectionId id, int status) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = connections_.find(id);
    // Other values are ignored and the previous status stays.
    if (it == connections_.end() || (status != 0 && status != 2)) return;
    it->second.status = status;
    broadcastStatus(id, status);
}

void ChatBroker::disconnect(ChatConnectionId id) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    if (it->second.status != 0) broadcastStatus(id, 0);
    // leave erases from the connection's own channel set, so the loop walks a copy. The entry
    // itself goes last, since broadcastStatus and leave still look it up by id.
    for (const std::string& channel : std::set<std::string>(it->second.channels)) leave(id, channel);
    connections_.erase(it);
}

std::size_t ChatBroker::connectionCount() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return connections_.size();
}

std::optional<std::string> ChatBroker::userOf(ChatConnectionId id) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = connections_.find(id);
    if (it == connections_.end()) return std::nullopt;
    return it->second.user;
}

}  // namespace server
