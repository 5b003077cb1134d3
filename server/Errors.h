#pragma once
// The exceptions the server raises; their codes are the wire protocol's
// (platform/wire/Errors.h).
#include <stdexcept>
#include <string>

#include "platform/wire/Errors.h"

namespace server {

namespace ErrorCode = wire::ErrorCode;
using wire::errorName;

// A refused request: the whole API call fails with this code.
class ApiError : public std::runtime_error {
public:
    ApiError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// The storage is full: nothing of the request was written. The whole call
// fails, also from inside a server function.
class StorageFull : public ApiError {
public:
    StorageFull() : ApiError(ErrorCode::ServiceUnavailable, "storage full: the request changed nothing") {}
};

// Thrown by a server function to fail inside: its changes are rolled back and
// the reply carries no result (any other exception a handler lets out acts the same).
class FunctionFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace server
