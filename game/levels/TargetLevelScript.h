#pragma once
// A marker that walks from one level to the next along the points under the
// current level's "Path" child.
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class TargetLevelScript : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> currentLevel;
    engine::Handle<engine::GameObject> nextLevel;
    static constexpr float kReach = 0.2f;  // a point within this distance is passed

    void StartMoving();

protected:
    bool wantsUpdate() const override { return false; }

private:
    engine::Routine Move();
};
