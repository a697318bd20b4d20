/*
 * Keeps career figures as sums per marble and course, so that a career is read by adding up a few
 * rows. Races, stored rows and Grand Prix wins can be added in any order, since each step only
 * sums or keeps the smaller time. Grand Prix wins over all courses live in a map of their own,
 * because a Grand Prix run on several courses belongs to no single row.
 */
#include "game/history/CareerTotals.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// A stored time beyond this is no time of a race (the longest lasts 180 game seconds; the
// margin keeps any later rule's races).
constexpr double kMostRaceSeconds = 1e6;

// Leaves `grandPrixWins` at 0 for the caller to set, as its source depends on whether one course
// was asked for.
Career careerFrom(const std::string& name, const CareerCount& count) {
    Career career;
    career.name = name;
    career.races = count.races;
    career.wins = count.wins;
    career.podiums = count.podiums;
    career.bestTime = count.bestTime;
    return career;
}

}  // namespace

bool IsSoundPlace(std::int64_t place, std::size_t marbles) {
    return place >= 1 && place <= static_cast<std::int64_t>(marbles);
}

bool IsSoundTime(double seconds) {
    return std::isfinite(seconds) && seconds >= 0.0 && seconds <= kMostRaceSeconds;
}

void Merge(CareerCount& into, const CareerCount& more) {
    into.races += more.races;
    into.wins += more.wins;
    into.podiums += more.podiums;
    if (more.bestTime && (!into.bestTime || *more.bestTime < *into.bestTime)) into.bestTime = more.bestTime;
    into.grandPrixWins += more.grandPrixWins;
}

void CareerTotals::AddRace(const RaceEntry& race) {
    if (race.replay) return;
    for (const RaceRunner& runner : race.runners) {
        CareerCount one;
        one.races = 1;
        one.wins = runner.place == 1 ? 1 : 0;
        one.podiums = runner.place && *runner.place <= 3 ? 1 : 0;
        // Same rule as the count from whole races: without a place the time is ignored.
        if (runner.place) one.bestTime = runner.time;
        // A missing key starts as a zeroed row, so the first race needs no special case.
        Merge(byCourse_[{runner.career, race.course}], one);
    }
}

void CareerTotals::Add(const std::string& career, const std::string& course, const CareerCount& count) {
    Merge(byCourse_[{career, course}], count);
}

void CareerTotals::AddGrandPrixWin(const std::string& career, const std::vector<std::string>& courses) {
    ++grandPrixWins_[career];
    if (courses.empty()) return;
    // Courses A, A, A add a win to the row of A; A, A, B add one only to the overall count. The
    // row may be created here with no races in it.
    if (std::all_of(courses.begin(), courses.end(),
                    [&](const std::string& c) { return c == courses.front(); }))
        ++byCourse_[{career, courses.front()}].grandPrixWins;
}

void CareerTotals::AddGrandPrixWins(const std::string& career, int wins) {
    grandPrixWins_[career] += wins;
}

std::vector<Career> CareerTotals::Careers(const std::optional<std::string>& course) const {
    // The keys are in career order, so one pass gathers each career's courses.
    std::vector<Career> out;
    // The loop has no step of its own: the inner loop moves `it` past all rows of the name,
    // including those of other courses.
    for (auto it = byCourse_.begin(); it != byCourse_.end();) {
        const std::string& name = it->first.first;
        CareerCount sum;
        for (; it != byCourse_.end() && it->first.first == name; ++it)
            if (!course || it->first.second == *course) Merge(sum, it->second);
        // Only a career with races is one; a Grand Prix won counts for a career that raced.
        if (sum.races == 0) continue;
        Career career = careerFrom(name, sum);
        if (course) {
            career.grandPrixWins = sum.grandPrixWins;
        } else {
            // The overall count is not the sum of the rows, which lack the wins of Grands Prix
            // over mixed courses.
            const auto wins = grandPrixWins_.find(name);
            career.grandPrixWins = wins == grandPrixWins_.end() ? 0 : wins->second;
        }
        out.push_back(std::move(career));
    }
    return out;
}

Career CareerTotals::CareerOf(const std::string& name, const std::optional<std::string>& course) const {
    for (Career& career : Careers(course))
        if (career.name == name) return career;
    Career none;
    none.name = name;
    return none;
}

}  // namespace game
