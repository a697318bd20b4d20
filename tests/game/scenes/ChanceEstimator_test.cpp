// The pre-race chance estimate: its seeds stay apart from the races the player will
// watch, its count is the plain count of its races' winners, and a restart or a cancel
// drops what was under way, with test runners in place of whole races.
#include "game/scenes/ChanceEstimator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"

namespace game {
namespace {

using namespace std::chrono_literals;

RaceSetup setupOf(std::vector<std::string> names, std::string favourite = "",
                  std::string course = "marble-run") {
    RaceSetup setup;
    setup.roster = std::make_shared<MarbleList>();
    for (std::string& name : names) {
        auto m = std::make_shared<Marble>();
        m->name = std::move(name);
        m->color = "#336699";
        setup.roster->push_back(m);
    }
    setup.favourite = std::move(favourite);
    setup.course = std::move(course);
    return setup;
}

// A race whose winner follows from its seed (none for one seed in seven), as a whole race
// is decided by its seed.
SimulatedRace raceBySeed(const RaceSetup& setup) {
    SimulatedRace race;
    race.seed = setup.seed;
    for (const MarbleRef& m : *setup.roster) race.roster.push_back(m->name);
    if (setup.seed % 7 != 0) race.winner = race.roster[(setup.seed / 7) % race.roster.size()];
    return race;
}

void waitFor(const ChanceEstimator& estimator, const std::function<bool(const ChanceTally&)>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!ready(estimator.tally())) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the estimate did not get there";
        std::this_thread::sleep_for(1ms);
    }
}

// Lets a test hold the races on the workers and let them go one by one.
class Gate {
public:
    SimulatedRace pass(const RaceSetup& setup) {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_ > 0; });
        --open_;
        --waiting_;
        seen_.push_back(setup.seed);
        return raceBySeed(setup);
    }
    void let(int races) {
        std::lock_guard lock(mutex_);
        open_ += races;
        changed_.notify_all();
    }
    void waitForWaiting(int n) {
        std::unique_lock lock(mutex_);
        ASSERT_TRUE(changed_.wait_for(lock, 20s, [&] { return waiting_ >= n; }));
    }
    std::vector<std::uint64_t> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int open_ = 0;
    int waiting_ = 0;
    std::vector<std::uint64_t> seen_;
};

TEST(ChanceSeedsTest, NoSeedIsTheNextRaceOrOneOfTheRacesAfterItNorAFreshSeed) {
    const RaceSetup setup = setupOf({"Ruby", "Jade", "Onyx"}, "Jade");
    const std::vector<std::uint64_t> free = ChanceSeeds(setup, kChanceRaces, std::nullopt);
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // The next race's seed where the stream would otherwise hit it or the races after it:
    // on a seed of the stream, just before one, and near the top, where S + k wraps.
    const std::optional<std::uint64_t> nextSeeds[] = {
        std::nullopt, 0, free[0], free[3] - 5, free[10] - (kChanceSeedsApart - 1), max - 3, free.back()};
    for (const std::optional<std::uint64_t>& next : nextSeeds) {
        SCOPED_TRACE(next ? std::to_string(*next) : "no run seed");
        const std::vector<std::uint64_t> seeds = ChanceSeeds(setup, kChanceRaces, next);
        ASSERT_EQ(seeds.size(), static_cast<std::size_t>(kChanceRaces));
        EXPECT_EQ(std::set<std::uint64_t>(seeds.begin(), seeds.end()).size(), seeds.size());
        for (std::uint64_t s : seeds) {
            EXPECT_GE(s, engine::kFreshSeedLimit);
            if (next) {
                EXPECT_GE(s - *next, kChanceSeedsApart) << s << " is among the races from " << *next;
            }
        }
        // Only the seeds that would clash are left out: the rest keep their order.
        std::vector<std::uint64_t> kept;
        for (std::uint64_t s : ChanceSeeds(setup, kChanceRaces + 8, std::nullopt))
            if (!next || s - *next >= kChanceSeedsApart) kept.push_back(s);
        kept.resize(seeds.size());
        EXPECT_EQ(seeds, kept);
    }
}

