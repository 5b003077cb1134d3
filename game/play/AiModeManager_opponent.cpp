// The simulated opponent's clock: the total time of a level, the wait before
// each find, the find routine with its one-second counter, the two freezes
// (timer booster and win streak) and the loss routine.
#include <string>

#include "game/common/LevelText.h"
#include "game/play/AiControllerManage.h"
#include "game/play/AiModeManager.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/PlayHooks.h"
#include "game/play/WinGameManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Tween.h"
#include "platform/engine/UI.h"

using engine::Log;

namespace {

// Gives null when there is no GameManager or the reached index lies outside `levels`; the helpers
// below turn that null into a count of 0.
const LvlCreator* PlayedLevel() {
    auto* gm = GameManager::Instance;
    if (!gm) return nullptr;
    const int index = gm->LevelReached();
    if (index < 0 || index >= static_cast<int>(gm->levels.size())) return nullptr;
    return &gm->levels[static_cast<std::size_t>(index)];
}

// Only the upper bound is checked, so `set` must not be negative. A level with a single set
// therefore reports 0 items for set 1.
int SetItems(int set) {
    const LvlCreator* level = PlayedLevel();
    if (!level || set >= static_cast<int>(level->ModeAI.subAi.size())) return 0;
    return static_cast<int>(level->ModeAI.subAi[static_cast<std::size_t>(set)].ObjectPosition.size());
}

void SetText(const engine::Handle<engine::Text>& label, const std::string& value) {
    if (label) label->text = value;
}

void Hide(const engine::Handle<engine::GameObject>& obj) {
    if (obj) obj->SetActive(false);
}

void SlideBanner(const engine::Handle<engine::GameObject>& banner, float y) {
    if (banner) engine::tween::anchorMove(banner.get(), {0, y}, 0.3f).ease(engine::Ease::Linear);
}

// Only onboarding data that exists and is unfinished holds the opponent back; a missing hook or
// null data counts as done.
bool TutorialDone() {
    auto& boarding = PlayHooks::get().Boarding;
    if (!boarding) return true;  // no onboarding in this scene
    BoardingData* data = boarding();
    return !data || data->IfInfoComplete;
}

// The handle given by the caller wins, and the GameManager's active play manager is used only when
// that handle is empty.
GamePlayManager* PlayManagerOf(const engine::Handle<GamePlayManager>& mine) {
    if (mine) return mine.get();
    return GameManager::Instance ? GameManager::Instance->activeGamePlayManager() : nullptr;
}

}  // namespace

// A result of 0 tells DelayPanelHide to skip the freeze. The length stops growing at a streak of
// 3, so a streak of 7 still gives 30 seconds.
int AiModeManager::StreakFreezeSeconds(int streak) {
    if (streak < 1) return 0;
    if (streak == 1) return 10;
    if (streak == 2) return 20;
    return 30;
}

int AiModeManager::AiFirstCount() const { return SetItems(0); }
int AiModeManager::AiSecondCount() const { return SetItems(1); }
int AiModeManager::AiSetCount() const {
    const LvlCreator* level = PlayedLevel();
    return level ? static_cast<int>(level->ModeAI.subAi.size()) : 0;
}

