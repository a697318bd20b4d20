/*
 * Turns anchors, pivots and sizes into rectangles by climbing the parent chain: a rectangle needs
 * its parent's first, up to an object whose parent is absent or has no RectTransform, which
 * measures from the reference screen. Under a LayoutGroup the group decides instead. Clips climb
 * the same chain. Inside a Memo both results are kept per object, tagged with the pass number, so
 * a field changed during the pass may not show until it ends.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {
namespace {
// The pass of the innermost live memo (0: none) and the last pass handed out. Per thread,
// so that a rectangle asked for elsewhere never reads a pass of the drawing thread.
thread_local std::uint64_t memoPass = 0;
thread_local std::uint64_t lastMemoPass = 0;
}  // namespace

RectTransform::Memo::Memo() : outer_(memoPass) {
    // Numbers are not reused on a thread, so results tagged by an earlier pass cannot match. A
    // nested memo therefore starts afresh, and what it recomputes is worked out again for the
    // outer one.
    memoPass = ++lastMemoPass;
}

RectTransform::Memo::~Memo() {
    memoPass = outer_;
}

RectTransform* rectOf(const GameObject& object) {
    return object.getComponent<RectTransform>();
}

RectTransform& RectTransform::stretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Left 10 and right 30 in a parent 1080 wide give width 1080 - 40 = 1040 and centre 540 - 10 =
    // 530, so x runs from 10 to 1050.
    sizeDelta = {-(left + right), -(top + bottom)};
    anchoredPosition = {(left - right) * 0.5f, (top - bottom) * 0.5f};
    return *this;
}

RectTransform& RectTransform::place(Vec2 anchor, Vec2 size, Vec2 offset, Vec2 pivotAt) {
    anchorMin = anchorMax = anchor;
    pivot = pivotAt;
    sizeDelta = size;
    anchoredPosition = offset;
    return *this;
}

Rect RectTransform::parentRect() const {
    const GameObject* parent = gameObject().parent();
    if (parent)
        if (const RectTransform* p = rectOf(*parent)) return p->rect();
    return {0, 0, kReferenceWidth, kReferenceHeight};
}

Rect RectTransform::rect() const {
    if (memoPass == 0) return computeRect();
    if (memoPass_ != memoPass) {
        memo_ = computeRect();
        memoPass_ = memoPass;
    }
    return memo_;
}

Rect RectTransform::computeRect() const {
    const GameObject* parent = gameObject().parent();
    if (parent)
        if (const LayoutGroup* layout = parent->getComponent<LayoutGroup>()) {
            const RectTransform* p = rectOf(*parent);
            Rect own = p ? p->rect() : Rect{0, 0, kReferenceWidth, kReferenceHeight};
            return layout->childRect(own, gameObject());
        }
    Rect pr = parentRect();
    float x0 = pr.x + anchorMin.x * pr.w, x1 = pr.x + anchorMax.x * pr.w;
    float y0 = pr.y + anchorMin.y * pr.h, y1 = pr.y + anchorMax.y * pr.h;
    float w = (x1 - x0) + sizeDelta.x;
    float h = (y1 - y0) + sizeDelta.y;
    // The pivot is the same fraction of the anchor region and of the object: anchor 1, pivot 1,
    // size 100 and offset -20 in a parent 1080 wide put px at 1060 and the left edge at 960.
    float px = x0 + (x1 - x0) * pivot.x + anchoredPosition.x;
    float py = y0 + (y1 - y0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect RectTransform::clipRect() const {
    if (memoPass == 0) return computeClipRect();
    if (clipMemoPass_ != memoPass) {
        // A parent that does not clip leaves its children exactly its own clipping
        // ancestors, so its remembered clip is theirs (the same intersections in the
        // same order).
        const GameObject* parent = gameObject().parent();
        const RectTransform* p = parent ? rectOf(*parent) : nullptr;
        clipMemo_ = p && !p->clipsChildren ? p->clipRect() : computeClipRect();
        clipMemoPass_ = memoPass;
    }
    return clipMemo_;
}

Rect RectTransform::computeClipRect() const {
    Rect clip{-1e9f, -1e9f, 2e9f, 2e9f};
    for (const GameObject* o = gameObject().parent(); o; o = o->parent()) {
        const RectTransform* rt = rectOf(*o);
        if (!rt || !rt->clipsChildren) continue;
        Rect r = rt->rect();
        float x0 = std::max(clip.x, r.x), y0 = std::max(clip.y, r.y);
        float x1 = std::min(clip.x + clip.w, r.x + r.w), y1 = std::min(clip.y + clip.h, r.y + r.h);
        // Rectangles that do not overlap leave a zero size rather than a negative one, and later
        // intersections keep it zero.
        clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return clip;
}

}  // namespace engine
