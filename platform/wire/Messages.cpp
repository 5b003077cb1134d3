/*
 * Converts requests and replies to and from JSON text. Writing splices the body's own text into a
 * hand-written envelope; reading parses the whole text, then checks the envelope field by field. A
 * bad request yields nullopt, but a bad reply becomes a failure Reply, so its caller handles one
 * type.
 */
#include "platform/wire/Messages.h"

#include "platform/wire/Errors.h"

namespace wire {

namespace {
// The replace handler matters: the library's default throws on invalid UTF-8.
std::string compact(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A missing key and a non-string value both read as empty.
std::string textField(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

Reply Reply::success(Json body) {
    Reply r;
    r.ok = true;
    r.body = std::move(body);
    return r;
}

Reply Reply::failure(int code, const std::string& message) {
    Reply r;
    r.ok = false;
    r.errorCode = code;
    // Qualified because inside Reply the bare name finds the member string.
    r.errorName = wire::errorName(code);
    r.errorMessage = message;
    return r;
}

// The envelopes are written around the body's text rather than copied into a
// bigger value: a body is written once and never copied.
std::string requestText(const Request& request) {
    std::string out = "{\"api\":";
    // Going through Json quotes and escapes the string.
    out += compact(Json(request.api));
    out += ",\"sessionTicket\":";
    out += compact(Json(request.sessionTicket));
    out += ",\"body\":";
    out += compact(request.body);
    out += '}';
    return out;
}

std::optional<Request> parseRequest(const std::string& text, std::string* error) {
    auto j = parseJson(text, error);
    if (!j) return std::nullopt;
    if (!j->is_object()) {
        if (error) *error = "a request is a JSON object";
        return std::nullopt;
    }
    Request r;
    r.api = textField(*j, "api");
    if (r.api.empty()) {
        if (error) *error = "a request names its API";
        return std::nullopt;
    }
    r.sessionTicket = textField(*j, "sessionTicket");
    auto body = j->find("body");
    // Only a missing body becomes {}; a null or an array is kept as sent.
    r.body = body != j->end() ? std::move(*body) : Json::object();
    return r;
}

std::string replyText(const Reply& reply) {
    if (reply.ok) return "{\"ok\":true,\"body\":" + compact(reply.body) + "}";
    Json j = Json::object();
    j["ok"] = false;
    j["errorCode"] = reply.errorCode;
    j["errorName"] = reply.errorName;
    j["errorMessage"] = reply.errorMessage;
    return compact(j);
}

Reply parseReply(const std::string& text) {
    std::string error;
    auto j = parseJson(text, &error);
    if (!j && error == kTooDeepError) return Reply::failure(ErrorCode::InvalidParams, "The reply is not valid: " + error);
    if (!j || !j->is_object()) return Reply::failure(ErrorCode::InternalServerError, "The reply is not valid");
    Reply r;
    auto ok = j->find("ok");
    // Only a boolean true counts as success; 1 or "true" reads as a failure.
    r.ok = ok != j->end() && ok->is_boolean() && ok->get<bool>();
    if (r.ok) {
        auto body = j->find("body");
        if (body != j->end() && !body->is_null()) r.body = std::move(*body);
        return r;
    }
    auto code = j->find("errorCode");
    // Without an integer code, {"ok":false} becomes 1110, and the fallback below then names it
    // "InternalServerError".
    r.errorCode = code != j->end() && code->is_number_integer() ? code->get<int>() : ErrorCode::InternalServerError;
    r.errorName = textField(*j, "errorName");
    if (r.errorName.empty()) r.errorName = wire::errorName(r.errorCode);
    r.errorMessage = textField(*j, "errorMessage");
    return r;
}

}  // namespace wire
