/*
 * Answers with the system time, or with a manual time from set() until reset(). The manual state
 * is shared by the whole process, and each function takes g_clockMutex before touching it.
 * Engine::step moves a manual clock by its unscaled frame time.
 */
#include "platform/engine/Clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {
namespace {
std::mutex g_clockMutex;
bool g_manual = false;
std::int64_t g_manualUtc = 0;
double g_manualFrac = 0;
int g_offset = 0;
}  // namespace

DateTime DeviceClock::nowUtc() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    if (g_manual) return DateTime{g_manualUtc};
    return DateTime{static_cast<std::int64_t>(std::time(nullptr))};
}

DateTime DeviceClock::nowLocal() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    if (g_manual) return DateTime{g_manualUtc + g_offset};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DateTime::fromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                               local.tm_sec);
}

void DeviceClock::set(DateTime utc, int localOffsetSeconds) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_manual = true;
    g_manualUtc = utc.seconds;
    g_manualFrac = 0;
    g_offset = localOffsetSeconds;
}

void DeviceClock::advance(double seconds) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    if (!g_manual) return;
    // Only whole seconds are stored, so the fraction is carried: two calls of 0.75 add 0, then 1
    // second, and keep 0.5. With floor the fraction stays at or above 0 even for negative seconds.
    g_manualFrac += seconds;
    double whole = std::floor(g_manualFrac);
    g_manualUtc += static_cast<std::int64_t>(whole);
    g_manualFrac -= whole;
}

void DeviceClock::reset() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_manual = false;
}

bool DeviceClock::isManual() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    return g_manual;
}

}  // namespace engine
