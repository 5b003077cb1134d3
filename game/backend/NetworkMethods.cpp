/*
 * Sorts failed requests by error code into a retry hook, a maintenance hook or the log, and tells
 * the caller through the return value who must answer the waiting reads. A separate path checks
 * the device's reachability without any request and reports a made-up error through its own hook.
 */
#include "game/backend/NetworkMethods.h"

#include "platform/device/Connectivity.h"
#include "platform/engine/Log.h"

namespace Velorin::Social {

namespace {
void logMaintenance(const backend::Error& error) { engine::Log::error("maintenance: " + error.report()); }
}  // namespace

std::function<void(const backend::Error&)> NetworkMethods::OnNetworkError;
std::function<void(const backend::Error&, NetworkMethods::RetryMethod)> NetworkMethods::OnNetworkErrorCallback;
std::function<void(const backend::Error&)> NetworkMethods::OnMaintenanceState = logMaintenance;

bool NetworkMethods::CheckNetworkError(const backend::Error& error, const RetryMethod& retry) {
    switch (error.code) {
        case backend::ErrorCode::ConnectionError:
        case backend::ErrorCode::ServiceUnavailable:
            if (OnNetworkErrorCallback) {
                OnNetworkErrorCallback(error, retry);
                // The hook hears of the error even without a retry, but the result is then false,
                // so the caller still finishes its waiters.
                return static_cast<bool>(retry);
            }
            engine::Log::error("network error: " + error.report());
            return false;
        case backend::ErrorCode::NotAuthorizedByTitle:
            // An emptied hook still leaves a log line.
            if (OnMaintenanceState) OnMaintenanceState(error);
            else engine::Log::error("maintenance: " + error.report());
            return false;
        default:
            engine::Log::error(error.report());
            return false;
    }
}

bool NetworkMethods::CheckNetworkError(const backend::Error& error) { return CheckNetworkError(error, RetryMethod{}); }

bool NetworkMethods::CheckNetworkError() {
    if (device::Connectivity::reachability() != device::Reachability::NotReachable) return false;
    NotifyNetworkError();
    return true;
}

void NetworkMethods::NotifyNetworkError() {
    backend::Error error = backend::makeError(backend::ErrorCode::ServiceUnavailable, "Network error forced.");
    // Goes to OnNetworkError, not to the retry hook, because there is no request to repeat.
    if (OnNetworkError) OnNetworkError(error);
    else engine::Log::error("network error: " + error.report());
}

void NetworkMethods::ResetHooks() {
    OnNetworkError = nullptr;
    OnNetworkErrorCallback = nullptr;
    OnMaintenanceState = logMaintenance;
}

}  // namespace Velorin::Social
