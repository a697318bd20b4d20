#pragma once
// The random draws of the course's obstacles. The race hands its own stream to each
// obstacle through these draws (see drawsFrom), so a course moves the same way in every
// run of a seed; a test replaces a component's draw to pick the value it needs. A draw
// left unset is a set-up fault: it writes one error line and gives the range's low end.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

// A float in [min, max], both ends included.
using FloatDraw = std::function<float(float min, float max)>;
// An int in [min, max): the upper end excluded.
using IndexDraw = std::function<int(int min, int max)>;

// Draws from `stream`, which the draw keeps alive.
inline FloatDraw floatDrawFrom(std::shared_ptr<engine::Random> stream) {
    return [stream = std::move(stream)](float min, float max) { return stream->range(min, max); };
}
inline IndexDraw indexDrawFrom(std::shared_ptr<engine::Random> stream) {
    return [stream = std::move(stream)](int min, int max) { return stream->range(min, max); };
}

// Calls `draw`, or writes the set-up fault of `owner` and gives `min` when it is unset.
template <class Draw, class T>
T drawOrLow(const Draw& draw, T min, T max, const char* owner) {
    if (draw) return draw(min, max);
    engine::log::error(std::string(owner) + ": no random draw set; hand it the race's stream");
    return min;
}

}  // namespace game
