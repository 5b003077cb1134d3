/*
 * Reads the cache clock and judges stamps against it; a duration of zero makes any stamp count as
 * expired.
 */
#include "game/backend/FetchData.h"

#include "platform/engine/Engine.h"

namespace Velorin::Social {

double CacheClockNow() {
    auto* e = engine::Engine::currentOrNull();
    return e ? e->unscaledTime() : 0.0;
}

bool IsExpiredSince(double stamp, double duration) {
    double now = CacheClockNow();
    if (now < stamp) return true;
    return now - stamp >= duration;
}

}  // namespace Velorin::Social
