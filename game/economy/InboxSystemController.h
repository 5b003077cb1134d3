#pragma once
// The inbox of gifts: polls the back-end for the player's gifts every 30 s
// while signed in, and claims one gift at a time. A claim grants the gift's
// items on the device only when the back-end answers it with the new
// balances. The first instance wins; a second copy destroys its own object.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/economy/EconomyRecords.h"
#include "platform/backend/Types.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class InboxSystemController : public engine::Behaviour {
public:
    static InboxSystemController* Instance;

    // The last poll reply; none until the first arrives (read as no gifts).
    std::optional<GiftsResponse> inboxResponse;

    void OnSignin();
    void SignOut();
    void CheckForCoinsGift();
    // Sends the claim of a gift; false (logged) while another claim is under
    // way or when the gift was granted a moment ago. The claim is kept in the
    // store until its items are on the device.
    bool OpenCoinsGift(const std::string& instanceId);
    // Sends again the session's player's claim that a kill or a failed call left open.
    void ResumeClaims();
    bool claiming() const { return claiming_; }

    struct Neighbours {
        // VFXManager.PlayCoinParticle: the coin effect that also credits the coins;
        // unset, the coins go straight into TotalCoin.
        std::function<void(int)> PlayCoinParticle;
    } neighbours;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void sendClaim(const std::string& instanceId, const std::vector<Item>& items);
    void onClaim(const std::string& instanceId, const backend::FunctionReply* reply, const std::vector<Item>& items);
    bool claiming_ = false;
};

// One text row of the back-end test panel's gift list.
class GiftPanel : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(GiftPanel)
    engine::Handle<engine::Text> GiftMessage;
    void SetMessage(const std::string& msg);

protected:
    bool wantsUpdate() const override { return false; }
};

// A gift row of the mailbox list, and the mailbox's detail view of one gift.
class InboxItemScript : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(InboxItemScript)
    engine::Handle<engine::Text> msgText, titleText, timeText;
    std::string id;
    std::string msgStr, titleStr;
    std::string remainingTime;
    std::vector<Item> items;
    engine::Handle<engine::Button> claimButton;
    engine::Handle<engine::GameObject> RewardItemMainObj;  // the item slots, one child each
    std::vector<engine::Handle<engine::Image>> RewardItemImageList;
    std::vector<engine::Handle<engine::Text>> RewardItemTextAmoutList;

    // "59s ago", "1m ago", "23h ago", "1d ago"; nullopt for an age that is not
    // a whole number of seconds.
    static std::optional<std::string> AgeText(const std::string& remainingTime);

    void TimerStartNow();
    void OpenMsgButtonClick();
    void ClaimButtonClick();
    void BackToMailListButtonClick();
    // Adds items to the device counters (the coins through the coin effect) and saves.
    void GiveRewardItem(const std::vector<Item>& granted);
    void GiveRewardItem() { GiveRewardItem(items); }
    // What GiveRewardItem does, for a claim that has no detail view.
    static void GrantItems(const std::vector<Item>& granted);

protected:
    void Start() override;
    bool wantsUpdate() const override { return false; }
};

// A plain list row with one text; a click only logs it.
class ItemScript : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(ItemScript)
    engine::Handle<engine::Text> txt;
    void OnClickItem();

protected:
    bool wantsUpdate() const override { return false; }
};