TEST(ChanceSeedsTest, TheRunnersNextSeedsAreNeverAmongThem) {
    const RaceSetup setup = setupOf({"Ruby", "Jade"});
    // A run seed chosen to be the stream's own first seed, minus a few races already run.
    const std::uint64_t runSeed = ChanceSeeds(setup, 1, std::nullopt)[0] - 2;
    engine::Runtime runtime({});
    runtime.setRunSeed(runSeed);
    runtime.nextRunSeed();
    const std::optional<std::uint64_t> upcoming = runtime.upcomingRunSeed();
    ASSERT_EQ(upcoming, runSeed + 1);
    const std::vector<std::uint64_t> seeds = ChanceSeeds(setup, kChanceRaces, upcoming);
    const std::set<std::uint64_t> estimate(seeds.begin(), seeds.end());
    for (int race = 0; race < 10000; ++race) {
        const std::uint64_t seed = runtime.nextRunSeed();
        ASSERT_FALSE(estimate.contains(seed)) << "race " << race << " with seed " << seed;
    }
    // Without a run seed the next seed is fresh: no seed to keep apart from but the range.
    engine::Runtime fresh({});
    EXPECT_FALSE(fresh.upcomingRunSeed());
    EXPECT_LT(fresh.nextRunSeed(), engine::kFreshSeedLimit);
}

TEST(ChanceSeedsTest, TheStreamIsKeyedByRosterFavouriteAndCourse) {
    const auto seedsOf = [](const RaceSetup& s) { return ChanceSeeds(s, 20, std::nullopt); };
    const auto base = seedsOf(setupOf({"Ruby", "Jade"}, "Jade", "marble-run"));
    EXPECT_EQ(base, seedsOf(setupOf({"Ruby", "Jade"}, "Jade", "marble-run")));
    EXPECT_NE(base, seedsOf(setupOf({"Jade", "Ruby"}, "Jade", "marble-run")));
    EXPECT_NE(base, seedsOf(setupOf({"Ruby", "Jade"}, "", "marble-run")));
    EXPECT_NE(base, seedsOf(setupOf({"Ruby", "Jade"}, "Jade", "canyon")));
    EXPECT_NE(seedsOf(setupOf({"ab", "c"})), seedsOf(setupOf({"a", "bc"})));
}

TEST(ChanceWorkerCountTest, AFewThreadsNeverMostOfTheCores) {
    const std::pair<unsigned, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {4, 1}, {8, 2}, {15, 3}, {64, 3}};
    for (auto [hardware, workers] : cases) EXPECT_EQ(ChanceWorkerCount(hardware), workers) << hardware;
}

TEST(ChanceEstimatorTest, CountsEveryRacesWinnerAsThePlainCountDoes) {
    const RaceSetup setup = setupOf({"Ruby", "Jade", "Onyx", "Amber"}, "Onyx", "canyon");
    const std::uint64_t next = 12345;
    ChanceEstimator estimator(raceBySeed, 3);
    std::vector<int> racesSeen;
    estimator.start(setup, next);
    std::uint64_t version = 0;
    for (;;) {
        if (estimator.version() != version) {
            version = estimator.version();
            const ChanceTally t = estimator.tally();
            racesSeen.push_back(t.races);
            if (t.done()) break;
        }
        std::this_thread::sleep_for(100us);
    }
    const ChanceTally tally = estimator.tally();
    ChanceTally plain;
    plain.names = {"Ruby", "Jade", "Onyx", "Amber"};
    plain.wins.assign(4, 0);
    for (std::uint64_t seed : ChanceSeeds(setup, kChanceRaces, next)) {
        RaceSetup race = setup;
        race.seed = seed;
        plain.count(raceBySeed(race));
    }
    EXPECT_EQ(tally.names, plain.names);
    EXPECT_EQ(tally.wins, plain.wins);
    EXPECT_EQ(tally.races, kChanceRaces);
    EXPECT_EQ(tally.target, kChanceRaces);
    // Races without a winner count as races: the shares sum to the races that had one.
    double sum = 0;
    for (std::size_t i = 0; i < 4; ++i) sum += tally.share(i);
    int winners = 0;
    for (int w : plain.wins) winners += w;
    EXPECT_NEAR(sum, static_cast<double>(winners) / kChanceRaces, 1e-9);
    EXPECT_LT(winners, kChanceRaces);
    // The count only grows as the races come in.
    EXPECT_TRUE(std::is_sorted(racesSeen.begin(), racesSeen.end()));
    EXPECT_EQ(racesSeen.back(), kChanceRaces);
}

