#include "game/shell/NotificationHandler.h"

#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"

NotificationHandler* NotificationHandler::Instance = nullptr;

namespace {
// Linear interpolation with the factor clamped to 1, as the banner moves.
engine::Vector2 lerpTo(engine::Vector2 from, engine::Vector2 to, float factor) {
    const float t = engine::Clamp01(factor);
    return from + (to - from) * t;
}
}  // namespace

void NotificationHandler::Awake() {
    if (Instance && Instance != this) {
        gameObject()->scene().Destroy(gameObject());
        return;
    }
    Instance = this;
    // Only a root object can be kept across loads.
    if (!gameObject()->parent()) gameObject()->scene().DontDestroyOnLoad(gameObject());
}

void NotificationHandler::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void NotificationHandler::ShowNotification(const std::string& str) {
    // The banner moves on from wherever it is: no reset of its position.
    if (notificationContainer) notificationContainer->SetActive(true);
    dummyTime = 0;
    if (text) text->text = str;
    isShowing = true;
}

void NotificationHandler::Update() {
    const float dt = engine::Time::deltaTime();
    auto* banner = notificationContainer.get();
    if (isShowing) {
        if (banner && banner->transform.anchoredPosition().y > 1)
            banner->transform.setAnchoredPosition(lerpTo(banner->transform.anchoredPosition(), {0, 0}, dt * 8));
        dummyTime += dt;
        if (timeOfNotification <= dummyTime) isShowing = false;
    } else if (banner && banner->activeSelf()) {
        banner->transform.setAnchoredPosition(lerpTo(banner->transform.anchoredPosition(), {0, 151}, dt * 8));
        if (banner->transform.anchoredPosition().y > 150) banner->SetActive(false);
    }
}
