#pragma once
// Places the active children of its object: a grid of fixed cells, or a vertical or
// horizontal stack. The children's own anchors are ignored.
//
// A grid keeps the places of its children until the object's children change (one is
// added, removed, moved, shown, hidden or marked for removal), so placing every child of
// a large grid costs one walk of the children, not one walk per child. Stacks depend on
// their children's sizes, which change without notice, and walk the children each time.
#include <cstdint>
#include <vector>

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

    // Placed children by their index among the placed ones, from `first` up to `last`.
    struct IndexRange {
        int first = 0;
        int last = 0;
        bool contains(int index) const { return index >= first && index < last; }
    };
    // The placed children of a grid whose rows meet the heights [top, bottom] (reference
    // pixels) inside `own`, the group's rectangle, and one row more on each side: every
    // other placed child's cell lies a whole row or more from those heights, so a pass
    // over a long list can tell which tiles are far from its view without placing them.
    // False when the group cannot tell: a stack, or cells without area or rows that
    // overlap.
    bool rowsNear(const Rect& own, float top, float bottom, IndexRange& range) const;

private:
    // The grid places: each placed child's index among the placed children, in a table
    // keyed by the child's address with room for twice the children (open addressing), so
    // that placing it anew after a change of a large grid's children allocates nothing.
    struct Place {
        const GameObject* child;
        int index;
    };
    void indexPlaces() const;
    int placedCount() const;
    // The child's index among the placed children; placedCount() when it is not placed.
    int placeOf(const GameObject& child) const;

    mutable std::uint64_t indexedVersion_ = 0;  // children version of places_; 0: none yet
    mutable std::vector<Place> places_;         // a power of two long
    mutable int shift_ = 0;                     // 64 less the power
    mutable int placedCount_ = 0;
};

}  // namespace engine
