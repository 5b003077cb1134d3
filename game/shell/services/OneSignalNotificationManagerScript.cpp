/*
 * Talks to the push service for the game: start registers the handlers, and a post first asks for
 * the device's ids, then builds a JSON record and hands it over, with the reply arriving in a
 * callback. Callbacks that need the object hold a handle, because it may be gone by then. For
 * pushes of type "Life" the stored id and a generation counter work together: letting go of the
 * pending push raises the counter, and a reply carrying an older number gets its push deleted
 * instead of stored. The static extraMessage holds the latest outcome.
 */
#include "game/shell/services/OneSignalNotificationManagerScript.h"

#include <cstdio>

#include "game/play/GameManager.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"

using engine::Log;
using engine::PlayerPrefs;

OneSignalNotificationManagerScript* OneSignalNotificationManagerScript::Instance = nullptr;
std::string OneSignalNotificationManagerScript::extraMessage;
bool OneSignalNotificationManagerScript::requiresUserPrivacyConsent = false;

namespace {
constexpr const char* kPendingLifePushKey = "CancelOldNotiID";
constexpr const char* kNotificationsPath = "/api/v1/notifications/";

push::PushService& service() { return push::PushService::instance(); }

// Texts are keyed by language; English is the only one sent.
engine::Json en(const std::string& text) { return engine::Json{{"en", text}}; }
}  // namespace

OneSignalNotificationManagerScript::~OneSignalNotificationManagerScript() {
    // A duplicate that goes away must not clear the pointer of the instance that holds it.
    if (Instance == this) Instance = nullptr;
}

void OneSignalNotificationManagerScript::Awake() {
    if (!Instance) Instance = this;
}

void OneSignalNotificationManagerScript::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::string OneSignalNotificationManagerScript::CancelOldNotiID() { return PlayerPrefs::GetString(kPendingLifePushKey, ""); }

void OneSignalNotificationManagerScript::Start() {
    // The text is static, so a message from an earlier instance would otherwise still be there.
    extraMessage.clear();
    push::PushService& s = service();
    // Log level and consent are set ahead of StartInit, so initialisation already runs under them.
    s.SetLogLevel(push::LogLevel::Verbose, push::LogLevel::None);
    s.SetRequiresUserPrivacyConsent(requiresUserPrivacyConsent);
    s.StartInit(OneSignalAppId, push::Handlers{&HandleNotificationReceived, &HandleNotificationOpened,
                                               &HandleInAppMessageClicked});
    s.InFocusDisplaying(push::Display::Notification);
    // Builds one logging observer per label. Only the pointer is captured, which works because the
    // labels are string literals and live for the whole run.
    auto observer = [](const char* what) {
        return [what](const std::string& from, const std::string& to) {
            Log::info(std::string(what) + " changed: " + from + " -> " + to);
        };
    };
    s.AddPermissionObserver(observer("permission"));
    s.AddSubscriptionObserver(observer("subscription"));
    s.AddEmailSubscriptionObserver(observer("email subscription"));
    s.GetPermissionSubscriptionState();
}

