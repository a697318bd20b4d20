#pragma once
// The random draws of the course's obstacles. They come from the process-wide generator,
// which the race seeds, so a course moves the same way in every run of a seed; a test
// replaces a component's draw to pick the value it needs.
#include <functional>

#include "engine/core/Random.h"

namespace game {

// A float in [min, max], both ends included.
using FloatDraw = std::function<float(float min, float max)>;
// An int in [min, max): the upper end excluded.
using IndexDraw = std::function<int(int min, int max)>;

inline FloatDraw seededFloatDraw() {
    return [](float min, float max) { return engine::random::range(min, max); };
}
inline IndexDraw seededIndexDraw() {
    return [](int min, int max) { return engine::random::range(min, max); };
}

}  // namespace game
