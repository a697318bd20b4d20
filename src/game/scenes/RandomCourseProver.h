#pragma once
// The proving of a random course before the course picker offers it: the course of a seed
// races 40 times (race seeds 1 to 40, the same eight plain marbles, no favourite) and
// passes when every marble of every race is through within 120 game seconds and the
// median winner time is 25 to 80 s. A course that fails gives way to the course of the
// next seed, up to 20 courses; then there is none.
//
// The races run on worker threads while the game goes on: start() returns at once, and
// the owner asks outcome() on its frames. Whether a seed's course passes depends on the
// seed alone, so `tools/random_courses.py` measures the same proving with `simulate`.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "game/scenes/RaceWorkers.h"

namespace game {

struct ProvingRule {
    int races = 40;
    double within = 120.0;  // game seconds: every marble of every race is through by then
    double fastestMedian = 25.0, slowestMedian = 80.0;  // the median winner time, seconds
    int tries = 20;                                     // courses tried before giving up
};

// The set-ups of the proving races of the random course of `courseSeed`.
std::vector<RaceSetup> ProvingRaces(std::uint64_t courseSeed, const ProvingRule& rule = {});

// True when every marble of `race` was through within the rule's time.
bool ProvingRaceHolds(const SimulatedRace& race, const ProvingRule& rule = {});

// True when all of the rule's races were run, each holds, and their median winner time
// is within the rule's bounds.
bool PassesProving(const std::vector<std::optional<SimulatedRace>>& races, const ProvingRule& rule = {});

class RandomCourseProver {
public:
    struct Outcome {
        std::optional<std::uint64_t> seed;  // the proven course's seed; none: no course passed
        int tried = 0;                      // courses raced
    };

    // `runner` runs one race and must be safe on worker threads beside the game.
    RandomCourseProver(RaceSimulator runner, int workers, ProvingRule rule = {});
    // Stops the proving and waits for the races running (at most one race per worker).
    ~RandomCourseProver();
    RandomCourseProver(const RandomCourseProver&) = delete;
    RandomCourseProver& operator=(const RandomCourseProver&) = delete;

    // Begins proving the course of `firstSeed` (then of the seeds after it) on worker
    // threads, after stopping any proving under way; returns at once.
    void start(std::uint64_t firstSeed);
    // Stops the proving under way, if any; its outcome is never given. Returns at once:
    // the races still running end on their own, and are waited for by a later start or
    // cancel once done, or by the destructor.
    void cancel();
    // The outcome of the proving started last, once it is done.
    std::optional<Outcome> outcome() const;
    bool running() const;

private:
    struct Job {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};      // the outcome is there
        std::atomic<bool> finished{false};  // the thread has nothing left to do
        std::mutex mutex;
        std::optional<Outcome> outcome;
    };
    // Joins the stopped provings whose threads have finished.
    void reap(bool all);

    RaceSimulator runner_;
    int workers_;
    ProvingRule rule_;
    std::shared_ptr<Job> job_;
    std::thread thread_;
    std::vector<std::pair<std::shared_ptr<Job>, std::thread>> stopped_;
};

}  // namespace game
