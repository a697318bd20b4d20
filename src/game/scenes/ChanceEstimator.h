#pragma once
// Each marble's chance of winning the next race, estimated from simulated races of the
// same roster, favourite and course on worker threads while the player looks at the
// screen.
//
// The races of an estimate have seeds of their own (ChanceSeeds): never the seed of the
// race about to run, nor of any race after it, so the estimate tells the odds and never
// the result. The main thread hands a set-up to start() and reads the count with tally()
// once a frame; neither waits for a race: the workers take races one at a time and count
// each under a lock held only for the count. A new start() or cancel() drops whatever
// was under way (a race still running on a worker is finished and thrown away).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/scenes/RaceWorkers.h"
#include "game/scenes/SimulateCommand.h"
#include "game/store/RaceSetup.h"

namespace game {

// How many races one estimate runs.
inline constexpr int kChanceRaces = 200;

// The seeds of an estimate's `count` races for the roster, favourite and course of
// `setup` (its seed is not used): a stream of its own keyed by those, the same for the
// same inputs in any process, none of them below engine::kFreshSeedLimit nor within
// kChanceSeedsApart seeds from `nextRaceSeed` on (when given), all different.
inline constexpr std::uint64_t kChanceSeedsApart = std::uint64_t{1} << 32;
std::vector<std::uint64_t> ChanceSeeds(const RaceSetup& setup, int count,
                                       std::optional<std::uint64_t> nextRaceSeed);

// Worker threads for an estimate on a machine of `hardwareThreads` (0: unknown): a few,
// never most of the cores, so that the game's own frames keep their core.
int ChanceWorkerCount(unsigned hardwareThreads);

// The count of an estimate so far.
struct ChanceTally {
    std::vector<std::string> names;  // the roster in order
    std::vector<int> wins;           // per name
    int races = 0;                   // races counted (a race that failed to run is not)
    int target = 0;                  // races the estimate runs; 0: none under way
    int failed = 0;                  // races whose runner threw
    // Every race of the estimate is in.
    bool done() const { return target > 0 && races + failed >= target; }
    // Marble i's share of the races counted, 0..1 (0 before any race is in).
    double share(std::size_t i) const;
    // Counts one race's winner (a race without one counts with no win).
    void count(const SimulatedRace& race);
};

class ChanceEstimator {
public:
    // `workers` threads (at least 1) are started with the first start().
    ChanceEstimator(RaceSimulator runner, int workers);
    // Cancels and joins the workers: waits for the races they are running.
    ~ChanceEstimator();
    ChanceEstimator(const ChanceEstimator&) = delete;
    ChanceEstimator& operator=(const ChanceEstimator&) = delete;

    // Starts an estimate of `races` races of `setup`'s roster (copied: the workers share
    // no record with the screen), favourite and course, on seeds apart from
    // `nextRaceSeed` (see ChanceSeeds); drops the one under way.
    void start(const RaceSetup& setup, std::optional<std::uint64_t> nextRaceSeed, int races = kChanceRaces);
    // Drops the estimate under way; the workers go idle.
    void cancel();

    // A copy of the count (a brief lock).
    ChanceTally tally() const;
    // Changes whenever the count does (a race counted, a start, a cancel): a reader that
    // saw the same value has nothing new to read. Lock-free.
    std::uint64_t version() const { return version_.load(std::memory_order_acquire); }
    // Blocks until the estimate under way is done or dropped (for the command line).
    void waitUntilDone() const;

    int workers() const { return workers_; }

private:
    void work();

    RaceSimulator runner_;
    int workers_;
    std::vector<std::thread> threads_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;          // work to take, or stopping
    mutable std::condition_variable done_;  // the estimate is done or dropped
    RaceSetup setup_;
    std::vector<std::uint64_t> seeds_;
    std::size_t next_ = 0;          // index of the next seed to hand out
    std::uint64_t generation_ = 0;  // each start and cancel begins a new one
    ChanceTally tally_;
    bool stopping_ = false;
    std::atomic<std::uint64_t> version_{0};
};

// Runs a whole estimate on `workers` threads and gives its count once it is done (for
// the command line: the calling thread waits).
ChanceTally EstimateChances(const RaceSetup& setup, std::optional<std::uint64_t> nextRaceSeed, int races,
                            int workers, RaceSimulator runner);

}  // namespace game
