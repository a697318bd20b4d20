/*
 * Orders the runners of a race for display and writes the current time as text.
 */
#include "game/history/RaceEntry.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace game {

// The result points into `runners`, which must outlive it and not be resized meanwhile.
std::vector<const RaceRunner*> InPlaceOrder(const std::vector<RaceRunner>& runners) {
    std::vector<const RaceRunner*> order;
    for (const RaceRunner& r : runners) order.push_back(&r);
    std::stable_sort(order.begin(), order.end(), [](const RaceRunner* a, const RaceRunner* b) {
        // Places of none, 2, none, 1 come out as 1, 2 and then the two unplaced, whose roster
        // order the stable sort keeps.
        if (a->place.has_value() != b->place.has_value()) return a->place.has_value();
        return a->place && *a->place < *b->place;
    });
    return order;
}

std::string NowIso8601Utc() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace game
