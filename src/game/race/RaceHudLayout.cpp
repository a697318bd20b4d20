#include "game/race/RaceHudLayout.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace game {

RaceHudLayout RaceHudLayout::For(std::size_t marbles, engine::Vec2 /*windowPixels*/) {
    RaceHudLayout l;
    const int count = static_cast<int>(std::max<std::size_t>(marbles, 1));
    l.columns = 1;
    l.rowsPerColumn = (count + l.columns - 1) / l.columns;
    const float w = static_cast<float>(l.columns) * rowWidth + static_cast<float>(l.columns - 1) * padding +
                    2.0f * padding;
    const float h = static_cast<float>(l.rowsPerColumn) * rowHeight +
                    static_cast<float>(l.rowsPerColumn - 1) * rowGap + 2.0f * padding;
    l.panel = {margin, engine::kReferenceHeight - margin - h, w, h};
    l.strip = {engine::kReferenceWidth - margin - 20.0f - stripWidth * 0.5f, stripTop, stripWidth,
               engine::kReferenceHeight - margin - 40.0f - stripTop};
    return l;
}

engine::Vec2 RaceHudLayout::slot(std::size_t index) const {
    const int rows = std::max(1, rowsPerColumn);
    const int column = static_cast<int>(index) / rows, row = static_cast<int>(index) % rows;
    return {padding + static_cast<float>(column) * (rowWidth + padding),
            padding + static_cast<float>(row) * (rowHeight + rowGap)};
}

}  // namespace game
