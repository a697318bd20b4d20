#pragma once
// One race as the history keeps it: what is needed to show it again and to run it again.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

// One marble of a stored race, in roster order.
struct RaceRunner {
    std::string name;    // the name it raced under
    std::string colour;  // its colour string then
    // The career it counts for: its name, or the name it has had since (a rename on the
    // edit screen moves the career along).
    std::string career;
    std::optional<int> place;    // 1, 2, ...; none when it had not finished
    std::optional<double> time;  // game seconds since the race scene started
};

struct RaceEntry {
    std::int64_t id = 0;  // given by the store
    std::uint64_t seed = 0;
    std::string date;  // ISO 8601 UTC, "2026-12-23T20:50:07Z"
    std::optional<std::string> favourite;
    bool replay = false;
    std::string course;  // the course's name ("marble-run")
    // The fingerprint of the course file the race ran on (CourseContentHash); none for a
    // race stored before the history kept it.
    std::optional<std::string> courseHash;
    std::vector<RaceRunner> runners;  // roster order

    // The winner's name, or none.
    std::optional<std::string> winner() const {
        for (const RaceRunner& r : runners)
            if (r.place == 1) return r.name;
        return std::nullopt;
    }
};

// The runners of a race as a results board lists them: finished marbles by place, then
// the others in roster order.
std::vector<const RaceRunner*> InPlaceOrder(const std::vector<RaceRunner>& runners);

// The current time as ISO 8601 UTC to the second.
std::string NowIso8601Utc();

}  // namespace game