TEST(ChanceEstimatorTest, PublishesEachRaceAsItComesIn) {
    Gate gate;
    ChanceEstimator estimator([&](const RaceSetup& s) { return gate.pass(s); }, 2);
    estimator.start(setupOf({"Ruby", "Jade"}), std::nullopt, 10);
    gate.waitForWaiting(2);
    EXPECT_EQ(estimator.tally().races, 0);
    EXPECT_EQ(estimator.tally().target, 10);
    for (int n = 1; n <= 10; ++n) {
        const std::uint64_t before = estimator.version();
        gate.let(1);
        waitFor(estimator, [n](const ChanceTally& t) { return t.races == n; });
        EXPECT_NE(estimator.version(), before);
        EXPECT_EQ(estimator.tally().done(), n == 10);
    }
}

TEST(ChanceEstimatorTest, ARestartDropsTheRacesOfTheEstimateBefore) {
    Gate gate;
    ChanceEstimator estimator([&](const RaceSetup& s) { return gate.pass(s); }, 2);
    const RaceSetup first = setupOf({"Ruby", "Jade"});
    const RaceSetup second = setupOf({"Ruby", "Jade", "Onyx"}, "Onyx");
    estimator.start(first, std::nullopt, 50);
    gate.let(5);
    waitFor(estimator, [](const ChanceTally& t) { return t.races == 5; });
    gate.waitForWaiting(2);  // two races of the first estimate are running
    estimator.start(second, std::nullopt, 20);
    EXPECT_EQ(estimator.tally().races, 0);
    EXPECT_EQ(estimator.tally().names, (std::vector<std::string>{"Ruby", "Jade", "Onyx"}));
    gate.let(1000);
    estimator.waitUntilDone();
    // The two races that ran across the restart may come back after the new ones.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (gate.seen().size() < 5u + 2u + 20u) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(1ms);
    }
    std::this_thread::sleep_for(5ms);
    const ChanceTally tally = estimator.tally();
    EXPECT_EQ(tally.races, 20);
    // Every race counted is one of the second estimate's: the two that ran across the
    // restart were thrown away.
    ChanceTally plain;
    plain.names = tally.names;
    plain.wins.assign(3, 0);
    for (std::uint64_t seed : ChanceSeeds(second, 20, std::nullopt)) {
        RaceSetup race = second;
        race.seed = seed;
        plain.count(raceBySeed(race));
    }
    EXPECT_EQ(tally.wins, plain.wins);
    EXPECT_EQ(gate.seen().size(), 5u + 2u + 20u);
}

TEST(ChanceEstimatorTest, ACancelDropsTheEstimateAndTheWorkersGoIdle) {
    Gate gate;
    ChanceEstimator estimator([&](const RaceSetup& s) { return gate.pass(s); }, 2);
    estimator.start(setupOf({"Ruby", "Jade"}), std::nullopt, 50);
    gate.let(3);
    waitFor(estimator, [](const ChanceTally& t) { return t.races == 3; });
    gate.waitForWaiting(2);
    estimator.cancel();
    EXPECT_EQ(estimator.tally().target, 0);
    EXPECT_FALSE(estimator.tally().done());
    estimator.waitUntilDone();  // returns at once: nothing is under way
    gate.let(1000);
    std::this_thread::sleep_for(20ms);
    // The two running races finished and were dropped; no other race was started.
    EXPECT_EQ(gate.seen().size(), 5u);
    EXPECT_EQ(estimator.tally().races, 0);
    // A later start counts again from nothing.
    estimator.start(setupOf({"Ruby", "Jade"}), std::nullopt, 4);
    estimator.waitUntilDone();
    EXPECT_EQ(estimator.tally().races, 4);
}

