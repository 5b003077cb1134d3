#pragma once
// The one object that starts a round and watches the player while it runs:
// the 3-2-1-"GO" countdown, the start of the round (opponent, mode effects,
// automatic and tutorial clues, booster unlock panels) and the no-find clock,
// which gives a guided free hint on the first levels and shows an idle arrow
// after 20 s without a find. It also carries the stars of the last win and
// the miss-lock display objects that Wrongtouch drives.
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {
class Text;
}

class CountDown : public engine::Behaviour {
public:
    // The first created instance.
    static CountDown* Instance;

    CountDown() = default;
    ~CountDown() override;

    int CountDowntInt = 0;                            // the next number to show; 0 shows "GO" at once
    int StarCount = 0;                                // stars of the last win
    engine::Handle<engine::GameObject> AiStayForsec;  // the miss-lock overlay
    engine::Handle<engine::Text> AiStayTime;          // its seconds
    int hitedObjCount = 0;                            // 1 for 0.1 s after a find
    bool IsBonus = false;
    float IncrementTIme = 0;                          // 20 once first enabled

    // The countdown, one step a second; the first step may run on another object.
    engine::Routine GameplayCountDown();
    void SetData();
    engine::Routine FirstObjectClue(float waitSeconds);
    void CheckTimerForUserNotFindDifference();
    void CancelInvokeForNotFindDifference();
    void ResetStars();
    void EnableDart();
    void PlayTickSound();
    void stopTickSound();
    engine::Routine ObjectReminder();

    // The guided free hint comes after this long without a find on the first levels,
    // the idle arrow after the target.
    static constexpr float kGuidedHintSeconds = 10.0f;
    static constexpr float kIdleArrowSeconds = 20.0f;
    static constexpr int kLastGuidedLevel = 2;

    // The running no-find routine, if any.
    engine::RoutineHandle notFindRoutine() const { return notFindRoutine_; }


protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine NotFindDifferenceClock(float target);
    void StopCountdownSteps();

    bool firstEnabled_ = false;
    engine::RoutineHandle notFindRoutine_;
    std::vector<engine::RoutineHandle> countdownSteps_;  // steps started by this object
};