// Prepares the numbers AiControllerManage later divides into single waits, so it has to run before
// the first wait is scheduled. The order matters: draw a base total, adjust it by the level's
// variant, show it, then convert it for levels with several sets.
void AiModeManager::SetUpAiClock() {
    differenceFindCount = 0;
    AiSpeedTotalTime = 0;
    isAiWinGame = false;
    auto* gm = GameManager::Instance;
    auto* tables = VariantsOfAiTime::Instance;
    const int levelIndex = gm ? gm->LevelReached() : 0;

    if (tables) {
        // The first row whose bound is greater than the zero-based level index wins, so rows must
        // be in ascending order. With bounds 10 and 20, index 9 takes the first row and index 10
        // the second. A row speed of 120 gives a total anywhere from 105 to 135.
        for (const auto& row : tables->aiSpeeds) {
            if (row.levelOfSpeedAi > levelIndex) {
                AiSpeedTotalTime = engine::Random::RangeInclusive(row.speedOfAi - 15, row.speedOfAi + 15);
                Log::info("MainAiSpeed:" + std::to_string(row.speedOfAi) +
                          ":AiSpeedTotalTime:" + std::to_string(AiSpeedTotalTime));
                break;
            }
        }
    }
    if (AiSpeedTotalTime <= 0)
        Log::error("The opponent's total time of level " + std::to_string(levelIndex + 1) +
                   " is 0: the speed table does not cover this level");

    // Gives the reference below an empty list to bind to when there are no tables.
    static const std::vector<NoOfVariants> noProfiles;
    const auto& profiles = tables ? tables->Profiles() : noProfiles;
    // The index stays 0 when the list is empty; the branch further down then clears the rows
    // instead of indexing with it.
    variantIntoRnd = profiles.empty() ? 0 : engine::Random::RangeInclusive(0, static_cast<int>(profiles.size()) - 1);

    const LvlCreator* level = PlayedLevel();
    const int variantId = level ? level->ModeAI.variantId : 0;
    AiSpeedTotalTime = AiHardLevelTotal(AiSpeedTotalTime, variantId);
    Log::info("variantId:" + std::to_string(variantId) + ":TotalSpeedTimeOfAi:" + std::to_string(AiSpeedTotalTime) +
              ":DifficutId:" + std::to_string(0) + ":variantIntoRnd:" + std::to_string(variantIntoRnd));

    if (profiles.empty()) {
        noOfImageAiTimeList.clear();
        Log::error("The opponent has no time profiles; it does not move");
    } else {
        noOfImageAiTimeList = profiles[static_cast<std::size_t>(variantIntoRnd)].noOfImage;
    }
    // Written before the per-set conversion below, so the label keeps the total of the whole
    // level.
    SetText(aiSpeedTimeText, "Time:" + std::to_string(AiSpeedTotalTime));

    if (AiSetCount() > 1) {
        AiSpeedTotalTime = AiPerSetTotal(AiSpeedTotalTime, 2);
        Log::info("AiSpeedTotalTime new time:" + std::to_string(AiSpeedTotalTime));
    }
}

// Schedules exactly one find. The old wait is cancelled before any of the early returns, so a call
// that schedules nothing still leaves no earlier find pending.
void AiModeManager::AiControllerManage() {
    CancleInvokAi();
    const bool infoComplete = TutorialDone();
    Log::info(std::string("ai finding started0------------------------------------:") +
              (infoComplete ? "True" : "False"));
    if (!infoComplete) return;
    // Nothing left to find: the opponent has no further wait to schedule.
    if (isAiWinGame || (noOfFindObject > 0 && FindByAi >= noOfFindObject)) return;

    // The number of finds made so far, together with the set sizes, selects the profile row and
    // the values passed on to AiWaitFor.
    const AiSetChoice set = AiSetFor(FindByAi, AiSetCount(), AiFirstCount(), AiSecondCount());
    if (set.row >= static_cast<int>(noOfImageAiTimeList.size())) {
        Log::error("The opponent's time profile " + std::to_string(variantIntoRnd) + " has no row " +
                   std::to_string(set.row) + "; the opponent does not move");
        return;
    }
    const AiWait wait = AiWaitFor(AiSpeedTotalTime, noOfImageAiTimeList[static_cast<std::size_t>(set.row)], set.n,
                                  differenceFindCount, set.phase);
    // The wait is kept in a member because FinishTimerBoosterToFreezAi shortens it when play
    // resumes. The returned count is fed into the next call, which carries the progress from one
    // find to the next.
    timeToFindAi = wait.timeToFindAi;
    differenceFindCount = wait.nextCount;
    Log::info(wait.LogLine());
    StartDelayPanelHideCorutine();
}

// Stops the counter and the pending wait but leaves `timeToFindAi` and `timeToAfterUnFreezAi`
// untouched, which the resume after a freeze relies on. AiFindStep can arrive here from inside
// DelayPanelHide itself, so the find step has to remain the last thing that routine does.
void AiModeManager::CancleInvokAi() {
    CancelInvoke(kAiCounter);
    if (delayPanelHide) StopCoroutine(delayPanelHide);
    delayPanelHide = {};
}

void AiModeManager::StartDelayPanelHideCorutine() {
    auto* gm = GameManager::Instance;
    if (!gm || !gm->IsGamplay) return;
    // The seconds counted so far belong to the previous wait. On a resume they have already been
    // subtracted from `timeToFindAi`, so keeping them would subtract them again at the next
    // freeze.
    timeToAfterUnFreezAi = 0;
    if (delayPanelHide) StopCoroutine(delayPanelHide);
    // One counter only: a second one would count the seconds of a wait twice
    // and cut the resume after a freeze short.
    CancelInvoke(kAiCounter);
    InvokeRepeating(kAiCounter, 1, 1, [this] { CalculateTimeBetweenAiFindDifference(); });
    delayPanelHide = StartCoroutine(DelayPanelHide());
}