std::string OneSignalNotificationManagerScript::SendAfterText(engine::DateTime utc) {
    // The names come from fixed tables, so the text stays English whatever the device's language
    // is.
    static const char* const kDays[] = {"Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const std::int64_t days = utc.dayNumber();
    // Days before 1970 have a negative remainder, which the added 7 lifts back into 0..6: day -1
    // gives 6, Wednesday, and day 4 gives Monday.
    const char* weekday = kDays[((days % 7) + 7) % 7];  // 1 January 1970 was a Thursday
    char out[96];
    std::snprintf(out, sizeof out, "%s, %02d %s %04d %02d:%02d:%02d", weekday, utc.day(), kMonths[utc.month() - 1],
                  utc.year(), utc.hour(), utc.minute(), utc.second());
    return out;
}

std::optional<int> OneSignalNotificationManagerScript::HintsOf(const engine::Json& data) {
    if (!data.is_object()) return std::nullopt;
    auto it = data.find("Hints");
    if (it == data.end()) return std::nullopt;
    // A value that is not text is dumped, so both forms meet the same check: 3 becomes "3" and
    // passes, while true becomes "true" and is refused below.
    const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
    // A decimal whole number, nothing else: "3" and 3 read, "3.5", "x" and "" do not.
    if (text.empty() || text.size() > 9) return std::nullopt;
    // Steps over one leading sign; the next check refuses a sign standing alone.
    std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    for (std::size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    // With at most nine characters the value cannot exceed 999999999, so it fits an int and stoi
    // does not throw. The sign is read too: "+3" gives 3.
    return std::stoi(text);
}

// ---- posting ----

void OneSignalNotificationManagerScript::SendNotificationForGivenTime(double TotalSecond, const std::string& title,
                                                                      const std::string& msg,
                                                                      const std::string& notificationType) {
    // A new lives-full push replaces the pending one.
    if (notificationType == "Life") deletePendingLifePush();
    // Read after the deletion above has raised the counter, so this request carries the newest
    // number. Taken earlier, its own reply would look outdated and the new push would be deleted.
    const unsigned generation = lifeGeneration_;
    engine::Handle<OneSignalNotificationManagerScript> self(this);
    service().IdsAvailable([self, TotalSecond, title, msg, notificationType, generation](
                               const std::string& userId, const std::string& pushToken) {
        auto* me = self.get();
        if (!me) return;
        if (pushToken.empty()) {
            extraMessage = "ERROR: Device is not registered.";
            return;
        }
        engine::Json record = engine::Json::object();
        record["headings"] = en(title);
        record["contents"] = en(msg);
        record["include_player_ids"] = engine::Json::array({userId});
        // An absolute time: 1800 seconds asked for at 10:00:00 UTC gives 10:30:00. The count
        // starts when the ids arrive, not when the method was called.
        record["send_after"] = SendAfterText(engine::DeviceClock::nowUtc().addSeconds(TotalSecond));
        Log::info("push to " + userId + " in " + std::to_string(TotalSecond) + " s");
        me->postRecord(record, notificationType, generation);
    });
}

void OneSignalNotificationManagerScript::postRecord(const engine::Json& record, const std::string& notificationType,
                                                    unsigned generation) {
    engine::Handle<OneSignalNotificationManagerScript> self(this);
    const std::string message = record.contains("contents") ? record["contents"].value("en", "") : "";
    service().PostNotification(
        record,
        [self, notificationType, generation, message](const engine::Json& reply) {
            Log::info("Notification posted: " + message + " " + reply.dump());
            // Only lives-full pushes are tracked; the id of another type is not kept, so it cannot
            // be deleted later.
            if (notificationType != "Life") return;
            std::string id;
            if (auto it = reply.find("id"); it != reply.end()) id = it->is_string() ? it->get<std::string>() : it->dump();
            auto* me = self.get();
            // With the counter at 0, a first request carries 1 and a second raises it to 2. The
            // first reply then finds 1 against 2 and has its push deleted, while the second reply
            // is stored.
            if (!me || generation != me->lifeGeneration_) {
                // Let go while it was on its way (a life was used meanwhile, or
                // a newer one was asked for): it must not come.
                if (!id.empty() && me) me->deletePush(id);
                return;
            }
            // A reply without an id stores an empty text, which reads as nothing pending.
            PlayerPrefs::SetString(kPendingLifePushKey, id);
        },
        [](const engine::Json& reply) { extraMessage = "Notification failed to post:\n" + reply.dump(); });
}

void OneSignalNotificationManagerScript::deletePendingLifePush() {
    // Raised even when no id is stored: a push may have been posted whose reply has yet to bring
    // its id, and the changed number is what makes that reply delete it.
    ++lifeGeneration_;
    const std::string id = CancelOldNotiID();
    if (id.empty()) return;  // nothing pending: no DELETE without an id
    // The id is forgotten before the request goes out; a bad answer is only logged and does not
    // put it back.
    PlayerPrefs::DeleteKey(kPendingLifePushKey);
    deletePush(id);
}

void OneSignalNotificationManagerScript::deletePush(const std::string& id) {
    // The path begins with a slash, so pushServiceUrl is expected to end without one.
    const std::string url = pushServiceUrl + kNotificationsPath + id + "?app_id=" + OneSignalAppId;
    // The answer handler captures the id by value and not the object, so it can run after the
    // object is gone.
    service().Delete(url, {{"Accept", "application/json"}}, [id](int status) {
        if (status < 200 || status >= 300) Log::warning("deleting push " + id + " answered " + std::to_string(status));
    });
}

void OneSignalNotificationManagerScript::CancelOlderSendPushNotification(double totalSecond) {
    auto* gm = GameManager::Instance;
    // Without a game manager the preference reads as empty: the pending push is still deleted, but
    // no new one is scheduled.
    const std::string preference = gm ? gm->PushNotificationOnLifeFull() : std::string();
    Log::info("PushNotificationOnLifeFull:" + preference + " seconds:" + std::to_string(totalSecond));
    // Lives are not full now: the pending lives-full push must not come.
    deletePendingLifePush();
    // Only emptiness is tested; the text itself is just logged.
    if (preference.empty()) return;
    // This lets go of the pending push a second time. The id has already left the store, so that
    // pass only raises the counter and sends no second deletion.
    SendNotificationForGivenTime(totalSecond, kLifeTitle, kLifeMessage, "Life");
}

// Posts directly instead of through postRecord, so the id is not kept and the lives-full push is
// left alone.
void OneSignalNotificationManagerScript::SendNotificationForGivenTime1(double TotalSecond) {
    engine::Handle<OneSignalNotificationManagerScript> self(this);
    service().IdsAvailable([self, TotalSecond](const std::string& userId, const std::string& pushToken) {
        auto* me = self.get();
        if (!me) return;
        if (pushToken.empty()) {
            extraMessage = "ERROR: Device is not registered.";
            return;
        }
        engine::Json record = engine::Json::object();
        record["contents"] = en("You have Get Reward of Hints");
        record["include_player_ids"] = engine::Json::array({userId});
        record["send_after"] = SendAfterText(engine::DeviceClock::nowUtc().addSeconds(TotalSecond));
        service().PostNotification(
            record, [](const engine::Json& r) { extraMessage = "Notification posted successful! " + r.dump(); },
            [](const engine::Json& r) { extraMessage = "Notification failed to post:\n" + r.dump(); });
    });
}

// The record has no "send_after", so no delivery time is asked for.
void OneSignalNotificationManagerScript::SendNotification() {
    engine::Handle<OneSignalNotificationManagerScript> self(this);
    service().IdsAvailable([self](const std::string& userId, const std::string& pushToken) {
        if (!self.get()) return;
        if (pushToken.empty()) {
            extraMessage = "ERROR: Device is not registered.";
            return;
        }
        engine::Json record = engine::Json::object();
        record["contents"] = en("Test Message");
        record["include_player_ids"] = engine::Json::array({userId});
        service().PostNotification(
            record, [](const engine::Json& r) { extraMessage = "Notification posted successful! " + r.dump(); },
            [](const engine::Json& r) { extraMessage = "Notification failed to post:\n" + r.dump(); });
    });
}

// ---- handlers ----

void OneSignalNotificationManagerScript::HandleNotificationReceived(const push::Notification& n) {
    extraMessage = "Notification received with text: " + n.body;
    Log::info("Notification received, data: " + (n.additionalData.is_null() ? std::string("none") : n.additionalData.dump()));
}

void OneSignalNotificationManagerScript::HandleNotificationOpened(const push::OpenedResult& r) {
    const push::Notification& n = r.notification;
    extraMessage = "Notification opened with text: " + n.body;
    // A pressed button replaces the opened text, so extraMessage tells which of the two happened.
    if (!r.actionID.empty()) extraMessage = "Pressed ButtonId: " + r.actionID;
    Log::info("Notification opened: body " + n.body + " action " + r.actionID + " title " + n.title + " subtitle " +
              n.subtitle);
    if (!n.additionalData.is_object()) return;
    Log::info("Notification data: " + n.additionalData.dump());
    // Data without "Hints" is ordinary and ends quietly here; a "Hints" that cannot be read gets a
    // warning below.
    if (!n.additionalData.contains("Hints")) return;
    const std::optional<int> hints = HintsOf(n.additionalData);
    if (!hints) {
        Log::warning("a push's \"Hints\" is not a whole number: nothing opened");
        return;
    }
    // Both "5" and 5 arrive here as 5, and the notification's id goes along with the count.
    if (auto* ui = UiManager::Instance) ui->SetTheNoOfHintOfOneSignalNotification(*hints, n.notificationId);
}

// Only records the click in extraMessage and the log; the url is not opened here.
void OneSignalNotificationManagerScript::HandleInAppMessageClicked(const push::InAppMessageAction& a) {
    extraMessage = "Notification action: click name " + a.clickName + ", click url " + a.clickUrl + ", first click " +
                   (a.firstClick ? "True" : "False") + ", closes message " + (a.closesMessage ? "True" : "False");
    Log::info(extraMessage);
}
