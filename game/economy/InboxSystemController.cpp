#include "game/economy/InboxSystemController.h"

#include "game/common/ServerFunction.h"
#include "game/economy/TradeSystemController.h"
#include "platform/engine/Log.h"

InboxSystemController* InboxSystemController::Instance = nullptr;

void InboxSystemController::Awake() {
    if (!Instance) Instance = this;
}

void InboxSystemController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void InboxSystemController::OnSignin() {
    // Each call adds a further poll, as the sign-in flow expects.
    InvokeRepeating("CheckForCoinsGift", 5, 30, [this] { CheckForCoinsGift(); });
}

void InboxSystemController::SignOut() { CancelInvoke(); }

void InboxSystemController::CheckForCoinsGift() {
    engine::Handle<InboxSystemController> self(this);
    ServerFunction::Legacy(
        "CheckForCoinsGift", std::nullopt,
        [self](const backend::FunctionReply& r) {
            auto* s = self.get();
            if (!s) return;
            // The reply is a bare array of gifts.
            auto text = r.resultText();
            if (!text) return;
            if (auto gifts = engine::fromJsonText<GiftsResponse>("{\"Gifts\":" + *text + "}")) {
                s->inboxResponse = *gifts;
                if (s->neighbours.RefreshInbox) s->neighbours.RefreshInbox();
            }
        },
        ServerFunction::LogFailure("CheckForCoinsGift"));
}

void InboxSystemController::OpenCoinsGift(const std::string& instanceId) {
    ServerFunction::Legacy(
        "OpenCoinsGift", engine::Json(OpenCoinsGiftArgs{instanceId}),
        [](const backend::FunctionReply& r) {
            // Handled like a currency reload.
            backend::FunctionReply asReload = r;
            asReload.functionName = "loadVirtualCurrency";
            if (TradeSystemController::Instance) TradeSystemController::Instance->OnSuccessfulResponse(asReload);
        },
        ServerFunction::LogFailure("OpenCoinsGift"));
}

void GiftPanel::SetMessage(const std::string& msg) {
    if (auto* t = messageText.get()) t->text = msg;
}
