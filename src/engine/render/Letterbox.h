#pragma once
// Fitting the 1080 x 1920 reference screen into a window of any pixel size, keeping
// 9:16: the largest centred rectangle of that shape, bars on the two free sides.
#include "engine/core/Math.h"

namespace engine {

struct Letterbox {
    int windowWidth = 0;   // pixels
    int windowHeight = 0;  // pixels
    float scale = 1.0f;    // window pixels per reference pixel
    float offsetX = 0.0f;  // window pixels left of the content
    float offsetY = 0.0f;  // window pixels above the content

    // The letterbox of a window of `width` x `height` pixels (a side below 1 counts as 1),
    // its content moved `shiftX` reference pixels right of centre but kept inside the window.
    static Letterbox fit(int width, int height, float shiftX = 0.0f);

    // Reference pixels to window pixels and back (points outside the content map too).
    Vec2 toWindow(Vec2 reference) const;
    Vec2 toReference(Vec2 window) const;
    Rect toWindow(const Rect& reference) const;
    // The content (the whole reference screen) in window pixels.
    Rect content() const;
};

// `a` cut to `b` (an empty rectangle at a's corner when they do not overlap).
Rect intersect(const Rect& a, const Rect& b);

}  // namespace engine
