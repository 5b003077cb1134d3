/*
 * Turns a numeric protocol error code into its name through one switch. Failure replies are named
 * this way, and so are received ones that carry a code but no name.
 */
#include "platform/wire/Errors.h"

namespace wire {

// Takes a plain int, so a number straight off the wire can be passed unchecked. The names are
// written out by hand: a constant added to ErrorCode has no name until it gets a case here.
std::string errorName(int code) {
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
        // For example 1001 gives "AccountNotFound", while 1013 matches no case and lands here.
        default: return "";
    }
}

}  // namespace wire
