/*
 * Answers connectivity queries from one process-wide State that the setters change. The Android
 * route goes through getSystemService and then getActiveNetworkInfo; the other route reads
 * reachability and sends a ping. Each step reads the state when it is called, so a change between
 * two steps shows in the second. A Ping fixes its outcome when it is sent and afterwards depends
 * only on the engine clock.
 */
#include "platform/device/Connectivity.h"

#include "platform/engine/Engine.h"

namespace device {

namespace {
struct State {
    NetworkState network = NetworkState::Connected;
    bool serviceAvailable = true;
    bool probeAnswers = true;
    double probeLatency = 0.05;
    bool android = true;
    int pings = 0;
};
State& st() {
    static State s;
    return s;
}
// Without a current engine the clock reads 0, so a ping with a positive latency stays pending
// until an engine supplies the time.
double now() {
    auto* e = engine::Engine::currentOrNull();
    return e ? e->unscaledTime() : 0.0;
}
}  // namespace

const char* reachabilityName(Reachability r) {
    switch (r) {
        case Reachability::NotReachable: return "NotReachable";
        case Reachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case Reachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    return "NotReachable";
}

std::optional<NetworkInfo> ConnectivityManager::getActiveNetworkInfo() const {
    switch (st().network) {
        case NetworkState::Connected: return NetworkInfo{true, false};
        case NetworkState::Connecting: return NetworkInfo{false, true};
        case NetworkState::None: return std::nullopt;
        // The state is read again here, so a manager obtained while connected still throws once
        // the state turns to Failing.
        case NetworkState::Failing: throw BridgeError("connectivity service call failed");
    }
    return std::nullopt;
}

Ping::Ping(std::string host, double sentAt, bool answers, double latency)
    : host_(std::move(host)), doneAt_(sentAt + latency), answers_(answers) {}

// An unanswered ping never becomes done, so a caller that waits on it needs its own time limit.
// With an answer, one sent at 2.0 with latency 0.05 is done from 2.05 on.
bool Ping::isDone() const { return answers_ && now() >= doneAt_; }

void Connectivity::setState(NetworkState s) { st().network = s; }
NetworkState Connectivity::state() { return st().network; }
void Connectivity::setServiceAvailable(bool on) { st().serviceAvailable = on; }
void Connectivity::setProbeAnswers(bool on) { st().probeAnswers = on; }
void Connectivity::setProbeLatency(double seconds) { st().probeLatency = seconds < 0 ? 0 : seconds; }
void Connectivity::setAndroid(bool on) { st().android = on; }
bool Connectivity::isAndroid() { return st().android; }
void Connectivity::reset() { st() = State{}; }

std::optional<ConnectivityManager> Connectivity::getSystemService(const std::string& name) {
    // Failing is tested before the name, so even an unknown service name throws in that state.
    if (st().network == NetworkState::Failing) throw BridgeError("no current activity");
    if (name != "connectivity" || !st().serviceAvailable) return std::nullopt;
    return ConnectivityManager{};
}

Reachability Connectivity::reachability() {
    switch (st().network) {
        case NetworkState::Connected: return Reachability::ReachableViaLocalAreaNetwork;
        // Connecting counts as reachable here although a ping sent in that state gets no answer.
        case NetworkState::Connecting: return Reachability::ReachableViaCarrierDataNetwork;
        case NetworkState::None:
        case NetworkState::Failing: return Reachability::NotReachable;
    }
    return Reachability::NotReachable;
}

std::shared_ptr<Ping> Connectivity::ping(const std::string& host) {
    ++st().pings;
    bool answers = st().probeAnswers && st().network == NetworkState::Connected;
    return std::make_shared<Ping>(host, now(), answers, st().probeLatency);
}

int Connectivity::pingsSent() { return st().pings; }

}  // namespace device
