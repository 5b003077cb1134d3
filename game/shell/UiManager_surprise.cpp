// The surprise gift after a won level in which a hint was used, and the hub's
// calls into the home counters and the coin effect.
#include "game/play/GameManager.h"
#include "game/shell/IronSourceAdManager.h"
#include "game/shell/MainScreenManager.h"
#include "game/shell/UiManager.h"
#include "game/shell/effects/VFXManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Random.h"

using engine::Log;

namespace {
constexpr int kSurpriseFromLevel = 11;   // never at level index 10 or below
constexpr int kSurpriseChance = 40;      // in 100
constexpr double kSurpriseDelay = 1.0;
}  // namespace

// Only the level is tested here; whether a hint was used is tested later, in
// WaitToOpenSurpriseGift. Index 10 returns without a draw, index 11 is the first to get one.
void UiManager::OpenSurpriseGiftPopup() {
    const int level = GameManager::Instance ? GameManager::Instance->LevelReached() : 0;
    if (level < kSurpriseFromLevel) return;
    SurpriseGiftRoll(engine::Random::RangeInclusive(1, 100));
}

void UiManager::SurpriseGiftRoll(int draw) {
    surpriseShowPercentage = draw;
    // Draws 1 to 40 schedule the popup and 41 to 100 drop the gift, which makes 40 in 100.
    if (draw <= kSurpriseChance) {
        Invoke("WaitToOpenSurpriseGift", kSurpriseDelay, [this] { WaitToOpenSurpriseGift(); });
    } else {
        isGiftHintUse = false;  // a pending popup no longer opens
    }
}

void UiManager::WaitToOpenSurpriseGift() {
    // Tested after the delay, so clearing the flag within that second cancels the popup.
    if (!isGiftHintUse) return;
    if (auto* p = surpriseGiftPopup.get()) p->SetActive(true);
}

void UiManager::SurpriseCloseButtonClick() {
    if (auto* p = surpriseGiftPopup.get()) p->SetActive(false);
    isGiftHintUse = false;
}

void UiManager::SurpriseWatchVideoButtonClick() {
    // The popup stays up during this call; SurpriseRewardVideoAdd20Coin closes it and pays.
    if (auto* ads = IronSourceAdManager::Instance) ads->ShowRewardVideo("SurpriseGift20Coin");
}

void UiManager::SurpriseRewardVideoAdd20Coin() {
    if (auto* p = surpriseGiftPopup.get()) p->SetActive(false);
    isGiftHintUse = false;
    // Exactly one branch runs: with the effect present it gets the amount and the total is not
    // touched here; otherwise the coins are added directly.
    if (auto* vfx = VFXManager::Instance) vfx->PlayCoinParticle(kSurpriseGiftCoins);
    else GameManager::TotalCoin(GameManager::TotalCoin() + kSurpriseGiftCoins);
}

// Ten levels fill one chest. Index 23 gives chest 3, count 3 and the text "Level 30"; index 20
// gives chest 3 with count 0.
void UiManager::BonusUpdate() {
    const int level = GameManager::Instance ? GameManager::Instance->LevelReached() : 0;
    GameManager::LvlChest(level / 10 + 1);
    GameManager::LvlChestCount(static_cast<float>(level % 10));
    Log::info("GameManager.LvlChestCount" + std::to_string(level % 10));
    if (auto* t = RechLevel.get()) t->text = "Level " + std::to_string(GameManager::LvlChest() * 10);
}

void UiManager::UpdateScreenAfterSpinReward() {
    if (auto* m = MainScreenManager::Instance) {
        m->OnManiScreenDataUpdate();
        m->MainScreenUpdateEvents();
    }
}

void UiManager::TestVfXCoinCollect(int coin) {
    if (auto* vfx = VFXManager::Instance) vfx->PlayCoinParticle(coin);
}
