#pragma once
// The daily challenge's judge: a game event counts when today's task is
// running (not claimed, time left) and the event is today's task. A counted
// event adds one to the device counter named as the task and reports one step
// to the back-end (EventControllerScript.CompletedSingleObjective); the panel
// shows what the back-end answers. The first instance wins.
#include <span>
#include <string>

#include "platform/engine/Object.h"

class DailyChallengeMechanicManager : public engine::Behaviour {
public:
    static DailyChallengeMechanicManager* Instance;

    DailyChallengeMechanicManager() = default;
    ~DailyChallengeMechanicManager() override;

    // True while the countdown runs and today's task is not claimed (set every
    // second by the panel's countdown).
    bool isDailyTaskAvailable = false;
    // Today's task id, from the back-end ("" before the first reply).
    std::string dailyTaskId;

    // The ten task ids; each is also the key of its device counter.
    static std::span<const char* const> TaskIds();
    static bool IsTaskId(const std::string& id);

    // The device counters (integer, default 0), one per task id.
    static int NoOfStar();
    static void NoOfStar(int v);
    static int NoOf3Star();
    static void NoOf3Star(int v);
    static int NoOfFirstTimeWin();
    static void NoOfFirstTimeWin(int v);
    static int NoOfWinWithin1Minute();
    static void NoOfWinWithin1Minute(int v);
    static int NoOfClearedLevel();
    static void NoOfClearedLevel(int v);
    static int NoOfCombo();
    static void NoOfCombo(int v);
    static int NoOfLevelWithoutMiss();
    static void NoOfLevelWithoutMiss(int v);
    static int NoOfButterfly();
    static void NoOfButterfly(int v);
    static int NoOfWinStreaks();
    static void NoOfWinStreaks(int v);
    static int NoOfBoosterUsages();
    static void NoOfBoosterUsages(int v);

    // Failed or abandoned attempts at the current level ("TempFirstTimeWin")
    // and its wrong taps ("TempWithoutMiss").
    static int TempFirstTimeWin();
    static void TempFirstTimeWin(int v);
    static int TempWithoutMiss();
    static void TempWithoutMiss(int v);

    // The one entry for game events.
    void CheckWhichTaskToday(const std::string& taskId);
    // A wrong tap: counted while today's task is "NoOfLevelWithoutMiss".
    void CountMissForDailyTask();
    // The ten counters := 0.
    void ResetData();

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
