#include "server/ServerClock.h"

#include <chrono>

namespace server {

wire::DateTime ServerClock::now() const {
    if (manual_.load()) return wire::DateTime::fromUnix(fixed_.load());
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    return wire::DateTime::fromUnix(secs);
}

void ServerClock::set(wire::DateTime utc) {
    fixed_.store(utc.toUnix());
    manual_.store(true);
}

void ServerClock::advance(double seconds) {
    if (!manual_.load()) set(now());
    fixed_.fetch_add(static_cast<std::int64_t>(seconds));
}

void ServerClock::useSystemClock() { manual_.store(false); }

}  // namespace server
