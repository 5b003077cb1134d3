#pragma once
// A round of a player's that the server knows of, opened a level's time ago,
// as the opponent search's "SetPVPData" opens it: what the claims of a round
// (stars, steps, a level, a win) need. Written through the server's own round
// code, for servers with no rated rival to search.
#include <string>

#include "server/RoundClaims.h"
#include "server/Server.h"

namespace roundtest {

inline void playedRound(server::Server& srv, const std::string& playerId) {
    srv.withStore([&](server::Store& s) {
        auto p = s.findPlayer(playerId);
        if (!p) return;
        server::FunctionContext ctx{p->playerId, p->titlePlayerId, s, srv.clock(), srv.clock().now(), "SetPVPData", false, false, {}};
        server::openRound(ctx, "rival");
    });
    srv.clock().advance(server::kRoundSecondsAtLeast);
}

}  // namespace roundtest
