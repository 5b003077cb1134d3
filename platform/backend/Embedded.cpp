#include "platform/backend/Embedded.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/Log.h"

namespace backend {

namespace fs = std::filesystem;

namespace {

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// The first of name + ".damaged", ".damaged-2", ... that is free.
fs::path freeAsideName(const fs::path& path) {
    for (int n = 1;; ++n) {
        fs::path aside = path.string() + (n == 1 ? ".damaged" : ".damaged-" + std::to_string(n));
        if (!present(aside) && !present(aside.string() + "-wal")) return aside;
    }
}

// Moves the database and its journal files aside; false when the database
// itself cannot be moved (a read-only folder, an immutable file).
bool moveAside(const fs::path& path, fs::path& aside) {
    aside = freeAsideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        engine::Log::error("the damaged back-end database " + path.string() + " cannot be moved aside: " + ec.message());
        return false;
    }
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        fs::path from = path.string() + journal;
        if (!present(from)) continue;
        fs::rename(from, aside.string() + journal, ec);
        if (ec) fs::remove_all(from, ec);  // a journal left beside a fresh store would be replayed into it
    }
    return true;
}

}  // namespace

std::unique_ptr<server::Server> EmbeddedBackend::openServer(server::ServerConfig config) {
    const std::string path = config.databasePath;
    try {
        return std::make_unique<server::Server>(config);
    } catch (const server::NewerStorage&) {
        throw;  // a newer version's store is not damaged: it stays as it is
    } catch (const std::exception& e) {
        if (path.empty() || path == ":memory:") throw;
        damage_ = e.what();
    }
    engine::Log::error("the back-end database " + path + " cannot be used (" + damage_ + ")");
    fs::path aside;
    if (moveAside(path, aside)) {
        engine::Log::error("the back-end database was moved to " + aside.string() + "; a fresh one starts");
        freshStore_ = true;
        return std::make_unique<server::Server>(config);
    }
    // It cannot be moved (read-only, immutable): it stays, and the store
    // lives beside it from now on; that store is fresh only once.
    config.databasePath = path + ".replacement";
    freshStore_ = !present(config.databasePath);
    engine::Log::error("the back-end database stays in place; the store in " + config.databasePath + " is used");
    return std::make_unique<server::Server>(config);
}

EmbeddedBackend::EmbeddedBackend(engine::MainQueue& mainQueue, server::ServerConfig config)
    : server_(openServer(std::move(config))),
      transport_(std::make_shared<InProcessTransport>(*server_)),
      client_(std::make_unique<Client>(mainQueue, transport_)) {}

// The client goes first, then the transport's worker, then the server it serves.
EmbeddedBackend::~EmbeddedBackend() {
    client_.reset();
    transport_.reset();
    server_.reset();
}

}  // namespace backend
