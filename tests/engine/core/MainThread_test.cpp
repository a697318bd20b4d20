// Work handed to the main thread from other threads runs there, in order, once a frame.
#include "engine/core/MainThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/CoreTestKit.h"

namespace engine {
namespace {

using coretest::CoreTest;
using coretest::setup;

// Posts work from worker threads, and from work that is itself running, then drains it on the
// test's own thread and checks where, in what order and how often it ran. The test's thread counts
// as the main thread, and the posted closures run only there, so the vectors they fill need no
// lock. Draining happens by stepping a frame or by calling drain(), which returns how many pieces
// it ran.
class MainThreadQueue : public CoreTest {};

TEST_F(MainThreadQueue, WorkPostedFromOtherThreadsRunsOnTheMainThreadInOrder) {
    start({setup("Only", nullptr)});
    const std::thread::id mainId = std::this_thread::get_id();
    std::vector<int> order;
    std::vector<std::thread::id> ranOn;
    bool postedFromMain = true;
    std::thread worker([&] {
        postedFromMain = mainthread::isMain();
        for (int i = 0; i < 100; ++i)
            mainthread::post([&order, &ranOn, i] {
                order.push_back(i);
                ranOn.push_back(std::this_thread::get_id());
            });
    });
    // Joining first means all 100 pieces are queued, so an empty list shows that none ran early.
    worker.join();
    EXPECT_FALSE(postedFromMain);
    EXPECT_TRUE(mainthread::isMain());
    EXPECT_TRUE(order.empty()) << "nothing runs before the main thread drains";

    frames(1);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    for (auto id : ranOn) EXPECT_EQ(id, mainId);
}

TEST_F(MainThreadQueue, ManyPostersKeepEachThreadsOrderAndLoseNothing) {
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::vector<int>> perThread(kThreads);
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&perThread, t] {
            for (int i = 0; i < kEach; ++i)
                mainthread::post([&perThread, t, i] { perThread[static_cast<std::size_t>(t)].push_back(i); });
        });
    // Drain while they post: nothing may be lost between drains.
    int ran = 0;
    // The time limit turns lost work into a failed count instead of an endless loop.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ran < kThreads * kEach && std::chrono::steady_clock::now() < giveUp) ran += mainthread::drain();
    for (auto& t : posters) t.join();
    EXPECT_EQ(ran, kThreads * kEach);
    EXPECT_EQ(mainthread::drain(), 0);
    for (const auto& list : perThread) {
        ASSERT_EQ(list.size(), static_cast<std::size_t>(kEach));
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)], i);
    }
}

TEST_F(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    int second = 0;
    // The first drain runs the outer piece only and returns 1. Work that keeps reposting itself
    // therefore cannot hold a drain open forever.
    mainthread::post([&] { mainthread::post([&] { ++second; }); });
    EXPECT_EQ(mainthread::drain(), 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(mainthread::drain(), 1);
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace engine
