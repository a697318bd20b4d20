/*
 * Works out the HUD's rectangles from the marble count and the window size alone, keeping no state
 * between calls. The panel is measured at the larger scale first and falls back to the corner at
 * scale 1 if that does not fit; slot() uses the scale chosen here, so the rows fill the panel
 * exactly.
 */
#include "game/race/RaceHudLayout.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace game {

RaceHudLayout RaceHudLayout::For(std::size_t marbles, engine::Vec2 windowPixels) {
    RaceHudLayout l;
    // An empty roster counts as one row, so the gap count below is never negative.
    const int count = static_cast<int>(std::max<std::size_t>(marbles, 1));
    l.rowsPerColumn = count;
    // The window's width in reference pixels at the scale that fits its height.
    const float wide = std::max(engine::kReferenceWidth,
                                engine::kReferenceHeight * windowPixels.x / std::max(1.0f, windowPixels.y));
    // Ten rows at scale 1 take 10 * 46 + 9 * 4 + 24 = 520 in height.
    const auto panelSize = [&](float scale) {
        const float rows = static_cast<float>(count);
        return engine::Vec2{rowWidth * scale + 2.0f * padding,
                            rows * rowHeight * scale + (rows - 1.0f) * rowGap + 2.0f * padding};
    };
    const engine::Vec2 besideSize = panelSize(besideScale);
    // At scale 1.4 the panel is 724 wide, so the window needs 724 + 72 = 796 units beyond the
    // reference width.
    l.beside = wide - engine::kReferenceWidth >= besideSize.x + 3.0f * margin &&
               besideSize.y <= engine::kReferenceHeight - 2.0f * margin;
    if (l.beside) {
        l.rowScale = besideScale;
        l.columnShift = -(besideSize.x + margin) * 0.5f;
        l.panel = {engine::kReferenceWidth + margin, (engine::kReferenceHeight - besideSize.y) * 0.5f,
                   besideSize.x, besideSize.y};
    } else {
        const engine::Vec2 size = panelSize(1.0f);
        l.panel = {margin, engine::kReferenceHeight - margin - size.y, size.x, size.y};
    }
    l.strip = {engine::kReferenceWidth - margin - 20.0f - stripWidth * 0.5f, stripTop, stripWidth,
               engine::kReferenceHeight - margin - 40.0f - stripTop};
    return l;
}

engine::Vec2 RaceHudLayout::slot(std::size_t index) const {
    return {padding, padding + static_cast<float>(index) * (rowHeight * rowScale + rowGap)};
}

}  // namespace game
