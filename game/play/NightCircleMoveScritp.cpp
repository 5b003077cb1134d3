/*
 * Walks an object round a closed path by one coroutine that takes a step per tick. Each enable
 * rewinds to the first waypoint and replaces the running coroutine, and the path is looked up anew
 * at every tick, so it may change or be missing meanwhile.
 */
#include "game/play/NightCircleMoveScritp.h"

#include "game/play/GameManager.h"

void NightCircleMoveScritp::OnEnable() {
    if (auto* path = currentPath.get(); path && !path->children().empty())
        gameObject()->setPosition(path->children().front()->position());
    StartMoving();
}

// The first activation's enable has started the mover already; the start
// does not add a second one, which would double the circle's speed.
void NightCircleMoveScritp::Start() {
    if (!IsRunning(mover_)) StartMoving();
}

void NightCircleMoveScritp::StartMoving() {
    StopCoroutine(mover_);
    index_ = 0;
    mover_ = StartCoroutine(Mover());
}

engine::Routine NightCircleMoveScritp::Mover() {
    for (;;) {
        co_await engine::wait_seconds(kStepSeconds);
        auto* gm = GameManager::Instance;
        if (gm && gm->IsPanelShow) continue;
        auto* path = currentPath.get();
        if (!path || path->children().empty()) continue;
        const auto& points = path->children();
        // A path swapped for a shorter one can leave the index past its end.
        if (index_ >= static_cast<int>(points.size())) index_ = 0;
        const engine::Vector3 target = points[static_cast<std::size_t>(index_)]->position();
        const engine::Vector3 at = gameObject()->position();
        const engine::Vector3 d = target - at;
        const float dist = d.magnitude();
        // With speed 12 and 30 to go, the steps are 12, 12 and then the last 6, landing exactly.
        gameObject()->setPosition(dist <= speed || dist <= 0 ? target : at + d * (speed / dist));
        if (engine::Vector3::Distance(gameObject()->position(), target) < kReachDistance)
            index_ = (index_ + 1) % static_cast<int>(points.size());
    }
}
