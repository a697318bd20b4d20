#include "engine/core/Random.h"

#include <algorithm>

#include "engine/core/SessionState.h"

namespace engine {

float Random::value() {
    // 24 bits so every result is exactly representable and 1.0 is reachable.
    constexpr std::uint32_t kMax = (1u << 24) - 1;
    auto bits = static_cast<std::uint32_t>(generator_() >> 40);
    return static_cast<float>(bits) / static_cast<float>(kMax);
}

float Random::range(float min, float max) {
    const float v = value();
    // The interpolation can round past an end (min + (max - min) is not always max in
    // float arithmetic), so the top value maps to max exactly and the rest is clamped.
    if (v >= 1.0f) return max;
    return std::clamp(min + (max - min) * v, std::min(min, max), std::max(min, max));
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the choice uniform for spans that do not divide 2^64.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t bits;
    do {
        bits = generator_();
    } while (bits >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(bits % span));
}

}  // namespace engine

namespace engine::random {

void seed(std::uint64_t value) {
    SessionState& state = SessionState::current();
    state.appSeed = value;
    state.appRandom.seed(value);
}

std::uint64_t currentSeed() {
    return SessionState::current().appSeed;
}

float value() {
    return SessionState::current().appRandom.value();
}
float range(float min, float max) {
    return SessionState::current().appRandom.range(min, max);
}
int range(int min, int max) {
    return SessionState::current().appRandom.range(min, max);
}

}  // namespace engine::random
