/*
 * Imitates a push client and its service in memory. Public SDK-style calls append their name to a
 * log, and those that answer a caller settle the outcome at once and queue the callback on the
 * current engine's main queue. Accepted pushes collect in one vector and received DELETEs in
 * another, and pending() filters the first by its deleted flag. StartInit has to come before
 * PostNotification, which otherwise answers an error, and it stores the app id that Delete later
 * compares.
 */
#include "platform/push/Push.h"

#include "platform/engine/Engine.h"

namespace push {

namespace {
constexpr const char* kNotificationsPath = "/api/v1/notifications/";

engine::Json errorReply(const std::string& text) { return engine::Json{{"errors", engine::Json::array({text})}}; }

// The value of one key of a query "a=1&b=2", or "" when absent.
std::string queryValue(const std::string& query, const std::string& key) {
    std::size_t at = 0;
    while (at <= query.size()) {
        std::size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(at, end - at);
        const std::size_t eq = pair.find('=');
        if (eq != std::string::npos && pair.substr(0, eq) == key) return pair.substr(eq + 1);
        at = end + 1;
    }
    return "";
}
}  // namespace

PushService& PushService::instance() { return engine::Engine::current().system<PushService>(); }

// With no current engine the task is dropped, so the caller's callback never runs.
void PushService::post(std::function<void()> fn) {
    if (auto* e = engine::Engine::currentOrNull()) e->mainQueue().post(std::move(fn));
}

void PushService::SetLogLevel(LogLevel log, LogLevel visual) {
    calls_.push_back("SetLogLevel");
    logLevel_ = log;
    visualLevel_ = visual;
}

void PushService::SetRequiresUserPrivacyConsent(bool required) {
    calls_.push_back("SetRequiresUserPrivacyConsent");
    consentRequired_ = required;
}

void PushService::StartInit(const std::string& appId, Handlers handlers) {
    calls_.push_back("StartInit");
    appId_ = appId;
    handlers_ = std::move(handlers);
    started_ = true;
}

void PushService::InFocusDisplaying(Display display) {
    calls_.push_back("InFocusDisplaying");
    display_ = display;
}

void PushService::AddPermissionObserver(std::function<void(const std::string&, const std::string&)> fn) {
    calls_.push_back("AddPermissionObserver");
    ++observers_;
    post([fn] {
        if (fn) fn("NotDetermined", "Authorized");
    });
}

void PushService::AddSubscriptionObserver(std::function<void(const std::string&, const std::string&)> fn) {
    calls_.push_back("AddSubscriptionObserver");
    ++observers_;
    // Taken now, so a change of registered before the queued task runs does not alter what the
    // observer hears. An unregistered device gets no call.
    const bool subscribed = registered;
    post([fn, subscribed] {
        if (fn && subscribed) fn("Unsubscribed", "Subscribed");
    });
}

void PushService::AddEmailSubscriptionObserver(std::function<void(const std::string&, const std::string&)> fn) {
    calls_.push_back("AddEmailSubscriptionObserver");
    ++observers_;
    (void)fn;  // no e-mail address is ever set here
}

void PushService::GetPermissionSubscriptionState() { calls_.push_back("GetPermissionSubscriptionState"); }

void PushService::IdsAvailable(std::function<void(const std::string&, const std::string&)> fn) {
    calls_.push_back("IdsAvailable");
    const std::string id = deviceId;
    const std::string token = registered ? "token-" + deviceId : std::string();
    post([fn, id, token] {
        if (fn) fn(id, token);
    });
}

void PushService::PostNotification(const engine::Json& record, std::function<void(const engine::Json&)> onSuccess,
                                   std::function<void(const engine::Json&)> onFailure) {
    calls_.push_back("PostNotification");
    engine::Json reply;
    bool ok = false;
    // A record that is not an object yields end(), which the check below refuses just like a
    // missing key. That check must test end() first, before anything dereferences ids.
    const auto ids = record.is_object() ? record.find("include_player_ids") : record.end();
    // Tested ahead of started_, so the flag is used up by the next post even if that post would
    // have been refused anyway.
    if (failNextPost) {
        failNextPost = false;
        reply = errorReply("The service is not answering");
    } else if (!started_) {
        reply = errorReply("The app is not started");
    } else if (ids == record.end() || !ids->is_array() || ids->size() != 1 || !(*ids)[0].is_string() ||
               (*ids)[0].get<std::string>() != deviceId) {
        // A device schedules pushes to itself only.
        reply = errorReply("include_player_ids must name this device alone");
    } else {
        // Ids run "push-1", "push-2" and so on; a refused post consumes no number. The entry is
        // stored before the reply is queued, so posted() shows it as soon as this call returns.
        Scheduled s{"push-" + std::to_string(next_++), record, deviceId, false};
        posted_.push_back(s);
        reply = engine::Json{{"id", s.id}, {"recipients", 1}};
        ok = true;
    }
    post([ok, reply, onSuccess, onFailure] {
        if (ok && onSuccess) onSuccess(reply);
        if (!ok && onFailure) onFailure(reply);
    });
}

void PushService::Delete(const std::string& url, const std::map<std::string, std::string>& headers,
                         std::function<void(int)> onDone) {
    calls_.push_back("Delete");
    // Stays 0 for an address outside baseUrl, and such a request is not recorded in deletes_.
    int status = 0;
    if (url.rfind(baseUrl, 0) == 0) {
        const std::string rest = url.substr(baseUrl.size());
        const std::size_t q = rest.find('?');
        DeleteRequest d;
        // Without a '?' q is npos and the whole rest is the path.
        // "/api/v1/notifications/push-1?app_id=A" splits into that path and "app_id=A", leaving
        // "push-1" as the id.
        d.path = rest.substr(0, q);
        d.query = q == std::string::npos ? "" : rest.substr(q + 1);
        d.headers = headers;
        const std::string id =
            d.path.rfind(kNotificationsPath, 0) == 0 ? d.path.substr(std::string(kNotificationsPath).size()) : "";
        status = 404;
        // A missing id or a different app id answers 400 before any lookup. 404 is left for an id
        // that is unknown, already deleted or posted under another deviceId, so deleting twice
        // gives 200, then 404.
        if (id.empty() || queryValue(d.query, "app_id") != appId_) {
            status = 400;
        } else {
            for (auto& s : posted_)
                if (s.id == id && s.fromDevice == deviceId && !s.deleted) {
                    // Flagged rather than erased, so posted() keeps the full history.
                    s.deleted = true;
                    status = 200;
                }
        }
        d.status = status;
        deletes_.push_back(std::move(d));
    }
    post([onDone, status] {
        if (onDone) onDone(status);
    });
}

std::vector<Scheduled> PushService::pending() const {
    std::vector<Scheduled> out;
    for (auto& s : posted_)
        if (!s.deleted) out.push_back(s);
    return out;
}

void PushService::deliver(const Notification& n) {
    // The notification is copied, but the handler is looked up when the task runs, so a StartInit
    // made in between decides who receives it.
    post([this, n] {
        if (handlers_.received) handlers_.received(n);
    });
}

void PushService::open(const OpenedResult& r) {
    post([this, r] {
        if (handlers_.opened) handlers_.opened(r);
    });
}

void PushService::clickInAppMessage(const InAppMessageAction& a) {
    post([this, a] {
        if (handlers_.inAppMessageClicked) handlers_.inAppMessageClicked(a);
    });
}

// Everything returns to its default, including handlers, deviceId, baseUrl and the id counter, so
// the next push is "push-1" again. Queued tasks are not withdrawn.
void PushService::reset() {
    PushService fresh;
    std::swap(*this, fresh);
}

}  // namespace push
