#pragma once
// Every server function the game calls, registered on one server: the
// session's, the economy's, the daily event's, the rankings' and the
// tournament's, the teams', the arena's and the round claims', then the rival
// teams of the title seed's players. The program registers them so; tests that hold every
// function to its rights register the same set.
//
//   server::registerGameFunctions(srv, appStore.publicKeyHex());   // no key: every grant refuses
#include <string>

#include "server/Server.h"

namespace server {

void registerGameFunctions(Server& server, const std::string& storePublicKeyHex = "");

}  // namespace server
