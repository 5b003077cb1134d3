#pragma once
// The toast banner: the game's one way of telling the player a short message.
// It slides down from the top, stays a set time and slides back up; a new
// message restarts the stay with the new text (there is no queue).
#include <string>

#include "platform/engine/Object.h"

namespace engine {
class Text;
}

class NotificationHandler : public engine::Behaviour {
public:
    // The first copy keeps its object across scene loads; a later copy destroys its own object.
    static NotificationHandler* Instance;

    engine::Handle<engine::GameObject> notificationContainer;  // the banner; anchored y 0 shown, above 150 away
    engine::Handle<engine::Text> text;
    bool isShowing = false;
    float timeOfNotification = 2.5f;  // seconds a message stays (scene setting)
    float dummyTime = 0;               // seconds the current message has been shown

    void ShowNotification(const std::string& str);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
