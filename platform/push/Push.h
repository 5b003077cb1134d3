#pragma once
// The push-notification SDK and the push service's REST side as the game uses
// them. The SDK starts with an app id and three handlers, reports the device's
// ids (push id and push token; no token while the device is not registered),
// and posts a scheduled push record to the service. The service keeps what was
// posted and answers "id" or an error; it takes from a device only a push to
// that device's own id, and the deletion (DELETE on "/api/v1/notifications/<id>"
// with the query "app_id") of a push that device posted. Every DELETE is
// recorded with its path, query and headers. A test delivers or opens pushes.
//
// Every answer reaches the game on the main thread on a later frame. The
// client holds no server key of the service; the app id is a setting and is
// not logged. One facility per engine (Engine::system).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Json.h"

namespace engine {
class Engine;
}

namespace push {

enum class LogLevel { None, Fatal, Error, Warn, Info, Debug, Verbose };
enum class Display { None, InAppAlert, Notification };

struct Notification {
    std::string notificationId;
    std::string title;
    std::string subtitle;
    std::string body;
    engine::Json additionalData;  // an object, or null when the push carries none
};

struct OpenedResult {
    Notification notification;
    std::string actionID;  // the pressed action button, empty for a tap on the push
};

struct InAppMessageAction {
    std::string clickName;
    std::string clickUrl;
    bool firstClick = false;
    bool closesMessage = false;
};

struct Handlers {
    std::function<void(const Notification&)> received;
    std::function<void(const OpenedResult&)> opened;
    std::function<void(const InAppMessageAction&)> inAppMessageClicked;
};

// What the service keeps of a posted push.
struct Scheduled {
    std::string id;
    engine::Json record;
    std::string fromDevice;
    bool deleted = false;
};

// One DELETE the service received.
struct DeleteRequest {
    std::string path;
    std::string query;
    std::map<std::string, std::string> headers;
    int status = 0;
};

class PushService {
public:
    PushService() = default;
    explicit PushService(engine::Engine&) {}
    static PushService& instance();  // the current engine's

    // ---- the SDK, as the game calls it ----
    void SetLogLevel(LogLevel log, LogLevel visual);
    void SetRequiresUserPrivacyConsent(bool required);
    void StartInit(const std::string& appId, Handlers handlers);
    void InFocusDisplaying(Display display);
    void AddPermissionObserver(std::function<void(const std::string& from, const std::string& to)> fn);
    void AddSubscriptionObserver(std::function<void(const std::string& from, const std::string& to)> fn);
    void AddEmailSubscriptionObserver(std::function<void(const std::string& from, const std::string& to)> fn);
    void GetPermissionSubscriptionState();
    // The device's push id and push token (empty when not registered), on a later frame.
    void IdsAvailable(std::function<void(const std::string& userId, const std::string& pushToken)> fn);
    // Posts a record: onSuccess gets the service's reply ({"id": ..., "recipients": 1}),
    // onFailure its error reply ({"errors": [...]}).
    void PostNotification(const engine::Json& record, std::function<void(const engine::Json&)> onSuccess,
                          std::function<void(const engine::Json&)> onFailure);
    // The service's REST DELETE; onDone gets the status (0 when the address is not the service's).
    void Delete(const std::string& url, const std::map<std::string, std::string>& headers,
                std::function<void(int status)> onDone = {});

    // ---- the device and the service, as a test sets and reads them ----
    bool registered = true;               // the device has a push token
    std::string deviceId = "push-device-1";
    bool failNextPost = false;            // the next post answers an error
    std::string baseUrl = "https://push.invalid";  // where the service answers
    bool started() const { return started_; }
    bool startedWith(const std::string& appId) const { return started_ && appId == appId_; }
    bool privacyConsentRequired() const { return consentRequired_; }
    LogLevel logLevel() const { return logLevel_; }
    LogLevel visualLogLevel() const { return visualLevel_; }
    Display inFocusDisplaying() const { return display_; }
    int observers() const { return observers_; }
    // "SetLogLevel", "SetRequiresUserPrivacyConsent", "StartInit", "InFocusDisplaying",
    // "AddPermissionObserver", "AddSubscriptionObserver", "AddEmailSubscriptionObserver",
    // "GetPermissionSubscriptionState", "IdsAvailable", "PostNotification", "Delete".
    const std::vector<std::string>& calls() const { return calls_; }
    const std::vector<Scheduled>& posted() const { return posted_; }
    std::vector<Scheduled> pending() const;  // posted and not deleted
    const std::vector<DeleteRequest>& deletes() const { return deletes_; }
    // A push arrives while the app runs, or the player opens one (later frame).
    void deliver(const Notification& n);
    void open(const OpenedResult& r);
    void clickInAppMessage(const InAppMessageAction& a);
    void reset();

private:
    void post(std::function<void()> fn);
    std::vector<std::string> calls_;
    std::vector<Scheduled> posted_;
    std::vector<DeleteRequest> deletes_;
    Handlers handlers_;
    std::string appId_;
    bool started_ = false;
    bool consentRequired_ = false;
    LogLevel logLevel_ = LogLevel::None, visualLevel_ = LogLevel::None;
    Display display_ = Display::InAppAlert;
    int observers_ = 0;
    int next_ = 1;
};

}  // namespace push
