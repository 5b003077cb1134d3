#pragma once
// The embedded back-end: a server in this process, the in-process transport
// and a client posting to the given main queue. The app and the tests use it.
//
//   engine::Engine eng(cfg);
//   backend::EmbeddedBackend be(eng.mainQueue(), server::ServerConfig::inDataFolder(eng.dataPath()));
//   be.server().registerFunction(...);     // each subsystem registers its functions
//   be.client().loginWithCustomId(...);    // replies arrive during eng.step()
//   be.transport().setFault("GetUserData", backend::Fault::error(1123));
//
// Declare it after the engine so that it goes first.
#include <memory>

#include "platform/backend/Client.h"
#include "platform/backend/InProcessTransport.h"
#include "server/Server.h"

namespace backend {

class EmbeddedBackend {
public:
    EmbeddedBackend(engine::MainQueue& mainQueue, server::ServerConfig config = {});
    ~EmbeddedBackend();

    server::Server& server() { return *server_; }
    InProcessTransport& transport() { return *transport_; }
    Client& client() { return *client_; }

private:
    std::unique_ptr<server::Server> server_;
    std::shared_ptr<InProcessTransport> transport_;
    std::unique_ptr<Client> client_;
};

}  // namespace backend
