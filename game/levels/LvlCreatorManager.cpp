/*
 * Decides whether a level may start when a home screen button is pressed, and passes control on
 * through the hooks. Each button first runs its checks (an index with a level, no running win
 * sequence, pictures present) and stops at the first refusal. Play keeps the level reached, while
 * previous and next store the moved index and then share StartMovedLevel. CurrentLvl carries the
 * chosen index between these steps.
 */
#include "game/levels/LvlCreatorManager.h"

#include "game/play/GameManager.h"
#include "game/shell/NotificationHandler.h"
#include "game/shell/SoundManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Log.h"

LvlCreatorManager* LvlCreatorManager::Instance = nullptr;

void LvlCreatorManager::Awake() {
    if (!Instance) Instance = this;
}

void LvlCreatorManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// True means the caller must stop, which includes a missing GameManager. A false result guarantees
// that the manager exists and the index lies inside its catalogue; FolderAvailable and ReportStart
// rely on this.
bool LvlCreatorManager::PastTheLastLevel(int index) const {
    auto* gm = GameManager::Instance;
    if (!gm) return true;
    // The catalogue may be shorter than the playable count the scene states:
    // an index without an entry is past the end too, never read.
    const bool past = index >= gm->TotalLevel || index >= static_cast<int>(gm->levels.size());
    if (past) {
        if (NotificationHandler::Instance) NotificationHandler::Instance->ShowNotification(gm->AllLevelCompleteMsgShow);
        return true;
    }
    // A negative index would turn into a huge one in the cast to size_t that FolderAvailable
    // makes.
    if (index < 0) {
        engine::Log::error("level index " + std::to_string(index) + " is not a level; nothing starts");
        return true;
    }
    return false;
}

bool LvlCreatorManager::FolderAvailable(int index) const {
    if (!neighbours.CheckForFolderAvailable) return true;
    return neighbours.CheckForFolderAvailable(GameManager::Instance->levels[static_cast<std::size_t>(index)].folderName);
}

bool LvlCreatorManager::Locked() const {
    return neighbours.isLevelLockedAfterWinning && neighbours.isLevelLockedAfterWinning();
}

void LvlCreatorManager::ReportStart(int index) const {
    engine::Log::info("LevelReached:" + std::to_string(index));
    analytics::GameAnalytics::NewProgressionEvent(analytics::ProgressionStatus::Start,
                                                  "Level " + GameManager::Instance->GetLevelString(index));
}

void LvlCreatorManager::ButtonSound() const {
    if (auto* s = SoundManager::Instance) s->SoundManage(s->BtnSound);
}

void LvlCreatorManager::OnPlayLevelClick() {
    auto* gm = GameManager::Instance;
    if (!gm) return;
    const int level = gm->LevelReached();
    if (PastTheLastLevel(level)) return;
    // Set before the remaining checks, so it holds the level reached even when the press is
    // refused below.
    CurrentLvl = level;
    if (Locked()) return;  // a won level's reward sequence still runs
    if (!FolderAvailable(level)) return;  // its pack now downloads; the player presses play again
    ReportStart(level);
    ButtonSound();
    gm->isDirection = "";
    if (GameManager::TotalLife() <= 0) {
        if (neighbours.OpenLifePanel) neighbours.OpenLifePanel();
        return;
    }
    // Indices start at 0, so the name screen comes in place of the start popup at the second
    // level.
    if (CurrentLvl == 1) {
        if (neighbours.UserNameGetScreen) neighbours.UserNameGetScreen();
    } else if (neighbours.OnSHowStarScreen) {
        neighbours.OnSHowStarScreen();
    }
}

void LvlCreatorManager::OnpevLevelClick() {
    auto* gm = GameManager::Instance;
    if (!gm) return;
    if (Locked()) return;
    const int level = gm->LevelReached();
    if (level <= 0) return;  // no previous level
    if (PastTheLastLevel(level - 1)) return;
    if (!FolderAvailable(level - 1)) return;
    // Stored only after all checks pass, so a refused press leaves the player's progress as it
    // was.
    gm->LevelReached(level - 1);
    CurrentLvl = level - 1;
    if (neighbours.UpdateLevelButtonText) neighbours.UpdateLevelButtonText();
    StartMovedLevel();
}

void LvlCreatorManager::OnNextLevelClick() {
    auto* gm = GameManager::Instance;
    if (!gm) return;
    const int level = gm->LevelReached();
    // Comes before the lock check, so the completion toast can show even during a win sequence.
    if (PastTheLastLevel(level + 1)) return;
    if (Locked()) return;
    if (!FolderAvailable(level + 1)) return;
    gm->LevelReached(level + 1);
    CurrentLvl = level + 1;
    if (neighbours.UpdateLevelButtonText) neighbours.UpdateLevelButtonText();
    StartMovedLevel();
}

// Needs CurrentLvl set to the moved index and already checked by PastTheLastLevel.
void LvlCreatorManager::StartMovedLevel() {
    auto* gm = GameManager::Instance;
    ButtonSound();
    ReportStart(CurrentLvl);
    if (GameManager::TotalLife() <= 0) {
        if (neighbours.OpenLifePanel) neighbours.OpenLifePanel();  // the index stays moved
        return;
    }
    // The per-level counters are reset only when the start goes ahead; running out of lives
    // returns before this.
    gm->ResetBoosterUsedInLevel();
    if (neighbours.ResetLevelSpendAndTime) neighbours.ResetLevelSpendAndTime();
    gm->NumberOfBoostersUsedInLevel(0);
    if (neighbours.OnSHowStarScreen) neighbours.OnSHowStarScreen();
}
