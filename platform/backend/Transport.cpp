/*
 * Keeps a record of each request on its way out, then passes the request itself to the transport's
 * own send(). submit() appends to the record under a mutex and the readers copy it out under the
 * same mutex, so requests can be submitted and the record read from different threads.
 */
#include "platform/backend/Transport.h"

namespace backend {

namespace {
// Secrets never stay in the record of sent requests.
engine::Json redacted(const engine::Json& body) {
    // Masking works on a copy, so the request that is sent keeps its real values.
    engine::Json j = body;
    if (j.is_object())
        for (const char* key : {"password", "accessToken"})
            if (j.contains(key)) j[key] = "***";
    return j;
}
}  // namespace

void Transport::submit(WireRequest request, Done done) {
    SentRequest rec;
    rec.api = request.api;
    rec.bodyText = redacted(request.body).dump();
    if (request.api == "ExecuteLegacyFunction" || request.api == "ExecuteEntityFunction") {
        auto name = request.body.find("functionName");
        if (name != request.body.end() && name->is_string()) rec.functionName = name->get<std::string>();
        auto args = request.body.find("functionParameter");
        if (args != request.body.end() && !args->is_null()) rec.argsText = args->dump();
    }
    {
        std::lock_guard<std::mutex> lock(recordMutex_);
        sent_.push_back(std::move(rec));
    }
    // The record's lock is released by now: send() may run done before it returns, and done may
    // submit again or read the record, which would deadlock on this non-recursive mutex.
    send(std::move(request), std::move(done));
}

std::vector<SentRequest> Transport::sentRequests() const {
    std::lock_guard<std::mutex> lock(recordMutex_);
    return sent_;
}

std::vector<SentRequest> Transport::sentFunctions() const {
    std::lock_guard<std::mutex> lock(recordMutex_);
    std::vector<SentRequest> out;
    for (const auto& r : sent_)
        if (!r.functionName.empty()) out.push_back(r);
    return out;
}

void Transport::clearSentRequests() {
    std::lock_guard<std::mutex> lock(recordMutex_);
    sent_.clear();
}

}  // namespace backend
