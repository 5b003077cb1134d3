/*
 * Takes a round from its last find to the finished win screen. YouWin does the bookkeeping at
 * once: it reports the figures, clears the counters, fixes the star count and advances the level.
 * It then starts DelayWin, which opens the win screen and stores the best result, and that in turn
 * starts StarDisplay. The star count travels between them in CountDown::StarCount, with
 * currentStarsNum as the stand-by when there is no CountDown. ShowQuickStars cuts the running
 * routines short and fills the stars in one go.
 */
#include "game/play/WinGameManager.h"

#include "game/common/LevelText.h"
#include "game/play/AiControllerManage.h"
#include "game/play/AiModeManager.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/PlayHooks.h"
#include "game/play/SelectModeManager.h"
#include "game/shell/UiManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;

WinGameManager* WinGameManager::Instance = nullptr;

WinGameManager::~WinGameManager() {
    if (Instance == this) Instance = nullptr;
}

void WinGameManager::Awake() {
    if (!Instance) Instance = this;
}

void WinGameManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

namespace {

bool InDuel() { return SelectModeManager::ModeIndex == SelectModeManager::DuelModeIndex; }

void SetText(const engine::Handle<engine::Text>& label, const std::string& value) {
    if (label) label->text = value;
}

// Gives null for an index outside the level list, so callers must test the result. The pointer
// aims into gm.levels and holds only while that vector is unchanged.
const LvlCreator* PlayedLevel(const GameManager& gm) {
    const int index = gm.LevelReached();
    if (index < 0 || index >= static_cast<int>(gm.levels.size())) return nullptr;
    return &gm.levels[static_cast<std::size_t>(index)];
}

// Adds up the positions over the level's picture sets: sets of 5 and 7 give 12, and a null level
// gives 0.
int ItemsOf(const LvlCreator* level) {
    int n = 0;
    if (level)
        for (const auto& set : level->ModeAI.subAi) n += static_cast<int>(set.ObjectPosition.size());
    return n;
}

}  // namespace

int WinGameManager::StarsForThisWin() const {
    auto* ai = AiModeManager::Instance;
    if (InDuel() && ai) return AiStarRule(ai->noOfFindObject, ai->FindByAi);
    // Outside the duel the opponent's figures belong to an earlier round; this
    // round raced no opponent, so its count is 0.
    auto* gm = GameManager::Instance;
    // With no GameManager or no valid level the item count is 0 as well, so the rule can be asked
    // with 0 and 0.
    return AiStarRule(gm ? ItemsOf(PlayedLevel(*gm)) : 0, 0);
}

