/*
 * Keeps the player's lives in step with play: it takes one for a lost or abandoned level, gives
 * lives back for videos or coins, and drives the panels and icons that show them. The count itself
 * lives in GameManager, DayAndHoursCheck carries out the decreases and owns the countdown text
 * copied here, and the bonus-life record comes from InfiniteLivesController. A loss that arrives
 * before that record is counted in the preferences until SettlePendingLifeLoss can decide it. The
 * day's free video depends on currentDay, which the panels set when they open. Calls to the rest
 * of the game go through the optional `neighbours` hooks, most of them tested before use.
 */
#include "game/economy/LifeManager.h"

#include <cstdlib>

#include "game/economy/DayAndHoursCheck.h"
#include "game/economy/InfiniteLivesController.h"
#include "game/economy/StoreManagerU.h"
#include "game/economy/TradeSystemController.h"
#include "game/play/GameManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;
using engine::PlayerPrefs;

LifeManager* LifeManager::Instance = nullptr;

std::string LifeManager::closeData() { return PlayerPrefs::GetString("closeData", ""); }
void LifeManager::closeData(const std::string& value) { PlayerPrefs::SetString("closeData", value); }
// The default 0 can never equal a date from today(), so a player with no stored day still has the
// video to use.
int LifeManager::LastShowDate1() { return PlayerPrefs::GetInt("LastShowDate1", 0); }
void LifeManager::LastShowDate1(int value) { PlayerPrefs::SetInt("LastShowDate1", value); }
int LifeManager::PendingLifeLoss() { return PlayerPrefs::GetInt("PendingLifeLoss", 0); }
void LifeManager::PendingLifeLoss(int value) { PlayerPrefs::SetInt("PendingLifeLoss", value); }

// The device date as yyyymmdd: the same day of another month is another day.
int LifeManager::today() {
    // 5 March 2024 gives 20240000 + 300 + 5 = 20240305. A real date is never 0, which lets
    // watchForLife treat 0 as not set yet.
    engine::DateTime now = engine::DeviceClock::nowLocal();
    return now.year() * 10000 + now.month() * 100 + now.day();
}

void LifeManager::Awake() {
    // The first manager to wake keeps the place; a later one does not replace it, and OnDestroy
    // clears the pointer only for the one that holds it.
    if (!Instance) Instance = this;
}

void LifeManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// When the animation hook is set it takes over showing and hiding completely, and it is handed
// whatever the handle yields, null included.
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
    // Below level 2 a loss costs nothing, and the win streak and the save are left alone as well.
    // Without a GameManager the level counts as 0 and ends here too.
    if (level < 2) return;
    Log::info("LifeReduce1111111:" + std::to_string(level));
    InfiniteLivesController* inf = InfiniteLivesController::Instance;
    // The unlimited hours are tested first, so a loss during them is never put on the waiting
    // count, even while the bonus record is still missing.
    if (StoreManagerU::UnlimitedLifeRunning()) {
        // Unlimited-life hours spare the life, as a bonus period does.
    } else if (!inf || !inf->bonusLifeTimer) {
        // Whether a bonus period spares this loss is not known yet: it waits
        // in the store for the record, so a restart does not forget it.
        PendingLifeLoss(PendingLifeLoss() + 1);
        Log::info("life loss waits for the bonus-life record");
    } else if (!inf->bonusLifeTimer->useBonusLife && DayAndHoursCheck::instance) {
        DayAndHoursCheck::instance->DecreaseLife();
    }
    // These steps run whether the life was taken, spared or left waiting: the win streak goes back
    // to zero in all three cases.
    IsFull = GameManager::TotalLife() > 4;
    if (gm) gm->consicutiveWinInt(0);
    if (neighbours.SaveDataAll) neighbours.SaveDataAll();
}

// Decides the losses that LifeReduce set aside. It does nothing while the bonus record is still
// missing and keeps the count, so it can be called again later.
void LifeManager::SettlePendingLifeLoss() {
    const int pending = PendingLifeLoss();
    if (pending <= 0) return;
    InfiniteLivesController* inf = InfiniteLivesController::Instance;
    if (!inf || !inf->bonusLifeTimer) return;
    // The count is cleared before any life is taken, so a call made in the meantime finds nothing
    // left to charge.
    PendingLifeLoss(0);
    // The state at this moment decides for all waiting losses together: with two waiting, either
    // both are spared or DecreaseLife runs twice.
    if (inf->bonusLifeTimer->useBonusLife || StoreManagerU::UnlimitedLifeRunning()) {
        Log::info("a bonus period spared " + std::to_string(pending) + " waiting life loss(es)");
        return;
    }
    if (DayAndHoursCheck* clock = DayAndHoursCheck::instance)
        for (int i = 0; i < pending; ++i) clock->DecreaseLife();
    IsFull = GameManager::TotalLife() > 4;
    if (neighbours.SaveDataAll) neighbours.SaveDataAll();
}

