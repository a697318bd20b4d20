#pragma once
// A Grand Prix: 3 to 5 races of one roster and one favourite over courses taken in
// order, seed S for the first race and S + i for race i. Each race gives points by place
// (25, 18, 15, 12, 10, 8, 6, 4, 2, 1, then 0; a marble that does not finish gets 0); the
// standings order the marbles by points, then by wins, then by the better place in the
// latest race, then by roster order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/history/RaceEntry.h"

namespace game {

inline constexpr int kGrandPrixFewestRaces = 3;
inline constexpr int kGrandPrixMostRaces = 5;

// The points of a place (none: did not finish).
int GrandPrixPoints(std::optional<int> place);

// One race as the Grand Prix scores it: the places in roster order.
struct GrandPrixRaceResult {
    std::vector<std::string> names;          // roster order
    std::vector<std::optional<int>> places;  // roster order; none: not finished
};

struct GrandPrixStanding {
    std::string name;
    int points = 0;
    int wins = 0;
    int lastRacePoints = 0;               // the points of the latest race
    std::optional<int> lastPlace;         // the place in the latest race
    int position = 0;                     // 1, 2, ... after the latest race
    std::optional<int> previousPosition;  // before the latest race; none after the first

    // Places gained since the race before (negative: lost); 0 after the first race.
    int PlacesGained() const { return previousPosition ? *previousPosition - position : 0; }
};

// The standings after `races` (in the order they were run), best first. The marbles are
// those of the first race, in its roster order; a name missing from a later race scores
// nothing in it.
std::vector<GrandPrixStanding> GrandPrixStandings(const std::vector<GrandPrixRaceResult>& races);

// The result of a stored race.
GrandPrixRaceResult ResultOf(const RaceEntry& race);

// The courses of a Grand Prix of `races` races over `courses` taken in order, starting
// again from the first when there are fewer courses than races.
std::vector<std::string> GrandPrixCourses(int races, const std::vector<std::string>& courses);

// `courses` in the same round order, beginning at `first` (unchanged when it is not among
// them): a Grand Prix begins on the player's chosen course.
std::vector<std::string> StartingAt(const std::vector<std::string>& courses, const std::string& first);

// A stored Grand Prix.
struct GrandPrixEntry {
    enum class State { running, finished, abandoned };

    std::int64_t id = 0;  // given by the store
    std::uint64_t seed = 0;
    std::string date;                  // ISO 8601 UTC, when it started
    std::vector<std::string> courses;  // one per race, in order
    std::vector<RaceRunner> roster;    // names and colours, roster order
    std::optional<std::string> favourite;
    State state = State::running;
    std::vector<std::int64_t> raceIds;  // the history rows of the races run, in order

    int raceCount() const { return static_cast<int>(courses.size()); }
    int racesRun() const { return static_cast<int>(raceIds.size()); }
    std::uint64_t seedOf(int index) const { return seed + static_cast<std::uint64_t>(index); }
};

const char* StateName(GrandPrixEntry::State state);

// The races of `gp` found in `races` (by id), in the order they were run.
std::vector<const RaceEntry*> RacesOf(const GrandPrixEntry& gp, const std::vector<RaceEntry>& races);

// The standings of `gp` from the stored races.
std::vector<GrandPrixStanding> StandingsOf(const GrandPrixEntry& gp, const std::vector<RaceEntry>& races);

}  // namespace game
