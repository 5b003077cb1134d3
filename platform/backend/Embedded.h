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
#include <string>

#include "platform/backend/Client.h"
#include "platform/backend/InProcessTransport.h"
#include "server/Server.h"

namespace backend {

// The database lives on the device, where it can be damaged. One that
// cannot be opened or written (damaged, a directory in its place, read-only)
// is moved aside (name + ".damaged") and a fresh one starts; one that cannot
// be moved stays, and the store lives in name + ".replacement" beside it.
// A store of a newer version is left alone: the start fails, saying so.
// A fresh store knows no account: the next login makes one.
class EmbeddedBackend {
public:
    EmbeddedBackend(engine::MainQueue& mainQueue, server::ServerConfig config = {});
    ~EmbeddedBackend();

    server::Server& server() { return *server_; }
    InProcessTransport& transport() { return *transport_; }
    Client& client() { return *client_; }

    // Why the database found could not be used (empty: it was fine).
    const std::string& damage() const { return damage_; }
    // True when this start began a fresh store in place of a damaged one.
    bool startedFreshStore() const { return freshStore_; }

private:
    std::unique_ptr<server::Server> openServer(server::ServerConfig config);
    std::string damage_;
    bool freshStore_ = false;
    std::unique_ptr<server::Server> server_;
    std::shared_ptr<InProcessTransport> transport_;
    std::unique_ptr<Client> client_;
};

}  // namespace backend
