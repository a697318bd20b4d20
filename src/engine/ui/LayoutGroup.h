#pragma once
// Places the active children of its object: a grid of fixed cells, or a vertical or
// horizontal stack. The children's own anchors are ignored.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

class LayoutGroup : public Component {
public:
    enum class Kind { grid, vertical, horizontal };
    Kind kind = Kind::grid;
    Vec2 cellSize{200.0f, 200.0f};  // grid cells; stacks use the child's own sizeDelta
    Vec2 spacing{20.0f, 20.0f};
    float paddingLeft = 0, paddingTop = 0, paddingRight = 0, paddingBottom = 0;
    bool centreRows = true;  // grid: centre the cells of each row

    // The rectangle of `child` (a direct child) inside `own`, the group's rectangle.
    Rect childRect(const Rect& own, const GameObject& child) const;
    // The height the active children need (for scrolling content).
    float preferredHeight(float width) const;
    int columns(float width) const;
};

}  // namespace engine
