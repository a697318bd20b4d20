#include "game/scenes/RandomCourseProver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "game/race/RandomCourse.h"

namespace {

using game::ProvingRule;
using game::RaceSetup;
using game::SimulatedRace;

// A race of two marbles through at `first` and `second` seconds (none: not through).
SimulatedRace race(std::optional<double> first, std::optional<double> second = 60.0) {
    SimulatedRace r;
    r.roster = {"A", "B"};
    r.finishTimes = {first, second};
    if (first) r.winner = "A", r.winnerTime = first;
    return r;
}

std::vector<std::optional<SimulatedRace>> races(int count, double winner,
                                                std::optional<double> slowest = 60.0) {
    std::vector<std::optional<SimulatedRace>> out;
    for (int i = 0; i < count; ++i) out.push_back(race(winner, slowest));
    return out;
}

TEST(RandomCourseProverTest, ACourseProvesWhenEveryMarbleIsThroughInTimeAndTheMedianFits) {
    const ProvingRule rule;
    struct Case {
        const char* what;
        std::vector<std::optional<SimulatedRace>> races;
        bool passes;
    };
    auto with = [](std::vector<std::optional<SimulatedRace>> rs, std::size_t i,
                   std::optional<SimulatedRace> r) {
        rs[i] = std::move(r);
        return rs;
    };
    const std::vector<Case> cases{
        {"all in time, median 40 s", races(40, 40.0), true},
        {"median at 25 s", races(40, 25.0), true},
        {"median at 80 s", races(40, 80.0, 100.0), true},
        {"median under 25 s", races(40, 24.9), false},
        {"median over 80 s", races(40, 80.1, 100.0), false},
        {"the last marble of every race at 120 s", races(40, 40.0, 120.0), true},
        {"one marble of one race at 120.001 s", with(races(40, 40.0), 7, race(40.0, 120.001)), false},
        {"one marble never through", with(races(40, 40.0), 39, race(40.0, std::nullopt)), false},
        {"one race without a winner", with(races(40, 40.0), 0, race(std::nullopt, std::nullopt)), false},
        {"one race not run", with(races(40, 40.0), 3, std::nullopt), false},
        {"one race without marbles", with(races(40, 40.0), 3, SimulatedRace{}), false},
        {"39 races", races(39, 40.0), false},
        // The median of an even count lies between the middle two: 20 at 24 s, 20 at 27 s.
        {"median between the middle two",
         [&] {
             auto rs = races(40, 27.0);
             for (int i = 0; i < 20; ++i) rs[static_cast<std::size_t>(i)] = race(24.0);
             return rs;
         }(),
         true},
    };
    for (const Case& c : cases) EXPECT_EQ(game::PassesProving(c.races, rule), c.passes) << c.what;
}

TEST(RandomCourseProverTest, TheProvingRacesAreFortySeededRacesOfTheCourse) {
    const auto setups = game::ProvingRaces(77);
    ASSERT_EQ(setups.size(), 40u);
    for (std::size_t i = 0; i < setups.size(); ++i) {
        EXPECT_EQ(setups[i].seed, i + 1);
        EXPECT_EQ(setups[i].course, "random:77");
        EXPECT_EQ(setups[i].roster->size(), 8u);
        EXPECT_EQ(setups[i].favourite, "");
        EXPECT_EQ(setups[i].roster, setups[0].roster);
    }
}

// A test's runner: the course of seed S has its winners through at `times[S]` (40 s when
// not given), and it counts the races run per course.
class FakeRaces {
public:
    std::map<std::uint64_t, double> times;
    std::chrono::milliseconds delay{0};

