/*
 * Scales the reference screen uniformly to fit a window, and maps points and rectangles between
 * the two through the one scale and offset that fit computes.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine {

Letterbox Letterbox::fit(int width, int height, float shiftX) {
    Letterbox box;
    // At least one pixel per side keeps scale above zero, since toReference divides by it.
    box.windowWidth = std::max(1, width);
    box.windowHeight = std::max(1, height);
    const float w = static_cast<float>(box.windowWidth), h = static_cast<float>(box.windowHeight);
    box.scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
    const float free = w - kReferenceWidth * box.scale;
    // In a 1920 x 1080 window scale is 0.5625 and free is 1312.5, so offsetX is 656.25; a shiftX
    // of 100 makes it 712.5.
    box.offsetX = std::clamp(free * 0.5f + shiftX * box.scale, 0.0f, std::max(0.0f, free));
    box.offsetY = (h - kReferenceHeight * box.scale) * 0.5f;
    return box;
}

Vec2 Letterbox::toWindow(Vec2 reference) const {
    return {offsetX + reference.x * scale, offsetY + reference.y * scale};
}

Vec2 Letterbox::toReference(Vec2 window) const {
    return {(window.x - offsetX) / scale, (window.y - offsetY) / scale};
}

Rect Letterbox::toWindow(const Rect& reference) const {
    Vec2 p = toWindow(Vec2{reference.x, reference.y});
    return {p.x, p.y, reference.w * scale, reference.h * scale};
}

Rect Letterbox::content() const {
    return toWindow(Rect{0, 0, kReferenceWidth, kReferenceHeight});
}

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that merely touch count as not overlapping.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
