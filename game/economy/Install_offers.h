#pragma once
// The limited-time and seasonal offers' templates and home buttons, and the
// key chest's screen; the economy's installer calls it.
namespace engine {
class Scene;
class Settings;
}  // namespace engine

void InstallOffers(engine::Scene& scene, const engine::Settings& settings);
