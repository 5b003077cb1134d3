/*
 * Turns the ten balance texts into whole numbers, giving up at the first one that does not read in
 * full.
 */
#include "game/economy/EconomyRecords.h"

#include <charconv>

std::optional<std::array<int, 10>> ReadBalances(const CurrencyBalances& b, std::string* badCode) {
    const std::pair<const char*, const std::string*> codes[] = {
        {"CO", &b.CO}, {"LF", &b.LF}, {"EN", &b.EN}, {"HT", &b.HT}, {"SW", &b.SW},
        {"TM", &b.TM}, {"B1", &b.B1}, {"B2", &b.B2}, {"B3", &b.B3}, {"DT", &b.DT}};
    std::array<int, 10> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::string& t = *codes[i].second;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out[i]);
        // from_chars stops at the first character it cannot use, so "12a" fails by its end and an
        // overlong number by ec.
        if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
            if (badCode) *badCode = codes[i].first;
            return std::nullopt;
        }
    }
    return out;
}
