/*
 * Reads and updates the revenge list through back-end script calls that answer by callback. Both
 * public methods first need a logged-in client; without one they return at once and neither
 * callback runs. Otherwise they share one helper that builds the request and routes failures.
 */
#include "game/rankings/RevengeUtils.h"

#include "game/common/ServerFunction.h"
#include "platform/backend/Client.h"
#include "platform/engine/Log.h"

using engine::Log;

namespace {

backend::Client* loggedInClient() {
    backend::Client* c = backend::Client::currentOrNull();
    if (c && c->isLoggedIn()) return c;
    Log::warning("the back-end client is not logged in");
    return nullptr;
}

void send(backend::Client& c, const std::string& name, std::optional<engine::Json> args,
          std::function<void(const backend::FunctionReply&)> onReply, RevengeUtils::OnError onError) {
    backend::ExecuteLegacyFunctionRequest request;
    request.functionName = name;
    request.functionParameter = std::move(args);
    request.generatePlayStreamEvent = true;
    request.specificRevision = RevengeUtils::kRevision;
    // The name is copied into the error handler because that handler can outlive this call, and
    // the log needs it to tell which function failed.
    c.executeLegacyFunction(request, std::move(onReply), [name, onError = std::move(onError)](const backend::Error& e) {
        Log::error(name + ": " + e.report());
        if (onError) onError();
    });
}

}  // namespace

void RevengeUtils::GetRevengeData(std::function<void(const RevengeData&)> onSuccess, OnError OnError) {
    backend::Client* c = loggedInClient();
    if (!c) return;
    send(*c, "GetRevengeData", std::nullopt,
         [onSuccess = std::move(onSuccess)](const backend::FunctionReply& reply) {
             auto record = ServerFunction::Parse<RevengeData>(reply, "GetRevengeData");
             // A reply that yields no record stops here: neither the success nor the error
             // callback runs.
             if (record && onSuccess) onSuccess(*record);
         },
         std::move(OnError));
}

void RevengeUtils::UpdateRevengeList(const std::string& PlayerPlayFabId, const std::string& OpponentPlayFabId,
                                     bool didWin, std::function<void()> onSuccess, OnError OnError) {
    backend::Client* c = loggedInClient();
    if (!c) return;
    send(*c, "UpdateRevengeList", engine::Json(UpdateRevengeListArgs{PlayerPlayFabId, OpponentPlayFabId, didWin}),
         [onSuccess = std::move(onSuccess)](const backend::FunctionReply& reply) {
             // A refused update answers without a result: nothing was added.
             if (!reply.hasResult()) {
                 Log::warning("UpdateRevengeList was refused");
                 return;
             }
             if (onSuccess) onSuccess();
         },
         std::move(OnError));
}
