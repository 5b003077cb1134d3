#pragma once
// The light circle of a night picture: it wanders along a closed path of
// waypoints (the children of `currentPath`, in order), a step every 0.05 s,
// and holds still while a panel is shown over the game. Each activation puts
// it on the first waypoint and runs one mover from there.
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class NightCircleMoveScritp : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> currentPath;
    float speed = 12;  // the most one step moves (scene pixels)

    static constexpr float kStepSeconds = 0.05f;
    static constexpr float kReachDistance = 0.2f;

    // Starts the mover from the first waypoint; a running one is stopped first.
    void StartMoving();
    int waypointIndex() const { return index_; }

protected:
    void OnEnable() override;
    void Start() override;
    bool wantsUpdate() const override { return false; }

private:
    engine::Routine Mover();
    engine::RoutineHandle mover_;
    int index_ = 0;
};
