#pragma once
// Where the race's HUD goes for a roster and a window, in reference pixels (the screen is
// 1920 tall). On a portrait screen the standings panel sits over the foot of the view,
// below the lead marble that the camera keeps in the middle (the marbles behind it are all
// above), in two columns from six marbles on; the progress strip runs down the right
// edge above it.
#include <cstddef>

#include "engine/core/Math.h"

namespace game {

struct RaceHudLayout {
    static constexpr float rowHeight = 46.0f;
    static constexpr float rowWidth = 500.0f;
    static constexpr float rowGap = 4.0f;
    static constexpr float padding = 12.0f;
    static constexpr float margin = 24.0f;
    static constexpr float stripWidth = 14.0f;
    static constexpr float stripTop = 230.0f;

    int columns = 1;
    int rowsPerColumn = 0;
    engine::Rect panel;  // the standings panel
    engine::Rect strip;  // the progress strip's bar

    static RaceHudLayout For(std::size_t marbles, engine::Vec2 windowPixels);
    // The top-left corner of place `index`'s row (0-based), relative to the panel's.
    engine::Vec2 slot(std::size_t index) const;
};

}  // namespace game
