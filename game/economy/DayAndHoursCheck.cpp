/*
 * Turns the time passed since a stored moment into lives and counts down to the next one.
 * LastLifeUsedTime is the state the rest hangs on: empty means no life is being regenerated,
 * otherwise it marks the start of the current period. Times are asked for through getTime;
 * CheckForLifeUTCTimeCallBack takes a time, settles the lives gained and starts DecreaseSeconds,
 * which ticks once a second. A pause stops the ticking, and a later resume asks for the time
 * again.
 */
#include "game/economy/DayAndHoursCheck.h"

#include <cstdio>

#include "game/economy/InfiniteLivesController.h"
#include "game/economy/LifeManager.h"
#include "game/play/GameManager.h"
#include "platform/engine/Log.h"

using engine::Log;

DayAndHoursCheck* DayAndHoursCheck::instance = nullptr;

namespace {
// The three cases of the bonus-life record: absent, bonus running, no bonus.
bool hasRecord() { return InfiniteLivesController::Instance && InfiniteLivesController::Instance->bonusLifeTimer; }
// False also when the record is absent, so callers then leave the timer text alone.
bool noBonus() { return hasRecord() && !InfiniteLivesController::Instance->bonusLifeTimer->useBonusLife; }
std::string lastLifeUsedTime() { return GameManager::Instance ? GameManager::Instance->LastLifeUsedTime() : ""; }
void lastLifeUsedTime(const std::string& v) {
    if (GameManager::Instance) GameManager::Instance->LastLifeUsedTime(v);
}
// 1790 gives "29:50". Negative input reads "00:00", and whole hours are dropped, so the result is
// meant for counts below 3600.
std::string minutesSeconds(int seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", (seconds / 60) % 60, seconds % 60);
    return buf;
}
}  // namespace

void DayAndHoursCheck::Awake() {
    if (!instance) instance = this;
}

void DayAndHoursCheck::Start() { StartStep(); }

void DayAndHoursCheck::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void DayAndHoursCheck::StartStep() { lManager = gameObject()->GetComponent<LifeManager>(); }

// Fetches the component again when the handle is empty, so calls made before Start also work.
LifeManager* DayAndHoursCheck::life() {
    if (!lManager) StartStep();
    return lManager.get();
}

void DayAndHoursCheck::getTime(const std::string& kind) {
    if (neighbours.GetTime)
        neighbours.GetTime(this, kind, 0);
    else
        Log::warning("no server-time source: " + kind + " not asked");
}

void DayAndHoursCheck::setTimerText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->text = text;
}

void DayAndHoursCheck::CancleInvokeEvent() { CancelInvoke("DecreaseSeconds"); }

void DayAndHoursCheck::DecreaseLife() {
    int lives = GameManager::TotalLife();
    if (lives <= 0) return;
    GameManager::TotalLife(lives - 1);
    const int left = lives - 1;
    // Both branches work out the seconds until five lives, at 1800 per life. With 4 left that is
    // 9000 - 7200 = 1800. With 3 left and 1200 on the countdown it is 1200 - 5400 + 7200 = 3000:
    // the rest of this period plus one more. The 1800 matches lifeAddAfterMinutes at its default
    // of 30.
    if (left > 3) {
        if (neighbours.SendNotificationForGivenTime)
            neighbours.SendNotificationForGivenTime(9000.0 - 1800.0 * left, "Your lives are full! \u2665\ufe0f",
                                                    "Open the app & continue your Ambrevoy!\U0001F50E", "Life");
    } else if (neighbours.CancelOlderSendPushNotification) {
        neighbours.CancelOlderSendPushNotification(double(RemainTimeToAddLife) - 1800.0 * left + 7200.0);
    }
    if (GameManager::Instance) GameManager::Instance->consicutiveWinInt(0);
    // A time already stored belongs to a period in progress, which a further loss must not
    // restart.
    if (lastLifeUsedTime().empty()) getTime("DeductLifeTime");
    if (LifeManager* lm = life()) lm->IsFull = false;
}

