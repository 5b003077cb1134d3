#pragma once
// A queue that any thread posts callbacks to and the main thread drains at the
// start of each frame. Everything the game sees runs on the main thread.
#include <vector>
#include <functional>
#include <mutex>

namespace engine {

class MainQueue {
public:
    using Task = std::function<void()>;

    // Thread-safe. The task runs on the main thread during a later drain().
    void post(Task task);

    // Runs the tasks posted before this call began; a task posted while
    // draining waits for the next drain, so a callback never runs inside the
    // call that scheduled it. Returns how many ran.
    std::size_t drain();

    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
    std::vector<Task> batch_;  // reused so a quiet frame allocates nothing
    bool draining_ = false;
};

}  // namespace engine
