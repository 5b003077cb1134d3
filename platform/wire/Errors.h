#pragma once
// Error codes of the back-end's wire protocol and their names.
#include <string>

namespace wire {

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

// The name the protocol gives a code ("AccountNotFound", ...); empty for an unknown code.
std::string errorName(int code);

}  // namespace wire
