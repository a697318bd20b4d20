#include "game/scenes/ChanceEstimator.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/image/SdlThreadState.h"

namespace game {
namespace {

std::uint64_t splitMix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// FNV-1a over the text, a zero byte after it so that ("ab", "c") and ("a", "bc") differ.
std::uint64_t mixText(std::uint64_t hash, const std::string& text) {
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash * 0x100000001b3ull;  // the zero byte: xor with 0 changes nothing
}

}  // namespace

// Why none of these seeds is the seed of a race the player will watch: a race's seed comes
// from the runtime's nextRunSeed(), which gives S, S + 1, S + 2, ... for a run seed S
// (--seed S: the next race, "Race again" and a Grand Prix's races take the following
// ones), and otherwise a fresh seed below kFreshSeedLimit each time. A seed at or above
// that limit is no fresh seed; and a seed that is not within kChanceSeedsApart (2^32)
// seeds from the next one on, S + k with k < 2^32, is none of the next 2^32 races' (at
// half a minute a race, thousands of years of play). Both are checked on each seed of
// the stream and a seed that fails either is skipped, so the guarantee does not rest on
// how unlikely a clash is. The stream is SplitMix64 from a key of the roster's names, the
// favourite, the course and a salt of its own: the same inputs give the same seeds in the
// game and in `simulate --chances`, and consecutive states give distinct outputs (the
// finaliser is a bijection), so no race is counted twice.
std::vector<std::uint64_t> ChanceSeeds(const RaceSetup& setup, int count,
                                       std::optional<std::uint64_t> nextRaceSeed) {
    std::uint64_t key = mixText(0xcbf29ce484222325ull, "marble-race pre-race chances");
    key = mixText(key, setup.course);
    key = mixText(key, setup.favourite);
    if (setup.roster)
        for (const MarbleRef& m : *setup.roster) key = mixText(key, m ? m->name : std::string());
    std::vector<std::uint64_t> seeds;
    seeds.reserve(static_cast<std::size_t>(std::max(count, 0)));
    std::uint64_t state = key;
    while (static_cast<int>(seeds.size()) < count) {
        state += 0x9e3779b97f4a7c15ull;
        const std::uint64_t seed = splitMix(state);
        if (seed < engine::kFreshSeedLimit) continue;
        if (nextRaceSeed && seed - *nextRaceSeed < kChanceSeedsApart) continue;
        seeds.push_back(seed);
    }
    return seeds;
}

int ChanceWorkerCount(unsigned hardwareThreads) {
    // A quarter of the threads, one to three: the frame loop and the drawing keep theirs.
    return static_cast<int>(std::clamp(hardwareThreads / 4, 1u, 3u));
}

double ChanceTally::share(std::size_t i) const {
    if (races <= 0 || i >= wins.size()) return 0.0;
    return static_cast<double>(wins[i]) / races;
}

void ChanceTally::count(const SimulatedRace& race) {
    ++races;
    if (!race.winner) return;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == *race.winner) {
            ++wins[i];
            return;
        }
}

ChanceEstimator::ChanceEstimator(RaceSimulator runner, int workers)
    : runner_(std::move(runner)), workers_(std::max(workers, 1)) {}

ChanceEstimator::~ChanceEstimator() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        ++generation_;
    }
    wake_.notify_all();
    done_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void ChanceEstimator::start(const RaceSetup& setup, std::optional<std::uint64_t> nextRaceSeed, int races) {
    // The workers get records of their own: the screen may change its records meanwhile.
    RaceSetup copy = setup;
    copy.roster = std::make_shared<MarbleList>();
    ChanceTally tally;
    if (setup.roster)
        for (const MarbleRef& m : *setup.roster) {
            copy.roster->push_back(std::make_shared<Marble>(m ? *m : Marble{}));
            tally.names.push_back(copy.roster->back()->name);
        }
    tally.wins.assign(tally.names.size(), 0);
    tally.target = std::max(races, 0);
    std::vector<std::uint64_t> seeds = ChanceSeeds(copy, tally.target, nextRaceSeed);
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        setup_ = std::move(copy);
        seeds_ = std::move(seeds);
        next_ = 0;
        tally_ = std::move(tally);
        version_.fetch_add(1, std::memory_order_release);
    }
    if (threads_.empty())
        for (int i = 0; i < workers_; ++i)
            threads_.emplace_back([this] {
                // A race decodes its marbles' photos, and a failed decode leaves SDL a record of
                // this thread that SDL frees only for its own threads.
                const engine::SdlThreadState sdl;
                work();
            });
    wake_.notify_all();
    done_.notify_all();
}

void ChanceEstimator::cancel() {
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        seeds_.clear();
        next_ = 0;
        tally_ = ChanceTally{};
        version_.fetch_add(1, std::memory_order_release);
    }
    done_.notify_all();
}

ChanceTally ChanceEstimator::tally() const {
    std::lock_guard lock(mutex_);
    return tally_;
}

void ChanceEstimator::waitUntilDone() const {
    std::unique_lock lock(mutex_);
    const std::uint64_t generation = generation_;
    done_.wait(lock,
               [&] { return stopping_ || generation_ != generation || tally_.target == 0 || tally_.done(); });
}

void ChanceEstimator::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || next_ < seeds_.size(); });
        if (stopping_) return;
        const std::uint64_t generation = generation_;
        RaceSetup race = setup_;
        race.seed = seeds_[next_++];
        lock.unlock();
        std::optional<SimulatedRace> result;
        try {
            result = runner_(race);
        } catch (const std::exception& e) {
            engine::log::error(std::string("A race of the chance estimate failed: ") + e.what());
        } catch (...) {
            engine::log::error("A race of the chance estimate failed");
        }
        lock.lock();
        // A race of an estimate that was dropped meanwhile counts for nothing.
        if (generation != generation_) continue;
        if (result)
            tally_.count(*result);
        else
            ++tally_.failed;
        version_.fetch_add(1, std::memory_order_release);
        if (tally_.done()) done_.notify_all();
    }
}

ChanceTally EstimateChances(const RaceSetup& setup, std::optional<std::uint64_t> nextRaceSeed, int races,
                            int workers, RaceSimulator runner) {
    ChanceEstimator estimator(std::move(runner), workers);
    estimator.start(setup, nextRaceSeed, races);
    estimator.waitUntilDone();
    return estimator.tally();
}

}  // namespace game
