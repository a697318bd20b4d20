#include "game/race/RaceSeed.h"

#include <random>

#include "engine/core/Random.h"

namespace game::RaceSeed {
namespace {
std::optional<std::uint64_t> overrideSeed;
std::uint64_t racesStarted = 0;
}  // namespace

std::uint64_t next() {
    std::optional<std::uint64_t> base = overrideSeed ? overrideSeed : engine::random::runSeed();
    std::uint64_t k = racesStarted++;
    if (base) return *base + k;
    // A fresh seed, short enough to read off the log and type back in.
    std::random_device device;
    return device() % 1000000000u;
}

void reset(std::optional<std::uint64_t> runSeed) {
    overrideSeed = runSeed;
    racesStarted = 0;
}

}  // namespace game::RaceSeed
