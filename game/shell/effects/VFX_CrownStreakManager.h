#pragma once
// The win-streak crown on the home level button: after each win (and at
// start-up and when a round is given up) it shows the streak's crown and
// sparkles, punches the level button, and at a streak of 3 or more turns the
// next round's free clue on (UiManager::isAutoHintEnable). A missing crown
// picture or sparkle is logged and skipped. The newest instance is published.
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class VFX_CrownStreakManager : public engine::Behaviour {
public:
    static VFX_CrownStreakManager* Instance;
    ~VFX_CrownStreakManager() override;

    engine::Handle<engine::Animator> crownAnimation;
    engine::Handle<engine::GameObject> crown;
    engine::Handle<engine::GameObject> button;
    engine::Handle<engine::Text> levelText;
    std::vector<engine::SpritePtr> crownStreak;  // streak 1, 2, 3 or more
    std::vector<engine::Handle<engine::ParticleSystem>> streakVFX;
    engine::Handle<engine::ParticleSystem> buttonFX;
    int winStreak = 0;
    engine::Handle<engine::GameObject> shingFX;
    engine::Handle<engine::Image> crownImg;
    bool crownVisible = false;
    int maxStart = 0;
    int startInt = 0;

    void UpdateStreak();

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void punchButton();
    void showCrown();
};
