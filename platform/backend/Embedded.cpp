#include "platform/backend/Embedded.h"

namespace backend {

EmbeddedBackend::EmbeddedBackend(engine::MainQueue& mainQueue, server::ServerConfig config)
    : server_(std::make_unique<server::Server>(std::move(config))),
      transport_(std::make_shared<InProcessTransport>(*server_)),
      client_(std::make_unique<Client>(mainQueue, transport_)) {}

// The client goes first, then the transport's worker, then the server it serves.
EmbeddedBackend::~EmbeddedBackend() {
    client_.reset();
    transport_.reset();
    server_.reset();
}

}  // namespace backend