    game::RaceSimulator runner() {
        return [this](const RaceSetup& setup) {
            if (delay.count()) std::this_thread::sleep_for(delay);
            const std::uint64_t course = *game::RandomCourseSeed(setup.course);
            std::lock_guard<std::mutex> lock(mutex_);
            ++run_[course];
            auto found = times.find(course);
            return race(found == times.end() ? 40.0 : found->second);
        };
    }
    int run(std::uint64_t course) {
        std::lock_guard<std::mutex> lock(mutex_);
        return run_[course];
    }

private:
    std::mutex mutex_;
    std::map<std::uint64_t, int> run_;
};

std::optional<game::RandomCourseProver::Outcome> waitFor(const game::RandomCourseProver& prover) {
    for (int i = 0; i < 2000 && !prover.outcome(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return prover.outcome();
}

TEST(RandomCourseProverTest, ACourseThatFailsGivesWayToTheNextSeed) {
    FakeRaces fake;
    fake.times = {{10, 20.0}, {11, 90.0}};  // too short, too long; 12 passes
    game::RandomCourseProver prover(fake.runner(), 3);
    engine::log::LogCapture log;
    prover.start(10);
    const auto outcome = waitFor(prover);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->seed, 12u);
    EXPECT_EQ(outcome->tried, 3);
    EXPECT_EQ(fake.run(12), 40);
    EXPECT_EQ(fake.run(13), 0);
    EXPECT_FALSE(prover.running());
    EXPECT_EQ(log.errorCount(), 0u);  // silently
}

TEST(RandomCourseProverTest, ARaceOverTheLimitEndsItsCoursesProving) {
    FakeRaces fake;
    fake.times = {{5, 130.0}};
    game::RandomCourseProver prover(fake.runner(), 1);
    prover.start(5);
    const auto outcome = waitFor(prover);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->seed, 6u);
    EXPECT_EQ(fake.run(5), 1);  // one worker: the first race failed, no other began
}

TEST(RandomCourseProverTest, AfterTwentyFailuresThereIsNoCourseAndOneLine) {
    FakeRaces fake;
    for (std::uint64_t s = 0; s < 30; ++s)
        fake.times[std::numeric_limits<std::uint64_t>::max() - 5 + s] = 10.0;
    game::RandomCourseProver prover(fake.runner(), 2);
    engine::log::LogCapture log;
    // From near the end of the seeds: the next seed after the last is 0.
    prover.start(std::numeric_limits<std::uint64_t>::max() - 5);
    const auto outcome = waitFor(prover);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->seed);
    EXPECT_EQ(outcome->tried, 20);
    // Six seeds up to 2^64 - 1, then 0 to 13.
    EXPECT_EQ(fake.run(std::numeric_limits<std::uint64_t>::max()), 40);
    EXPECT_EQ(fake.run(13), 40);
    EXPECT_EQ(fake.run(14), 0);
    EXPECT_EQ(log.errorCount(), 1u);
}

TEST(RandomCourseProverTest, AStartOrACancelStopsTheProvingUnderWay) {
    FakeRaces fake;
    fake.delay = std::chrono::milliseconds(2);
    fake.times = {{100, 10.0}, {101, 10.0}, {102, 10.0}};
    game::RandomCourseProver prover(fake.runner(), 2);
    prover.start(100);
    EXPECT_TRUE(prover.running());
    prover.start(500);
    const auto outcome = waitFor(prover);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->seed, 500u);
    EXPECT_LT(fake.run(100) + fake.run(101) + fake.run(102), 120);

    prover.start(100);
    prover.cancel();
    EXPECT_FALSE(prover.running());
    EXPECT_FALSE(prover.outcome());
    {
        // Destroyed while proving: it stops and waits for its workers.
        game::RandomCourseProver other(fake.runner(), 2);
        other.start(100);
    }
    EXPECT_LT(fake.run(100), 120);
}

// A cancel on a frame never waits for the race a worker is in: the worker is joined
// later, once its race has ended.
TEST(RandomCourseProverTest, ACancelDoesNotWaitForTheRaceUnderWay) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> entered{0}, left{0};
    game::RandomCourseProver prover(
        [&](const RaceSetup&) {
            ++entered;
            released.wait();
            ++left;
            return race(40.0);
        },
        1);
    prover.start(1);
    while (entered.load() == 0) std::this_thread::yield();
    prover.cancel();
    EXPECT_EQ(left.load(), 0);  // the race still runs, and cancel has returned
    EXPECT_FALSE(prover.running());
    prover.start(2);  // a new proving begins beside the one still ending
    release.set_value();
    const auto outcome = waitFor(prover);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->seed, 2u);
}

}  // namespace
