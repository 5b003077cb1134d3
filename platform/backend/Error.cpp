/*
 * Builds errors whose name is looked up from the code, and formats them for logs without empty
 * parts.
 */
#include "platform/backend/Error.h"

namespace backend {

Error makeError(int code, const std::string& message) { return Error{code, errorNameFor(code), message}; }

std::string Error::report() const {
    std::string out = std::to_string(code);
    if (!name.empty()) out += " " + name;
    if (!message.empty()) out += ": " + message;
    return out;
}

}  // namespace backend
