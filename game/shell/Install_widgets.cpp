#include "game/shell/Install_widgets.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/common/SceneKit.h"
#include "game/shell/UiManager.h"
#include "game/shell/effects/VFXManager.h"
#include "game/shell/effects/VFX_AnimationRandomPlayer.h"
#include "game/shell/effects/VFX_CrownStreakManager.h"
#include "game/shell/effects/VFX_GradientMask.h"
#include "game/shell/effects/VFX_RewardsAttractor.h"
#include "game/shell/effects/VFX_ShingEffect.h"
#include "game/shell/effects/VFX_SubEmitter.h"
#include "game/shell/widgets/IgnoreUiRaycastWhenInactive.h"
#include "game/shell/widgets/RewardTransactionItem.h"
#include "game/shell/widgets/Rotate.h"
#include "game/shell/widgets/Scale.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace {

// Every object of a name, shown or not, in the order of a walk of the scene.
std::vector<engine::GameObject*> named(const engine::Scene& scene, const std::string& name) {
    std::vector<engine::GameObject*> out;
    std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* g) {
        if (g->name == name) out.push_back(g);
        for (auto* c : g->children()) walk(c);
    };
    for (auto* r : scene.roots()) walk(r);
    return out;
}

}  // namespace

void InstallSmallWidgets(engine::Scene& scene) {
    auto* ui = scene.FindObjectOfType<UiManager>(true);
    auto* vfx = scene.FindObjectOfType<VFXManager>(true);

    // The coins flying into the coin counter (a grant's and the touch point's)
    // turn about their upright axis as they fly; the copies of the template
    // carry the turn with them.
    for (const char* coin : {"coinFlyInSprite", "gameplayCoinSprite"})
        for (auto* g : named(scene, coin)) g->AddComponent<Rotate>();

    // The floating "+N" of a coin grant pops in each time a copy of it shows.
    if (engine::GameObject* amount = vfx ? vfx->coinText.get() : nullptr) {
        amount->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
        amount->AddComponent<Scale>();
    }

    // The coin counter sparkles once the first coins of a grant reach it: the
    // fly-in waits its particles' life, then the first flight takes its travel time.
    engine::GameObject* fly = vfx ? vfx->coinParticleGameWin.get() : nullptr;
    auto* attractor = fly ? fly->GetComponent<VFX_RewardsAttractor>() : nullptr;
    auto* emitter = fly ? fly->GetComponent<engine::ParticleSystem>() : nullptr;
    if (attractor && emitter && attractor->endTarget) {
        // On the counter, not under the fly-in: the fly-in's children are its coins.
        engine::GameObject* counter = attractor->endTarget.get();
        engine::GameObject* sparkleObj =
            scenekit::node(scene, counter, "coinCounterSparkle", false, counter->position().xy(), {160, 100});
        auto* sparkle = sparkleObj->AddComponent<engine::ParticleSystem>();
        sparkle->main.maxParticles = 12;
        sparkle->main.startLifetimeMultiplier = 0.5f;
        sparkle->main.loop = false;
        sparkle->main.playOnAwake = false;
        sparkle->shape.radius = 60;
        auto* sub = fly->AddComponent<VFX_SubEmitter>();
        sub->_subFX = sparkle;
        sub->_emitDelay = emitter->main.startLifetimeMultiplier + attractor->travelSpeed;
    }

    // The butterfly takes a touch only while it flies across the screen.
    for (auto* g : named(scene, "Butterfly")) g->AddComponent<IgnoreUiRaycastWhenInactive>();

    // The opened mail lists what the gift gives, one reward to a slot.
    for (int i = 1; i <= 4; ++i)
        for (auto* slot : named(scene, "RewardSlot" + std::to_string(i))) {
            auto* row = slot->AddComponent<RewardTransactionItem>();
            if (engine::GameObject* amount = slot->Find("RewardItemAmount")) row->label = amount->GetComponent<engine::Text>();
        }

    // The night pictures' circle of light keeps its soft edge.
    auto edges = std::make_shared<engine::Material>("NightLightEdges");
    for (auto* circle : named(scene, "LightCircle"))
        if (auto* image = circle->GetComponent<engine::Image>()) {
            image->material = edges;
            circle->AddComponent<VFX_GradientMask>()->CutOff = 0.6f;
        }

    // The daily spin's home button gives a wiggle now and then.
    if (engine::GameObject* spin = ui ? ui->routleBtn.get() : nullptr) {
        auto* wiggle = spin->AddComponent<engine::Animation>();
        wiggle->clip = "Wiggle";
        wiggle->clipLength = 0.5f;
        wiggle->playAutomatically = false;
        spin->AddComponent<VFX_AnimationRandomPlayer>();
    }

    // The crown of a win streak shines once when it first shows.
    if (auto* crown = scene.FindObjectOfType<VFX_CrownStreakManager>(true))
        if (engine::GameObject* shine = crown->shingFX.get()) {
            auto* glint = shine->AddComponent<engine::Image>();
            glint->sprite = scenekit::solidSprite("crownShine", engine::Color::white(), 4);
            glint->raycastTarget = false;
            auto* sweep = shine->AddComponent<engine::Animation>();
            sweep->clip = "Shine";
            sweep->clipLength = 0.6f;
            sweep->playAutomatically = false;  // the shine plays it, once
            auto* shing = shine->AddComponent<VFX_ShingEffect>();
            shing->shingAlpha = 0.35f;
        }
}
