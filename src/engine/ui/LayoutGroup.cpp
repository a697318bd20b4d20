#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

namespace {
// Fibonacci hashing of an address: the product's top bits are well mixed.
std::size_t placeSlot(const GameObject* child, int shift) {
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(child));
    return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> shift);
}
}  // namespace

void LayoutGroup::indexPlaces() const {
    if (indexedVersion_ == gameObject().childrenVersion()) return;
    const std::size_t children = gameObject().childCount();
    std::size_t size = 16;
    int power = 4;
    while (size < 2 * children) {
        size *= 2;
        ++power;
    }
    places_.assign(size, Place{nullptr, 0});
    shift_ = 64 - power;
    int index = 0;
    for (std::size_t i = 0; i < children; ++i) {
        const GameObject& child = gameObject().child(i);
        if (!placed(child)) continue;
        std::size_t slot = placeSlot(&child, shift_);
        while (places_[slot].child) slot = (slot + 1) & (size - 1);
        places_[slot] = {&child, index++};
    }
    placedCount_ = index;
    indexedVersion_ = gameObject().childrenVersion();
}

int LayoutGroup::placedCount() const {
    indexPlaces();
    return placedCount_;
}

int LayoutGroup::placeOf(const GameObject& child) const {
    indexPlaces();
    // At most half the slots are taken, so an empty one ends every search.
    for (std::size_t slot = placeSlot(&child, shift_);; slot = (slot + 1) & (places_.size() - 1)) {
        const Place& place = places_[slot];
        if (place.child == &child) return place.index;
        if (!place.child) return placedCount_;
    }
}

Rect LayoutGroup::childRect(const Rect& own, const GameObject& child) const {
    // The child's place counts only the children that take part in the layout, so a
    // removed tile leaves no gap even during the frame of its removal.
    const RectTransform* own_rt = rectOf(child);
    Vec2 size = own_rt ? own_rt->sizeDelta : cellSize;
    if (kind == Kind::vertical || kind == Kind::horizontal) {
        const bool vertical = kind == Kind::vertical;
        float offset = 0.0f;  // the sum of the preceding children's sizes
        for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
            const GameObject& sibling = gameObject().child(i);
            if (!placed(sibling)) continue;
            if (&sibling == &child) break;
            if (const RectTransform* rt = rectOf(sibling))
                offset += (vertical ? rt->sizeDelta.y : rt->sizeDelta.x) + (vertical ? spacing.y : spacing.x);
        }
        if (vertical) {
            float w = own.w - paddingLeft - paddingRight;
            return {own.x + paddingLeft, own.y + paddingTop + offset, w, size.y};
        }
        float h = own.h - paddingTop - paddingBottom;
        return {own.x + paddingLeft + offset, own.y + paddingTop, size.x, h};
    }
    // A child that takes no part in the layout sits after the last placed one.
    const int index = placeOf(child);
    const int count = placedCount_;
    int cols = columns(own.w);
    int row = index / cols, col = index % cols;
    // Every row starts where a full row would, so a short last row stays aligned.
    int inRow = std::min(cols, count);
    float rowWidth = static_cast<float>(inRow) * cellSize.x + static_cast<float>(inRow - 1) * spacing.x;
    float inner = own.w - paddingLeft - paddingRight;
    float start = own.x + paddingLeft + (centreRows ? (inner - rowWidth) * 0.5f : 0.0f);
    return {start + static_cast<float>(col) * (cellSize.x + spacing.x),
            own.y + paddingTop + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize.x, cellSize.y};
}

bool LayoutGroup::rowsNear(const Rect& own, float top, float bottom, IndexRange& range) const {
    const double pitch = static_cast<double>(cellSize.y) + spacing.y;
    if (kind != Kind::grid || cellSize.x <= 0 || cellSize.y <= 0 || spacing.y < 0) return false;
    const int count = placedCount();
    const int cols = columns(own.w);
    const int rows = (count + cols - 1) / cols;
    // Row r covers [start + r * pitch, start + r * pitch + cellSize.y]; the bounds are kept
    // within the rows before they become whole numbers (a clip can be a billion pixels).
    const double start = static_cast<double>(own.y) + paddingTop;
    auto row = [&](double y) { return std::clamp(y / pitch, -2.0, static_cast<double>(rows) + 1); };
    const int firstRow = static_cast<int>(std::ceil(row(top - start - cellSize.y))) - 1;
    const int lastRow = static_cast<int>(std::floor(row(bottom - start))) + 1;
    range.first = std::clamp(firstRow, 0, rows) * cols;
    range.last = std::min(count, std::clamp(lastRow + 1, 0, rows) * cols);
    if (range.last < range.first) range.last = range.first;
    return true;
}

float LayoutGroup::preferredHeight(float width) const {
    if (kind == Kind::grid) {
        const int count = placedCount();
        if (count == 0) return paddingTop + paddingBottom;
        int cols = columns(width);
        int rows = (count + cols - 1) / cols;
        return paddingTop + paddingBottom + static_cast<float>(rows) * cellSize.y +
               static_cast<float>(rows - 1) * spacing.y;
    }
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
    return paddingTop + paddingBottom + cellSize.y;
}

}  // namespace engine
