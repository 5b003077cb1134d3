/*
 * Loads scenes from a coroutine or a button press and plays a two-part splash. The coroutines and
 * callbacks outlast the call that starts them, so they hold engine handles or copies and look the
 * target up again after a wait. The button loader subscribes in Start and unsubscribes in
 * OnDestroy, with the listener id linking the two. The splash's enter and exit routines share the
 * panel and the status text but run on their own timers.
 */
#include "game/shell/SceneLoaders.h"

#include "game/economy/SpinManagerU.h"
#include "game/play/GameManager.h"
#include "game/rankings/FakePlayerHandler.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"

using engine::Log;

// ---- CustomeLoader ----

void CustomeLoader::Start() { StartCoroutine(LoadAsync()); }

engine::Routine CustomeLoader::LoadAsync() {
    // Copied into the coroutine's frame, so the loop reads no member after a wait.
    engine::Handle<engine::Image> bar = LoadingSlider;
    const std::string name = engine::Engine::current().sceneNameAt(kSceneIndex);
    // An empty name and a refused load both end as a null load and share the error path below.
    auto load = name.empty() ? nullptr : engine::Engine::current().loadSceneAsync(name);
    if (!load) {
        Log::error("CustomeLoader: no scene at build index " + std::to_string(kSceneIndex));
        co_return;
    }
    while (!load->isDone) {
        if (auto* b = bar.get()) b->fillAmount(load->progress);
        co_await engine::next_frame();
    }
}

// ---- ButtonSceneLoader ----

void ButtonSceneLoader::Start() {
    // The resolved button is kept, so OnDestroy detaches from the same one even if the public
    // field changes later.
    bound_ = button ? button : engine::Handle<engine::Button>(gameObject()->GetComponent<engine::Button>());
    if (auto* b = bound_.get()) {
        engine::Handle<ButtonSceneLoader> self(this);
        listener_ = b->onClick.add([self] {
            if (auto* me = self.get()) me->LoadScene();
        });
    }
}

// Only its own listener goes: the button's other listeners stay.
void ButtonSceneLoader::OnDestroy() {
    if (auto* b = bound_.get(); b && listener_ >= 0) b->onClick.remove(listener_);
    listener_ = -1;
}

void ButtonSceneLoader::LoadScene() {
    auto* fake = FakePlayerHandler::Instance;
    if (!fake || !fake->PlayerData) {
        Log::warning("Player data is empty! Can't continue with testing...");
        return;
    }
    auto load = engine::Engine::current().loadSceneAsync(sceneName);
    if (!load) return;
    Log::info("Begin loading scene: " + sceneName);
    // The callback runs later, so it carries its own copy of the name and not the loader.
    const std::string name = sceneName;
    load->completed = [name] { Log::info("Successfully loaded scene:" + name); };
}

// ---- SplashScreenController ----

engine::Routine SplashScreenController::IESplashAnimationEnter() {
    engine::Handle<SplashScreenController> self(this);
    if (auto* logo = logoImage.get()) logo->fillAmount(0);
    if (auto* panel = splashScreenPanel.get()) panel->alpha = 1;
    if (auto* status = statusText.get()) status->color.a = 0;
    gameObject()->SetActive(true);
    co_await engine::end_of_frame();
    // The fill lasts as long as the wait after it, so isSplashComplete turns true when the logo is
    // full.
    if (auto* logo = self ? self->logoImage.get() : nullptr) engine::tween::fill(logo, 1, 1.0f);
    co_await engine::wait_seconds(1.0f);
    if (!self) co_return;
    self->isSplashComplete = true;
    if (auto* status = self->statusText.get()) engine::tween::fade(status, 1, 0.25f).delay(3.0f);
}

engine::Routine SplashScreenController::IESplashAnimationExit() {
    engine::Handle<SplashScreenController> self(this);
    co_await engine::wait_seconds(6.0f);
    if (!self) co_return;
    auto* spin = SpinManagerU::Instance;
    auto* gm = GameManager::Instance;
    if (spin && spin->isFreeSpinAvailable && UiManager::IsWelcomeScreen() != 0 && gm && gm->LevelReached() >= 26)
        spin->SpinButtonClick();
    if (auto* status = self->statusText.get()) {
        // The fade must be killed first, or it would go on raising the alpha that is zeroed next.
        engine::tween::kill(status);
        status->color.a = 0;
    }
    if (auto* panel = self->splashScreenPanel.get()) engine::tween::fade(panel, 0, 0.5f);
    co_await engine::wait_seconds(0.5f);
    if (self) self->gameObject()->SetActive(false);
}
