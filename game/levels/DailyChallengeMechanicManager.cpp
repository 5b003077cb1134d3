/*
 * Turns game events into progress on the daily task and keeps the counts in the device's
 * preferences, so they outlive the object. A game event arrives as a task id in
 * CheckWhichTaskToday, is compared with the two public fields that other code fills in, raises the
 * stored counter and is then passed on to EventControllerScript. Wrong taps take a separate path
 * into a counter of their own, which is not sent from here.
 */
#include "game/levels/DailyChallengeMechanicManager.h"

#include <algorithm>

#include "game/levels/EventControllerScript.h"
#include "platform/engine/Preferences.h"

using engine::PlayerPrefs;

DailyChallengeMechanicManager* DailyChallengeMechanicManager::Instance = nullptr;

namespace {
constexpr const char* kTaskIds[] = {"NoOfStar",        "NoOf3Star",      "NoOfFirstTimeWin",     "NoOfWinWithin1Minute",
                                    "NoOfClearedLevel", "NoOfCombo",      "NoOfLevelWithoutMiss", "NoOfButterfly",
                                    "NoOfWinStreaks",   "NoOfBoosterUsages"};
}  // namespace

// The #Name operator makes the method's own name the preference key, so NoOfStar(3) stores 3 under
// "NoOfStar". Renaming a counter therefore leaves its stored value behind under the old key.
#define DAILY_COUNTER(Name)                                                              \
    int DailyChallengeMechanicManager::Name() { return PlayerPrefs::GetInt(#Name, 0); } \
    void DailyChallengeMechanicManager::Name(int v) { PlayerPrefs::SetInt(#Name, v); }
DAILY_COUNTER(NoOfStar)
DAILY_COUNTER(NoOf3Star)
DAILY_COUNTER(NoOfFirstTimeWin)
DAILY_COUNTER(NoOfWinWithin1Minute)
DAILY_COUNTER(NoOfClearedLevel)
DAILY_COUNTER(NoOfCombo)
DAILY_COUNTER(NoOfLevelWithoutMiss)
DAILY_COUNTER(NoOfButterfly)
DAILY_COUNTER(NoOfWinStreaks)
DAILY_COUNTER(NoOfBoosterUsages)
DAILY_COUNTER(TempFirstTimeWin)
DAILY_COUNTER(TempWithoutMiss)
#undef DAILY_COUNTER

DailyChallengeMechanicManager::~DailyChallengeMechanicManager() {
    if (Instance == this) Instance = nullptr;
}

void DailyChallengeMechanicManager::Awake() {
    if (!Instance) Instance = this;
}

void DailyChallengeMechanicManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::span<const char* const> DailyChallengeMechanicManager::TaskIds() { return kTaskIds; }

bool DailyChallengeMechanicManager::IsTaskId(const std::string& id) {
    return std::any_of(std::begin(kTaskIds), std::end(kTaskIds), [&](const char* t) { return id == t; });
}

void DailyChallengeMechanicManager::CheckWhichTaskToday(const std::string& taskId) {
    // The IsTaskId test keeps a string outside the table from becoming a preference key, even when
    // dailyTaskId holds that same string.
    if (!isDailyTaskAvailable || taskId != dailyTaskId || !IsTaskId(taskId)) return;
    PlayerPrefs::SetInt(taskId, PlayerPrefs::GetInt(taskId, 0) + 1);
    if (auto* events = EventControllerScript::Instance) events->CompletedSingleObjective();
}

void DailyChallengeMechanicManager::CountMissForDailyTask() {
    if (isDailyTaskAvailable && dailyTaskId == "NoOfLevelWithoutMiss") TempWithoutMiss(TempWithoutMiss() + 1);
}

void DailyChallengeMechanicManager::ResetData() {
    // The zeros are gathered first and handed over in a single SetAll call. TempFirstTimeWin and
    // TempWithoutMiss are not in kTaskIds, so they keep their values.
    engine::Preferences::Writes zeros;
    for (const char* id : kTaskIds) zeros.emplace_back(id, 0);
    PlayerPrefs::SetAll(zeros);
}
