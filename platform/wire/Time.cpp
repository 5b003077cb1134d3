/*
 * Turns a count of seconds into calendar fields and text, and back again. The getters floor the
 * count to a day number, then either run civilFromDays on it or split the seconds left in that
 * day. parse goes the other way through fromCivil and reads the day back to catch impossible
 * dates.
 */
#include "platform/wire/Time.h"

#include <cmath>
#include <cstdio>

namespace wire {
namespace {
// Howard Hinnant's days-from-civil, for the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day comes last.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 to round down: year -1
    // lands in era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
// Rounds down for negative counts: -1 second gives day -1, so hour() sees 86399 seconds and
// answers 23.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

DateTime DateTime::fromUnix(std::int64_t unixSeconds) { return DateTime{unixSeconds}; }
std::int64_t DateTime::toUnix() const { return seconds; }

DateTime DateTime::fromCivil(int year, int month, int day, int hour, int minute, int second) {
    return DateTime{daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
                    hour * 3600 + minute * 60 + second};
}

std::int64_t DateTime::dayNumber() const { return floorDiv(seconds, 86400); }

int DateTime::year() const { int y, m, d; civilFromDays(dayNumber(), y, m, d); return y; }
int DateTime::month() const { int y, m, d; civilFromDays(dayNumber(), y, m, d); return m; }
int DateTime::day() const { int y, m, d; civilFromDays(dayNumber(), y, m, d); return d; }
int DateTime::hour() const { return static_cast<int>((seconds - dayNumber() * 86400) / 3600); }
int DateTime::minute() const { return static_cast<int>((seconds - dayNumber() * 86400) % 3600 / 60); }
int DateTime::second() const { return static_cast<int>((seconds - dayNumber() * 86400) % 60); }

DateTime DateTime::addSeconds(double s) const {
    return DateTime{seconds + static_cast<std::int64_t>(std::llround(s))};
}

std::string DateTime::text() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", month(), day(), year(), hour(), minute(), second());
    return buf;
}

std::optional<DateTime> DateTime::parse(const std::string& text) {
    int mo, d, y, h, mi, s;
    char tail = 0;
    auto valid = [&]() {
        return mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && y >= 1 && y <= 9999 && h >= 0 && h <= 23 && mi >= 0 &&
               mi <= 59 && s >= 0 && s <= 59;
    };
    // Exactly 6 means nothing followed the seconds, since a trailing character would fill tail and
    // make it 7. valid() runs after the count check because it reads fields that a short match
    // leaves unset.
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &mo, &d, &y, &h, &mi, &s, &tail) == 6 && valid()) {
        DateTime t = fromCivil(y, mo, d, h, mi, s);
        if (t.day() != d) return std::nullopt;  // 02/31 and the like
        return t;
    }
    tail = 0;
    // A seventh match is allowed here for Z or a dot; what follows it is not read, so a fraction
    // of a second is dropped.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) >= 6 && valid() &&
        (tail == 0 || tail == 'Z' || tail == '.')) {
        DateTime t = fromCivil(y, mo, d, h, mi, s);
        // For 2023-02-31 fromCivil yields March 3, and 3 differs from 31.
        if (t.day() != d) return std::nullopt;
        return t;
    }
    return std::nullopt;
}

}  // namespace wire
