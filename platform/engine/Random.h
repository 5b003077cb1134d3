#pragma once
// Seedable random numbers. Every draw in the game goes through here so that a
// seed fixes a whole run.
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace engine {

class Random {
public:
    static void seed(std::uint64_t s);
    // Inclusive range [lo, hi]; lo > hi is swapped.
    static int RangeInclusive(int lo, int hi);
    // Half-open [lo, hi) like the engine's integer Range; returns lo when the range is empty.
    static int Range(int lo, int hi);
    // Float in [lo, hi].
    static float Range(float lo, float hi);
    static float value();  // [0, 1]

    // Picks one element; an empty list throws std::out_of_range (a reported error, never UB).
    template <class T>
    static const T& pick(const std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("Random::pick from an empty list");
        return list[static_cast<std::size_t>(Range(0, static_cast<int>(list.size())))];
    }
    static std::mt19937_64& generator();
};

}  // namespace engine
