#pragma once
// The back-end's own clock (UTC), independent of the device clock. It follows
// the system clock until a test fixes it; then it moves only when told.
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
    std::atomic<std::int64_t> fixed_{0};
};

}  // namespace server
