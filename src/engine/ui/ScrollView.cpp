/*
 * Scrolls by moving the content's anchored position: each new offset and each frame goes through
 * layout(), which sizes the content, limits the offset and then applies it.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollView::onCreate() {
    if (RectTransform* rt = rectOf(gameObject())) rt->clipsChildren = true;
    layout();
}

void ScrollView::onFrame() {
    layout();
}

float ScrollView::maxOffset() const {
    const RectTransform* viewport = rectOf(gameObject());
    const RectTransform* rt = content ? rectOf(*content) : nullptr;
    if (!viewport || !rt) return 0.0f;
    // sizeDelta.y is the content's whole height only because layout() gives both anchors the same
    // y.
    return std::max(0.0f, rt->sizeDelta.y - viewport->rect().h);
}

void ScrollView::layout() {
    if (!content) return;
    RectTransform* rt = rectOf(*content);
    const RectTransform* viewport = rectOf(gameObject());
    if (!rt || !viewport) return;
    Rect view = viewport->rect();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0.5f, 0.0f};
    rt->sizeDelta.x = 0;
    if (const LayoutGroup* group = content->getComponent<LayoutGroup>())
        rt->sizeDelta.y = std::max(view.h, group->preferredHeight(view.w));
    // Clamped after the height is set, since the limit depends on it: content 2500 high in a view
    // of 1920 stops at 580.
    offset_ = std::clamp(offset_, 0.0f, maxOffset());
    rt->anchoredPosition = {0, -offset_};
}

void ScrollView::scrollBy(float delta) {
    scrollTo(offset_ + delta);
}

void ScrollView::scrollTo(float offset) {
    // Stored as given; layout() limits it, unless the content or a RectTransform is missing.
    offset_ = offset;
    layout();
}

}  // namespace engine
