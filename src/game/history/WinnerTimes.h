#pragma once
// The winners' times of a course: the median the course picker shows, counted from a list
// of races.
#include <optional>
#include <string>
#include <vector>

#include "game/history/RaceEntry.h"

namespace game {

// The median of the winners' times of the races on `course` (replays not counted), and
// how many times that is; none when there is no such race.
struct CourseTimes {
    double median = 0.0;
    int races = 0;
};

// The time of every winner with a time in the races on `course` (replays not counted), in
// the races' order; a time that is no number counts as none.
std::vector<double> WinnerTimesOn(const std::vector<RaceEntry>& races, const std::string& course);

std::optional<CourseTimes> MedianWinnerTime(const std::vector<RaceEntry>& races, const std::string& course);

}  // namespace game
