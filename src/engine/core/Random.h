#pragma once
// Seedable random numbers. One process-wide generator, so that a race depends only on
// its seed and its inputs. The mapping from the generator's bits to values is our own
// (not the standard library's distributions), so a seed gives the same race everywhere.
#include <cstdint>
#include <optional>

namespace engine::random {

void seed(std::uint64_t value);
// The seed the run was started with (--seed), if any. The app sets it; the game derives
// its per-race seeds from it.
void setRunSeed(std::optional<std::uint64_t> value);
std::optional<std::uint64_t> runSeed();
std::uint64_t currentSeed();

// A float in [min, max], both ends included.
float range(float min, float max);
// An int in [min, max): the upper end excluded. Returns min when max <= min.
int range(int min, int max);
// A float in [0, 1].
float value();

}  // namespace engine::random
