#pragma once
// One back-end request and its reply as they travel, and their text form.
// A transport carries the text; the server reads a request from text and
// answers with text, so a network transport changes only the carrying.
//
//   std::string sent = wire::requestText({"GetUserData", ticket, wire::toJson(req)});
//   std::string answer = server.handleText(sent);        // on the other side
//   wire::Reply reply = wire::parseReply(answer);
#include <optional>
#include <string>

#include "platform/wire/Json.h"

namespace wire {

struct Request {
    std::string api;            // "LoginWithCustomId", "GetUserData", "ExecuteEntityFunction", ...
    std::string sessionTicket;  // empty for the logins
    Json body = Json::object();
};

struct Reply {
    bool ok = false;
    Json body = Json::object();
    int errorCode = 0;
    std::string errorName;
    std::string errorMessage;
    static Reply success(Json body);
    // A refusal: no body, the code with its protocol name.
    static Reply failure(int code, const std::string& message);
};

// {"api":..,"sessionTicket":..,"body":{..}}; text that is not valid UTF-8 is
// sent with replacement characters.
std::string requestText(const Request& request);
// nullopt when the text is not a request (not JSON, nested deeper than
// kMaxJsonDepth, no API name); *error then says why.
std::optional<Request> parseRequest(const std::string& text, std::string* error = nullptr);

// {"ok":true,"body":{..}} or {"ok":false,"errorCode":n,"errorName":..,"errorMessage":..}
std::string replyText(const Reply& reply);
// A text that is not a reply reads as an InternalServerError failure, one
// nested deeper than kMaxJsonDepth as an InvalidParams failure.
Reply parseReply(const std::string& text);

}  // namespace wire
