/*
 * Keeps the unlimited-life period as one stored text, the start time and the hours joined by "=",
 * and derives from it whether the period still runs. CheckForUnlimitedLife copies the text into
 * unlimitedHours and UnlimitedUsedTime, which UnlimitedTimeDecrease then advances and shows. The
 * remaining methods call server functions for the bonus life, VIP time and login stamp and pass
 * the parsed timers to the neighbours callbacks.
 */
#include "game/economy/StoreManagerU.h"

#include <cstdio>
#include <cstdlib>

#include "game/common/ServerFunction.h"
#include "game/economy/DayAndHoursCheck.h"
#include "game/economy/LifeManager.h"
#include "game/economy/TradeSystemController.h"
#include "game/play/GameManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UI.h"

using engine::Log;
using engine::PlayerPrefs;

StoreManagerU* StoreManagerU::Instance = nullptr;

std::string StoreManagerU::UnlimitedLifeString() { return PlayerPrefs::GetString("UnlimitedLifeData", ""); }
void StoreManagerU::UnlimitedLifeString(const std::string& value) { PlayerPrefs::SetString("UnlimitedLifeData", value); }

void StoreManagerU::Awake() {
    if (!Instance) Instance = this;
}

void StoreManagerU::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

namespace {
// Whole hours from text; nullopt when the text is not a whole number.
std::optional<long> wholeNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so anything left over, as in "12h", makes
    // the text invalid.
    if (*end != '\0') return std::nullopt;
    return v;
}

// The start and the hours of a stored unlimited-life value; nullopt when it
// is empty or does not read (an unreadable one is logged).
struct UnlimitedValue {
    engine::DateTime start;
    long hours = 0;
};
std::optional<UnlimitedValue> readUnlimited(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::size_t eq = text.find('=');
    if (eq == std::string::npos) return std::nullopt;
    std::string hoursText = text.substr(eq + 1);
    // Only the part up to a second "=" counts as hours: from "2=x" the "2" is kept.
    hoursText = hoursText.substr(0, hoursText.find('='));
    auto start = engine::DateTime::parse(text.substr(0, eq));
    auto hours = wholeNumber(hoursText);
    if (!start || !hours) {
        Log::warning("unlimited lives text does not read: " + text);
        return std::nullopt;
    }
    return UnlimitedValue{*start, *hours};
}
}  // namespace

bool StoreManagerU::UnlimitedLifeRunning() {
    auto v = readUnlimited(UnlimitedLifeString());
    if (!v) return false;
    // The comparison is strict: with 2 hours the period runs below 7200 seconds and is over at
    // exactly 7200. The device's local clock is used, like the start time that AddUnlimitedHours
    // stores.
    return engine::secondsBetween(engine::DeviceClock::nowLocal(), v->start) < double(v->hours) * 3600.0;
}

void StoreManagerU::CheckForUnlimitedLife() {
    std::string text = UnlimitedLifeString();
    if (text.empty()) return;
    Log::info(text);
    auto v = readUnlimited(text);
    if (!v) return;
    unlimitedHours = static_cast<int>(v->hours);
    UnlimitedUsedTime = static_cast<std::int64_t>(engine::secondsBetween(engine::DeviceClock::nowLocal(), v->start));
    if (double(UnlimitedUsedTime) >= double(unlimitedHours) * 3600.0) {
        // Cleared before UpdateLife, so the lives are updated with no period stored any more.
        UnlimitedLifeString("");
        if (LifeManager::Instance) LifeManager::Instance->UpdateLife();
    } else {
        CancelInvoke();
    }
}

