#pragma once
// A stand-alone prototype of another game that only a test scene reaches: tap
// the squares tagged "Collect" on a screen that scrolls to the left, against
// the clock. `UIManager` (not the hub's UiManager) runs it, `ParticleManager`
// flies a burst from each hit to a target. Nothing ends the challenge by
// itself. UIManager's first instance wins.
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class ParticleManager : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::GameObject>> allPs;  // the pool, used round-robin
    engine::Handle<engine::GameObject> particleMain;        // parent of the burst on arrival
    engine::Handle<engine::GameObject> particleTarget;      // where the particles fly
    engine::Handle<engine::GameObject> ParticleMainPrefab;  // the burst shown on arrival
    int currentInt = 0;
    static constexpr float kSpeed = 10;  // world units per second

    void PlayParticle(engine::Vector2 pos);

protected:
    void Update() override;
};

class UIManager : public engine::Behaviour {
public:
    static UIManager* Instance;

    UIManager() = default;
    ~UIManager() override;

    engine::Handle<engine::GameObject> homeScreen, mainScreen, GameOverScreen, WinScreen;  // not touched
    engine::Handle<engine::Image> img_collectItem, img_itemMain;                        // not touched
    engine::Handle<engine::GameObject> moveScreen;  // scrolls left while the challenge runs
    engine::Handle<engine::Text> tmp_collectText;   // collected / total
    engine::Handle<engine::Text> tmp_time;          // whole seconds left
    engine::Handle<ParticleManager> psManager;
    engine::Handle<engine::GameObject> WrongHitPrefab;
    float moveSpeed = 1;
    bool isMoving = false;
    float totalSecond = 50;
    int totalSquares = 12;
    int collectedSquareCount = 0;

    void StartChallange();
    void CheckForGameComplete();
    void SetLevel() {}

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void refreshLabels();
};
