// The night picture's light circle: its path, its pace, and the panels that hold it.
#include <gtest/gtest.h>

#include <vector>

#include "game/play/GameManager.h"
#include "game/play/NightCircleMoveScritp.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace {

class NightCircle : public ::testing::Test {
protected:
    // A game state store, a path of three waypoints and the circle on it.
    void Build(float speed, std::vector<engine::Vector3> points = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}) {
        e.build([&](engine::Scene& s) {
            gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
            path = s.CreateObject("LightPath");
            for (auto& p : points) s.CreateObject("LightPoint", path)->setPosition(p);
            light = s.CreateObject("LightCircle");
            circle = light->AddComponent<NightCircleMoveScritp>();
            circle->currentPath = path;
            circle->speed = speed;
        });
        gm->IsPanelShow = false;
    }
    // The waypoints the circle heads for, one entry per change, for `seconds`.
    std::vector<int> order(double seconds) {
        std::vector<int> seen{circle->waypointIndex()};
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            e.step(1.0f / 60);
            if (circle->waypointIndex() != seen.back()) seen.push_back(circle->waypointIndex());
        }
        return seen;
    }

    engine::Engine e;
    GameManager* gm = nullptr;
    engine::GameObject* path = nullptr;
    engine::GameObject* light = nullptr;
    NightCircleMoveScritp* circle = nullptr;
};

TEST_F(NightCircle, FollowsItsClosedPathInOrder) {
    Build(1000);  // each step lands on the waypoint
    EXPECT_EQ(light->position().x, 0) << "it starts on the first waypoint";
    EXPECT_EQ(order(0.33), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
}

// One mover at a time: 0.05 s moves the circle by `speed` once, also on the
// first activation, and again after a second one.
TEST_F(NightCircle, OneStepEveryFiftiethOfASecondByItsSpeed) {
    Build(10, {{0, 0, 0}, {1000, 0, 0}});
    e.advance(0.5);
    const float first = light->position().x;
    EXPECT_NEAR(first, 100, 10.5f) << "ten steps of 10";
    light->SetActive(false);
    e.advance(0.2);
    light->SetActive(true);
    EXPECT_EQ(light->position().x, 0) << "back on the first waypoint";
    e.advance(0.5);
    EXPECT_NEAR(light->position().x, first, 10.5f);
}

TEST_F(NightCircle, HoldsStillUnderAPanelAndGoesOnTowardTheSameWaypoint) {
    Build(20);
    e.advance(0.12);
    const engine::Vector3 held = light->position();
    const int heading = circle->waypointIndex();
    gm->IsPanelShow = true;
    e.advance(2);
    EXPECT_EQ(light->position().x, held.x);
    EXPECT_EQ(light->position().y, held.y);
    gm->IsPanelShow = false;
    e.advance(0.1);
    EXPECT_GT(light->position().x, held.x);
    EXPECT_EQ(circle->waypointIndex(), heading);
}

}  // namespace
