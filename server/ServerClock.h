#pragma once
// The back-end's own clock (UTC), independent of the device clock. It follows
// the system clock until a test fixes it; then it moves only when told.
#include <atomic>
#include <cstdint>

#include "platform/engine/Clock.h"

namespace server {

class ServerClock {
public:
    engine::DateTime now() const;
    void set(engine::DateTime utc);
    void advance(double seconds);
    void useSystemClock();
    bool isManual() const { return manual_.load(); }

private:
    std::atomic<bool> manual_{false};
    std::atomic<std::int64_t> fixed_{0};
};

}  // namespace server
