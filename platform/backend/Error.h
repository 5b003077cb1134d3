#pragma once
// A failed back-end request as the caller sees it: the back-end's numeric
// code, its name and a message. The codes are those of the wire protocol.
#include <string>

namespace backend {

namespace ErrorCode {
inline constexpr int ConnectionError = 2;
inline constexpr int InvalidParams = 1000;
inline constexpr int AccountNotFound = 1001;
inline constexpr int InvalidUsernameOrPassword = 1002;
inline constexpr int UsernameNotAvailable = 1003;
inline constexpr int NotAuthorized = 1004;
inline constexpr int InsufficientFunds = 1005;
inline constexpr int LinkedIdentifierAlreadyClaimed = 1006;
inline constexpr int AccountAlreadyLinked = 1007;
inline constexpr int AccountNotLinked = 1008;
inline constexpr int FunctionNotFound = 1009;
inline constexpr int UnknownApi = 1010;
inline constexpr int ItemNotFound = 1011;
inline constexpr int InvalidTitleId = 1012;
inline constexpr int InternalServerError = 1110;
inline constexpr int ServiceUnavailable = 1123;
inline constexpr int SocialNetworkError = 1143;
inline constexpr int NotAuthorizedByTitle = 1191;
}  // namespace ErrorCode

struct Error {
    int code = 0;
    std::string name;     // "AccountNotFound", "ServiceUnavailable", ...
    std::string message;
    // One line for logs: "1001 AccountNotFound: no account for this device".
    std::string report() const;
};

// The name the protocol gives a code (empty for an unknown code).
std::string errorNameFor(int code);
Error makeError(int code, const std::string& message);

}  // namespace backend
