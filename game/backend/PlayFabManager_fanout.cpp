/*
 * Starts the loads that follow a login and serves server time, the bonus-life countdown, the
 * balance mirrors, the chat token and life requests. The three login paths share fanOutMiddle and
 * fanOutTail, differ in what they run around them, and finish by starting GetTime with
 * "StartCheck". GetTime waits, asks the server and passes the answer to the hooks that its text
 * argument selects. The countdown lives in timeDifference and timeToDisplay, which
 * Bonus_Life_timer_init sets and a repeating call then updates.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "game/backend/PlayFabManager.h"
#include "game/backend/PlayPabUiController.h"
#include "platform/backend/Client.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;

// The loads after a login, the server-time routine, the bonus-life countdown,
// the balance mirrors and the chat token. Each load is a call into another
// manager that answers on its own; none reports back here. A manager that is
// not in the scene is skipped.

namespace {
template <class F, class... A>
void call(const F& f, A&&... a) {
    if (f) f(std::forward<A>(a)...);
}

bool tournamentJoined() { return engine::PlayerPrefs::GetInt("IsStarTournamnetStarted", 0) != 0; }
}  // namespace

void PlayFabManager::Start() { call(neighbours.connectNeighbours, *this); }

// Steps 5 to 13 of the device fan-out: balances, spin table, bonus lives, store, daily event.
// The user-name fan-out also asks the tournament's end time after the spin table.
void PlayFabManager::fanOutMiddle(bool tournamentAfterSpin) {
    RequestCurrency();
    GetSpinWheelItems();
    // Only NameStoredCalls passes true. The other two paths ask for the end time themselves before
    // they get here, so no path asks for it twice.
    if (tournamentAfterSpin && tournamentJoined()) call(neighbours.GetPersonalTournamentEndTime);
    call(neighbours.InfiniteLivesCheckIfBonusLifeExpired);
    call(neighbours.getIAPItems);
    call(neighbours.StoreCheckIfBonusLifeExpired);
    call(neighbours.getVipTime);
    call(neighbours.RegisterUserLoginTimeStamp);
    call(neighbours.GetTodayEventDetails);
    call(neighbours.GetDailyEventEndTime);
}

namespace {
// Steps 14 to 19: tournament table, energy, inbox, country, opponent list.
void fanOutTail(PlayFabManager& self) {
    auto& n = self.neighbours;
    call(n.getPersonalTournament);
    call(n.EnergyGetLevels);
    call(n.EnergyResumeTimer);
    call(n.InboxOnSignin);
    self.GetPlayerCountry();
    call(n.RunOpponentList, static_cast<engine::Behaviour*>(&self));
}
}  // namespace

// Called by DeviceLoginSuccess once PlayFabUserId is stored, which the group load below needs. The
// loads are only started here; the code does not wait for one before starting the next.
void PlayFabManager::DeviceLoginCalls() {
    call(neighbours.GetCurrentPlayerDataForGroup, PlayFabUserId);
    Log::info("i show result here " + PlayFabUserId);
    auto* ui = controller();
    // Also true when there is no panel controller, so a scene without one still reaches
    // SetAllDataLoaded. The panel steps need the controller itself and therefore test ui as well.
    bool outsidePanelMode = !ui || !ui->IsEditorOrNot;
    if (ui && outsidePanelMode) {
        setActiveIf(ui->loginPanel, false);
        PlayPabUiController::DeviceLoginFirstTime(1);
    }
    if (tournamentJoined()) call(neighbours.GetPersonalTournamentEndTime);
    fanOutMiddle();
    fanOutTail(*this);
    if (outsidePanelMode) call(neighbours.SetAllDataLoaded);
    StartCoroutine(GetTime("StartCheck", 4.0f));
}

// The fan-out of user-name and social logins, reached from OnLoginSuccess. Unlike the device path
// it asks for the tournament end time before the group load, runs SpinStopInvoke before the spin
// table is requested again, and closes the loading screen at the end.
void PlayFabManager::OnLoginCalls() {
    Log::info("faceBookLogin Success call thay che");
    if (tournamentJoined()) call(neighbours.GetPersonalTournamentEndTime);
    call(neighbours.GetCurrentPlayerDataForGroup, PlayFabUserId);
    auto* ui = controller();
    bool outsidePanelMode = !ui || !ui->IsEditorOrNot;
    if (ui && outsidePanelMode) {
        setActiveIf(ui->loginPanel, false);
        PlayPabUiController::DeviceLoginFirstTime(1);
    }
    call(neighbours.SpinStopInvoke);
    fanOutMiddle();
    fanOutTail(*this);
    if (outsidePanelMode) {
        call(neighbours.SetAllDataLoaded);
        if (ui) {
            if (ui->isFacebookLoginRequestFromSetting) setActiveIf(ui->facebookLoginSuccessPopup, true);
            setActiveIf(ui->loadingScreenForAllOther, false);
        }
    }
    StartCoroutine(GetTime("StartCheck", 4.0f));
}

// Goes on only if the stored login kind is "Guest"; for other kinds it returns before any load
// starts. The reply text is used for the log alone.
void PlayFabManager::NameStoredCalls(const std::string& reply) {
    if (engine::PlayerPrefs::GetString("Login_Type", "") != "Guest") return;
    call(neighbours.GetCurrentPlayerDataForGroup, PlayFabUserId);
    Log::info("i show result here " + reply);
    auto* ui = controller();
    bool outsidePanelMode = !ui || !ui->IsEditorOrNot;
    if (ui && outsidePanelMode) {
        setActiveIf(ui->loginPanel, false);
        PlayPabUiController::DeviceLoginFirstTime(1);
    }
    fanOutMiddle(true);
    if (ui) ui->TurnOffSetUserNamePanelForAndroidUser();
    call(neighbours.TurnOffSetUserNamePanel);
    fanOutTail(*this);
    if (outsidePanelMode) call(neighbours.SetAllDataLoaded);
    StartCoroutine(GetTime("StartCheck", 4.0f));
}

void PlayFabManager::RequestCurrency() { call(neighbours.LoadVirtualCurrency); }

void PlayFabManager::GetSpinWheelItems() { call(neighbours.LoadSpinWheelTable, std::string("SpinWheel1")); }

// ---- server time ----

engine::Routine PlayFabManager::GetTime(std::string timeFor, float waitSec) {
    // The manager may be destroyed during either wait, so the routine goes through this handle
    // afterwards and not through the bare pointer. The parameters are taken by value and live in
    // the coroutine itself.
    engine::Handle<PlayFabManager> self(this);
    co_await engine::wait_seconds(waitSec);
    auto* c = backend::Client::currentOrNull();
    if (!c || !self) co_return;
    struct Reply {
        bool done = false;
        std::optional<engine::DateTime> time;
    };
    // Shared by the routine and both callbacks, so an answer that arrives after the routine has
    // ended still has a place to write to.
    auto reply = std::make_shared<Reply>();
    c->getTime(
        backend::GetTimeRequest{},
        [reply](const backend::GetTimeResult& r) {
            // Through the stored text form and back: whole seconds, as every stored time.
            reply->time = engine::DateTime::parse(r.time.text());
            reply->done = true;
        },
        [reply](const backend::Error& e) {
            Log::error("error: " + e.report());
            // Set on failure as well, or the wait below would go on for good. The time then stays
            // empty, and the routine ends without running a hook.
            reply->done = true;
        });
    ENGINE_WAIT_UNTIL([reply] { return reply->done; });
    auto* me = self.get();
    if (!me || !reply->time) co_return;
    engine::DateTime now = *reply->time;
    auto& n = me->neighbours;
    // The text selects what the time is for, and a text that matches none of the three does
    // nothing. A new use needs its own branch here.
    if (timeFor == "StartCheck") {
        call(n.CheckForLifeUTCTimeCallBack, now);
    } else if (timeFor == "DeductLifeTime") {
        // The time is stored first, so that the life check and the save after it can work with the
        // new value.
        call(n.SetLastLifeUsedTime, now.text());
        call(n.CheckForLifeUTCTimeCallBack, now);
        call(n.SaveUserData);
    } else if (timeFor == "SaveLastAddLifeTime") {
        call(n.SetLastLifeUsedTime, now.text());
    }
}

// ---- bonus-life countdown ----

void PlayFabManager::Bonus_Life_timer_init() {
    if (bonusLifeTimer.useBonusLife) {
        auto start = engine::DateTime::parse(bonusLifeTimer.startTime);
        auto end = engine::DateTime::parse(bonusLifeTimer.endTime);
        if (start && end) {
            // The length of the period in seconds: a start at 10:00:00 and an end at 10:05:00 give
            // 300. Both texts must have been read as dates before this line.
            timeDifference = engine::secondsBetween(*end, *start);
            // Cancelled before it is booked again, so a second call does not leave two countdowns
            // ticking at once.
            CancelInvoke("BonusLifeTimer");
            InvokeRepeating("BonusLifeTimer", 1, 1, [this] { BonusLifeTimer(); });
            return;
        }
        Log::error("the bonus-life record's times do not read as dates: \"" + bonusLifeTimer.startTime + "\", \"" +
                   bonusLifeTimer.endTime + "\"");
    }
    // No period (or an unreadable one): no countdown may keep asking to end it.
    CancelInvoke("BonusLifeTimer");
    timeToDisplay = "00:00";
}

// One tick, a second apart from the next. The text is renewed before the end test, so
// timeToDisplay also shows the final value.
void PlayFabManager::BonusLifeTimer() {
    timeDifference -= secondDiff;
    timeToDisplay = timeSpanText(timeDifference);
    // Ends with less than one second left: with a secondDiff of 1, a start of 2.5 goes to 1.5 and
    // then stops at 0.5. The repeating call is cancelled before the hook runs, so a countdown that
    // the hook might start would not be cancelled with it.
    if (timeDifference < 1) {
        CancelInvoke("BonusLifeTimer");
        call(neighbours.ExpireBonusLife);
    }
}

// Rounds once, to ten-millionths of a second, so 0.99999999 becomes a full second and carries over
// properly. Days and the fraction appear only when they are not zero: 90061.5 gives
// "1.01:01:01.5000000", 300 gives "00:05:00" and -5 gives "-00:00:05".
std::string PlayFabManager::timeSpanText(double seconds) {
    long long ticks = std::llround(seconds * 1e7);
    std::string out;
    if (ticks < 0) {
        out = "-";
        ticks = -ticks;
    }
    long long whole = ticks / 10000000, fraction = ticks % 10000000;
    long long days = whole / 86400, h = whole / 3600 % 24, m = whole / 60 % 60, s = whole % 60;
    char buf[64];
    if (days) out += std::to_string(days) + ".";
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", h, m, s);
    out += buf;
    if (fraction) {
        std::snprintf(buf, sizeof buf, ".%07lld", fraction);
        out += buf;
    }
    return out;
}

// ---- balance mirrors ----

bool PlayFabManager::setCurrency(const CurrencyBalances& response) {
    // Ties a balance's code and text to the member it fills. Both text and field are references:
    // writing to field changes the manager itself, and the table must not outlive this call.
    struct Mirror {
        const char* code;
        const std::string& text;
        int& field;
    };
    Mirror mirrors[] = {{"LF", response.LF, Lives},      {"TM", response.TM, Timers},     {"HT", response.HT, Hints},
                        {"SW", response.SW, SpinWheels}, {"CO", response.CO, Coins},      {"B1", response.B1, BonusLife1},
                        {"B2", response.B2, BonusLife2}, {"B3", response.B3, BonusLife3}, {"EN", response.EN, Energies},
                        {"DT", response.DT, Darts}};
    int values[std::size(mirrors)];
    for (std::size_t i = 0; i < std::size(mirrors); ++i) {
        const std::string& t = mirrors[i].text;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), values[i]);
        // All of the text has to be one whole number. "12.5" stops at the point and is refused, as
        // are an empty text and a number beyond int.
        if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
            // All or nothing: half-updated mirrors would show balances that never existed.
            Log::error(std::string("setCurrency: the balance of ") + mirrors[i].code + " is not a whole number: \"" +
                       t + "\"");
            return false;
        }
    }
    // Reached only when all ten texts have been read; up to here the results sit in values and no
    // mirror has changed.
    for (std::size_t i = 0; i < std::size(mirrors); ++i) mirrors[i].field = values[i];
    return true;
}

// ---- chat token and forwarders ----

void PlayFabManager::GetPhotonDetails() {
    auto* c = backend::Client::currentOrNull();
    if (!c) return;
    backend::GetChatTokenRequest req;
    req.appId = PhotonAppId;
    c->getChatToken(
        req,
        [h = engine::Handle<PlayFabManager>(this)](const backend::GetChatTokenResult& r) {
            auto* self = h.get();
            if (!self) return;
            // Replaces the former token before the hook runs. If the request fails, the former
            // token stays and the chat login is not started.
            self->chatToken = r.token;
            Log::info("Starting Chat ");
            call(self->neighbours.AuthenticateWithPlayfab, self->chatToken);
        },
        [](const backend::Error& e) { Log::error("GetPhotonDetails failed: " + std::to_string(e.code)); });
}

// The group's requests are loaded only if the member has a group with an id, while the user's own
// messages are loaded either way.
void PlayFabManager::GetLifeRequests() {
    if (currentMember.MemberGroup && !currentMember.MemberGroup->Id.empty())
        call(neighbours.TradeGetLifeRequests, currentMember.MemberGroup->Id);
    call(neighbours.GetUserLifeMessages);
}

void PlayFabManager::DeductEnergy() { call(neighbours.deductEnergy); }
