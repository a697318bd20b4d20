#pragma once
// Everything a race depends on, as one value: made by whoever starts a race (the play
// screen, the history's replay, `simulate`) and handed to the race scene with its load.
// The race reads nothing else: not the store, not a process-wide seed or random stream,
// so the same set-up gives the same race wherever and however often it runs, and several
// can run at once.
#include <cstdint>
#include <optional>
#include <string>

#include "game/store/Marble.h"

namespace game {

// The course the game ships and races on when a set-up names none.
inline constexpr const char* kDefaultCourseName = "marble-run";

struct RaceSetup {
    // The marbles in roster order, each with its look (name, colour, picture). The race
    // reads the records and never changes them.
    MarbleListPtr roster;
    // The favourite's name (it falls a little faster); empty for none.
    std::string favourite;
    // Seeds the race's own random stream.
    std::uint64_t seed = 0;
    // The course's name (one of the course catalogue's; empty: the default).
    std::string course = kDefaultCourseName;
    // A race run again from the history: marked as a replay on screen and not recorded.
    bool replay = false;
    // A replay's fingerprint of the course file the stored race ran on: a replay on a
    // file that has changed since says so. None: not known, nothing is said.
    std::optional<std::string> courseHash;
};

}  // namespace game
