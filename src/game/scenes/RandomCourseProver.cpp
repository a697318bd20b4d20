/*
 * Tests the courses of successive seeds by simulated races until one passes or the tries run out.
 * start() hands a background thread a shared Job. For each seed that thread builds the set-ups,
 * runs them through RunRacesOnWorkers and judges the results, then leaves its outcome in the Job
 * for outcome() to pick up. Cancelling detaches the Job from the prover at once and parks its
 * thread in a list, to be joined later.
 */
#include "game/scenes/RandomCourseProver.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/race/RandomCourse.h"

namespace game {
namespace {

// The proving's marbles: eight plain ones, the same for every course, so that whether a
// course passes depends on its seed alone.
MarbleListPtr provingRoster() {
    static const char* const kNames[] = {"Red",    "Blue",   "Green", "Yellow",
                                         "Purple", "Orange", "Pink",  "Cyan"};
    static const char* const kColours[] = {"#FF0000", "#0000FF", "#008000", "#FFFF00",
                                           "#800080", "#FFA500", "#FFC0CB", "#00FFFF"};
    auto roster = std::make_shared<MarbleList>();
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        auto m = std::make_shared<Marble>();
        m->name = kNames[i];
        m->color = kColours[i];
        roster->push_back(m);
    }
    return roster;
}

}  // namespace

std::vector<RaceSetup> ProvingRaces(std::uint64_t courseSeed, const ProvingRule& rule) {
    // All the set-ups share this one roster, so they differ only in their race seed.
    const MarbleListPtr roster = provingRoster();
    std::vector<RaceSetup> setups;
    for (int i = 0; i < rule.races; ++i) {
        RaceSetup setup;
        setup.roster = roster;
        setup.seed = static_cast<std::uint64_t>(i) + 1;
        setup.course = RandomCourseName(courseSeed);
        setups.push_back(std::move(setup));
    }
    return setups;
}

bool ProvingRaceHolds(const SimulatedRace& race, const ProvingRule& rule) {
    // all_of is true of an empty range, so a race without finish times would otherwise hold.
    if (race.finishTimes.empty()) return false;
    return std::all_of(race.finishTimes.begin(), race.finishTimes.end(),
                       [&](const std::optional<double>& t) { return t && *t <= rule.within; });
}

bool PassesProving(const std::vector<std::optional<SimulatedRace>>& races, const ProvingRule& rule) {
    // The empty check matters for a rule of zero races: the median below would index before the
    // start.
    if (static_cast<int>(races.size()) != rule.races || races.empty()) return false;
    std::vector<double> winners;
    for (const std::optional<SimulatedRace>& race : races) {
        if (!race || !ProvingRaceHolds(*race, rule) || !race->winnerTime) return false;
        winners.push_back(*race->winnerTime);
    }
    std::sort(winners.begin(), winners.end());
    const std::size_t n = winners.size();
    // With 40 winners this averages the sorted entries 19 and 20; with 3 it takes entry 1.
    const double median = n % 2 == 1 ? winners[n / 2] : (winners[n / 2 - 1] + winners[n / 2]) * 0.5;
    return median >= rule.fastestMedian && median <= rule.slowestMedian;
}

RandomCourseProver::RandomCourseProver(RaceSimulator runner, int workers, ProvingRule rule)
    : runner_(std::move(runner)), workers_(std::max(1, workers)), rule_(rule) {}

RandomCourseProver::~RandomCourseProver() {
    // cancel() moves a running thread into stopped_, so the reap after it joins that one too;
    // destroying a joinable std::thread would terminate the program.
    cancel();
    reap(true);
}

void RandomCourseProver::reap(bool all) {
    for (auto it = stopped_.begin(); it != stopped_.end();) {
        if (all || it->first->finished.load()) {
            it->second.join();
            it = stopped_.erase(it);
        } else {
            ++it;
        }
    }
}

void RandomCourseProver::cancel() {
    if (job_) {
        job_->stop.store(true);
        // A frame never waits for a race: the thread is joined once it has finished.
        if (thread_.joinable()) stopped_.emplace_back(job_, std::move(thread_));
    }
    // With no job, outcome() gives none and running() is false, even while the old thread winds
    // down.
    job_.reset();
    reap(false);
}

void RandomCourseProver::start(std::uint64_t firstSeed) {
    // Also empties thread_: assigning over a joinable thread terminates the program.
    cancel();
    auto job = std::make_shared<Job>();
    job_ = job;
    // Captures copies and shares the Job, so the thread touches no member of the prover.
    thread_ = std::thread([job, firstSeed, runner = runner_, workers = workers_, rule = rule_] {
        // Sets the flag on every return path. Declared first, it is destroyed last, after the lock
        // below is released.
        struct Finished {
            Job& job;
            ~Finished() { job.finished.store(true); }
        } finished{*job};
        Outcome outcome;
        for (int t = 0; t < rule.tries && !job->stop.load(); ++t) {
            const std::uint64_t seed = firstSeed + static_cast<std::uint64_t>(t);  // wraps past 2^64 - 1
            // A race that keeps a marble past the limit fails the course: the rest of its
            // races need not run.
            std::atomic<bool> stop{false};
            auto races = RunRacesOnWorkers(
                [&](const RaceSetup& setup) {
                    // The workers' loop sees only the course's own stop flag, so a cancel reaches
                    // it through this blank race and the refusal below.
                    if (job->stop.load()) return SimulatedRace{};
                    return runner(setup);
                },
                ProvingRaces(seed, rule), workers, stop,
                [&](const SimulatedRace& race) { return !job->stop.load() && ProvingRaceHolds(race, rule); });
            // A cancelled course has races missing and must not count as a failed one.
            if (job->stop.load()) return;
            ++outcome.tried;
            if (PassesProving(races, rule)) {
                outcome.seed = seed;
                break;
            }
        }
        if (job->stop.load()) return;
        if (!outcome.seed)
            engine::log::error("No random course passed its proving: " + std::to_string(outcome.tried) +
                               " courses from random:" + std::to_string(firstSeed) + " tried");
        // The outcome is written before done is set, so a reader that sees done finds it complete.
        std::lock_guard<std::mutex> lock(job->mutex);
        job->outcome = outcome;
        job->done.store(true);
    });
}

std::optional<RandomCourseProver::Outcome> RandomCourseProver::outcome() const {
    if (!job_ || !job_->done.load()) return std::nullopt;
    std::lock_guard<std::mutex> lock(job_->mutex);
    return job_->outcome;
}

bool RandomCourseProver::running() const {
    return job_ && !job_->done.load();
}

}  // namespace game
