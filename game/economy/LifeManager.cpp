#include "game/economy/LifeManager.h"

#include "game/economy/DayAndHoursCheck.h"
#include "game/economy/InfiniteLivesController.h"
#include "game/play/GameManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;
using engine::PlayerPrefs;

LifeManager* LifeManager::Instance = nullptr;

std::string LifeManager::closeData() { return PlayerPrefs::GetString("closeData", ""); }
void LifeManager::closeData(const std::string& value) { PlayerPrefs::SetString("closeData", value); }
int LifeManager::LastShowDate1() { return PlayerPrefs::GetInt("LastShowDate1", 0); }
void LifeManager::LastShowDate1(int value) { PlayerPrefs::SetInt("LastShowDate1", value); }

int LifeManager::today() { return engine::DeviceClock::nowLocal().day(); }

void LifeManager::Awake() {
    if (!Instance) Instance = this;
}

void LifeManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LifeManager::showPanel(const engine::Handle<engine::GameObject>& panel, bool show) {
    if (neighbours.PanelAnimation)
        neighbours.PanelAnimation(panel.get(), show, 0, 0);
    else if (auto* g = panel.get())
        g->SetActive(show);
}

void LifeManager::LifeReduce() {
    GameManager* gm = GameManager::Instance;
    int level = gm ? gm->LevelReached() : 0;
    Log::info("LifeReduce0000000:" + std::to_string(level));
    if (level < 2) return;
    Log::info("LifeReduce1111111:" + std::to_string(level));
    InfiniteLivesController* inf = InfiniteLivesController::Instance;
    if (!inf || !inf->bonusLifeTimer) return;
    if (!inf->bonusLifeTimer->useBonusLife && DayAndHoursCheck::instance) DayAndHoursCheck::instance->DecreaseLife();
    IsFull = GameManager::TotalLife() > 4;
    if (gm) gm->consicutiveWinInt(0);
    if (neighbours.SaveDataAll) neighbours.SaveDataAll();
}

void LifeManager::OpenPanel() {
    currentDay = today();
    if (auto* g = watchAdBtn.get()) g->SetActive(LastShowDate1() != currentDay);
    showPanel(MS_RefilLifePanel, true);
    if (auto* t = NOMoreLife_TotalLife.get()) t->text = std::to_string(GameManager::TotalLife());
    if (auto* t = NOMoreLife_Timertxt.get()) {
        DayAndHoursCheck* clock = DayAndHoursCheck::instance;
        t->text = clock && clock->lifeTimer ? clock->lifeTimer->text : std::string();
    }
    UpdateLife();
}

void LifeManager::StartCheckUserCloseWhilePlaying() {
    // The heartbeat's mark is for a level left while in play: while the level
    // still goes on (the app came back to it), it costs nothing.
    bool levelGoesOn = GameManager::Instance && GameManager::Instance->IsGamplay;
    if (!closeData().empty() && !levelGoesOn) {
        closeData("");
        LifeReduce();
    }
    UpdateLife();
    if (GameManager::Instance) GameManager::Instance->StartInvokeAfterLogin();
    currentDay = today();
}

void LifeManager::UpdateLife() {
    InfiniteLivesController* inf = InfiniteLivesController::Instance;
    if (!inf || !inf->bonusLifeTimer) return;
    if (inf->bonusLifeTimer->useBonusLife) {
        if (auto* icon = LifeIcon.get()) icon->sprite = lifeInfinite;
        if (auto* t = MS_totalLife.get()) t->gameObject()->SetActive(false);
        return;
    }
    int lives = GameManager::TotalLife();
    DayAndHoursCheck* clock = DayAndHoursCheck::instance;
    if (lives > 4 && clock && clock->lifeTimer) clock->lifeTimer->text = "Full";
    if (auto* t = MS_totalLife.get()) {
        t->gameObject()->SetActive(true);
        t->text = std::to_string(lives);
    }
    if (auto* icon = LifeIcon.get()) icon->sprite = lifeNormal;
}

void LifeManager::GetRewardForNoMoreLife() {
    GameManager::TotalLife(GameManager::TotalLife() + 1);
    if (GameManager::TotalLife() > 4 && GameManager::Instance) GameManager::Instance->LastLifeUsedTime("");
    if (DayAndHoursCheck::instance) DayAndHoursCheck::instance->CheckForLifes();
    showPanel(MS_RefilLifePanel, false);
    if (neighbours.RefreshHome) neighbours.RefreshHome();
    if (neighbours.ClearLevelLock) neighbours.ClearLevelLock();
}

void LifeManager::GetRewardForBuyMoreLife() {
    GameManager::TotalLife(GameManager::TotalLife() + 1);
    if (GameManager::TotalLife() > 4 && GameManager::Instance) GameManager::Instance->LastLifeUsedTime("");
    if (DayAndHoursCheck::instance) DayAndHoursCheck::instance->CheckForLifes();
    if (auto* g = AddLIfe.get()) g->SetActive(false);
    if (neighbours.ClearLevelLock) neighbours.ClearLevelLock();
}

void LifeManager::watchForLife(const std::string& rewardKey) {
    if (currentDay == 0) currentDay = today();
    if (LastShowDate1() == currentDay) {
        if (neighbours.ShowNotification) neighbours.ShowNotification("you have already used");
        return;
    }
    LastShowDate1(currentDay);  // the day counts as used even when no video is available
    if (neighbours.ShowRewardVideo) neighbours.ShowRewardVideo(rewardKey);
}

void LifeManager::WatchToAddForNoMoreLifeBtnClick() { watchForLife("NoMoreLife"); }
void LifeManager::WatchToAddForBuyMoreLifeBtnClick() { watchForLife("BuyMoreLife"); }
