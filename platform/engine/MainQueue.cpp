/*
 * Collects callbacks under a lock and runs them in posting order with the lock released, so a
 * running task can post again without deadlock.
 */
#include "platform/engine/MainQueue.h"

namespace engine {

void MainQueue::post(Task task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t MainQueue::drain() {
    if (draining_) return 0;  // a task that pumps the queue waits for the next frame
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (tasks_.empty()) return 0;
        // batch_ is empty here, so tasks_ starts over empty.
        batch_.swap(tasks_);
    }
    draining_ = true;
    for (auto& t : batch_) {
        if (t) t();
    }
    draining_ = false;
    std::size_t n = batch_.size();
    batch_.clear();
    return n;
}

std::size_t MainQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

}  // namespace engine
