#pragma once
// The push-notification SDK and the push service's REST side as the game uses
// them: the device's push id, posting a scheduled notification to given
// devices and deleting a scheduled one. This stand-in keeps every posted
// record (the app key is a setting and is not kept) and lets a test script
// the answers.
#include <string>
#include <vector>

#include "platform/engine/Json.h"

namespace push {

struct Posted {
    std::string id;
    engine::Json record;  // "headings", "contents", "include_player_ids", "send_after", ...
    bool deleted = false;
};

class PushService {
public:
    static PushService& instance();

    std::string deviceId() const { return deviceId_; }
    void setDeviceId(const std::string& id) { deviceId_ = id; }

    // Returns the notification's id, or empty when posting fails (scripted).
    std::string postNotification(const engine::Json& record);
    // The "/api/v1/notifications/<id>?app_id=..." deletion; false for an unknown id.
    bool deleteNotification(const std::string& id);

    bool failNextPost = false;
    const std::vector<Posted>& posted() const { return posted_; }
    void reset();

private:
    std::string deviceId_ = "push-device-1";
    std::vector<Posted> posted_;
    int next_ = 1;
};

}  // namespace push