// Seconds spent while the round is not in play are not counted as waited.
void AiModeManager::CalculateTimeBetweenAiFindDifference() {
    auto* gm = GameManager::Instance;
    if (gm && gm->IsGamplay) ++timeToAfterUnFreezAi;
}

// One run makes at most one find: an optional streak freeze, the wait, then a random box. The next
// run is started through AiFindStep and AiControllerManage, not by a loop here.
engine::Routine AiModeManager::DelayPanelHide() {
    if (isUseTimerBoosterFreezAi) co_return;  // the freeze's end restarts the routine

    auto* gm = GameManager::Instance;
    if (gm && gm->isWinStreakEnable && isConsicutiveWin) {
        // Cleared before the freeze begins, so later runs of this routine go straight to the wait.
        isConsicutiveWin = false;
        isUseTimerBoosterFreezAi = true;
        const int freeze = StreakFreezeSeconds(gm->consicutiveWinInt());
        if (freeze == 0) {
            isUseTimerBoosterFreezAi = false;
        } else {
            if (jumpTimerObj) jumpTimerObj->SetActive(true);
            PlayHooks::call(opponentNeighbours.ShowStreakFreezeJump, freeze);
            co_await engine::wait_seconds(freeze);
            isUseTimerBoosterFreezAi = false;
        }
    }

    Log::info("ai find to waittime:" + std::to_string(timeToFindAi));
    co_await engine::wait_seconds(timeToFindAi);

    // Tested after the wait because the stop can be set while the routine sleeps.
    if (WinGameManager::Instance && WinGameManager::Instance->isAiStop) co_return;

    Log::info("ai find success");
    // The first set is used up before the second. With 5 items in it, finds 0 to 4 draw from the
    // first list and later ones from the second.
    std::vector<int>& remaining = FindByAi < AiFirstCount() ? aiFindObjectList1 : aiFindObjectList2;
    if (remaining.empty()) {
        Log::warning("The opponent has no box left to tick; it stops");
        co_return;
    }
    const int at = engine::Random::Range(0, static_cast<int>(remaining.size()));
    const int box = remaining[static_cast<std::size_t>(at)];
    // Removing the drawn box keeps this routine from picking it again.
    remaining.erase(remaining.begin() + at);
    AiFindStep(box);
}

// Makes a find on a box chosen by the caller, without any wait; the stop flag blocks it just as it
// blocks the routine.
void AiModeManager::AiFindDifference(int index) {
    if (WinGameManager::Instance && WinGameManager::Instance->isAiStop) return;
    Log::info("ai find success");
    AiFindStep(index);
}

// Shared by both ways of finding: tick the box, raise the count, refresh the score, then either
// schedule the next find or end the round. A box missing from the board is logged but still
// counts, so the opponent can still reach its target.
void AiModeManager::AiFindStep(int box) {
    if (GamePlayManager* play = PlayManagerOf(myGamePlay)) {
        const auto& boxes = play->InGamManagerFindObjectAI;
        if (box >= 0 && box < static_cast<int>(boxes.size()) && boxes[static_cast<std::size_t>(box)]) {
            // Child 4 is the part switched on as the tick, so the order of a box's children
            // matters.
            if (engine::GameObject* fill = boxes[static_cast<std::size_t>(box)]->GetChild(4)) fill->SetActive(true);
        } else {
            Log::error("The opponent's check box " + std::to_string(box) + " is not on the board");
        }
    }
    // Raised first, so the score check, the sound hook and the label all work with the new count.
    ++FindByAi;
    AiSoreCheck();
    PlayHooks::call(opponentNeighbours.SoundManageAi, FindByAi);
    SetText(FindByOther, std::to_string(FindByAi));

    if (FindByAi != noOfFindObject) {
        AiControllerManage();
        return;
    }
    // The opponent has won. The round ends for the player now: taps hold from
    // this moment, so nothing the player does in the loss routine's first half
    // second can count as a find or start the win as well.
    isAiWinGame = true;
    if (auto* gm = GameManager::Instance) gm->IsPanelShow = true;
    PlayHooks::call(opponentNeighbours.StopMusic);
    imgNum = 0;
    Hide(AIAhedAnimation);
    Hide(AIAhedText);
    SlideBanner(AIAhedText, 1467);
    StartCoroutine(WinByAi());
    // Stops the find routine and its counter only; WinByAi runs as a separate coroutine that
    // `delayPanelHide` does not hold.
    CancleInvokAi();
}

