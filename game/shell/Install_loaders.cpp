/*
 * Builds the loading screen: a filled image that starts empty, handed to the CustomeLoader on the
 * canvas root as the bar it holds in LoadingSlider.
 */
#include "game/shell/Install_loaders.h"

#include "game/common/SceneKit.h"
#include "game/shell/SceneLoaders.h"
#include "platform/engine/UI.h"

void InstallLoaderScene(engine::Scene& scene) {
    engine::GameObject* root = scenekit::node(scene, nullptr, "LoaderCanvas");
    auto* bar = scenekit::node(scene, root, "LoadingSlider", true, {540, 300}, {800, 60})->AddComponent<engine::Image>();
    bar->type = engine::ImageType::Filled;
    bar->fillAmount(0);
    root->AddComponent<CustomeLoader>()->LoadingSlider = bar;
}
