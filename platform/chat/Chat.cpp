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

Script& ChatClient::script() {
    static Script s;
    return s;
}
const std::vector<std::string>& ChatClient::calls() { return record(); }
void ChatClient::resetRecord() {
    record().clear();
    script() = Script{};
}

ChatClient::ChatClient(ChatListener& listener, ConnectionProtocol protocol) : listener_(listener), protocol_(protocol) {}
ChatClient::~ChatClient() = default;

bool ChatClient::Connect(const std::string& appId, const std::string& appVersion, const AuthenticationValues& auth) {
    std::string name;
    if (auto it = auth.parameters.find("username"); it != auth.parameters.end()) name = it->second;
    record().push_back("Connect " + appId + " " + appVersion + " region=" + ChatRegion + " user=" + auth.UserId +
                       " username=" + name);
    userId_ = auth.UserId;
    state_ = ChatState::Connecting;
    bool ok = script().connectSucceeds;
    pending_.push_back([this, ok] {
        state_ = ok ? ChatState::ConnectedToFrontEnd : ChatState::Disconnected;
        listener_.OnChatStateChange(state_);
        if (ok)
            listener_.OnConnected();
        else
            listener_.OnDisconnected();
    });
    return true;
}

void ChatClient::Service() {
    auto batch = std::move(pending_);
    pending_.clear();
    for (auto& fn : batch) fn();
}

bool ChatClient::Subscribe(const std::vector<std::string>& channels) {
    record().push_back("Subscribe " + joined(channels));
    if (!CanChat()) return false;
    for (const auto& c : channels)
        if (std::find(channels_.begin(), channels_.end(), c) == channels_.end()) channels_.push_back(c);
    pending_.push_back([this, channels] { listener_.OnSubscribed(channels, std::vector<bool>(channels.size(), true)); });
    return true;
}

bool ChatClient::Unsubscribe(const std::vector<std::string>& channels) {
    record().push_back("Unsubscribe " + joined(channels));
    for (const auto& c : channels) channels_.erase(std::remove(channels_.begin(), channels_.end(), c), channels_.end());
    pending_.push_back([this, channels] { listener_.OnUnsubscribed(channels); });
    return true;
}

bool ChatClient::PublishMessage(const std::string& channel, const std::string& message) {
    record().push_back("Publish " + channel + " " + message);
    if (!CanChat()) return false;
    deliver(channel, userId_, message);
    return true;
}

void ChatClient::SetOnlineStatus(int status) { record().push_back("Status " + std::to_string(status)); }

void ChatClient::Disconnect() {
    record().push_back("Disconnect");
    state_ = ChatState::Disconnected;
    channels_.clear();
    pending_.push_back([this] { listener_.OnDisconnected(); });
}

void ChatClient::deliver(const std::string& channel, const std::string& sender, const std::string& message) {
    pending_.push_back([this, channel, sender, message] { listener_.OnGetMessages(channel, {sender}, {message}); });
}

}  // namespace chat
