#pragma once
// The device clock (injectable for tests). Times and their one text form,
// "MM/dd/yyyy HH:mm:ss", are wire::DateTime (platform/wire/Time.h).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/wire/Time.h"

namespace engine {

// Calendar times and their text form belong to the wire protocol; the engine
// uses the same type.
using DateTime = wire::DateTime;
using wire::secondsBetween;

// The device's wall clock. By default the system clock; tests set it.
class DeviceClock {
public:
    static DateTime nowLocal();
    static DateTime nowUtc();
    // Fixes the clock at a UTC time; the local time is UTC plus the offset.
    static void set(DateTime utc, int localOffsetSeconds = 0);
    static void advance(double seconds);
    // Back to the system clock.
    static void reset();
    static bool isManual();
};

}  // namespace engine
