#pragma once
// One entry of the back-end data caches (player data, title data), and the
// clock every cache of the layer reads. The clock is the engine's unscaled
// time in seconds, fractions included, so that tests step it with the frames.
#include <limits>
#include <string>

namespace Velorin::Social {

struct FetchData {
    double lastUpdated = 0;  // when the entry was stored, on the cache clock
    std::string value;       // the back-end's text or a record's JSON; empty when the back-end had none
};

// Now on the cache clock (0 without an engine).
double CacheClockNow();
// The earliest time point: a copy stamped with it is expired for any duration.
inline constexpr double kEarliestTime = std::numeric_limits<double>::lowest();
// Expired when at least `duration` seconds passed since `stamp`, or when the
// clock reads earlier than the stamp (a new engine started its clock again).
bool IsExpiredSince(double stamp, double duration);

}  // namespace Velorin::Social
