#pragma once
// `marble-race simulate`: whole races run headless, without drawing or sound, as fast as
// the CPU allows, on the real race scene. Race i has seed N + i (N from --seed, else a
// fresh one); each runs in a session of its own (its own time, time scale and layer
// switches), --jobs of them at once on as many threads; the output lists them in the
// order of their seeds. A race ends when every marble has crossed the finish line or 180 game seconds
// after the race scene started.
//
// Output: with --json one object {"races": [...], "marbles": [...]}; otherwise the same as
// a readable table. With --chances one object {"chances": [{"name", "wins", "share"}],
// "races": N}. Unknown names in --roster, fewer than two marbles and a --course that
// names no course are refused with one line on stderr and status 2.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "game/race/RaceStopRule.h"
#include "game/store/Marble.h"
#include "game/store/RaceSetup.h"

namespace game {

struct SimulateRequest {
    std::optional<std::string> dataDir;
    int races = 10;
    std::optional<std::uint64_t> seed;
    std::vector<std::string> roster;       // empty: the stored roster
    std::optional<std::string> favourite;  // a name, or "none"
    std::optional<std::string> course;     // a course name; none: the stored choice
    std::optional<int> grandPrix;          // the races of one Grand Prix instead of --races
    std::vector<std::string> courses;      // the Grand Prix's courses in order; empty: all
    bool json = false;
    // How many races run at once, each on a thread and in a session of its own; none: as
    // many as the machine has cores. The output is the same for any number.
    std::optional<int> jobs;
    // Each marble's chance of winning instead of the races: the play screen's estimate
    // (its races, seeds and count) for the roster, favourite and course; --seed names the
    // next race to keep apart from, and --races, when given, how many races it runs.
    bool chances = false;
    bool racesGiven = false;
};

inline constexpr int kMostSimulateJobs = 256;

inline constexpr double kSimulateRaceLimit = RaceStopRule::timeLimit;  // game seconds, as a race in the game

struct SimulatedRace {
    std::uint64_t seed = 0;
    std::vector<std::string> roster;
    std::optional<std::string> winner;
    std::optional<double> winnerTime;  // game seconds, rounded to milliseconds
    int leadChanges = 0;
    std::vector<std::optional<double>> finishTimes;  // roster order; none: not through
    std::vector<int> places;                         // roster order, 1 = first; not through: last
    double gameSeconds = 0.0;                        // how long the race ran
};

// The race of `setup` on the real race scene through a HeadlessSession (a fresh runtime
// and session state, the virtual clock), as a game started with --seed `setup.seed` runs
// its first race. Safe on any number of threads at once, also beside the game's own
// session: the session is one apart (no store, ads or sound; its log lines and its race
// history its own).
SimulatedRace SimulateOneRace(const RaceSetup& setup);

// Runs the request; prints to stdout (results) and stderr (refusals); the exit status.
int RunSimulate(const SimulateRequest& request);

// The `simulate` subcommand for the command line.
engine::ExtraCommand MakeSimulateCommand();

}  // namespace game
