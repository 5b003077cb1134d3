/*
 * Runs the client side of a chat connection, either through an installed transport or, without
 * one, by scripted answers. Calls update the client's state and mostly queue their listener call
 * in pending_; Service() then runs the queue, so listeners hear nothing until it is called. A
 * connection counts as usable only once Service() has run the queued outcome of Connect(), and
 * subscribing, publishing and adding friends fail before that. The call record, the script and the
 * installed transport are shared by all clients.
 */
#include "platform/chat/Chat.h"

#include <algorithm>

namespace chat {

namespace {
std::vector<std::string>& record() {
    static std::vector<std::string> r;
    return r;
}
std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : ",") + s;
    return out;
}
}  // namespace

// A function-local static is built on first use, so it is ready even when called during static
// initialization.
static std::shared_ptr<Transport>& installed() {
    static std::shared_ptr<Transport> t;
    return t;
}

void ChatClient::useTransport(std::shared_ptr<Transport> transport) { installed() = std::move(transport); }

Script& ChatClient::script() {
    static Script s;
    return s;
}
const std::vector<std::string>& ChatClient::calls() { return record(); }
// Clears the record and restores the default script; the installed transport stays.
void ChatClient::resetRecord() {
    record().clear();
    script() = Script{};
}

// The transport is taken once, here. Installing another later does not affect this client.
ChatClient::ChatClient(ChatListener& listener, ConnectionProtocol protocol)
    : listener_(listener), transport_(installed()), protocol_(protocol) {}

// A client that goes away frees its connection.
ChatClient::~ChatClient() {
    *alive_ = false;
    // The alive flag is lowered first, so an event that arrives during the disconnect is ignored
    // and not queued on a dying client.
    dropConnection();
}

// Can be called repeatedly: once the id is reset, a second call does nothing.
void ChatClient::dropConnection() {
    if (transport_ && connection_) transport_->disconnect(*connection_);
    connection_.reset();
}

void ChatClient::incoming(const Incoming& in) {
    switch (in.kind) {
        case Incoming::Kind::Message:
            // The event is captured by value, because the reference ends with this call and the
            // listener runs later.
            pending_.push_back([this, in] { listener_.OnGetMessages(in.channel, {in.sender}, {in.text}); });
            break;
        case Incoming::Kind::Status:
            pending_.push_back([this, in] { listener_.OnStatusUpdate(in.sender, in.statusValue, false, ""); });
            break;
        case Incoming::Kind::UserSubscribed:
        case Incoming::Kind::UserUnsubscribed:
            pending_.push_back([this, in] {
                // Looked up when the queue runs, not when the event came, so an unsubscribe in
                // between drops the event.
                auto it = subscribers_.find(in.channel);
                if (it == subscribers_.end()) return;  // no longer in that channel
                if (in.kind == Incoming::Kind::UserSubscribed) {
                    it->second.insert(in.sender);
                    listener_.OnUserSubscribed(in.channel, in.sender);
                } else {
                    it->second.erase(in.sender);
                    listener_.OnUserUnsubscribed(in.channel, in.sender);
                }
            });
            break;
    }
}

bool ChatClient::Connect(const std::string& appId, const std::string& appVersion, const AuthenticationValues& auth) {
    std::string name;
    if (auto it = auth.parameters.find("username"); it != auth.parameters.end()) name = it->second;
    // Only the user name is picked from the parameters for the record, which keeps the token out
    // of it.
    record().push_back("Connect " + appId + " " + appVersion + " region=" + ChatRegion + " user=" + auth.UserId +
                       " username=" + name);
    userId_ = auth.UserId;
    state_ = ChatState::Connecting;
    bool ok = script().connectSucceeds;
    if (transport_) {
        dropConnection();  // one connection per client
        std::string token;
        if (auto it = auth.parameters.find("token"); it != auth.parameters.end()) token = it->second;
        // The callback may outlive the client. It holds the flag weakly and tests it before it
        // touches this.
        std::weak_ptr<bool> alive = alive_;
        connection_ = transport_->connect(appId, token, [this, alive](const Incoming& in) {
            if (auto a = alive.lock(); a && *a) incoming(in);
        });
        ok = connection_.has_value();
    }
    // The outcome is queued even when already known, so the state stays Connecting until
    // Service(). The state changes before the listener calls, so OnConnected can subscribe at
    // once.
    pending_.push_back([this, ok] {
        state_ = ok ? ChatState::ConnectedToFrontEnd : ChatState::Disconnected;
        listener_.OnChatStateChange(state_);
        if (ok)
            listener_.OnConnected();
        else
            listener_.OnDisconnected();
    });
    // True means only that the attempt was made; a refusal arrives as OnDisconnected.
    return true;
}

