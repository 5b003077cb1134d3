#pragma once
// The shop's objects, templates, popups and the app store's product list; the
// economy's installer calls it for its store manager.
namespace engine {
class Scene;
class Settings;
}  // namespace engine
class StoreManagerU;

void InstallShop(engine::Scene& scene, const engine::Settings& settings, StoreManagerU& store);
