#pragma once
// The arithmetic of the simulated opponent's clock, kept apart from the
// component so that it can be checked without a scene: the total time a level
// gets, the wait before each find, and the star rule that rates a win by how
// close the opponent came.
#include <string>
#include <vector>

#include "game/play/LevelRecords.h"

// Where the opponent is in the level; it picks the time row and the counter rule.
enum class AiSetPhase {
    SingleSet,      // a one-set level: row 1, the counter starts over after the last find
    TwoSetsFirst,   // set 0 of a two-set level: row 0, the counter starts over for set 1
    TwoSetsSecond,  // set 1: row 1, the counter stays on the last share
};

// The wait before the next find and what the counter k becomes.
struct AiWait {
    float timeToFindAi = 0;
    int nextCount = 0;
    std::string label;    // "timeToFindAi0:" ... "timeToFindAi8:"
    int middleShare = 0;  // n - 3 for the middle finds, 0 otherwise
    std::string LogLine() const;
};

// The wait table. T the total time, R the time row, n the set's item count,
// k the finds scheduled so far in this set. The product T x share is taken in
// integers; the division by 100 and everything after it in 32-bit floats.
AiWait AiWaitFor(int T, const NoOfImage& R, int n, int k, AiSetPhase phase);

// The phase, row index and item count for an opponent that has found
// `findByAi` items of a level whose sets hold `firstCount` and `secondCount`.
struct AiSetChoice {
    AiSetPhase phase = AiSetPhase::SingleSet;
    int row = 1;  // index into the drawn profile's rows
    int n = 0;
};
AiSetChoice AiSetFor(int findByAi, int sets, int firstCount, int secondCount);

// The total time of a level from a drawn value: the hard-level reduction in
// integer arithmetic, then halving for a two-set level.
int AiHardLevelTotal(int drawn, int variantId);
int AiPerSetTotal(int total, int sets);

// The smallest total a level can get from a speed row (the draw goes down to
// speed - 15). A level whose smallest total is 0 or less would let the
// opponent find everything at once; the catalogue check reports it.
int AiSmallestTotal(int speedOfAi, int variantId, int sets);
// One text per level of `levels` (variant id and set count each) whose speed row
// can give a total of 0 or less; empty when every level gets a positive total.
// Levels no row covers are left to the speed table's coverage check.
struct AiLevelTiming {
    int variantId = 0;
    int sets = 1;
};
std::vector<std::string> AiZeroTotalFaults(const std::vector<AiSpeed>& speeds, const std::vector<AiLevelTiming>& levels);

// Stars of a win: n the level's item count, m the opponent's count at the win.
int AiStarRule(int n, int m);
