#pragma once
// The chat client's way to the chat broker of the back-end stand-in in this
// process (server::ChatBroker). The program installs it for every client:
//
//   server::ChatBroker broker(srv);
//   chat::ChatClient::useTransport(std::make_shared<chat::InProcessTransport>(broker));
#include "platform/chat/Chat.h"

namespace server {
class ChatBroker;
}

namespace chat {

class InProcessTransport : public Transport {
public:
    explicit InProcessTransport(server::ChatBroker& broker) : broker_(broker) {}

    std::optional<std::uint64_t> connect(const std::string& appId, const std::string& token, Deliver deliver) override;
    std::vector<bool> subscribe(std::uint64_t id, const std::vector<std::string>& channels) override;
    void unsubscribe(std::uint64_t id, const std::vector<std::string>& channels) override;
    bool publish(std::uint64_t id, const std::string& channel, const std::string& message) override;
    void setStatus(std::uint64_t id, int status) override;
    void addFriends(std::uint64_t id, const std::vector<std::string>& users) override;
    std::optional<std::vector<std::string>> publishSubscribers(std::uint64_t id, const std::string& channel) override;
    void disconnect(std::uint64_t id) override;

private:
    server::ChatBroker& broker_;
};

}  // namespace chat
