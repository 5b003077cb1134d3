#include "platform/push/Push.h"

namespace push {

PushService& PushService::instance() {
    static PushService s;
    return s;
}

std::string PushService::postNotification(const engine::Json& record) {
    if (failNextPost) {
        failNextPost = false;
        return "";
    }
    Posted p{"n" + std::to_string(next_++), record, false};
    posted_.push_back(p);
    return p.id;
}

bool PushService::deleteNotification(const std::string& id) {
    for (auto& p : posted_)
        if (p.id == id && !p.deleted) {
            p.deleted = true;
            return true;
        }
    return false;
}

void PushService::reset() {
    posted_.clear();
    next_ = 1;
    failNextPost = false;
    deviceId_ = "push-device-1";
}

}  // namespace push
