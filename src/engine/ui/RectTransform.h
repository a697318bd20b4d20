#pragma once
// The rectangle of a UI object, in the reference resolution of 1080 x 1920 (x to the
// right, y downwards, origin top-left); the renderer scales it to the window.
//
// Placement follows the usual anchor model: the anchors mark a region of the parent's
// rectangle (0..1 on each axis); `sizeDelta` is added to that region's size; the pivot
// (0..1 of the object's own size) sits at the anchors' reference point plus
// `anchoredPosition`. Children of a LayoutGroup are placed by the group instead.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

inline constexpr float kReferenceWidth = 1080.0f;
inline constexpr float kReferenceHeight = 1920.0f;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
    // Children outside this rectangle are neither drawn nor hit (scroll views).
    bool clipsChildren = false;

    // Fills the parent's rectangle, inset by the given margins.
    RectTransform& stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
    // A fixed size whose pivot sits at anchor (ax, ay) of the parent plus `offset`.
    RectTransform& place(Vec2 anchor, Vec2 size, Vec2 offset = {}, Vec2 pivotAt = {0.5f, 0.5f});

    // The rectangle in reference pixels (layout and scrolling included).
    Rect rect() const;
    // The parent's rectangle (the reference screen for a top-level UI object).
    Rect parentRect() const;
    // The intersection of every clipping ancestor's rectangle (the screen when none).
    Rect clipRect() const;

    // While a Memo lives, rect() works out each object's rectangle once and then hands
    // back the same result: a rectangle depends on every ancestor's, so a pass over a
    // large tree would otherwise work out the ancestors again for each descendant. Only
    // for passes that move or resize nothing (drawing, hit tests). Memos nest.
    class Memo {
    public:
        Memo();
        ~Memo();
        Memo(const Memo&) = delete;
        Memo& operator=(const Memo&) = delete;

    private:
        std::uint64_t outer_;
    };

private:
    Rect computeRect() const;
    Rect computeClipRect() const;

    // The memo pass that `memo_` and `clipMemo_` belong to (0: none).
    mutable std::uint64_t memoPass_ = 0;
    mutable std::uint64_t clipMemoPass_ = 0;
    mutable Rect memo_{};
    mutable Rect clipMemo_{};
};

// The RectTransform of `object`, or null.
RectTransform* rectOf(const GameObject& object);

}  // namespace engine
