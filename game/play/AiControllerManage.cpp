#include "game/play/AiControllerManage.h"

namespace {
// The share of the total, as the clock computes it: an integer product, then
// a 32-bit float division. The product is formed wide so that corrupt data
// cannot overflow; for any total and share that fit, the value is the same.
float Share(int T, int percent) {
    const long long product = static_cast<long long>(T) * static_cast<long long>(percent);
    return static_cast<float>(product) / 100.0f;
}

const char* Label(AiSetPhase phase, int column) {
    static const char* labels[3][3] = {
        {"timeToFindAi3:", "timeToFindAi4:", "timeToFindAi5:"},
        {"timeToFindAi0:", "timeToFindAi1:", "timeToFindAi2:"},
        {"timeToFindAi6:", "timeToFindAi7:", "timeToFindAi8:"},
    };
    return labels[static_cast<int>(phase)][column];
}
}  // namespace

std::string AiWait::LogLine() const {
    std::string line = label + std::to_string(timeToFindAi);
    if (middleShare != 0) line += ":diffeCount:" + std::to_string(middleShare);
    return line;
}

AiWait AiWaitFor(int T, const NoOfImage& R, int n, int k, AiSetPhase phase) {
    AiWait w;
    if (k <= 1) {
        w.timeToFindAi = Share(T, R.time1Max) * 0.5f;
        w.nextCount = k + 1;
        w.label = Label(phase, 0);
    } else if (k < n - 1) {
        w.middleShare = n - 3;  // k >= 2 and k < n - 1 mean n >= 4
        w.timeToFindAi = Share(T, R.time2Max) / static_cast<float>(w.middleShare);
        w.nextCount = k + 1;
        w.label = Label(phase, 1);
    } else {
        w.timeToFindAi = Share(T, R.time3Mex);
        w.nextCount = phase == AiSetPhase::TwoSetsSecond ? k : 0;
        w.label = Label(phase, 2);
    }
    return w;
}

AiSetChoice AiSetFor(int findByAi, int sets, int firstCount, int secondCount) {
    AiSetChoice c;
    if (sets <= 1) {
        c.phase = AiSetPhase::SingleSet;
        c.row = 1;
        c.n = firstCount;
    } else if (findByAi < firstCount) {
        c.phase = AiSetPhase::TwoSetsFirst;
        c.row = 0;
        c.n = firstCount;
    } else {
        c.phase = AiSetPhase::TwoSetsSecond;
        c.row = 1;
        c.n = secondCount;
    }
    return c;
}

int AiHardLevelTotal(int drawn, int variantId) { return VariantsOfAiTime::HardLevelTotal(drawn, variantId); }

int AiPerSetTotal(int total, int sets) { return sets > 1 ? total / 2 : total; }

int AiSmallestTotal(int speedOfAi, int variantId, int sets) {
    // Each step is monotonic in the drawn value, so the smallest draw gives the smallest total.
    return AiPerSetTotal(AiHardLevelTotal(speedOfAi - 15, variantId), sets);
}

std::vector<std::string> AiZeroTotalFaults(const std::vector<AiSpeed>& speeds, const std::vector<AiLevelTiming>& levels) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const AiSpeed* row = nullptr;
        for (const auto& s : speeds)
            if (s.levelOfSpeedAi > static_cast<int>(i)) {
                row = &s;
                break;
            }
        if (!row) continue;  // an uncovered level is the speed table's coverage fault
        const std::string at = "level " + std::to_string(i + 1) + ": VariantsOfAiTime.aiSpeeds";
        const int smallest = AiSmallestTotal(row->speedOfAi, levels[i].variantId, levels[i].sets);
        if (smallest <= 0)
            faults.push_back(at + ": speedOfAi " + std::to_string(row->speedOfAi) +
                             " can give a total time of " + std::to_string(smallest) +
                             ", the opponent would find everything at once");
    }
    return faults;
}

int AiStarRule(int n, int m) {
    if (m == n - 1) return 1;
    if (m == n - 2) return 2;
    return 3;
}
