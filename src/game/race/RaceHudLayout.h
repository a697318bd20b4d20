#pragma once
// Where the race's HUD goes for a roster and a window, in reference pixels (the screen is
// 1920 tall). On a portrait screen the standings panel sits in the lower left corner of the
// view, below the lead marble that the camera keeps in the middle (the marbles behind it
// are all above). In a window wide enough for it, the course's column moves left and the
// panel stands beside it, larger, with the pair centred in the window. The progress strip
// runs down the right edge of the course.
#include <cstddef>

#include "engine/core/Math.h"

namespace game {

struct RaceHudLayout {
    static constexpr float rowHeight = 46.0f;  // at scale 1
    static constexpr float rowWidth = 500.0f;
    static constexpr float rowGap = 4.0f;
    static constexpr float padding = 12.0f;
    static constexpr float margin = 24.0f;
    static constexpr float stripWidth = 14.0f;
    static constexpr float stripTop = 230.0f;
    // How much larger the panel is beside the course.
    static constexpr float besideScale = 1.4f;

    bool beside = false;
    float rowScale = 1.0f;
    float columnShift = 0.0f;  // the course's column, right of the window's centre
    int rowsPerColumn = 0;
    engine::Rect panel;  // the standings panel
    engine::Rect strip;  // the progress strip's bar

    static RaceHudLayout For(std::size_t marbles, engine::Vec2 windowPixels);
    engine::Vec2 rowSize() const { return {rowWidth * rowScale, rowHeight * rowScale}; }
    // The top-left corner of place `index`'s row (0-based), relative to the panel's.
    engine::Vec2 slot(std::size_t index) const;
};

}  // namespace game
