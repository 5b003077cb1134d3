/*
 * Builds two test beds under one root object: a keyboard demo, and two pictures whose sprites can
 * be swapped for an atlas's versions. The buttons do their work on later clicks, after the
 * function has returned. Collect has to come before Swap, because the swap only changes pictures
 * whose names were recorded.
 */
#include "game/shell/devaids/Install_devaids.h"

#include <memory>

#include "game/common/SceneKit.h"
#include "game/shell/devaids/SpriteDataCollector.h"
#include "game/shell/devaids/dddemoScript.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

void InstallDeveloperAids(engine::Scene& scene) {
    using scenekit::button;
    using scenekit::node;
    engine::GameObject* root = node(scene, nullptr, "DeveloperAids", true, {540, 160}, {1080, 300});
    root->AddComponent<discoverymodeManager>();

    // The keyboard demo.
    engine::GameObject* demoObj = node(scene, root, "KeyboardDemo", true, {270, 160}, {540, 300});
    auto* demo = demoObj->AddComponent<dddemoScript>();
    demo->displayText = scenekit::label(scene, demoObj, "DemoDisplayText", {270, 262}, {500, 56});
    engine::GameObject* fieldObj = node(scene, demoObj, "DemoInputField", true, {270, 180}, {500, 70});
    auto* field = fieldObj->AddComponent<engine::InputField>();
    field->placeholder = "Letters only";
    demo->inputFeildObj = field;
    // The click may come after the component is gone, so the button keeps a handle and does
    // nothing when it is empty.
    engine::Handle<dddemoScript> demoHandle(demo);
    button(scene, demoObj, "DemoKeyboardButton", {270, 75}, [demoHandle] {
        if (auto* d = demoHandle.get()) d->OpenKeyBoardButtonClick();
    }, {300, 100});

    // The pictures and their atlas.
    engine::GameObject* pictures = node(scene, root, "SpritePanel", true, {810, 200}, {540, 200});
    // Each picture and its atlas twin share a name but differ in colour: the name is what the swap
    // looks up, and the colour makes the swap visible.
    const engine::Color drawn[] = {{0.8f, 0.7f, 0.1f, 1}, {0.9f, 0.9f, 0.2f, 1}};
    const engine::Color packed[] = {{1, 0.8f, 0, 1}, {1, 1, 0.4f, 1}};
    const char* names[] = {"coin", "star"};
    auto atlas = std::make_shared<engine::SpriteAtlas>("DeveloperAtlas");
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* g = node(scene, pictures, std::string("SpritePicture_") + names[i], true,
                                     {720.0f + 180.0f * static_cast<float>(i), 220}, {80, 80});
        auto sprite = scenekit::solidSprite(names[i], drawn[i], 4);
        g->AddComponent<engine::Image>()->sprite = sprite;
        auto inAtlas = scenekit::solidSprite(names[i], packed[i], 4);
        atlas->Add(inAtlas);
    }
    auto* collector = pictures->AddComponent<SpriteDataCollector>();
    collector->spriteDataAsset = std::make_shared<SpriteDataAsset>();
    collector->spriteAtlas = atlas;
    // Refers to the object, not to the collector, which is looked up at each click; once the swap
    // has removed it, both buttons do nothing.
    engine::Handle<engine::GameObject> picturesHandle(pictures);
    button(scene, root, "CollectSpritesButton", {720, 75}, [picturesHandle] {
        auto* p = picturesHandle.get();
        // Only raises the flag; the collector's next Update does the collecting.
        if (auto* c = p ? p->GetComponent<SpriteDataCollector>() : nullptr) c->CollectData = true;
    }, {170, 100});
    button(scene, root, "SwapToAtlasButton", {900, 75}, [picturesHandle] {
        auto* p = picturesHandle.get();
        // Destroys the component alone; its OnDestroy then adds the SpriteChangerWizard that does
        // the swap.
        if (auto* c = p ? p->GetComponent<SpriteDataCollector>() : nullptr) p->scene().Destroy(c);
    }, {170, 100});
}
