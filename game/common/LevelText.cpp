/*
 * Turns numbers into zero-padded text, widening to long long before adding or negating so that the
 * extreme int values do not overflow.
 */
#include "game/common/LevelText.h"

namespace LevelText {

std::string FiveDigits(int levelIndex) {
    std::string s = std::to_string(static_cast<long long>(levelIndex) + 1);
    if (s.size() < 5) s.insert(0, 5 - s.size(), '0');
    return s;
}

std::string TwoDigits(int number) {
    std::string s = std::to_string(number < 0 ? -static_cast<long long>(number) : number);
    if (s.size() < 2) s.insert(0, 1, '0');
    // The sign goes on after padding: -7 gives "-07".
    return number < 0 ? "-" + s : s;
}

std::string LevelLabel(int oneBasedNumber) { return "Level " + TwoDigits(oneBasedNumber); }

}  // namespace LevelText
