/*
 * Refreshes the crown display from the current win streak each time UpdateStreak is called. The
 * call first punches the level button, unless it is one of the early calls that startInt and
 * maxStart filter out, and then rebuilds the crown state from GameManager's count. Everything a
 * higher streak had turned on is cleared before the new level is applied, so a call does not
 * depend on the level shown before.
 */
#include "game/shell/effects/VFX_CrownStreakManager.h"

#include <string>

#include "game/play/GameManager.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Tween.h"

using engine::Log;

VFX_CrownStreakManager* VFX_CrownStreakManager::Instance = nullptr;

VFX_CrownStreakManager::~VFX_CrownStreakManager() {
    // Only the published instance clears the pointer, so an older one that goes later does not
    // wipe out its successor.
    if (Instance == this) Instance = nullptr;
}

void VFX_CrownStreakManager::Awake() {
    maxStart = engine::PlayerPrefs::GetString("Login_Type", "").empty() ? 1 : 0;
    Instance = this;
    if (auto* c = crown.get()) crownImg = c->GetComponent<engine::Image>();
    if (auto* b = button.get()) {
        gameObject()->transform.sizeDelta = b->transform.sizeDelta;
        gameObject()->transform.pivot = {0.5f, 0.5f};
        gameObject()->setPosition(b->position());
    }
}

void VFX_CrownStreakManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void VFX_CrownStreakManager::UpdateStreak() {
    Log::info("UpdateStreak");
    punchButton();
    showCrown();
}

void VFX_CrownStreakManager::punchButton() {
    engine::tween::kill(this);
    // The early calls pass without a punch. With maxStart 0 only the first is skipped (0 > 0
    // fails); with maxStart 1 the first two are, as startInt is 0 and then 1.
    if (startInt > maxStart) {
        auto* fx = buttonFX.get();
        if (fx) fx->gameObject()->SetActive(true);
        if (auto* b = button.get()) {
            engine::tween::kill(b);
            engine::Handle<engine::ParticleSystem> burst = buttonFX;
            engine::tween::punchScale(b, {0, 1, 0}, 0.5f, 10, 1)
                .ease(engine::Ease::OutBounce)
                .target(this)
                .onComplete([burst] {
                    if (auto* p = burst.get()) p->gameObject()->SetActive(false);
                });
        }
    }
    // Counts each call, punched or not; otherwise the threshold would never be passed.
    ++startInt;
}

void VFX_CrownStreakManager::showCrown() {
    winStreak = GameManager::Instance ? GameManager::Instance->consicutiveWinInt() : 0;
    crownVisible = winStreak > 0;
    if (auto* c = crown.get()) c->SetActive(crownVisible);
    if (auto* s = shingFX.get()) s->SetActive(crownVisible);
    if (auto* a = crownAnimation.get()) a->SetTrigger(crownVisible ? "StartState" : "StreakState");
    auto* ui = UiManager::Instance;
    // Cleared before the early return below, so a lost streak also loses the free clue; only level
    // 3 sets it again.
    if (ui) ui->isAutoHintEnable = false;
    for (auto& s : streakVFX)
        if (auto* p = s.get()) p->Stop();
    if (winStreak <= 0) return;

    // Streaks above 3 share the third picture: a streak of 5 gives level 3 and index 2.
    const int level = winStreak >= 3 ? 3 : winStreak;
    const std::size_t pick = static_cast<std::size_t>(level - 1);
    if (pick < crownStreak.size() && crownStreak[pick]) {
        if (auto* img = crownImg.get()) img->sprite = crownStreak[pick];
    } else {
        Log::warning("no crown picture for a streak of " + std::to_string(level) + ": the crown keeps its picture");
    }
    // Level 1 has no sparkles, level 2 plays the first two and level 3 the whole list. With a
    // single entry in the list, level 2 plays index 0 and logs index 1.
    const std::size_t sparkles = level == 2 ? 2 : level >= 3 ? streakVFX.size() : 0;
    for (std::size_t i = 0; i < sparkles; ++i) {
        if (i < streakVFX.size() && streakVFX[i]) streakVFX[i]->Play();
        else Log::warning("streak sparkle " + std::to_string(i) + " is missing: skipped");
    }
    if (level >= 3 && ui) ui->isAutoHintEnable = true;
}