// Each call counts as one second and relies on the two fields set by CheckForUnlimitedLife. With 2
// hours and 3599 seconds used, the call makes it 3600, leaves 7200 - 3600 = 3600 and shows
// "01:00:00".
void StoreManagerU::UnlimitedTimeDecrease() {
    UnlimitedUsedTime += 1;
    // Widened to 64 bits before multiplying, so a large number of hours cannot overflow an int.
    std::int64_t left = std::int64_t(unlimitedHours) * 3600 - UnlimitedUsedTime;
    if (left < 0) left = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02d:%02d", static_cast<long long>(left / 3600),
                  static_cast<int>(left / 60 % 60), static_cast<int>(left % 60));
    if (auto* clock = DayAndHoursCheck::instance)
        if (auto* t = clock->lifeTimer.get()) t->text = buf;
    if (double(UnlimitedUsedTime) >= double(unlimitedHours) * 3600.0) {
        if (LifeManager::Instance) LifeManager::Instance->UpdateLife();
        UnlimitedLifeString("");
        CancelInvoke();
    }
}

// No ticks are counted during a pause, so on return the used time is worked out anew from the
// clock.
void StoreManagerU::OnApplicationPause(bool paused) {
    if (paused)
        CancelInvoke("UnlimitedTimeDecrease");
    else
        CheckForUnlimitedLife();
}

// A readable period keeps its start and gains hours, so 2 stored hours plus 3 become 5 from the
// same start. With nothing stored, or hours that do not read, a new period starts now.
void StoreManagerU::AddUnlimitedHours(int hours) {
    std::string text = UnlimitedLifeString();
    std::size_t eq = text.find('=');
    auto had = eq == std::string::npos ? std::nullopt : wholeNumber(text.substr(eq + 1));
    if (text.empty() || !had) {
        UnlimitedLifeString(engine::DeviceClock::nowLocal().text() + "=" + std::to_string(hours));
    } else {
        UnlimitedLifeString(text.substr(0, eq) + "=" + std::to_string(*had + hours));
    }
    if (LifeManager::Instance) LifeManager::Instance->UpdateLife();
    // Refreshes the cached hours and used time, which would otherwise still describe the period
    // before the change.
    CheckForUnlimitedLife();
}

void StoreManagerU::bonusLifeReply(const std::string& name, const backend::FunctionReply& reply) {
    auto timer = ServerFunction::Parse<BonusLifeTimer>(reply, name);
    if (!timer) return;
    // The timer is handed over before the init callback runs, so that callback can rely on the new
    // values.
    if (neighbours.SetBonusLifeTimer) neighbours.SetBonusLifeTimer(*timer);
    if (neighbours.Bonus_Life_timer_init) neighbours.Bonus_Life_timer_init();
}

void StoreManagerU::CheckIfBonusLifeExpired() {
    engine::Handle<StoreManagerU> self(this);
    ServerFunction::Legacy(
        "CheckIfExpired", std::nullopt,
        [self](const backend::FunctionReply& r) {
            if (auto* s = self.get()) s->bonusLifeReply("CheckIfExpired", r);
        },
        ServerFunction::LogFailure("CheckIfExpired"));
}

void StoreManagerU::ExpireBonusLife() {
    engine::Handle<StoreManagerU> self(this);
    ServerFunction::Legacy(
        "ExpireBonusLife", std::nullopt,
        [self](const backend::FunctionReply& r) {
            if (auto* s = self.get()) s->bonusLifeReply("ExpireBonusLife", r);
        },
        ServerFunction::LogFailure("ExpireBonusLife"));
}

void StoreManagerU::getVipTime() {
    engine::Handle<StoreManagerU> self(this);
    ServerFunction::Legacy(
        "getVipTime", std::nullopt,
        [self](const backend::FunctionReply& r) {
            auto* s = self.get();
            if (!s) return;
            if (auto vip = ServerFunction::Parse<VipTimer>(r, "getVipTime"))
                if (s->neighbours.SetVipTimer) s->neighbours.SetVipTimer(*vip);
        },
        ServerFunction::LogFailure("getVipTime"));
}

void StoreManagerU::RegisterUserLoginTimeStamp() {
    // No reply handler is given: nothing here depends on the answer, and a failure is just logged.
    ServerFunction::Legacy("RegisterUserLoginTimeStamp", std::nullopt, nullptr,
                           ServerFunction::LogFailure("RegisterUserLoginTimeStamp"));
}
