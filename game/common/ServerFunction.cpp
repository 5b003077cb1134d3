/*
 * Sends named server functions through the current back-end client. Legacy and Entity run the same
 * steps on different request types: get the client, fill the request, and pass it on with
 * callbacks that are never empty. Without a client they return after the log line, and neither
 * callback runs.
 */
#include "game/common/ServerFunction.h"

#include "platform/engine/Log.h"

namespace ServerFunction {

namespace {
backend::Client* client(const std::string& name) {
    backend::Client* c = backend::Client::currentOrNull();
    if (!c) engine::Log::error("no back-end client: " + name + " not sent");
    return c;
}
}  // namespace

void Legacy(const std::string& name, std::optional<engine::Json> args, OnReply onReply, OnError onError,
            bool generatePlayStreamEvent) {
    backend::Client* c = client(name);
    if (!c) return;
    backend::ExecuteLegacyFunctionRequest request;
    request.functionName = name;
    request.functionParameter = std::move(args);
    request.generatePlayStreamEvent = generatePlayStreamEvent;
    // A missing reply handler becomes one that does nothing, and a missing error handler one that
    // logs under the function's name.
    c->executeLegacyFunction(request, onReply ? std::move(onReply) : [](const backend::FunctionReply&) {},
                             onError ? std::move(onError) : LogFailure(name));
}

void Entity(const std::string& name, std::optional<engine::Json> args, OnReply onReply, OnError onError,
            bool generatePlayStreamEvent) {
    backend::Client* c = client(name);
    if (!c) return;
    backend::ExecuteEntityFunctionRequest request;
    request.functionName = name;
    request.functionParameter = std::move(args);
    request.generatePlayStreamEvent = generatePlayStreamEvent;
    c->executeEntityFunction(request, onReply ? std::move(onReply) : [](const backend::FunctionReply&) {},
                             onError ? std::move(onError) : LogFailure(name));
}

// A reply without a result and one with empty text look the same here.
std::string ResultText(const backend::FunctionReply& reply) { return reply.resultText().value_or(""); }

OnError LogFailure(const std::string& who) {
    // The name is captured by copy because the handler can outlive the caller's string.
    return [who](const backend::Error& e) { engine::Log::error(who + " failed: " + e.report()); };
}

}  // namespace ServerFunction
