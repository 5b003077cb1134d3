#pragma once
// One pending application in the team chat feed, seen by the team's leaders:
// accept or reject; the row goes by itself once its expiry time has passed
// on the device's clock.
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class RequestingToJoinItem : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(RequestingToJoinItem)

    std::string userNameStr;
    engine::Handle<engine::Text> userNameText;
    std::string groupId;
    std::string playerId;               // the applicant's entity key id
    std::string playerLevel;
    std::string masterPlayerAccountId;  // the applicant's back-end player id
    int index = 0;                      // position in the reply that made the row
    std::string expireTime;             // "Expires" as the back-end sent it

    // Sends the acceptance, the message-store access and the chat notice, in that order.
    void AcceptButtonClick();
    void NoRejectButtonClick();
    // True when expireTime reads as a time at or before the device's local time.
    bool Expired() const;

protected:
    void Update() override;
};
