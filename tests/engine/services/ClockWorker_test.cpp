// The worker that runs the services' timed callbacks: a task that tries to stop its own
// worker is refused with one line instead of a join on itself.
#include "engine/services/ClockWorker.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/core/Log.h"

namespace engine::ads {
namespace {

TEST(ClockWorker, ATaskCannotStopItsOwnWorker) {
    engine::log::setStderrEnabled(false);
    engine::log::LogCapture logs;
    ClockWorker worker;
    std::atomic<int> ran{0};
    worker.postNow([&] {
        worker.stop();
        ++ran;
    });
    worker.waitIdle();
    // Still running: a later task is taken and run.
    worker.postNow([&] { ++ran; });
    worker.waitIdle();
    worker.stop();
    engine::log::setStderrEnabled(true);
    EXPECT_EQ(ran.load(), 2);
    EXPECT_EQ(logs.errorCount(), 1u);
    EXPECT_TRUE(logs.contains("ClockWorker::stop: do not stop the worker from one of its own tasks"));
}

}  // namespace
}  // namespace engine::ads