void WinGameManager::YouWin() {
    auto* gm = GameManager::Instance;
    if (!gm) {
        Log::error("YouWin: there is no GameManager in the scene");
        return;
    }
    auto* ai = AiModeManager::Instance;
    // The opponent found its last item first: the round already ended in a loss.
    if (InDuel() && ai && ai->isAiWinGame) {
        Log::warning("YouWin after the opponent's last find: the loss stands");
        return;
    }

    // 1
    if (CountDown::Instance) CountDown::Instance->CancelInvokeForNotFindDifference();
    // Holds the play clocks while the last find is still on view; DelayWin lifts it after 1.5
    // seconds.
    gm->IsPanelShow = true;
    Log::info("You win event here");

    // 2
    const int levelIndex = gm->LevelReached();
    // The index is zero-based: with a threshold of 5, the streak first counts at index 5, the
    // level captioned 06.
    if (levelIndex >= gm->winStreakEnableAfterLevel && gm->isWinStreakEnable) {
        gm->consicutiveWinInt(gm->consicutiveWinInt() + 1);
        PlayHooks::call(PlayHooks::get().CheckWhichTaskToday, std::string("NoOfWinStreaks"));
    }

    // 3
    Log::info("level index " + std::to_string(levelIndex));
    const std::string s = gm->GetLevelString(levelIndex);
    using analytics::GameAnalytics;
    GameAnalytics::NewProgressionEvent(analytics::ProgressionStatus::Complete, "Level " + s);
    // The counters are cleared in step 4, so the report must come first. The locals give the
    // events and the later log line the same figures.
    const int hints = gm->noOfHintUseInLevel();
    const int timers = gm->noOfTimerUseInLeve();
    const int darts = gm->NoOfDartUseInLevel();
    GameAnalytics::NewDesignEvent("Level" + s + " Hints ", static_cast<float>(hints));
    GameAnalytics::NewDesignEvent("Level" + s + " Timer ", static_cast<float>(timers));
    GameAnalytics::NewDesignEvent("Level" + s + " Darts ", static_cast<float>(darts));
    GameAnalytics::NewDesignEvent("Level" + s + " Player Used Number of booster ",
                                  static_cast<float>(gm->NumberOfBoostersUsedInLevel()));
    GameAnalytics::NewDesignEvent("Level" + s + " Used Bosster Coin Value ",
                                  static_cast<float>(UiManager::userSpentCoinsForLevelClear()));
    GameAnalytics::NewDesignEvent("Level" + s + " Player Complete Time ", UiManager::totalTimeToClearThisLevel());

    // 4
    gm->NumberOfBoostersUsedInLevel(0);
    Log::info("Hint:" + std::to_string(hints) + ":Timer:" + std::to_string(timers) + ":Darts:" + std::to_string(darts));
    gm->ResetBoosterUsedInLevel();
    UiManager::userSpentCoinsForLevelClear(0);
    UiManager::totalTimeToClearThisLevel(0);

    // 5
    if (InDuel() && ai) {
        // The opponent is halted before its labels are copied, so the win screen takes over a
        // settled score. A missing label is copied as an empty text.
        ai->StopAllCoroutines();
        ai->CancleInvokAi();
        SetText(ai->W_FindByYou, ai->FindByYou ? ai->FindByYou->text : std::string());
        SetText(ai->W_FindByOther, ai->FindByOther ? ai->FindByOther->text : std::string());
    }

    // 6
    const int stars = StarsForThisWin();
    // Stored now because the later routines read the count from here instead of working it out
    // again.
    if (CountDown::Instance) CountDown::Instance->StarCount = stars;

    // 7
    GamePlayManager* play = gm->activeGamePlayManager();
    PlayHooks::call(neighbours.StopMusic);
    PlayHooks::call(PlayHooks::get().PlaySound, std::string("FindAll"));
    // Locked until StarDisplay unlocks it, about two seconds later, when the win screen is up.
    if (play && play->WinContinue) play->WinContinue->interactable = false;
    GameManager::LvlChestCount(GameManager::LvlChestCount() + 1.0f);
    // A replay does not advance the player: with Curentlvl at 7, winning index 7 makes it 8, while
    // winning index 3 leaves it at 7.
    if (levelIndex >= GameManager::Curentlvl()) GameManager::Curentlvl(GameManager::Curentlvl() + 1);
    if (play) {
        SetText(play->YourCoinTxt, std::to_string(gm->Score));
        SetText(play->NextLvlTxt, LevelText::LevelLabel(levelIndex + 1));
    }

    // 8
    StartCoroutine(DelayWin());

    // 9
    if (InDuel() && ai) {
        if (ai->AiComponentData.size() > 1) {
            auto& slots = ai->AiComponentData[1];
            const std::string player = PlayHooks::get().Username ? PlayHooks::get().Username() : std::string();
            SetText(slots.PlayerName, player.empty() ? "You" : player);
            std::string opponent = gm->opponentName;
            // Without a name from the matching, the one stored with the level is used.
            if (opponent.empty())
                if (const LvlCreator* level = PlayedLevel(*gm)) opponent = level->ModeAI.YourName;
            SetText(slots.ClientName, opponent);
        } else {
            Log::error("The win screen's name slots (entry 1) are missing");
        }
    }

    // 10
    if (neighbours.IsDailyTaskAvailable && neighbours.IsDailyTaskAvailable()) {
        // The task is reported only if no retry was counted, so the test must come before the
        // reset: a count of 0 reports, a count of 2 does not, and both end at 0. The miss counter
        // below follows the same order.
        if (neighbours.GetTempFirstTimeWin && neighbours.GetTempFirstTimeWin() == 0)
            PlayHooks::call(PlayHooks::get().CheckWhichTaskToday, std::string("NoOfFirstTimeWin"));
        PlayHooks::call(neighbours.SetTempFirstTimeWin, 0);
        if (neighbours.GetTempWithoutMiss && neighbours.GetTempWithoutMiss() == 0)
            PlayHooks::call(PlayHooks::get().CheckWhichTaskToday, std::string("NoOfLevelWithoutMiss"));
        PlayHooks::call(neighbours.SetTempWithoutMiss, 0);
    }
}

engine::Routine WinGameManager::DelayWin() {
    co_await engine::wait_seconds(1.5f);
    auto* gm = GameManager::Instance;
    // The manager is looked up after each wait, since it may have gone in the meantime.
    if (!gm) co_return;
    gm->IsPanelShow = false;
    isAiStop = false;
    if (auto* ai = AiModeManager::Instance) {
        const LvlCreator* level = PlayedLevel(*gm);
        // A level with several picture sets has two of them cleared, the current one and the next,
        // so imgNum 0 clears 0 and 1.
        if (level && level->ModeAI.subAi.size() > 1) {
            ai->resetPos();
            ai->ResetModeVFX(ai->imgNum);
            ai->ResetModeVFX(ai->imgNum + 1);
        } else {
            ai->ResetModeVFX(ai->imgNum);
        }
    }
    GamePlayManager* play = gm->activeGamePlayManager();
    if (play && play->WinScreen) play->WinScreen->SetActive(true);

    co_await engine::wait_seconds(0.5f);
    gm = GameManager::Instance;
    if (!gm) co_return;
    PlayHooks::call(neighbours.PlayWinJingle);
    if (gm->WinConfict) gm->WinConfict->SetActive(true);
    StartCoroutine(StarDisplay());
    const int stars = CountDown::Instance ? CountDown::Instance->StarCount : StarsForThisWin();
    // Kept for StarDisplay and ShowQuickStars, which fall back on it when there is no CountDown.
    currentStarsNum = stars;

    // The best stays the best; stored before the level index moves on.
    const int levelIndex = gm->LevelReached();
    const std::string key = BestStarsKey(levelIndex);
    // A stored 2 becomes 3 after a three-star win and stays 2 after a one-star win. A missing key
    // reads as 0, so a win without stars writes nothing.
    if (engine::PlayerPrefs::GetInt(key, 0) < stars) engine::PlayerPrefs::SetInt(key, stars);

    PlayHooks::call(neighbours.AddStarOnPersonalTournament, stars);
    PlayHooks::call(neighbours.OnNextLvlImg);
}

