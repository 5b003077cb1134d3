#pragma once
// The default transport: the server runs in this process and requests are
// served, in order, on one worker thread. Each request and reply crosses in
// the wire's text form (platform/wire/Messages.h), as it would over a network. Latency, time-out and faults are
// settable per API name (the names of WireRequest::api).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "platform/backend/Transport.h"

namespace server {
class Server;
}

namespace backend {

struct Fault {
    enum class Kind { Error, DropReply, Delay };
    Kind kind = Kind::Error;
    int errorCode = 1123;           // Error: the reply's code (the request is not served)
    std::string message = "Injected fault";
    double delaySeconds = 0;        // Delay: extra time before the reply
    int times = -1;                 // how many requests it hits; -1: until cleared
    double probability = 1;         // the share of requests it hits, drawn by the transport's seeded generator
    static Fault error(int code, int times = -1);
    static Fault dropReply(int times = -1);   // served, but the reply is lost: the caller times out
    static Fault delay(double seconds, int times = -1);
    // The same fault for a share of the requests only (0 to 1).
    Fault sometimes(double share) const;
};

class InProcessTransport : public Transport {
public:
    explicit InProcessTransport(server::Server& server);
    ~InProcessTransport() override;  // answers nothing more; pending requests are dropped

    void setLatency(double seconds);          // every reply, default 0
    // A request whose reply has not come in this time fails with ConnectionError (default 10 s).
    void setTimeout(double seconds);
    void setFault(const std::string& api, Fault fault);  // api "*": every API
    void clearFault(const std::string& api);
    void clearFaults();
    // Seeds the draw of faults that hit only a share of the requests.
    void seedFaults(std::uint64_t seed);

    // Waits (real time) until every request submitted so far has been answered
    // or has timed out; for tests and tools.
    void waitIdle();
    // The same, for at most `seconds` of real time; true when idle.
    bool waitIdleFor(double seconds);

protected:
    void send(WireRequest request, Done done) override;

private:
    using Clock = std::chrono::steady_clock;
    struct Job {
        WireRequest request;
        Done done;
        Clock::time_point readyAt;   // when to serve it
    };
    struct Timer {
        Clock::time_point at;
        Done done;
        WireReply reply;
    };

    void run();
    std::optional<Fault> takeFault(const std::string& api);

    server::Server& server_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::vector<Timer> timers_;     // delayed replies and time-outs
    std::map<std::string, Fault> faults_;
    std::mt19937_64 faultDraw_{1};
    double latency_ = 0;
    double timeout_ = 10;
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace backend
