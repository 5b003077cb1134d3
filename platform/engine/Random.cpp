/*
 * Draws integers and floats from one shared 64-bit Mersenne Twister, so the order of calls affects
 * the results.
 */
#include "platform/engine/Random.h"

#include <utility>

namespace engine {

std::mt19937_64& Random::generator() {
    static std::mt19937_64 g{0x5eedULL};
    return g;
}

void Random::seed(std::uint64_t s) { generator().seed(s); }

int Random::RangeInclusive(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    std::uniform_int_distribution<int> d(lo, hi);
    return d(generator());
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // The distribution includes both ends, so Range(0, 3) draws from 0 to 2; the check above keeps
    // hi - 1 from overflowing.
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(generator());
}

float Random::Range(float lo, float hi) {
    if (lo > hi) std::swap(lo, hi);
    std::uniform_real_distribution<double> d(lo, hi);
    return static_cast<float>(d(generator()));
}

float Random::value() { return Range(0.0f, 1.0f); }

}  // namespace engine
