/*
 * Passes each chat transport call straight to the broker under the same connection id, and returns
 * the broker's answer unchanged. Only connect() does more: it wraps the client's callback so that
 * the broker's events reach it as the client's own Incoming type. The broker is held by reference,
 * so it must outlive this transport and every client that still uses it.
 */
#include "platform/chat/InProcessTransport.h"

#include "server/ChatBroker.h"

namespace chat {

std::optional<std::uint64_t> InProcessTransport::connect(const std::string& appId, const std::string& token,
                                                         Deliver deliver) {
    // The callback is captured by value, since the broker can call it after connect() has
    // returned. When the broker gives no id, the empty optional goes back as it is.
    return broker_.connect(appId, token, [deliver](const server::ChatEvent& e) {
        Incoming in;
        // The two enums are matched by name and not by number, so their orders may differ. A new
        // kind needs a case here, or it would arrive as Message, the default of Incoming.
        switch (e.kind) {
            case server::ChatEvent::Kind::Message: in.kind = Incoming::Kind::Message; break;
            case server::ChatEvent::Kind::Status: in.kind = Incoming::Kind::Status; break;
            case server::ChatEvent::Kind::Subscribed: in.kind = Incoming::Kind::UserSubscribed; break;
            case server::ChatEvent::Kind::Unsubscribed: in.kind = Incoming::Kind::UserUnsubscribed; break;
        }
        in.channel = e.channel;
        in.sender = e.sender;
        in.text = e.text;
        in.statusValue = e.status;
        deliver(in);
    });
}

std::vector<bool> InProcessTransport::subscribe(std::uint64_t id, const std::vector<std::string>& channels) {
    return broker_.subscribe(id, channels);
}

void InProcessTransport::unsubscribe(std::uint64_t id, const std::vector<std::string>& channels) {
    broker_.unsubscribe(id, channels);
}

bool InProcessTransport::publish(std::uint64_t id, const std::string& channel, const std::string& message) {
    return broker_.publish(id, channel, message);
}

void InProcessTransport::setStatus(std::uint64_t id, int status) { broker_.setStatus(id, status); }

void InProcessTransport::addFriends(std::uint64_t id, const std::vector<std::string>& users) {
    broker_.addFriends(id, users);
}

std::optional<std::vector<std::string>> InProcessTransport::publishSubscribers(std::uint64_t id,
                                                                               const std::string& channel) {
    return broker_.publishSubscribers(id, channel);
}

void InProcessTransport::disconnect(std::uint64_t id) { broker_.disconnect(id); }

}  // namespace chat
