#pragma once
// The routing of failed back-end requests of the data caches to the hooks the
// embedding code installs. Connection errors (2) and an unavailable service
// (1123) go to the retry hook with a callable that sends the failed request
// again; 1191 (not authorized by title) is the maintenance state; anything
// else is logged. The game installs none of the hooks: the maintenance hook
// logs by default.
#include <functional>

#include "platform/backend/Error.h"

namespace Velorin::Social {

class NetworkMethods {
public:
    // Sends the failed request again with the same arguments and completion.
    using RetryMethod = std::function<void()>;

    static std::function<void(const backend::Error&)> OnNetworkError;
    static std::function<void(const backend::Error&, RetryMethod)> OnNetworkErrorCallback;
    static std::function<void(const backend::Error&)> OnMaintenanceState;

    // Routes the error. True when the retry hook took it together with a
    // retry: then the retried request answers whoever waits, and the caller
    // must not answer them itself.
    static bool CheckNetworkError(const backend::Error& error, const RetryMethod& retry);
    static bool CheckNetworkError(const backend::Error& error);
    // False when the device reports internet reachability; otherwise
    // NotifyNetworkError and true.
    static bool CheckNetworkError();
    // Hands a made error (1123 "Network error forced.") to OnNetworkError.
    static void NotifyNetworkError();

    // Back to the defaults (no retry hook, the logging maintenance hook).
    static void ResetHooks();
};

}  // namespace Velorin::Social
