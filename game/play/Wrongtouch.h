#pragma once
// Misses: a tap inside a picture that hits no item. On the duel every miss
// shows a short cross at the tap, and the third miss in a row locks the
// player's taps for a visible three-second countdown (four seconds in all)
// while the opponent keeps playing. Every counted miss feeds the daily task
// "NoOfLevelWithoutMiss".
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class Wrongtouch : public engine::Behaviour {
public:
    // The first created instance.
    static Wrongtouch* Instance;

    ~Wrongtouch() override;

    static int tapCount;     // misses since the last find; survives a round's end
    int Aistaycounter = 0;   // lock seconds still to show
    bool isRightTap = false; // the current tap hit an item
    int checkInt = 0;        // 1 while the current tap's miss has been counted

    static constexpr int kMissesToLock = 3;
    static constexpr float kCrossSeconds = 0.3f;

    // A candidate miss, from the tap test when no area in the tap's band hit.
    void OnClick();
    engine::Routine HideDelay(engine::Handle<engine::GameObject> obj, float seconds);
    engine::Routine HideDelay();
    engine::Routine Timer();
    engine::Routine ResetBool();

    // The lock's seconds text: "00:0" + the seconds left.
    static std::string LockText(int seconds) { return "00:0" + std::to_string(seconds); }

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};
