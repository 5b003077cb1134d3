#pragma once
// The inbox of gifts: polls the back-end for gifts while signed in and opens
// a coin gift. The first instance wins.
#include <functional>
#include <optional>
#include <string>

#include "game/economy/EconomyRecords.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class InboxSystemController : public engine::Behaviour {
public:
    static InboxSystemController* Instance;

    // The last inbox reply; empty until the first one.
    GiftsResponse inboxResponse;

    void OnSignin();
    void SignOut();
    void CheckForCoinsGift();
    void OpenCoinsGift(const std::string& instanceId);

    struct Neighbours {
        std::function<void()> RefreshInbox;  // PlayPabUiController.RefreshInbox
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }
};

// One text row of a gift list.
class GiftPanel : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(GiftPanel)
    engine::Handle<engine::Text> messageText;
    void SetMessage(const std::string& msg);

protected:
    bool wantsUpdate() const override { return false; }
};
