#pragma once
// Careers kept as running totals per marble and per course, so that a career costs a few
// rows instead of the whole history. The store keeps the same totals in its tables; this
// is their form in memory, used to fill those tables, to add the races of this run that
// the file could not take, and to count a history that has no totals yet.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/history/Career.h"
#include "game/history/RaceEntry.h"

namespace game {

// One career's figures on one course.
struct CareerCount {
    int races = 0;
    int wins = 0;
    int podiums = 0;
    std::optional<double> bestTime;  // of a finished race
    int grandPrixWins = 0;           // of Grands Prix run wholly on the course
};

class CareerTotals {
public:
    using Key = std::pair<std::string, std::string>;  // career, course

    // Counts every runner of `race` for its career on the race's course; a replay is not
    // counted.
    void AddRace(const RaceEntry& race);
    // Adds figures counted elsewhere (a stored row) to the career on the course.
    void Add(const std::string& career, const std::string& course, const CareerCount& count);
    // A finished Grand Prix won by `career` over `courses`: it counts for every course
    // taken together, and for a course when it ran only there.
    void AddGrandPrixWin(const std::string& career, const std::vector<std::string>& courses);
    // Adds `wins` Grands Prix to the career's count over every course.
    void AddGrandPrixWins(const std::string& career, int wins);

    // The careers that raced (on `course`, or on any), sorted by name in byte order, as
    // ComputeCareers and CountGrandPrixWins count them; without their recent places.
    std::vector<Career> Careers(const std::optional<std::string>& course = std::nullopt) const;
    // One career (an empty one of that name when it never raced), without recent places.
    Career CareerOf(const std::string& name, const std::optional<std::string>& course = std::nullopt) const;

    const std::map<Key, CareerCount>& byCourse() const { return byCourse_; }
    const std::map<std::string, int>& grandPrixWins() const { return grandPrixWins_; }

private:
    std::map<Key, CareerCount> byCourse_;
    std::map<std::string, int> grandPrixWins_;  // over every course
};

// Adds `more` to `into`: sums, and the better best time.
void Merge(CareerCount& into, const CareerCount& more);

// True when a race's rows read back as the history shows them: every place 1 to the
// number of marbles (or none), every time a finite count of game seconds (or none). A
// race that is not is left out of every list and career.
bool IsSoundPlace(std::int64_t place, std::size_t marbles);
bool IsSoundTime(double seconds);

}  // namespace game
