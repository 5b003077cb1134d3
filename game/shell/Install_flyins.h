#pragma once
// The reward fly-ins on the reward manager's effect objects: the coin fly-in
// into the home coin counter, the touch-point coin burst and the star box.
class VFXManager;
class UiManager;
namespace engine {
class Scene;
}

void InstallRewardFlyIns(engine::Scene& scene, VFXManager& vfx, UiManager& ui);