TEST(ChanceEstimatorTest, ARaceThatThrowsIsLeftOutAndTheEstimateStillEnds) {
    engine::log::setStderrEnabled(false);
    ChanceEstimator estimator(
        [](const RaceSetup& s) {
            if (s.seed % 3 == 0) throw std::runtime_error("no course");
            return raceBySeed(s);
        },
        2);
    estimator.start(setupOf({"Ruby", "Jade"}), std::nullopt, 30);
    estimator.waitUntilDone();
    const ChanceTally tally = estimator.tally();
    EXPECT_TRUE(tally.done());
    EXPECT_GT(tally.failed, 0);
    EXPECT_EQ(tally.races + tally.failed, 30);
    engine::log::setStderrEnabled(true);
}

TEST(ChanceEstimatorTest, GoingAwayMidEstimateWaitsOnlyForTheRunningRaces) {
    Gate gate;
    std::thread opener;
    {
        ChanceEstimator estimator([&](const RaceSetup& s) { return gate.pass(s); }, 3);
        estimator.start(setupOf({"Ruby", "Jade"}), std::nullopt, kChanceRaces);
        gate.waitForWaiting(3);
        opener = std::thread([&] {
            std::this_thread::sleep_for(10ms);
            gate.let(1000);
        });
    }
    opener.join();
    // The three running races finished; none was started after the estimator went.
    EXPECT_EQ(gate.seen().size(), 3u);
}

TEST(ChanceEstimatorTest, TheWorkersGetRecordsOfTheirOwn) {
    RaceSetup setup = setupOf({"Ruby", "Jade"});
    std::mutex mutex;
    std::vector<const Marble*> seen;
    ChanceEstimator estimator(
        [&](const RaceSetup& s) {
            std::lock_guard lock(mutex);
            for (const MarbleRef& m : *s.roster) seen.push_back(m.get());
            return raceBySeed(s);
        },
        1);
    estimator.start(setup, std::nullopt, 3);
    estimator.waitUntilDone();
    setup.roster->front()->name = "Renamed";  // the screen changes its record meanwhile
    std::lock_guard lock(mutex);
    for (const Marble* m : seen) {
        EXPECT_NE(m, setup.roster->at(0).get());
        EXPECT_NE(m, setup.roster->at(1).get());
    }
    EXPECT_EQ(estimator.tally().names.front(), "Ruby");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The command line's estimate is the count of the whole races of its seeds, as the
// screen's: the same seeds, the same races, the same wins.
TEST(ChanceEstimatorTest, AnEstimateOfWholeRacesCountsTheRacesOfItsSeeds) {
    engine::log::setStderrEnabled(false);
    engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
    const RaceSetup setup = setupOf({"Ruby", "Jade"}, "Jade", "neon-sprint");
    const std::uint64_t next = 41;
    const ChanceTally tally = EstimateChances(setup, next, 3, 1, SimulateOneRace);
    ChanceTally plain;
    plain.names = {"Ruby", "Jade"};
    plain.wins.assign(2, 0);
    for (std::uint64_t seed : ChanceSeeds(setup, 3, next)) {
        RaceSetup race = setup;
        race.seed = seed;
        const SimulatedRace r = SimulateOneRace(race);
        ASSERT_TRUE(r.winner);
        plain.count(r);
    }
    EXPECT_EQ(tally.races, 3);
    EXPECT_EQ(tally.wins, plain.wins);
    engine::Preferences::reset();
    engine::log::setStderrEnabled(true);
}

}  // namespace
}  // namespace game