// The sounds come before the slot check, so a missing star is still heard. The entry must not be
// negative; StarDisplay passes 0 to 2.
void WinGameManager::ShowStar(int entry) {
    PlayHooks::call(neighbours.PlayEndSfx);
    PlayHooks::call(PlayHooks::get().PlaySound, std::string("star_Gain"));
    auto* gm = GameManager::Instance;
    GamePlayManager* play = gm ? gm->activeGamePlayManager() : nullptr;
    if (!play || entry >= static_cast<int>(play->WinScreenStars.size()) || !play->WinScreenStars[entry]) {
        Log::error("The win screen has no star " + std::to_string(entry));
        return;
    }
    play->WinScreenStars[static_cast<std::size_t>(entry)]->gameObject()->SetActive(true);
}

// The continue button is freed before the first star appears, so the player may press it during
// the reveal. isStarDisplayedSuccess stays false until the routine has run to its end.
engine::Routine WinGameManager::StarDisplay() {
    auto* gm = GameManager::Instance;
    if (GamePlayManager* play = gm ? gm->activeGamePlayManager() : nullptr)
        if (play->WinContinue) play->WinContinue->interactable = true;
    if (gm) gm->isStarDisplayedSuccess = false;
    co_await engine::wait_seconds(1.0f);

    const int stars = CountDown::Instance ? CountDown::Instance->StarCount : currentStarsNum;
    // Stars appear from entry 2 downwards: three stars show 2, 1, 0 and two stars show 2, 1. They
    // come `timer` seconds apart, with one second after the last.
    if (stars == 3) {
        ShowStar(2);
        co_await engine::wait_seconds(timer);
        ShowStar(1);
        co_await engine::wait_seconds(timer);
        ShowStar(0);
        co_await engine::wait_seconds(1.0f);
    } else if (stars == 2) {
        ShowStar(2);
        co_await engine::wait_seconds(timer);
        ShowStar(1);
        co_await engine::wait_seconds(1.0f);
    } else if (stars == 1) {
        ShowStar(2);
        co_await engine::wait_seconds(1.0f);
    } else {
        // Even without stars the closing second passes, so the flag turns true two seconds after
        // the start.
        co_await engine::wait_seconds(1.0f);
    }
    PlayHooks::call(neighbours.PitchReset);
    if (auto* g = GameManager::Instance) g->isStarDisplayedSuccess = true;
}

void WinGameManager::ShowQuickStars() {
    // Stops a reveal that is still running, which would otherwise switch the star objects on
    // again. It must precede the continuation started at the end, which it would stop too.
    StopAllCoroutines();
    auto* gm = GameManager::Instance;
    GamePlayManager* play = gm ? gm->activeGamePlayManager() : nullptr;
    const int stars = CountDown::Instance ? CountDown::Instance->StarCount : currentStarsNum;
    // A count outside 1 to 3 shows no star at all.
    const int shown = stars == 3 ? 3 : stars == 2 ? 2 : stars == 1 ? 1 : 0;
    for (int i = 0; i < shown && play; ++i) {
        const int entry = 2 - i;
        if (entry >= static_cast<int>(play->WinScreenStars.size()) || !play->WinScreenStars[entry]) continue;
        engine::GameObject* star = play->WinScreenStars[static_cast<std::size_t>(entry)]->gameObject();
        // The star object is hidden and its parent's picture is swapped for the filled one, so the
        // result stands without the reveal.
        star->SetActive(false);
        if (engine::GameObject* parent = star->parent())
            if (auto* image = parent->GetComponent<engine::Image>()) image->sprite = starFilled;
    }
    if (neighbours.OnContinueAfterStarDisplay) StartCoroutine(neighbours.OnContinueAfterStarDisplay());
}

void WinGameManager::ResetStars() {
    auto* gm = GameManager::Instance;
    GamePlayManager* play = gm ? gm->activeGamePlayManager() : nullptr;
    if (!play) return;
    // Puts back the parents' pictures that ShowQuickStars filled, for the first three entries;
    // empty entries are passed over.
    for (std::size_t i = 0; i < 3 && i < play->WinScreenStars.size(); ++i) {
        if (!play->WinScreenStars[i]) continue;
        if (engine::GameObject* parent = play->WinScreenStars[i]->gameObject()->parent())
            if (auto* image = parent->GetComponent<engine::Image>()) image->sprite = starNormal;
    }
}
