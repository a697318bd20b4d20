/*
 * Moves evenly spaced marks along the belt by one shared distance, wrapped at the span.
 */
#include "game/scenes/ConveyorLook.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void ConveyorLook::onFrame() {
    if (marks.empty() || span <= 0.0f) return;
    travelled_ = std::fmod(travelled_ + speed * engine::time::deltaTime(), span);
    const float gap = span / static_cast<float>(marks.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        float x = std::fmod(travelled_ + gap * static_cast<float>(i), span);
        // fmod keeps the sign: running left on a span of 4, -0.5 becomes 3.5.
        if (x < 0.0f) x += span;
        marks[i]->transform().localPosition.x = x - 0.5f * span;
    }
}

}  // namespace game
