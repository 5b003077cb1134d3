/*
 * Carries requests to a server in the same process through one worker thread, and can spoil chosen
 * calls with faults. Sending only queues a job; the worker takes it once its latency has passed,
 * picks a fault, calls the server and either answers at once or holds the reply as a timer. Queue,
 * timers, faults and settings share one mutex, which is released while the server or a callback
 * runs.
 */
#include "platform/backend/InProcessTransport.h"

#include <algorithm>

#include "platform/backend/Error.h"
#include "server/Server.h"

namespace backend {

Fault Fault::error(int code, int times) {
    Fault f;
    f.kind = Kind::Error;
    f.errorCode = code;
    f.times = times;
    return f;
}

Fault Fault::dropReply(int times) {
    Fault f;
    f.kind = Kind::DropReply;
    f.times = times;
    return f;
}

Fault Fault::delay(double seconds, int times) {
    Fault f;
    f.kind = Kind::Delay;
    f.delaySeconds = seconds;
    f.times = times;
    return f;
}

// Works on a copy, so it chains: Fault::error(1123).sometimes(0.25) hits about one request in
// four.
Fault Fault::sometimes(double share) const {
    Fault f = *this;
    f.probability = std::clamp(share, 0.0, 1.0);
    return f;
}

namespace {
std::chrono::steady_clock::duration secondsToDuration(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(std::max(0.0, s)));
}

WireReply errorReply(int code, const std::string& message) { return WireReply::failure(code, message); }
}  // namespace

// The server is kept by reference and must outlive the transport, since the worker calls it until
// joined.
InProcessTransport::InProcessTransport(server::Server& server) : server_(server) {
    worker_ = std::thread([this] { run(); });
}

InProcessTransport::~InProcessTransport() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the worker cannot miss it between its check and its wait.
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void InProcessTransport::setLatency(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    latency_ = std::max(0.0, seconds);
}

void InProcessTransport::setTimeout(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    timeout_ = std::max(0.0, seconds);
}

void InProcessTransport::setFault(const std::string& api, Fault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_[api] = fault;
}

void InProcessTransport::clearFault(const std::string& api) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.erase(api);
}

void InProcessTransport::clearFaults() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

void InProcessTransport::seedFaults(std::uint64_t seed) {
    std::lock_guard<std::mutex> lock(mutex_);
    faultDraw_.seed(seed);
}

void InProcessTransport::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Held replies count as work, so this also waits out delays and timeouts. A done callback must
    // not call it: busy_ stays true until that callback returns.
    idle_.wait(lock, [this] { return stop_ || (jobs_.empty() && timers_.empty() && !busy_); });
}

bool InProcessTransport::waitIdleFor(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return idle_.wait_for(lock, secondsToDuration(seconds),
                          [this] { return stop_ || (jobs_.empty() && timers_.empty() && !busy_); });
}

void InProcessTransport::send(WireRequest request, Done done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The latency is fixed at sending; a later setLatency leaves queued jobs as they are.
        jobs_.push_back(Job{std::move(request), std::move(done), Clock::now() + secondsToDuration(latency_)});
    }
    wake_.notify_all();
}

// Needs mutex_ held. A fault set for the api goes before "*", which is still tried when the first
// spares the request.
std::optional<Fault> InProcessTransport::takeFault(const std::string& api) {
    for (const std::string& key : {api, std::string("*")}) {
        auto it = faults_.find(key);
        if (it == faults_.end()) continue;
        if (it->second.probability < 1 &&
            std::uniform_real_distribution<double>(0, 1)(faultDraw_) >= it->second.probability)
            continue;  // this request is spared
        Fault f = it->second;
        // Only hits are counted: times 2 spoils two requests and is then erased, while 0 stays
        // until cleared.
        if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
        return f;
    }
    return std::nullopt;
}

void InProcessTransport::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stop_) return;
        auto now = Clock::now();
        // Replies that were held back and are due now.
        auto due = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.at <= now; });
        if (due != timers_.end()) {
            Timer t = std::move(*due);
            timers_.erase(due);
            busy_ = true;
            lock.unlock();
            t.done(std::move(t.reply));
            lock.lock();
            busy_ = false;
            idle_.notify_all();
            continue;
        }
        // Only the front job is looked at, which keeps sending order: a job without latency still
        // waits behind a slower earlier one.
        if (!jobs_.empty() && jobs_.front().readyAt <= now) {
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            std::optional<Fault> fault = takeFault(job.request.api);
            double timeout = timeout_;
            busy_ = true;
            lock.unlock();

            WireReply reply;
            // An error fault answers in the server's place, so the request changes nothing there.
            if (fault && fault->kind == Fault::Kind::Error) {
                reply = errorReply(fault->errorCode, fault->message);
            } else {
                // As over a network: the request and the reply each cross as text once.
                reply = wire::parseReply(server_.handleText(wire::requestText(job.request)));
            }

            std::optional<Timer> hold;
            // The server has already handled the request here; its effects stay although the
            // caller sees a timeout.
            if (fault && fault->kind == Fault::Kind::DropReply) {
                hold = Timer{Clock::now() + secondsToDuration(timeout), std::move(job.done),
                             errorReply(ErrorCode::ConnectionError, "Request timed out")};
            } else if (fault && fault->kind == Fault::Kind::Delay) {
                // With a timeout of 10, a delay of 3 brings the real reply after 3 seconds, a
                // delay of 12 a connection error after 10.
                if (fault->delaySeconds >= timeout)
                    hold = Timer{Clock::now() + secondsToDuration(timeout), std::move(job.done),
                                 errorReply(ErrorCode::ConnectionError, "Request timed out")};
                else
                    hold = Timer{Clock::now() + secondsToDuration(fault->delaySeconds), std::move(job.done),
                                 std::move(reply)};
            } else {
                job.done(std::move(reply));
            }

            lock.lock();
            // Stored under the same lock that clears busy_, so waitIdle never sees a gap between
            // job and held reply.
            if (hold) timers_.push_back(std::move(*hold));
            busy_ = false;
            idle_.notify_all();
            continue;
        }
        // Sleep until the next job or held reply is due, or until woken.
        std::optional<Clock::time_point> next;
        if (!jobs_.empty()) next = jobs_.front().readyAt;
        // Timers are not sorted, so all are searched for the earliest time.
        for (const auto& t : timers_)
            if (!next || t.at < *next) next = t.at;
        if (next)
            wake_.wait_until(lock, *next);
        else
            wake_.wait(lock);
    }
}

}  // namespace backend
