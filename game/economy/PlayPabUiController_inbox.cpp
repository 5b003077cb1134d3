// The mailbox screens of PlayPabUiController: the list of gifts with its
// badges, and closing the mailbox.
#include <string>

#include "game/backend/PlayPabUiController.h"
#include "game/economy/InboxSystemController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

using engine::Log;

// Rebuilds the whole list from the reply: the old rows are destroyed and one copy of the template
// is made per gift. The template must not be a child of the list, or it would be destroyed with
// the rows. Without a template no rows appear, but the count and badges are still updated.
void PlayPabUiController::RefreshInbox(const GiftsResponse& inboxResponse) {
    engine::GameObject* list = InboxPanelParent.get();
    if (!list) {
        Log::error("RefreshInbox: no mailbox list");
        return;
    }
    for (auto* child : list->children()) list->scene().Destroy(child);
    const std::string count = std::to_string(inboxResponse.Gifts.size());
    if (auto* t = MessageCount.get()) t->text = count;
    engine::GameObject* row = GiftPanel.get();
    int n = 0;
    for (const auto& gift : inboxResponse.Gifts) {
        if (!row) break;
        engine::GameObject* copy = list->scene().Instantiate(*row, list);
        copy->name = "MailRow" + std::to_string(++n);
        copy->SetActive(true);
        auto* item = copy->GetComponent<InboxItemScript>();
        // The following copies would come from the same template and lack the script too, so the
        // loop stops.
        if (!item) {
            Log::error("RefreshInbox: the row template has no InboxItemScript");
            break;
        }
        // The copy writes into its own labels, not the template's.
        if (auto* g = copy->FindDeep("MailTitle")) item->msgText = g->GetComponent<engine::Text>();
        if (auto* g = copy->FindDeep("MailAge")) item->timeText = g->GetComponent<engine::Text>();
        if (auto* t = item->msgText.get()) t->text = gift.Message;
        // The gift's Message serves as the title, in the row and in titleStr, while its
        // Description becomes msgStr. The remaining time is only stored here; the age label is not
        // written.
        item->titleStr = gift.Message;
        item->msgStr = gift.Description;
        item->id = gift.InstanceId;
        item->remainingTime = gift.RemainingTime;
        item->items = gift.items;
        engine::Handle<InboxItemScript> h(item);
        // The click goes through a handle because the next refresh destroys this row.
        if (auto* b = copy->GetComponent<engine::Button>())
            b->onClick.add([h] {
                if (auto* i = h.get()) i->OpenMsgButtonClick();
            });
    }
    const bool any = !inboxResponse.Gifts.empty();
    // The badge texts are left alone when there are no gifts, since both icons are hidden just
    // below. MessageCount above does show "0".
    for (auto* t : {InboxNotificationOnSettingText.get(), InboxNotificationOnSettingOnInboxIconText.get()})
        if (t && any) t->text = count;
    setActiveIf(InboxNotificationOnSettingIcon, any);
    setActiveIf(InboxNotificationOnSettingOnInboxIcon, any);
}

// Hides all the popups along with the screen, so none is left over from this visit. The rows stay
// in the list until the next RefreshInbox.
void PlayPabUiController::MailBoxPopupCloseButtonClick() {
    Log::info("Close Mail popup button click");
    setActiveIf(mailListPopup, false);
    setActiveIf(noMailPopup, false);
    setActiveIf(openMailPopup, false);
    setActiveIf(mailInboxScreen, false);
}

// Shows either the list or the empty notice, never both. A missing controller or a reply not yet
// received counts as no mail. Only visibility changes here; the rows are those of the last
// RefreshInbox.
void PlayPabUiController::OpenMailBox() {
    auto* inbox = InboxSystemController::Instance;
    const bool any = inbox && inbox->inboxResponse && !inbox->inboxResponse->Gifts.empty();
    setActiveIf(mailInboxScreen, true);
    setActiveIf(openMailPopup, false);
    setActiveIf(mailListPopup, any);
    setActiveIf(noMailPopup, !any);
}
