#pragma once
// How requests travel to the back-end. A transport takes one wire request and
// calls `done` exactly once with the wire reply, from any thread and possibly
// before send() returns; the client moves the reply to the main thread.
// The in-process transport is the default; an HTTP transport would implement
// the same interface with the API name as the path and the body as JSON.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Json.h"
#include "platform/wire/Messages.h"

namespace backend {

// A request and its reply as they travel (platform/wire/Messages.h).
using WireRequest = wire::Request;
using WireReply = wire::Reply;

// A request as it was sent, for tests: the API, the body as compact JSON text
// and, for server functions, the function name and its argument text ("" when none).
struct SentRequest {
    std::string api;
    std::string bodyText;
    std::string functionName;
    std::string argsText;
};

class Transport {
public:
    using Done = std::function<void(WireReply)>;
    virtual ~Transport() = default;

    // Records the request, then hands it to the transport.
    void submit(WireRequest request, Done done);

    // Every request submitted so far, in order (thread-safe copy).
    std::vector<SentRequest> sentRequests() const;
    // Only the server-function calls, in order.
    std::vector<SentRequest> sentFunctions() const;
    void clearSentRequests();

protected:
    virtual void send(WireRequest request, Done done) = 0;

private:
    mutable std::mutex recordMutex_;
    std::vector<SentRequest> sent_;
};

}  // namespace backend
