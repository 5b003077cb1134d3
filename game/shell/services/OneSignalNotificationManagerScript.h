#pragma once
// The game's glue to the push service: starts the push SDK, schedules pushes
// to this device after a number of seconds (the economy's lives-full and
// daily-spin reminders), keeps at most one lives-full push pending at the
// service, and turns an opened push that carries "Hints" into the home
// screen's hint reward. The first instance wins.
//
// Lives-full pushes: the id of the pending one is kept in the store
// ("CancelOldNotiID"), so a restart can still delete it. It is deleted
// before a new one is posted and at every life use that leaves 3 lives or
// fewer (CancelOlderSendPushNotification), whatever "PushNotificationOnLifeFull"
// says; that preference only decides whether a new one is scheduled there.
#include <optional>
#include <string>

#include "platform/engine/Clock.h"
#include "platform/engine/Json.h"
#include "platform/engine/Object.h"
#include "platform/push/Push.h"

class OneSignalNotificationManagerScript : public engine::Behaviour {
public:
    static OneSignalNotificationManagerScript* Instance;
    ~OneSignalNotificationManagerScript() override;

    std::string OneSignalAppId;  // setting: given at start and sent as "app_id" of a deletion
    std::string pushServiceUrl;  // setting: the service's base address for the deletion
    static std::string extraMessage;              // the last event, post result or error
    static bool requiresUserPrivacyConsent;       // false

    static constexpr const char* kLifeTitle = "Your lives are full! \u2665\ufe0f";
    static constexpr const char* kLifeMessage = "Open the app & continue your Ambrevoy!\U0001F50E";

    // The id of the pending lives-full push ("CancelOldNotiID" in the store), empty when none.
    static std::string CancelOldNotiID();

    void SendNotificationForGivenTime(double TotalSecond, const std::string& title, const std::string& msg,
                                      const std::string& notificationType);
    void CancelOlderSendPushNotification(double totalSecond);
    void SendNotificationForGivenTime1(double TotalSecond);  // the hint-reward push; nothing calls it
    void SendNotification();                                 // the test push; nothing calls it

    static void HandleNotificationReceived(const push::Notification& n);
    static void HandleNotificationOpened(const push::OpenedResult& r);
    static void HandleInAppMessageClicked(const push::InAppMessageAction& a);

    // "send_after": a UTC time in the full date and time form,
    // "Monday, 28 December 2026 10:30:00".
    static std::string SendAfterText(engine::DateTime utc);
    // The whole number of hints a push's data carries under "Hints" (text or
    // number), or nothing.
    static std::optional<int> HintsOf(const engine::Json& additionalData);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void deletePendingLifePush();
    void deletePush(const std::string& id);
    void postRecord(const engine::Json& record, const std::string& notificationType, unsigned lifeGeneration);
    unsigned lifeGeneration_ = 0;  // raised whenever the pending lives-full push is let go
};
