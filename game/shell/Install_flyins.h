#pragma once
// The reward fly-ins on the reward manager's effect objects: the coin fly-in
// into the home coin counter, the touch-point coin burst and the star box.
class VFXManager;
class UiManager;
namespace engine {
class Scene;
}

void InstallRewardFlyIns(engine::Scene& scene, VFXManager& vfx, UiManager& ui);

// The spawners that start a fly-in with a start burst and a label or an item
// picture: coins into the home coin counter, energy into the home lives
// counter, a collected item into the story button (on the reward manager's
// collection effect). Only their debug keys start them (with --developer);
// they go in once the home counters and the story button are built.
void InstallFlyInSpawners(engine::Scene& scene);
