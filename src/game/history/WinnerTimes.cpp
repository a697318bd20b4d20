#include "game/history/WinnerTimes.h"

#include <algorithm>
#include <cmath>

namespace game {

std::vector<double> WinnerTimesOn(const std::vector<RaceEntry>& races, const std::string& course) {
    std::vector<double> times;
    for (const RaceEntry& race : races) {
        if (race.replay || race.course != course) continue;
        for (const RaceRunner& runner : race.runners)
            // A time that is no number has no order to sort by; stored, it reads back as none.
            if (runner.place == 1 && runner.time && !std::isnan(*runner.time)) times.push_back(*runner.time);
    }
    return times;
}

std::optional<CourseTimes> MedianWinnerTime(const std::vector<RaceEntry>& races, const std::string& course) {
    std::vector<double> times = WinnerTimesOn(races, course);
    if (times.empty()) return std::nullopt;
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) * 0.5;
    return CourseTimes{median, static_cast<int>(n)};
}

}  // namespace game
