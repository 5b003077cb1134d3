// The end of a won level: the advance to the next level, the win screen's
// Continue, the way home, the crown, the win-streak chest and the spin wheel
// after level index 20. The level buttons stay locked from Continue until the
// chain of post-level popups ends.
#include <algorithm>
#include <cmath>

#include "game/backend/PlayFabManager.h"
#include "game/economy/DiscountedProductsManagerU.h"
#include "game/economy/SpinManagerU.h"
#include "game/levels/BoardingSystem.h"
#include "game/levels/LevelDownloadManager.h"
#include "game/play/AiModeManager.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/SelectModeManager.h"
#include "game/play/WinGameManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "game/teams/ClanSystemController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;
using engine::PlayerPrefs;

namespace {

// The rating prompt is never asked at the Continue that reaches this level
// index; the chapter popup's close asks it there instead.
constexpr int kNoRatingAtLevel = 10;
// From this level index on, the spin wheel opens by itself once.
constexpr int kSpinShowLevel = 20;

void clickSound() {
    if (auto* s = SoundManager::Instance) s->SoundManage(s->BtnSound);
}

void hide(const engine::Handle<engine::GameObject>& g) {
    if (auto* p = g.get()) p->SetActive(false);
}

void show(const engine::Handle<engine::GameObject>& g) {
    if (auto* p = g.get()) p->SetActive(true);
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

void setSlider(const engine::Handle<engine::Slider>& s, float v) {
    if (auto* slider = s.get()) slider->value(v);
}

// Shows the onboarding's star-box panel while it was never seen.
void starBoxStep() {
    if (auto* b = BoardingSystem::Instance) b->StarBoxIntro();
}

bool starBoxSeen() { return BoardingSystem::Instance && BoardingSystem::Instance->_boardingData.isStarbox; }

}  // namespace

std::string UiManager::IsRoutleHintUsed() { return PlayerPrefs::GetString("RoutlePanelShown", "no"); }
void UiManager::IsRoutleHintUsed(const std::string& value) { PlayerPrefs::SetString("RoutlePanelShown", value); }

UiManager::ChestProgress UiManager::ChestProgressFor(int streak) {
    switch (std::clamp(streak, 0, 3)) {
        case 1: return {0.0f, 0.2f};
        case 2: return {0.2f, 0.6f};
        case 3: return {0.6f, 1.0f};
        default: return {0.0f, 0.0f};
    }
}

// ---- the advance ----

void UiManager::OnNextLvlImg() {
    auto* gm = GameManager::Instance;
    if (!gm) return;
    const int won = gm->LevelReached();
    const int count = static_cast<int>(gm->levels.size());
    if (won >= count - 1) {
        // The last level of the catalogue: the index moves past it, so the
        // level start answers with the all-levels-complete message instead
        // of starting the player over. Its pictures stay until new levels
        // arrive with a longer catalogue.
        Log::info("Last level " + std::to_string(won + 1) + " won: all levels are complete");
        engine::Preferences::Writes writes = PlayFabManager::UnsentProgressWrites();
        writes.insert(writes.begin(), {GameManager::kLevelReachedKey, won + 1});
        PlayerPrefs::SetAll(writes);
        return;
    }
    // The advance is durable before the won level's pictures go, and it
    // carries the upload-pending marker in the same write: a kill between the
    // two leaves the next level current (its pictures are fetched at start)
    // and the back-end copy known to be older.
    engine::Preferences::Writes writes = PlayFabManager::UnsentProgressWrites();
    writes.insert(writes.begin(), {GameManager::kLevelReachedKey, won + 1});
    PlayerPrefs::SetAll(writes);
    if (stopAfterLevelAdvance) return;
    if (auto* ldm = LevelDownloadManager::Instance) ldm->DeleteTheLevelImageFromFolder(won);
    if (auto* clan = ClanSystemController::Instance) clan->SetPlayerLevel(gm->LevelReached() + 1);
    if (checkWhichTaskToday) checkWhichTaskToday("NoOfClearedLevel");
    if (auto* pf = PlayFabManager::Instance) pf->GetUserReadOnlyData();
}

// ---- Continue ----

void UiManager::OnContinue() {
    auto* gm = GameManager::Instance;
    if (auto* gpm = currentModeGamePlayManager())
        if (auto* b = gpm->WinContinue.get()) b->interactable = false;
    if ((gm && gm->isStarDisplayedSuccess) || !WinGameManager::Instance)
        ContinueClosingSteps(false);
    else
        WinGameManager::Instance->ShowQuickStars();  // OnContinueAfterStarDisplay follows

    // Offers that open at the level now reached.
    const int level = gm ? gm->LevelReached() : 0;
    if (auto* offers = DiscountedProductsManagerU::Instance) {
        // The request may change the list (a reply handler): walk a copy.
        const std::vector<DiscountedProduct> products = offers->products.discountedProducts;
        for (const auto& product : products) {
            if (std::find(product.requiredLevels.begin(), product.requiredLevels.end(), level) ==
                product.requiredLevels.end())
                continue;
            Log::info("Discount make eligible for player " + std::to_string(level));
            offers->MakePlayerEligibleForThisDiscountedProduct(level);
        }
    }
}

engine::Routine UiManager::OnContinueAfterStarDisplay() { return ContinueAfterStars(engine::Handle<UiManager>(this)); }

engine::Routine UiManager::ContinueAfterStars(engine::Handle<UiManager> self) {
    co_await engine::wait_seconds(0.5f);
    if (auto* ui = self.get()) ui->ContinueClosingSteps(true);
}

void UiManager::ContinueClosingSteps(bool resetStars) {
    auto* gm = GameManager::Instance;
    if (auto* ai = AiModeManager::Instance) ai->isCheckBoxAllReadyCreated = false;
    SetLevelLock(true);
    clickSound();
    if (auto* gpm = currentModeGamePlayManager()) {
        hide(gpm->FindAllParent);
        hide(gpm->GameplayScreen);
        hide(gpm->WinScreen);
    }
    if (gm) hide(gm->WinConfict);

    const int level = gm ? gm->LevelReached() : 0;
    if (level != kNoRatingAtLevel) {
        isRatingShown = ratingCheck ? ratingCheck() : false;
        if (!isRatingShown) WayHome();
    } else if (!isRatingShown) {
        WayHome();
    }
    if (resetStars)
        if (auto* win = WinGameManager::Instance) win->ResetStars();
    if (auto* ldm = LevelDownloadManager::Instance) {
        ldm->RemoveAllSpriteFromList();
        ldm->RemoveAllTextureFromList();
    }
}

void UiManager::ContinueAfterRatingPopUp() {
    if (!isRatingShown) return;
    isRatingShown = false;
    WayHome();
}

// ---- the way home ----

void UiManager::WayHome() {
    LvlCompleteGoHome();
    auto* gm = GameManager::Instance;
    const int stars = CountDown::Instance ? CountDown::Instance->StarCount : 0;
    const int before = WinGameManager::Instance ? WinGameManager::Instance->previousLvlStar : 0;
    if (delayReward)
        delayReward(gm ? gm->Score : 0, stars - before);
    else
        StartCoroutine(DefaultDelayReward());
}

engine::Routine UiManager::DefaultDelayReward() {
    // The reward routine's pace when no new star is to be counted in.
    co_await engine::wait_seconds(0.5f);
    co_await engine::wait_seconds(0.2f);
    StartCrownAnim();
}

void UiManager::LvlCompleteGoHome() {
    clickSound();
    if (auto* gpm = currentModeGamePlayManager()) {
        hide(gpm->FindAllParent);
        hide(gpm->WinScreen);
        StartCoroutine(DelayPanelHide(0, engine::Handle<engine::GameObject>(gpm->gameObject()), false));
    }
    if (auto* gm = GameManager::Instance) hide(gm->WinConfict);
    GoHomeEvent();
}

void UiManager::GoHomeEvent() {
    if (auto* s = SoundManager::Instance) s->BGAndModeBGSoundPlay(10);
    auto* gm = GameManager::Instance;
    auto* ai = AiModeManager::Instance;
    if (gm) {
        gm->IsPanelShow = true;
        gm->IsGamplay = false;
    }
    if (ai) ai->isCheckBoxAllReadyCreated = false;
    if (auto* gpm = currentModeGamePlayManager()) {
        hide(gpm->GameplayScreen);
        StartCoroutine(DelayPanelHide(0, engine::Handle<engine::GameObject>(gpm->gameObject()), false));
    }
    show(mainscreen);
    if (ai && SelectModeManager::ModeIndex == SelectModeManager::DuelModeIndex) {
        ai->imgNum = 0;
        ai->IsFirstImgFound = false;
    }
    if (mainScreenDataUpdate) mainScreenDataUpdate();

    // The board is cleared for the level now to play; past the catalogue's
    // end there is none.
    if (!gm || !ai) return;
    const int level = gm->LevelReached();
    if (level < 0 || level >= static_cast<int>(gm->levels.size())) return;
    if (gm->levels[static_cast<std::size_t>(level)].ModeAI.subAi.size() < 2) {
        ai->ResetModeVFX(0);
    } else {
        ai->resetPos();
        ai->ResetModeVFX(0);
        ai->ResetModeVFX(1);
    }
}

// ---- the crown and the chain of popups ----

void UiManager::CrownUpdate(bool doSound) {
    if (doSound)
        if (auto* s = SoundManager::Instance) s->SoundManage(s->winStreak);
    if (crownUpdateStreak) crownUpdateStreak();
}

void UiManager::ChapterStep(bool withSurpriseGift) {
    // The popup's close carries the chain on; without a popup to show the
    // chain ends here.
    if (isNewChapterUnlocked && enableUnlockEpisodeScreen && isNewChapterUnlocked()) {
        enableUnlockEpisodeScreen();
        return;
    }
    SetLevelLock(false);
    if (withSurpriseGift && openSurpriseGiftPopup) openSurpriseGiftPopup();
    if (showStarTournamentInfoPopup) showStarTournamentInfoPopup();
}

void UiManager::StartCrownAnim() {
    UpdateLevelButtonText();
    CrownUpdate(true);
    auto* gm = GameManager::Instance;
    if (!gm) {
        SetLevelLock(false);
        return;
    }
    const int level = gm->LevelReached();
    const bool streakOpen = gm->isWinStreakEnable && level >= gm->winStreakEnableAfterLevel + 1;
    if (streakOpen) {
        show(winStreckBtn);
        if (gm->consicutiveWinInt() > 3) {
            starBoxStep();
            ShowLifeTutorialPanel();
            gm->SaveUserData();
            if (ratingCheck) ratingCheck();
            ChapterStep(false);
        } else {
            Invoke("OnContinueShowWinningChest", 2, [this] { OnContinueShowWinningChest(); });
        }
    } else {
        Log::info("GameManager.Instance.LevelReached:" + std::to_string(level));
        if (level >= kSpinShowLevel && IsRoutleHintUsed() == "no") {
            isSpinShowAfter21Level = true;
        } else {
            const bool seen = starBoxSeen();
            starBoxStep();
            if (!gm->isWinStreakEnable && seen && level <= 1) ShowLevelTapTutoialLessThen3Level();
            ShowLifeTutorialPanel();
        }
        ChapterStep(true);
    }
    gm->SaveUserData();
}

void UiManager::OnContinueShowWinningChest() { ShowWiningChestPopup(); }

void UiManager::ShowWiningChestPopup() {
    const int streak = GameManager::Instance ? GameManager::Instance->consicutiveWinInt() : 0;
    if (streak <= 0) setSlider(sliderWinningChest, 0);
    show(winningChestObj);
    StopCoroutine(chestRoutine_);
    chestRoutine_ = StartCoroutine(WinningChestRoutine(streak));
}

engine::Routine UiManager::WinningChestRoutine(int streak) {
    if (streak <= 0) {
        setSlider(sliderWinningChest, 0);
        co_await engine::next_frame();
        co_return;
    }
    if (streak > 3) {
        if (auto* gm = GameManager::Instance) gm->consicutiveWinInt(3);
        setSlider(sliderWinningChest, 1);
        streak = 3;
    }
    const ChestProgress progress = ChestProgressFor(streak);
    setSlider(sliderWinningChest, progress.from);
    co_await engine::wait_seconds(1.0f);
    while (auto* slider = sliderWinningChest.get()) {
        slider->value(moveTowards(slider->value(), progress.to, engine::Time::deltaTime()));
        if (slider->value() == progress.to) break;
        co_await engine::wait_seconds(0.02f);
    }
}

void UiManager::CloseWinningChestScreen() {
    hide(winningChestObj);
    clickSound();
    if (isHomeCrownClick) {
        isHomeCrownClick = false;
        return;
    }
    const bool chapterPopup = isNewChapterUnlocked && enableUnlockEpisodeScreen && isNewChapterUnlocked();
    if (chapterPopup)
        enableUnlockEpisodeScreen();
    else
        SetLevelLock(false);
    // The chapter popup's close offers the tournament's intro; without one, home does.
    if (!chapterPopup && showStarTournamentInfoPopup) showStarTournamentInfoPopup();
    starBoxStep();
    ShowLifeTutorialPanel();
    if (auto* gm = GameManager::Instance) gm->SaveUserData();
    if (ratingCheck) ratingCheck();
}

void UiManager::CrownHomeClick() {
    StopCoroutine(chestRoutine_);  // the popup shows the stored streak, not a level end's count-up
    setSlider(sliderWinningChest, 0);
    int streak = GameManager::Instance ? GameManager::Instance->consicutiveWinInt() : 0;
    if (streak >= 3) {
        if (auto* gm = GameManager::Instance) gm->consicutiveWinInt(3);
        streak = 3;
    }
    if (streak > 0) setSlider(sliderWinningChest, ChestProgressFor(streak).to);
    isHomeCrownClick = true;
    show(winningChestObj);
}

void UiManager::ShowSpinAfter21Level() {
    Log::info(std::string("isSpinShowAfter21Level:") + (isSpinShowAfter21Level ? "True" : "False"));
    if (isSpinShowAfter21Level) {
        IsRoutleHintUsed("yes");
        if (auto* spin = SpinManagerU::Instance) spin->SpinButtonClick();
        show(routleBtn);
        show(routleInfoPanel);
        isSpinShowAfter21Level = false;
    }
    ShowLifeTutorialPanel();
}

void UiManager::EnableEpisodeUnlock() {
    if (enableUnlockEpisodeScreen) enableUnlockEpisodeScreen();
}
