/*
 * Starts the flying reward effects for coins, energy, collection items and stars. Each spawner
 * registers itself in Awake, and all but the energy one also switch their flying effect off there,
 * so that a later spawn call shows it by activating it. A spawn plays the start burst as well and
 * fills in what flies: a text, a picture or a number of stars. The star box also opens an animated
 * box and closes it after a delay.
 */
#include "game/shell/effects/VFX_CoinSpawner.h"

#include "game/common/DebugKeys.h"
#include "game/shell/effects/VFX_RewardsAttractor.h"
#include "platform/engine/Log.h"

using engine::Log;

VFX_CoinSpawner* VFX_CoinSpawner::Instance = nullptr;
VFX_EnergySpawner* VFX_EnergySpawner::Instance = nullptr;
VFX_StarBoxSpawner* VFX_StarBoxSpawner::Instance = nullptr;

namespace {

// Switches the label's holder, not the label itself; a label without a parent is left alone.
void showLabelParent(engine::Text* label, bool on) {
    if (label && label->gameObject()->parent()) label->gameObject()->parent()->SetActive(on);
}

}  // namespace

// ---- coins ----

VFX_CoinSpawner::~VFX_CoinSpawner() {
    if (Instance == this) Instance = nullptr;
}

void VFX_CoinSpawner::Awake() {
    // The latest spawner to wake takes over the instance, which is why the destructor first checks
    // that it still holds it.
    Instance = this;
    if (auto* fly = RewardVFX.get()) {
        fly->gameObject()->SetActive(false);
        showLabelParent(RewardValue.get(), false);
    }
}

void VFX_CoinSpawner::SpawnCoins(const std::string& rewardValue) {
    auto* fly = RewardVFX.get();
    if (auto* burst = startVFX.get()) {
        // The burst is moved to where the coins start before it plays; without a flying effect it
        // plays where it stands.
        if (fly) burst->gameObject()->setPosition(fly->gameObject()->position());
        burst->Play();
    }
    if (fly) fly->gameObject()->SetActive(true);
    if (auto* label = RewardValue.get()) {
        if (auto* holder = label->gameObject()->parent()) {
            holder->SetActive(true);
            if (fly) holder->setPosition(fly->gameObject()->position());
        }
        label->text = "+" + rewardValue;
    }
}

void VFX_CoinSpawner::Update() {
    if (debugkeys::held(engine::KeyCode::PageDown)) SpawnCoins(value);
}

// ---- energy: the coin spawner's behaviour under its own instance ----

VFX_EnergySpawner::~VFX_EnergySpawner() {
    if (Instance == this) Instance = nullptr;
}

// Claims only the energy instance and leaves the flying effect and its label as the scene has
// them.
void VFX_EnergySpawner::Awake() { Instance = this; }

// ---- collection items ----

void VFX_CollectionSpawner::Awake() {
    Instance = this;
    if (auto* fly = RewardVFX.get()) fly->gameObject()->SetActive(false);
}

void VFX_CollectionSpawner::SpawnStars(const engine::SpritePtr& rewardItem) {
    if (auto* burst = startVFX.get()) burst->Play();
    if (auto* fly = RewardVFX.get()) fly->gameObject()->SetActive(true);
    if (auto* item = RewardItem.get()) item->sprite = rewardItem;
}

void VFX_CollectionSpawner::Update() {
    // The debug key replays the effect with the picture already shown, or with none if there is no
    // item.
    if (debugkeys::held(engine::KeyCode::PageDown)) SpawnStars(RewardItem ? RewardItem->sprite : nullptr);
}

// ---- the star box ----

VFX_StarBoxSpawner::~VFX_StarBoxSpawner() {
    if (Instance == this) Instance = nullptr;
}

void VFX_StarBoxSpawner::Awake() {
    Instance = this;
    auto* fly = RewardVFX.get();
    // Without a flying effect there is no end target, so no box animator is added and SpawnStars
    // plays only the start burst.
    if (!fly) return;
    fly->gameObject()->SetActive(false);
    reward = fly->gameObject()->GetComponent<engine::ParticleSystem>();
    if (auto* box = fly->endTarget.get()) {
        BoxAnim = box->AddComponent<engine::Animator>();
        BoxAnim->runtimeAnimatorController = starBoxAnimator;
    }
}

void VFX_StarBoxSpawner::SpawnStars(int starCount) {
    if (auto* burst = startVFX.get()) burst->Play();
    if (auto* fly = RewardVFX.get()) {
        // Count is set before the activation that starts the flight.
        fly->MaxParticles = starCount;
        fly->gameObject()->SetActive(true);
        if (auto* emitter = reward.get()) {
            emitter->shape.shapeType = engine::ParticleSystem::ShapeModule::Type::Circle;
            emitter->shape.radius = RadiusFor(starCount);
        }
    }
    if (auto* anim = BoxAnim.get()) {
        anim->SetBool("Toggle", true);
        // The closing is scheduled only while this object is active in the scene.
        if (gameObject()->activeInHierarchy()) StartCoroutine(CloseBox());
    }
}

engine::Routine VFX_StarBoxSpawner::CloseBox() {
    Log::info("My change here");
    co_await engine::wait_seconds(kBoxOpenSeconds);
    if (auto* anim = BoxAnim.get()) anim->SetBool("Toggle", false);
    // Ends other closings still waiting. If two spawns overlap, the first closing to wake shuts
    // the box for both.
    StopAllCoroutines();
}

void VFX_StarBoxSpawner::Update() {
    if (debugkeys::held(engine::KeyCode::PageUp)) SpawnStars(particlecount);
}
