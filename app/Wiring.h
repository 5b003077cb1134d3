#pragma once
// What joins the subsystems in the assembled scene: each subsystem reaches
// managers of the others through callbacks that its installer leaves open;
// here they are pointed at the real managers. Also the embedded defaults that
// only the program knows (the sample packs' addresses, the device's network).
#include <string>

#include "app/Game.h"

namespace engine {
class Scene;
class Settings;
}  // namespace engine
namespace server {
class Server;
}

void WireSubsystems(engine::Scene& scene, const engine::Settings& settings, const GameOptions& options);
// Every server function the game calls, on the embedded back-end; purchase
// receipts are checked with the app store's public key (none: grants refuse).
void RegisterServerFunctions(server::Server& server, const std::string& storePublicKeyHex = "");
