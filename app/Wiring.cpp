#include "app/Wiring.h"

#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "server/Server.h"
#include "server/SessionFunctions.h"

void WireSubsystems(engine::Scene&, const engine::Settings&, const GameOptions&) {}

void RegisterServerFunctions(server::Server& server) { server::registerSessionFunctions(server); }
