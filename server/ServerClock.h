#pragma once
// The back-end's own clock (UTC), independent of the device clock. It follows
// the system clock until it is set; then it moves only when told (tests fix
// it, and a program whose game time runs faster than real time advances it by
// each frame's game time, so fractions of a second add up).
#include <atomic>
#include <cstdint>

#include "platform/wire/Time.h"

namespace server {

class ServerClock {
public:
    wire::DateTime now() const;
    void set(wire::DateTime utc);
    void advance(double seconds);
    void useSystemClock();
    bool isManual() const { return manual_.load(); }

private:
    std::atomic<bool> manual_{false};
    std::atomic<std::int64_t> fixedMs_{0};  // milliseconds since the epoch while manual
};

}  // namespace server
