#include "platform/backend/Error.h"

namespace backend {

std::string errorNameFor(int code) {
    switch (code) {
        case ErrorCode::ConnectionError: return "ConnectionError";
        case ErrorCode::InvalidParams: return "InvalidParams";
        case ErrorCode::AccountNotFound: return "AccountNotFound";
        case ErrorCode::InvalidUsernameOrPassword: return "InvalidUsernameOrPassword";
        case ErrorCode::UsernameNotAvailable: return "UsernameNotAvailable";
        case ErrorCode::NotAuthorized: return "NotAuthorized";
        case ErrorCode::InsufficientFunds: return "InsufficientFunds";
        case ErrorCode::LinkedIdentifierAlreadyClaimed: return "LinkedIdentifierAlreadyClaimed";
        case ErrorCode::AccountAlreadyLinked: return "AccountAlreadyLinked";
        case ErrorCode::AccountNotLinked: return "AccountNotLinked";
        case ErrorCode::FunctionNotFound: return "FunctionNotFound";
        case ErrorCode::UnknownApi: return "UnknownApi";
        case ErrorCode::ItemNotFound: return "ItemNotFound";
        case ErrorCode::InvalidTitleId: return "InvalidTitleId";
        case ErrorCode::InternalServerError: return "InternalServerError";
        case ErrorCode::ServiceUnavailable: return "ServiceUnavailable";
        case ErrorCode::SocialNetworkError: return "SocialNetworkError";
        case ErrorCode::NotAuthorizedByTitle: return "NotAuthorizedByTitle";
        default: return "";
    }
}

Error makeError(int code, const std::string& message) { return Error{code, errorNameFor(code), message}; }

std::string Error::report() const {
    std::string out = std::to_string(code);
    if (!name.empty()) out += " " + name;
    if (!message.empty()) out += ": " + message;
    return out;
}

}  // namespace backend