void LifeManager::OpenPanel() {
    // The day must be set before CanCheckDayNow, which compares with this stored value and not
    // with the clock.
    currentDay = today();
    if (auto* g = watchAdBtn.get()) g->SetActive(CanCheckDayNow());
    showPanel(MS_RefilLifePanel, true);
    if (auto* t = NOMoreLife_TotalLife.get()) t->text = std::to_string(GameManager::TotalLife());
    if (auto* t = NOMoreLife_Timertxt.get()) {
        DayAndHoursCheck* clock = DayAndHoursCheck::instance;
        // This text is copied once at opening; Update refreshes only the timer of the AddLIfe
        // panel.
        t->text = clock && clock->lifeTimer ? clock->lifeTimer->text : std::string();
    }
    UpdateLife();
}

void LifeManager::StartCheckUserCloseWhilePlaying() {
    // The heartbeat's mark is for a level left while in play: while the level
    // still goes on (the app came back to it), it costs nothing.
    bool levelGoesOn = GameManager::Instance && GameManager::Instance->IsGamplay;
    if (!closeData().empty() && !levelGoesOn) {
        // The mark is erased before the life is taken, so one abandoned level is charged only
        // once.
        closeData("");
        LifeReduce();
    }
    UpdateLife();
    if (GameManager::Instance) GameManager::Instance->StartInvokeAfterLogin();
    currentDay = today();
}

void LifeManager::UpdateLife() {
    InfiniteLivesController* inf = InfiniteLivesController::Instance;
    // Until the bonus record is there, the icon and the count keep their present look, since it is
    // not known which of the two to show.
    if (!inf || !inf->bonusLifeTimer) return;
    if (inf->bonusLifeTimer->useBonusLife) {
        if (auto* icon = LifeIcon.get()) icon->sprite = lifeInfinite;
        if (auto* t = MS_totalLife.get()) t->gameObject()->SetActive(false);
        return;
    }
    int lives = GameManager::TotalLife();
    DayAndHoursCheck* clock = DayAndHoursCheck::instance;
    // The word goes into the clock's own label, from which the panels here copy their timer text.
    if (lives > 4 && clock && clock->lifeTimer) clock->lifeTimer->text = "Full";
    if (auto* t = MS_totalLife.get()) {
        t->gameObject()->SetActive(true);
        t->text = std::to_string(lives);
    }
    if (auto* icon = LifeIcon.get()) icon->sprite = lifeNormal;
}

void LifeManager::GetRewardForNoMoreLife() {
    GameManager::TotalLife(GameManager::TotalLife() + 1);
    // Going from 4 to 5 clears the time of the last used life; going from 2 to 3 leaves it in
    // place. CheckForLifes comes after this, so it sees both the new count and the cleared time.
    if (GameManager::TotalLife() > 4 && GameManager::Instance) GameManager::Instance->LastLifeUsedTime("");
    if (DayAndHoursCheck::instance) DayAndHoursCheck::instance->CheckForLifes();
    showPanel(MS_RefilLifePanel, false);
    if (neighbours.RefreshHome) neighbours.RefreshHome();
    if (neighbours.ClearLevelLock) neighbours.ClearLevelLock();
}

// Gives the same life as GetRewardForNoMoreLife but closes the AddLIfe panel directly, without the
// animation hook, and does not refresh the home screen.
void LifeManager::GetRewardForBuyMoreLife() {
    GameManager::TotalLife(GameManager::TotalLife() + 1);
    if (GameManager::TotalLife() > 4 && GameManager::Instance) GameManager::Instance->LastLifeUsedTime("");
    if (DayAndHoursCheck::instance) DayAndHoursCheck::instance->CheckForLifes();
    if (auto* g = AddLIfe.get()) g->SetActive(false);
    if (neighbours.ClearLevelLock) neighbours.ClearLevelLock();
}

void LifeManager::watchForLife(const std::string& rewardKey) {
    // A day already set by a panel is kept, so a panel opened before midnight still counts for the
    // day it was opened.
    if (currentDay == 0) currentDay = today();
    if (LastShowDate1() == currentDay) {
        if (neighbours.ShowNotification) neighbours.ShowNotification("you have already used");
        return;
    }
    LastShowDate1(currentDay);  // the day counts as used even when no video is available
    if (neighbours.ShowRewardVideo) neighbours.ShowRewardVideo(rewardKey);
}

// Both buttons use the same stored day, so a video from one panel uses up the other's as well; the
// key only tells which reward was asked for.
void LifeManager::WatchToAddForNoMoreLifeBtnClick() { watchForLife("NoMoreLife"); }
void LifeManager::WatchToAddForBuyMoreLifeBtnClick() { watchForLife("BuyMoreLife"); }

bool LifeManager::CanCheckDayNow() const { return LastShowDate1() != currentDay; }

void LifeManager::Update() {
    // The countdown is copied each frame, but only while the panel is really visible.
    if (auto* panel = AddLIfe.get(); panel && panel->activeInHierarchy())
        if (auto* t = Timertxt.get()) {
            DayAndHoursCheck* clock = DayAndHoursCheck::instance;
            t->text = clock && clock->lifeTimer ? clock->lifeTimer->text : std::string();
        }
}