// Begins the timer booster's freeze. The pending wait is dropped, not paused, and
// FinishTimerBoosterToFreezAi starts a new one from the remaining seconds.
void AiModeManager::TimerBoosterToFreezAi(int timeToFreez) {
    if (freezeTimerForAi && opponentMainObject) {
        // The freeze overlay takes the opponent panel's current size and place each time, so it
        // covers the panel wherever the layout has put it.
        freezeTimerForAi->transform.sizeDelta = opponentMainObject->transform.sizeDelta;
        freezeTimerForAi->transform.setAnchoredPosition(opponentMainObject->transform.anchoredPosition());
    }
    if (freezeTimerForAi) freezeTimerForAi->SetActive(true);
    PlayHooks::call(opponentNeighbours.StartFreezeCountdown, timeToFreez);
    isUseTimerBoosterFreezAi = true;
    CancleInvokAi();  // the counter stops: timeToAfterUnFreezAi keeps the seconds already waited
    PlayHooks::call(opponentNeighbours.PlayTimerFreezeClip);
}

void AiModeManager::FinishTimerBoosterToFreezAi() {
    auto* gm = GameManager::Instance;
    if (!gm || !gm->IsGamplay) return;
    const float waited = timeToFindAi;
    // The fraction is cut off before the subtraction: a wait of 12.7 with 5 seconds counted
    // resumes with 7.
    timeToFindAi = static_cast<float>(static_cast<int>(timeToFindAi) - timeToAfterUnFreezAi);
    Log::info("time to Restart Ai:" + std::to_string(timeToFindAi) + ":timeToFindAi:" + std::to_string(waited) +
              ":timeToAfterUnFreezAi:" + std::to_string(timeToAfterUnFreezAi));
    // Must be cleared before the restart, because DelayPanelHide ends at once while it is set.
    isUseTimerBoosterFreezAi = false;
    StartDelayPanelHideCorutine();
}

// Finishes the round as a loss after half a second: report the failure, reset the streak, stop the
// hint timer, then fill in the loss screen. Without a GameManager none of this happens.
engine::Routine AiModeManager::WinByAi() {
    co_await engine::wait_seconds(0.5f);
    auto* gm = GameManager::Instance;
    if (!gm) co_return;
    const int levelIndex = gm->LevelReached();
    analytics::GameAnalytics::NewProgressionEvent(analytics::ProgressionStatus::Fail,
                                                  "Level Failed" + gm->GetLevelString(levelIndex));
    // With the streak at 0, StreakFreezeSeconds gives no freeze until a new win raises it.
    gm->consicutiveWinInt(0);
    if (CountDown::Instance) CountDown::Instance->CancelInvokeForNotFindDifference();
    gm->IsPanelShow = true;

    Hide(AIAhedAnimation);
    SlideBanner(AIAhedText, 684);
    PlayHooks::call(opponentNeighbours.PlayTimeUpJingle);
    GamePlayManager* play = PlayManagerOf(myGamePlay);
    if (play && play->LvlFailScreen) play->LvlFailScreen->SetActive(true);

    // Entry 2 holds the loss screen's name labels, so the list needs at least three entries.
    if (AiComponentData.size() > 2) {
        auto& slots = AiComponentData[2];
        std::string player = PlayHooks::get().Username ? PlayHooks::get().Username() : std::string();
        SetText(slots.PlayerName, player.empty() ? "You" : player);
        // The placeholder is asked for only when no opponent name is stored.
        std::string opponent = gm->opponentName;
        if (opponent.empty() && PlayHooks::get().PlaceholderOpponentName)
            opponent = PlayHooks::get().PlaceholderOpponentName();
        SetText(slots.ClientName, opponent);
    } else {
        Log::error("The loss screen's name slots (entry 2) are missing");
    }
    // Copied from the round's own labels, so the loss screen shows the same figures the player
    // last saw.
    SetText(F_FindByYou, FindByYou ? FindByYou->text : std::string());
    SetText(F_FindByOther, FindByOther ? FindByOther->text : std::string());
    if (play) SetText(play->CurrentLvlTxt, LevelText::LevelLabel(levelIndex + 1));

    if (opponentNeighbours.IsDailyTaskAvailable && opponentNeighbours.IsDailyTaskAvailable() &&
        opponentNeighbours.DailyTaskId && opponentNeighbours.DailyTaskId() == "NoOfFirstTimeWin")
        PlayHooks::call(opponentNeighbours.IncrementTempFirstTimeWin);
}
