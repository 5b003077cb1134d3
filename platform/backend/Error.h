#pragma once
// A failed back-end request as the caller sees it: the back-end's numeric
// code, its name and a message. The codes and names are those of the wire
// protocol (platform/wire/Errors.h).
#include <string>

#include "platform/wire/Errors.h"

namespace backend {

namespace ErrorCode = wire::ErrorCode;

struct Error {
    int code = 0;
    std::string name;     // "AccountNotFound", "ServiceUnavailable", ...
    std::string message;
    // One line for logs: "1001 AccountNotFound: no account for this device".
    std::string report() const;
};

// The name the protocol gives a code (empty for an unknown code).
inline std::string errorNameFor(int code) { return wire::errorName(code); }
Error makeError(int code, const std::string& message);

}  // namespace backend
