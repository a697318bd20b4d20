#pragma once
// A marble's career, counted from the stored races: replays are watched, not raced, so
// they never count.
#include <optional>
#include <string>
#include <vector>

#include "game/history/GrandPrix.h"
#include "game/history/RaceEntry.h"

namespace game {

struct Career {
    std::string name;
    int races = 0;
    int wins = 0;
    int podiums = 0;  // top three
    std::optional<double> bestTime;
    int grandPrixWins = 0;  // finished Grands Prix it won
    // Its places in its latest races, oldest first (none: not finished); at most
    // `recentLimit` of them.
    std::vector<std::optional<int>> recentPlaces;

    static constexpr std::size_t recentLimit = 20;
};

// True when race `a` was recorded before race `b`: stored races by id, then the races
// of this run that the file could not take (ids -1, -2, ... in the order they came).
bool RecordedBefore(const RaceEntry& a, const RaceEntry& b);

// The careers of every marble that raced in `races` (any order of races: they are
// taken in the order they were recorded), sorted by name (byte order).
std::vector<Career> ComputeCareers(const std::vector<RaceEntry>& races);

// The career of one marble; an empty career of that name when it never raced.
Career CareerOf(const std::vector<RaceEntry>& races, const std::string& name);

// The races of `races` run on the course named `course`, in the same order: a career
// counted from them is the career on that course.
std::vector<RaceEntry> RacesOnCourse(const std::vector<RaceEntry>& races, const std::string& course);

// The career that won the finished Grand Prix `gp`, its standings counted from `races`:
// the career of the winner's runner in the last race run (a rename since moves the win
// along, as it moves the races). None when `gp` is not finished or none of its races
// is among `races`.
std::optional<std::string> GrandPrixWinnerCareer(const GrandPrixEntry& gp,
                                                 const std::vector<RaceEntry>& races);

// Adds to each career of `careers` the finished Grands Prix of `grandsPrix` that its
// marble won (a rename since moves the wins along, as it moves the races); the standings
// are counted from `races`.
void CountGrandPrixWins(std::vector<Career>& careers, const std::vector<GrandPrixEntry>& grandsPrix,
                        const std::vector<RaceEntry>& races);

// The names of the courses that `races` ran on, in byte order, each once.
std::vector<std::string> CoursesRaced(const std::vector<RaceEntry>& races);

}  // namespace game