void DayAndHoursCheck::CheckForLifeUTCTimeCallBack(engine::DateTime dtNow) {
    LifeManager* lm = life();
    std::string last = lastLifeUsedTime();
    if (!last.empty()) {
        auto start = engine::DateTime::parse(last);
        if (!start) {
            Log::warning("LastLifeUsedTime does not read: " + last);
            return;
        }
        std::int64_t elapsed = dtNow.seconds - start->seconds;
        if (elapsed < 0) elapsed = 0;
        const std::int64_t minutes = elapsed / 60;
        const int period = lifeAddAfterMinutes > 0 ? lifeAddAfterMinutes : 30;
        const std::int64_t n = minutes / period;
        const std::int64_t r = minutes % period;
        const int e = static_cast<int>(elapsed % 60);
        if (n > 0) {
            // Moves the start on by whole periods and not to dtNow, so the part of the next period
            // already waited still counts.
            lastLifeUsedTime(start->addMinutes(double(n * period)).text());
            GameManager::TotalLife(static_cast<int>(GameManager::TotalLife() + n));
            if (GameManager::Instance) GameManager::Instance->SaveUserData();
        }
        if (GameManager::TotalLife() >= kMaxLives) {
            if (noBonus()) setTimerText(lifeTimer, "Full");
            GameManager::TotalLife(kMaxLives);
            lastLifeUsedTime("");
            if (lm) lm->IsFull = true;
        } else {
            // Seconds left in the current period. 4000 elapsed with a period of 30 gives n = 2, r
            // = 6 and e = 40, so 23 * 60 + 20 = 1400, which is 1800 less the 400 already waited.
            RemainTimeToAddLife = static_cast<int>((period - r - 1) * 60 + (60 - e));
            // Stops the earlier countdown first, so that a repeated check does not leave two
            // ticking.
            CancelInvoke();
            InvokeRepeating("DecreaseSeconds", 0, 1, [this] { DecreaseSeconds(); });
        }
    }
    if (lm) lm->UpdateLife();
}

void DayAndHoursCheck::DecreaseSeconds() {
    if (!hasRecord()) return;
    const bool plain = noBonus();
    if (plain) {
        std::string text = minutesSeconds(RemainTimeToAddLife);
        setTimerText(lifeTimer, text);
        setTimerText(NoMoreLifeTimer, text);
    }
    // The labels show the value before this step and str the one after: at 1 the labels read
    // "00:01", str becomes "00:00" and the life is added in the same tick. While a bonus runs,
    // this goes on without touching the labels.
    RemainTimeToAddLife -= 1;
    str = minutesSeconds(RemainTimeToAddLife);
    if (RemainTimeToAddLife <= 0) {
        GameManager::TotalLife(GameManager::TotalLife() + 1);
        if (GameManager::TotalLife() < kMaxLives) {
            getTime("SaveLastAddLifeTime");
            RemainTimeToAddLife = lifeAddAfterMinutes * 60;
        } else {
            lastLifeUsedTime("");
            if (plain) setTimerText(lifeTimer, "Full");
            if (LifeManager* lm = life()) lm->IsFull = true;
            CancelInvoke();
        }
    }
    if (plain)
        if (LifeManager* lm = life()) lm->UpdateLife();
}

void DayAndHoursCheck::CheckForLifes() {
    if (lastLifeUsedTime().empty()) {
        CancelInvoke("DecreaseSeconds");
        if (noBonus()) setTimerText(lifeTimer, "Full");
    }
    if (LifeManager* lm = life()) lm->UpdateLife();
}

void DayAndHoursCheck::OnApplicationPause(bool paused) {
    if (paused) {
        CancleInvokeEvent();
        return;
    }
    if (isFirstTime) {
        isFirstTime = false;
        return;
    }
    getTime("StartCheck");
    CheckForLifes();
}
