/*
 * Tells the back-end's time either from the system clock or from a manually held millisecond
 * count, which set() starts and advance() adds to.
 */
#include "server/ServerClock.h"

#include <chrono>
#include <cmath>

namespace server {

namespace {
// Rounds toward minus infinity, so a manual time before the epoch falls in the right second: -1500
// ms gives -2, not -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

wire::DateTime ServerClock::now() const {
    if (manual_.load()) return wire::DateTime::fromUnix(floorDiv(fixedMs_.load(), 1000));
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    return wire::DateTime::fromUnix(secs);
}

void ServerClock::set(wire::DateTime utc) {
    fixedMs_.store(utc.toUnix() * 1000);
    manual_.store(true);
}

void ServerClock::advance(double seconds) {
    if (!manual_.load()) set(now());
    fixedMs_.fetch_add(static_cast<std::int64_t>(std::llround(seconds * 1000)));
}

void ServerClock::useSystemClock() { manual_.store(false); }

}  // namespace server
