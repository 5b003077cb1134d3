#pragma once
// Error codes of the back-end's wire protocol and the exceptions the server
// raises for them. The client keeps the same table (platform/backend/Error.h).
#include <stdexcept>
#include <string>

namespace server {

enum class ErrorCode : int {
    ConnectionError = 2,
    InvalidParams = 1000,
    AccountNotFound = 1001,
    InvalidUsernameOrPassword = 1002,
    UsernameNotAvailable = 1003,
    NotAuthorized = 1004,
    InsufficientFunds = 1005,
    LinkedIdentifierAlreadyClaimed = 1006,
    AccountAlreadyLinked = 1007,
    AccountNotLinked = 1008,
    FunctionNotFound = 1009,
    UnknownApi = 1010,
    ItemNotFound = 1011,
    InvalidTitleId = 1012,
    InternalServerError = 1110,
    ServiceUnavailable = 1123,
    SocialNetworkError = 1143,
    NotAuthorizedByTitle = 1191,
};

// The error's name on the wire ("AccountNotFound", ...).
const char* errorName(ErrorCode code);

// A refused request: the whole API call fails with this code.
class ApiError : public std::runtime_error {
public:
    ApiError(ErrorCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
    ErrorCode code() const { return code_; }

private:
    ErrorCode code_;
};

// Thrown by a server function to fail inside: its changes are rolled back and
// the reply carries no result (any other exception a handler lets out acts the same).
class FunctionFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace server
