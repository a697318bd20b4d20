#include "engine/services/ClockWorker.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::ads {
namespace {
// std heaps keep the largest on top; the earliest task must be there.
bool later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

ClockWorker::ClockWorker() : thread_([this] { run(); }) {}

ClockWorker::~ClockWorker() {
    stop();
}

void ClockWorker::stop() {
    // Joining itself would throw: a task that ends its own worker is refused.
    if (onWorker()) {
        log::error(
            "ClockWorker::stop: do not stop the worker from one of its own tasks; stop it from the thread "
            "that owns it");
        return;
    }
    std::vector<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        std::swap(dropped, tasks_);
    }
    wake_.notify_all();
    idle_.notify_all();
    if (thread_.joinable()) thread_.join();
    // `dropped` goes here, off the lock: the tasks' captures may post again (refused).
}

void ClockWorker::post(double dueClock, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        tasks_.push_back({dueClock, nextSeq_++, std::move(task)});
        std::push_heap(tasks_.begin(), tasks_.end(), [](auto& a, auto& b) { return later(a, b); });
    }
    wake_.notify_all();
}

void ClockWorker::postNow(std::function<void()> task) {
    double due;
    {
        std::lock_guard lock(mutex_);
        due = clock_;
    }
    post(due, std::move(task));
}

void ClockWorker::advance(double clock) {
    {
        std::lock_guard lock(mutex_);
        if (clock <= clock_) return;
        clock_ = clock;
    }
    wake_.notify_all();
}

double ClockWorker::now() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

bool ClockWorker::onWorker() const {
    return std::this_thread::get_id() == thread_.get_id();
}

void ClockWorker::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(
        lock, [this] { return stopping_ || (!running_ && (tasks_.empty() || tasks_.front().due > clock_)); });
}

void ClockWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (!tasks_.empty() && tasks_.front().due <= clock_); });
        if (stopping_) break;
        std::pop_heap(tasks_.begin(), tasks_.end(), [](auto& a, auto& b) { return later(a, b); });
        std::function<void()> fn = std::move(tasks_.back().fn);
        tasks_.pop_back();
        running_ = true;
        lock.unlock();
        fn();
        // The task's captures (ads, callbacks) are released here, off the lock, so that a
        // destructor they trigger may post again.
        fn = nullptr;
        lock.lock();
        running_ = false;
        idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace engine::ads
