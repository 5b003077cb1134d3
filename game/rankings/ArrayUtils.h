#pragma once
// Small generic helpers over lists and enumerations.
#include <vector>

#include "platform/engine/Random.h"

// The values of an enumeration, declared once beside it by specialising
// EnumValueList<T> with a static `values` array in ascending order.
template <class T>
struct EnumValueList;

struct ArrayUtils {
    template <class T>
    static std::vector<T> GetEnumValues() {
        const auto& v = EnumValueList<T>::values;
        return std::vector<T>(std::begin(v), std::end(v));
    }
    // An element at a uniformly drawn index; an empty list throws std::out_of_range.
    template <class T>
    static const T& GetRandomEntry(const std::vector<T>& list) {
        return engine::Random::pick(list);
    }
};
