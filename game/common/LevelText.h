#pragma once
// Texts made from the zero-based level index. Screens show the index plus one;
// analytics names use the index plus one padded with zeros to five digits.
#include <string>

namespace LevelText {
// index + 1, left-padded with "0" to five characters; longer numbers are kept whole.
std::string FiveDigits(int levelIndex);
// "Level " + number written with at least two digits ("Level 07", "Level 123").
std::string LevelLabel(int oneBasedNumber);
// number written with at least two digits.
std::string TwoDigits(int number);
}  // namespace LevelText
