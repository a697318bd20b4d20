#pragma once
// The seeds of the races of one run. With a run seed S (--seed S) the k-th race of the
// run (k = 0, 1, ...) has seed S + k; without one every race takes a fresh seed.
#include <cstdint>
#include <optional>

namespace game::RaceSeed {

// The seed of the race being set up now; counts the race.
std::uint64_t next();
// Starts counting again from race 0 with this run seed (none: the app's --seed). Used
// by `simulate` before each race and by tests.
void reset(std::optional<std::uint64_t> runSeed);

}  // namespace game::RaceSeed