void ChatClient::Service() {
    // The queue is moved out before it runs, so calls queued by a listener wait for the next
    // Service() and cannot upset this loop.
    auto batch = std::move(pending_);
    pending_.clear();
    for (auto& fn : batch) fn();
}

bool ChatClient::Subscribe(const std::vector<std::string>& channels) {
    record().push_back("Subscribe " + joined(channels));
    if (!CanChat()) return false;
    // Without a connection to ask, every channel is accepted.
    std::vector<bool> results(channels.size(), true);
    if (transport_ && connection_) results = transport_->subscribe(*connection_, channels);
    // Refused channels and those already held are skipped, so channels_ has no duplicates. The
    // listener still gets the full list with its results.
    for (std::size_t i = 0; i < channels.size(); ++i)
        if (results[i] && std::find(channels_.begin(), channels_.end(), channels[i]) == channels_.end())
            channels_.push_back(channels[i]);
    pending_.push_back([this, channels, results] { listener_.OnSubscribed(channels, results); });
    return true;
}

bool ChatClient::Unsubscribe(const std::vector<std::string>& channels) {
    record().push_back("Unsubscribe " + joined(channels));
    if (transport_ && connection_) transport_->unsubscribe(*connection_, channels);
    for (const auto& c : channels) {
        channels_.erase(std::remove(channels_.begin(), channels_.end(), c), channels_.end());
        subscribers_.erase(c);
    }
    pending_.push_back([this, channels] { listener_.OnUnsubscribed(channels); });
    return true;
}

bool ChatClient::PublishMessage(const std::string& channel, const std::string& message) {
    record().push_back("Publish " + channel + " " + message);
    if (!CanChat()) return false;
    // With a transport the message goes out through it alone; the local echo below is for the
    // scripted case.
    if (transport_) return connection_ && transport_->publish(*connection_, channel, message);
    deliver(channel, userId_, message);
    return true;
}

void ChatClient::SetOnlineStatus(int status) {
    record().push_back("Status " + std::to_string(status));
    if (transport_ && connection_) transport_->setStatus(*connection_, status);
}

bool ChatClient::AddFriends(const std::vector<std::string>& users) {
    record().push_back("AddFriends " + joined(users));
    if (!CanChat()) return false;
    if (transport_ && connection_) transport_->addFriends(*connection_, users);
    return true;
}

bool ChatClient::PublishSubscribers(const std::string& channel) {
    record().push_back("PublishSubscribers " + channel);
    if (std::find(channels_.begin(), channels_.end(), channel) == channels_.end()) return false;
    // Without a transport the client itself is the only subscriber.
    std::vector<std::string> present{userId_};
    if (transport_) {
        auto listed = connection_ ? transport_->publishSubscribers(*connection_, channel) : std::nullopt;
        if (!listed) return false;
        present = std::move(*listed);
    }
    // Having an entry here is what lets later arrivals and departures through in incoming(). An
    // earlier list is replaced.
    subscribers_[channel] = std::set<std::string>(present.begin(), present.end());
    return true;
}

std::set<std::string> ChatClient::Subscribers(const std::string& channel) const {
    auto it = subscribers_.find(channel);
    return it == subscribers_.end() ? std::set<std::string>{} : it->second;
}

void ChatClient::Disconnect() {
    record().push_back("Disconnect");
    dropConnection();
    // The state changes at once, so CanChat() is already false before OnDisconnected is heard.
    state_ = ChatState::Disconnected;
    channels_.clear();
    subscribers_.clear();
    pending_.push_back([this] { listener_.OnDisconnected(); });
}

void ChatClient::deliver(const std::string& channel, const std::string& sender, const std::string& message) {
    pending_.push_back([this, channel, sender, message] { listener_.OnGetMessages(channel, {sender}, {message}); });
}

}  // namespace chat
