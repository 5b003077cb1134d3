#pragma once
// Back-end balance codes (sent as decimal text) and the item names of grants.
namespace Currency {
inline constexpr const char* Coins = "CO";
inline constexpr const char* Lives = "LF";
inline constexpr const char* Energy = "EN";
inline constexpr const char* Hints = "HT";
inline constexpr const char* Spins = "SW";
inline constexpr const char* Timers = "TM";
inline constexpr const char* BonusLife1 = "B1";
inline constexpr const char* BonusLife2 = "B2";
inline constexpr const char* BonusLife3 = "B3";
inline constexpr const char* Darts = "DT";
}  // namespace Currency

namespace ItemName {
inline constexpr const char* Coins = "Coins";
inline constexpr const char* Hint = "Hint";
inline constexpr const char* Darts = "Darts";
inline constexpr const char* Timer = "Timer";
inline constexpr const char* Life = "Life";
}  // namespace ItemName