void LifeManager::OnHomeLife() {
    if (GameManager::TotalLife() < DayAndHoursCheck::kMaxLives) {
        AddLivesOpenPanel();
        return;
    }
    if (auto* g = LifeFullNotification.get()) {
        g->SetActive(true);
        // The bubble is hidden half a second later, and the handle is tested then because the
        // object may be gone by that time.
        engine::Handle<engine::GameObject> bubble(g);
        Invoke("DelayNotificationHide", 0.5, [bubble] {
            if (auto* b = bubble.get()) b->SetActive(false);
        });
    }
}

void LifeManager::AddLivesOpenPanel() {
    currentDay = today();
    if (auto* g = adLifeWatchAdBtn.get()) g->SetActive(CanCheckDayNow());
    if (auto* t = TotalLife.get()) t->text = std::to_string(GameManager::TotalLife());
    if (auto* t = Timertxt.get()) {
        DayAndHoursCheck* clock = DayAndHoursCheck::instance;
        t->text = clock && clock->lifeTimer ? clock->lifeTimer->text : std::string();
    }
    if (auto* g = AddLIfe.get()) g->SetActive(true);
    // The infinite-life tokens held, from the last balances; the 24-hour kind
    // has no balance of its own.
    auto* trade = TradeSystemController::Instance;
    if (auto* inf = InfiniteLivesController::Instance; inf && trade && trade->currencyResponse.response) {
        const CurrencyBalances& b = *trade->currencyResponse.response;
        // The balances arrive as text: "3" counts as 3, and an empty or non-numeric text counts as
        // 0.
        auto count = [](const std::string& t) { return std::atoi(t.c_str()); };
        inf->SetUpInfiniteLives(count(b.B1), count(b.B2), count(b.B3), inf->BonusLife4);
    }
}

// Charges for a refill and tells the caller whether it happened. With too few coins nothing is
// taken, the shop popup opens and the caller leaves its panel open; holding exactly the price is
// enough.
bool LifeManager::payRefill() {
    if (GameManager::TotalCoin() < kRefillPrice) {
        if (StoreManagerU::Instance) StoreManagerU::Instance->OpenShopPopup();
        return false;
    }
    GameManager::TotalCoin(GameManager::TotalCoin() - kRefillPrice);
    AddLife();
    return true;
}

void LifeManager::PurchessByAountLife() {
    if (!payRefill()) return;
    showPanel(MS_RefilLifePanel, false);
    if (neighbours.RefreshHome) neighbours.RefreshHome();
    if (neighbours.ClearLevelLock) neighbours.ClearLevelLock();
}

void LifeManager::AddLIfePurchess() {
    if (!payRefill()) return;
    if (auto* g = AddLIfe.get()) g->SetActive(false);
    if (neighbours.ClearLevelLock) neighbours.ClearLevelLock();
}

void LifeManager::AddLife() {
    // The count is set to the maximum, not raised by one, so a refill costs the same with no lives
    // as with four.
    GameManager::TotalLife(DayAndHoursCheck::kMaxLives);
    DayAndHoursCheck* clock = DayAndHoursCheck::instance;
    InfiniteLivesController* inf = InfiniteLivesController::Instance;
    // The label is changed only when the record is there and says that no bonus period is running;
    // otherwise its text stays as it is.
    if (clock && clock->lifeTimer && inf && inf->bonusLifeTimer && !inf->bonusLifeTimer->useBonusLife)
        clock->lifeTimer->text = "Full";
    IsFull = true;
    if (GameManager::Instance) GameManager::Instance->LastLifeUsedTime("");
    if (clock) clock->CancleInvokeEvent();
    UpdateLife();
    if (neighbours.RefreshHome) neighbours.RefreshHome();
}

void LifeManager::Close() {
    showPanel(MS_RefilLifePanel, false);
    if (neighbours.RefreshHome) neighbours.RefreshHome();
}

void LifeManager::CloseAddLife() {
    if (auto* g = AddLIfe.get()) g->SetActive(false);
}

// No life is taken here: it only plays the button sound and calls the LvlDataShow hook, each if
// set.
void LifeManager::UseLife() {
    if (neighbours.PlayButtonSound) neighbours.PlayButtonSound();
    if (neighbours.LvlDataShow) neighbours.LvlDataShow();
}

// Adds a life as the video rewards do, but touches no panel and does not clear the level lock.
void LifeManager::LifeAddOnResumeWhileGamePlay() {
    GameManager::TotalLife(GameManager::TotalLife() + 1);
    if (GameManager::TotalLife() > 4 && GameManager::Instance) GameManager::Instance->LastLifeUsedTime("");
    if (DayAndHoursCheck::instance) DayAndHoursCheck::instance->CheckForLifes();
}

void LifeManager::deleteprogress() {
    // What this does is add 50 hints, so 10 become 60; no saved value is erased here.
    GameManager::TotalHint(GameManager::TotalHint() + 50);
    if (neighbours.RefreshHome) neighbours.RefreshHome();
}

void LifeManager::AddCoin() {
    // Adds 300 coins to the total before the refresh, so the home screen is redrawn after the new
    // amount is set.
    GameManager::TotalCoin(GameManager::TotalCoin() + 300);
    if (neighbours.RefreshHome) neighbours.RefreshHome();
}
