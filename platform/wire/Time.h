#pragma once
// Calendar times and the one text form every stored or sent time uses:
// "MM/dd/yyyy HH:mm:ss", culture-invariant.
#include <cstdint>
#include <optional>
#include <string>

namespace wire {

// A calendar time, second precision, with no zone attached: the caller knows
// whether it holds local or UTC time.
struct DateTime {
    std::int64_t seconds = 0;  // seconds since 1970-01-01 00:00:00 of its own zone
    static DateTime fromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static DateTime fromUnix(std::int64_t unixSeconds);
    std::int64_t toUnix() const;
    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    DateTime addSeconds(double s) const;
    DateTime addMinutes(double m) const { return addSeconds(m * 60); }
    DateTime addHours(double h) const { return addSeconds(h * 3600); }
    DateTime addDays(double d) const { return addSeconds(d * 86400); }
    // Whole days since the epoch; equal for two times on the same calendar day.
    std::int64_t dayNumber() const;
    // "MM/dd/yyyy HH:mm:ss"
    std::string text() const;
    // Parses the fixed form (also accepts ISO "yyyy-MM-ddTHH:mm:ss[Z]"); nullopt when it does not parse.
    static std::optional<DateTime> parse(const std::string& text);
    auto operator<=>(const DateTime&) const = default;
};

// Seconds from b to a.
inline double secondsBetween(DateTime a, DateTime b) { return double(a.seconds - b.seconds); }

}  // namespace wire
