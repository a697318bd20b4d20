#pragma once
// One worker thread that runs tasks once a clock, advanced from outside, reaches their
// due time. The house-ad SDK uses it so that its simulated delays follow the app's clock
// (virtual in headless runs, where frames go faster than real time) while its callbacks
// still arrive on a thread of their own.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::ads {

class ClockWorker {
public:
    ClockWorker();
    // Stops (see stop()).
    ~ClockWorker();
    ClockWorker(const ClockWorker&) = delete;
    ClockWorker& operator=(const ClockWorker&) = delete;

    // Thread-safe. `task` runs on the worker once the clock has reached `dueClock`. Tasks
    // run one at a time, by due time and, for equal times, in the order posted.
    void post(double dueClock, std::function<void()> task);
    // Due at the current clock: runs as soon as the worker is free.
    void postNow(std::function<void()> task);

    // Thread-safe. The clock only moves forward; an earlier value is ignored.
    void advance(double clock);
    double now() const;

    // Drops the tasks not yet started, lets a running one finish and joins the thread.
    // The worker object stays usable meanwhile (now(), advance(), onWorker(); post() is
    // refused), so a task that calls back into its owner during shutdown is safe. Call it
    // from a thread other than the worker's; a second call does nothing.
    void stop();

    // True on the worker thread itself.
    bool onWorker() const;
    // Waits until no task is due at the current clock and none is running (for tests and
    // for callers that need the due callbacks delivered before going on).
    void waitIdle();

private:
    struct Task {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Task> tasks_;  // a heap ordered by (due, seq)
    std::uint64_t nextSeq_ = 0;
    double clock_ = 0;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine::ads
