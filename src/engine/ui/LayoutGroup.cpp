#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
bool placed(const GameObject& child) {
    return child.activeSelf() && !child.isPendingDestroy();
}
}  // namespace

int LayoutGroup::columns(float width) const {
    float inner = width - paddingLeft - paddingRight;
    int n = static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x)));
    return std::max(1, n);
}

Rect LayoutGroup::childRect(const Rect& own, const GameObject& child) const {
    // The child's place counts only the children that take part in the layout, so a
    // removed tile leaves no gap even during the frame of its removal.
    int index = 0;
    int count = 0;
    float offset = 0.0f;  // stacks: the sum of the preceding children's sizes
    bool found = false;
    for (GameObject* sibling : gameObject().children()) {
        if (!placed(*sibling)) continue;
        if (sibling == &child) found = true;
        if (!found) {
            ++index;
            if (const RectTransform* rt = rectOf(*sibling))
                offset += (kind == Kind::vertical ? rt->sizeDelta.y : rt->sizeDelta.x) +
                          (kind == Kind::vertical ? spacing.y : spacing.x);
        }
        ++count;
    }
    const RectTransform* own_rt = rectOf(child);
    Vec2 size = own_rt ? own_rt->sizeDelta : cellSize;
    switch (kind) {
        case Kind::vertical: {
            float w = own.w - paddingLeft - paddingRight;
            return {own.x + paddingLeft, own.y + paddingTop + offset, w, size.y};
        }
        case Kind::horizontal: {
            float h = own.h - paddingTop - paddingBottom;
            return {own.x + paddingLeft + offset, own.y + paddingTop, size.x, h};
        }
        case Kind::grid:
        default: {
            int cols = columns(own.w);
            int row = index / cols, col = index % cols;
            // Every row starts where a full row would, so a short last row stays aligned.
            int inRow = std::min(cols, count);
            float rowWidth =
                static_cast<float>(inRow) * cellSize.x + static_cast<float>(inRow - 1) * spacing.x;
            float inner = own.w - paddingLeft - paddingRight;
            float start = own.x + paddingLeft + (centreRows ? (inner - rowWidth) * 0.5f : 0.0f);
            return {start + static_cast<float>(col) * (cellSize.x + spacing.x),
                    own.y + paddingTop + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize.x,
                    cellSize.y};
        }
    }
}

float LayoutGroup::preferredHeight(float width) const {
    int count = 0;
    float stack = 0.0f;
    for (GameObject* child : gameObject().children()) {
        if (!placed(*child)) continue;
        ++count;
        if (const RectTransform* rt = rectOf(*child)) stack += rt->sizeDelta.y;
    }
    if (count == 0) return paddingTop + paddingBottom;
    if (kind == Kind::vertical)
        return paddingTop + paddingBottom + stack + static_cast<float>(count - 1) * spacing.y;
    if (kind == Kind::horizontal) return paddingTop + paddingBottom + cellSize.y;
    int cols = columns(width);
    int rows = (count + cols - 1) / cols;
    return paddingTop + paddingBottom + static_cast<float>(rows) * cellSize.y +
           static_cast<float>(rows - 1) * spacing.y;
}

}  // namespace engine
