#pragma once
// Seedable random numbers. The mapping from the generator's bits to values is our own
// (not the standard library's distributions), so a seed gives the same numbers everywhere.
//
// A `Random` is one stream: a race owns one, seeded from its set-up, and hands it to
// whatever draws for the race, so that a race depends only on its seed and its inputs and
// two races can run at once. The free functions below draw from the app's own stream
// (made-up names and the like), one per session (SessionState), seeded from --seed.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) : generator_(seed) {}

    void seed(std::uint64_t value) { generator_.seed(value); }
    // A float in [min, max], both ends included.
    float range(float min, float max);
    // An int in [min, max): the upper end excluded. Returns min when max <= min.
    int range(int min, int max);
    // A float in [0, 1].
    float value();

private:
    std::mt19937_64 generator_;
};

}  // namespace engine

namespace engine::random {

void seed(std::uint64_t value);
std::uint64_t currentSeed();

float range(float min, float max);
int range(int min, int max);
float value();

}  // namespace engine::random
