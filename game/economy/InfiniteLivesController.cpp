#include "game/economy/InfiniteLivesController.h"

#include "game/common/ServerFunction.h"
#include "game/economy/LifeManager.h"
#include "platform/engine/Log.h"

InfiniteLivesController* InfiniteLivesController::Instance = nullptr;

void InfiniteLivesController::Awake() {
    if (!Instance) Instance = this;
}

void InfiniteLivesController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void InfiniteLivesController::CheckIfBonusLifeExpired() {
    engine::Handle<InfiniteLivesController> self(this);
    ServerFunction::Legacy(
        "CheckIfExpired", std::nullopt,
        [self](const backend::FunctionReply& r) {
            if (auto* c = self.get()) c->OnCheckIfExpired(r);
        },
        ServerFunction::LogFailure("CheckIfExpired"));
}

void InfiniteLivesController::OnCheckIfExpired(const backend::FunctionReply& reply) {
    auto timer = ServerFunction::Parse<BonusLifeTimer>(reply, "CheckIfExpired");
    if (!timer) return;
    bonusLifeTimer = *timer;
    if (neighbours.BonusCountdown) neighbours.BonusCountdown(*timer);
    // Then a level left by closing the app costs its life.
    if (LifeManager::Instance) LifeManager::Instance->StartCheckUserCloseWhilePlaying();
}
