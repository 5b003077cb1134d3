#pragma once
// The device's network state as the platform reports it: the Android
// connectivity service (through the bridge to the system classes), the
// engine's reachability flag and a ping of a probe host. This build answers
// from a state that tests and settings choose; nothing here touches the
// network, so no test depends on a host outside this machine.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace device {

enum class NetworkState {
    Connected,   // an active network that carries traffic
    Connecting,  // an active network still coming up
    None,        // no active network
    Failing,     // the bridge to the system classes throws
};

enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
const char* reachabilityName(Reachability r);

// A call through the bridge to the system classes failed.
class BridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct NetworkInfo {
    bool connected = false;
    bool connecting = false;
    bool isConnectedOrConnecting() const { return connected || connecting; }
};

// The system's connectivity service.
class ConnectivityManager {
public:
    // The active network, or none. Throws BridgeError when the bridge fails.
    std::optional<NetworkInfo> getActiveNetworkInfo() const;
};

// One ping of a probe host; completes on a later frame when the host answers.
class Ping {
public:
    Ping(std::string host, double sentAt, bool answers, double latency);
    const std::string& host() const { return host_; }
    bool isDone() const;

private:
    std::string host_;
    double doneAt_;
    bool answers_;
};

class Connectivity {
public:
    static void setState(NetworkState s);
    static NetworkState state();
    // Whether the system hands out the "connectivity" service at all.
    static void setServiceAvailable(bool on);
    // Whether a ping of the probe host is answered, and after how long (seconds).
    static void setProbeAnswers(bool on);
    static void setProbeLatency(double seconds);
    // Whether the app runs on Android (the system service answers) or not (reachability and ping).
    static void setAndroid(bool on);
    static bool isAndroid();
    // Back to the defaults: connected, service present, probe answers after 0.05 s, Android.
    static void reset();

    // Android: the system service by name; none for an unknown name or when the
    // service is not available. Throws BridgeError when the bridge fails.
    static std::optional<ConnectivityManager> getSystemService(const std::string& name);
    // Other platforms: the engine's reachability flag.
    static Reachability reachability();
    static std::shared_ptr<Ping> ping(const std::string& host);
    static int pingsSent();
};

}  // namespace device
